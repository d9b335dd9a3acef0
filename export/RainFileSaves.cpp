/*
 * Turns a rain-file command and the user's chosen path into the files to save, as path and text
 * pairs with the chosen path first. A small table ties each command to its page token and file
 * extension. RainFileSaves dispatches to the ICM, MIKE and SWMM writers. SWMM series fan out to
 * one file per storm, and the external SWMM project brings its rain file along. Nothing is written
 * to disk here; callers save the returned bytes.
 */
#include "export/RainFileSaves.h"

#include <filesystem>

#include "export/IcmRainfallEvent.h"
#include "export/MikeTimeSeries.h"
#include "export/SwmmExternalRain.h"
#include "export/SwmmRainFile.h"
#include "export/SwmmSeriesFiles.h"

namespace hyetra {

namespace {

// One row of the lookup table: a command, its page token and the extension of the file at the
// chosen path.
struct TCommandFile {
    TRainFileCommand command;
    const char *token;
    const char *extension;
};

// Both lookups scan this table in order, and each command and token appears once, so the first
// match is the only one.
constexpr TCommandFile CommandFiles[] = {
    {TRainFileCommand::Icm, "icm", ".csv"},
    {TRainFileCommand::MikeIntensity, "mike", ".txt"},
    {TRainFileCommand::MikeDepth, "mike-depth", ".txt"},
    {TRainFileCommand::SwmmRain, "swmm-rain", ".dat"},
    {TRainFileCommand::SwmmSeries, "swmm-series", ".dat"},
    {TRainFileCommand::SwmmExternal, "swmm-external", ".inp"},
};

} // namespace

std::optional<TRainFileCommand> RainFileCommandFromToken(std::string_view token)
{
    for (const TCommandFile &file : CommandFiles)
        if (token == file.token)
            return file.command;
    return std::nullopt;
}

const char *RainFileExtension(TRainFileCommand command)
{
    for (const TCommandFile &file : CommandFiles)
        if (file.command == command)
            return file.extension;
    // Only a command value outside the table gets the empty extension.
    return "";
}

std::vector<TRainFileSave> RainFileSaves(TRainFileCommand command, const std::string &chosenPath,
                                         const std::vector<TDesignStorm> &storms,
                                         const TDesignStormSettings &settings, const TStormStart &start)
{
    // The chosen file's name without its folder, handed to the plain SWMM rain file writer as the
    // file's own name.
    const std::string fileName = std::filesystem::path(chosenPath).filename().string();
    switch (command) {
    case TRainFileCommand::Icm:
        return {{chosenPath, IcmRainfallEventText(storms, settings, start)}};
    case TRainFileCommand::MikeIntensity:
    case TRainFileCommand::MikeDepth: {
        const TMikeRainItem item =
            command == TRainFileCommand::MikeDepth ? TMikeRainItem::Depth : TMikeRainItem::Intensity;
        return {{chosenPath, MikeTimeSeriesText(storms, settings, start, item)}};
    }
    case TRainFileCommand::SwmmRain:
        return {{chosenPath, SwmmRainFileText(storms, settings, start, TSwmmRainFormat::Volume, fileName)}};
    case TRainFileCommand::SwmmSeries: {
        std::filesystem::path pattern(chosenPath);
        // With a single storm, the chosen name is used as it is. With several, "rain.dat" becomes
        // "rain_" + placeholder + ".dat", which SwmmSeriesFileNames fills with each storm's tag.
        if (storms.size() > 1)
            pattern.replace_filename(pattern.stem().string() + "_" + ReturnPeriodPlaceholder +
                                     pattern.extension().string());
        const std::vector<std::string> paths = SwmmSeriesFileNames(pattern.string(), storms);
        std::vector<TRainFileSave> saves;
        // The paths are taken to come one per storm, in the storms' order, pairing each file with
        // its storm.
        for (std::size_t k = 0; k < storms.size(); ++k)
            saves.push_back({paths[k], SwmmSeriesFileText(storms[k], settings, start, TSwmmRainFormat::Intensity)});
        return saves;
    }
    case TRainFileCommand::SwmmExternal: {
        // The rain file shares the project's folder and stem, so "model.inp" pairs with
        // "model.dat". The project names it by file name alone, so the two must stay side by side.
        const std::string rainPath = std::filesystem::path(chosenPath).replace_extension(".dat").string();
        const std::string rainName = std::filesystem::path(rainPath).filename().string();
        return {{chosenPath, SwmmExternalInputText(storms, settings, start,
                                                   {TSwmmExternalKind::RainFile, TSwmmRainFormat::Volume, {rainName}})},
                {rainPath, SwmmRainFileText(storms, settings, start, TSwmmRainFormat::Volume, rainName)}};
    }
    }
    // Reached only for a command value outside the listed ones; such a value yields no files.
    return {};
}

} // namespace hyetra
