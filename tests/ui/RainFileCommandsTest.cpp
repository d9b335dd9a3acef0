// The window's rain files for InfoWorks ICM, MIKE and SWMM: each menu item writes its files
// from the options' start, asks before replacing files beside the chosen one, and refuses what
// a format cannot hold with the error box.
#include "tests/ui/WindowFixture.h"

#include <QAction>

#include "export/IcmRainfallEvent.h"
#include "export/MikeTimeSeries.h"
#include "export/SwmmExternalRain.h"
#include "export/SwmmInput.h"
#include "export/SwmmRainFile.h"
#include "export/SwmmSeriesFiles.h"

namespace hyetra::testing {
namespace {

// Triggering the action lets the window's error guard show the failures as error boxes.
void Trigger(TFormHyetra &w, const char *action) { w.findChild<QAction *>(action)->trigger(); }

// Fixture whose windows share one design-storm setup, so each test differs only in its start time.
class RainFileCommands : public WindowTest {
protected:
    // Sets a 5-minute step, the Block method and return periods 2 and 10, stores the parsed start,
    // then calls RefreshRainModel so the window works from these settings.
    TFormHyetra &SetWindow(const char *start)
    {
        TFormHyetra &w = Window();
        w.DesignStorm.stepMin = 5;
        w.DesignStorm.method = TStormMethod::Block;
        w.DesignStorm.returnPeriods = {2, 10};
        w.Options.StormStart = ParseStormStart(start);
        w.RefreshRainModel();
        return w;
    }
};

TEST_F(RainFileCommands, EachItemWritesItsFilesFromTheStart)
{
    TFormHyetra &w = SetWindow("2024-07-31 23:00");
    // The start is dereferenced here because SetWindow always stores a parsed one.
    const TStormStart start = *w.Options.StormStart;
    // The expected text is built from the same model and settings with the export functions, so
    // each file must match byte for byte.
    const std::vector<TDesignStorm> storms = ComputeStormSet(w.RainModel, w.DesignStorm, 4, false);
    const TDesignStormSettings &settings = w.DesignStorm;
    // Each case gives a menu action, the name the dialog returns and every file that action must
    // write. The series item writes one file per return period (_P2, _P10) in place of the chosen
    // name, and the external-rain item writes a .dat beside its .inp.
    const struct {
        const char *action;
        const char *chosen;
        std::vector<std::pair<const char *, std::string>> files;
    } cases[] = {
        {"MenuSaveIcm", "e.csv", {{"e.csv", IcmRainfallEventText(storms, settings, start)}}},
        {"MenuSaveMikeIntensity", "i.txt", {{"i.txt", MikeTimeSeriesText(storms, settings, start, TMikeRainItem::Intensity)}}},
        {"MenuSaveMikeDepth", "d.txt", {{"d.txt", MikeTimeSeriesText(storms, settings, start, TMikeRainItem::Depth)}}},
        {"MenuSaveSwmmRain", "r.dat", {{"r.dat", SwmmRainFileText(storms, settings, start, TSwmmRainFormat::Volume, "r.dat")}}},
        {"MenuSaveSwmmSeries", "s.dat",
         {{"s_P2.dat", SwmmSeriesFileText(storms[0], settings, start, TSwmmRainFormat::Intensity)},
          {"s_P10.dat", SwmmSeriesFileText(storms[1], settings, start, TSwmmRainFormat::Intensity)}}},
        {"MenuSaveSwmmExternal", "x.inp",
         {{"x.inp", SwmmExternalInputText(storms, settings, start,
                                          {TSwmmExternalKind::RainFile, TSwmmRainFormat::Volume, {"x.dat"}})},
          {"x.dat", SwmmRainFileText(storms, settings, start, TSwmmRainFormat::Volume, "x.dat")}}},
        {"MenuSaveSwmm", "p.inp", {{"p.inp", SwmmInputText(storms, settings, TSwmmRainFormat::Intensity, start)}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        desktop.fileAnswers = {{Path(c.chosen), 1}};
        Trigger(w, c.action);
        for (const auto &[name, bytes] : c.files)
            EXPECT_EQ(ReadFile(Path(name)).toStdString(), bytes) << name;
    }
    // The chosen series name itself is never written, only its per-period files.
    EXPECT_FALSE(QFile::exists(Path("s.dat")));
    EXPECT_TRUE(desktop.messages.isEmpty());
    // No file is opened after saving, and no box is shown.
    EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST_F(RainFileCommands, FilesBesideTheChosenOneAreReplacedOnlyWhenTheUserSaysSo)
{
    TFormHyetra &w = SetWindow("2024-07-31 23:00");
    // Only s_P10.dat exists beforehand, so the question must name it and not s_P2.dat.
    WriteBytes(Path("s_P10.dat"), "mine");
    desktop.fileAnswers = {{Path("s.dat"), 1}};
    // Answering no must stop the whole command: s_P10.dat keeps its bytes and s_P2.dat, which
    // replaced nothing, is not written either.
    desktop.questionAnswer = false;
    Trigger(w, "MenuSaveSwmmSeries");
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0].kind, "question");
    EXPECT_TRUE(desktop.messages[0].text.contains("s_P10.dat"));
    EXPECT_FALSE(desktop.messages[0].text.contains("s_P2.dat"));
    EXPECT_EQ(ReadFile(Path("s_P10.dat")), "mine");
    EXPECT_FALSE(QFile::exists(Path("s_P2.dat")));

    desktop.fileAnswers = {{Path("s.dat"), 1}};
    desktop.questionAnswer = true;
    Trigger(w, "MenuSaveSwmmSeries");
    // With yes, the existing file is replaced by the P10 series, and the P2 file is written too.
    EXPECT_TRUE(ReadFile(Path("s_P10.dat")).startsWith(";Chicago design storm P10"));
    EXPECT_TRUE(QFile::exists(Path("s_P2.dat")));
}

TEST_F(RainFileCommands, AStartBetweenMinutesIsRefusedWhereStampsStopAtMinutes)
{
    // The start falls 30 seconds past the minute, which ICM's minute stamps cannot hold.
    TFormHyetra &w = SetWindow("2024-07-31 23:00:30");
    desktop.fileAnswers = {{Path("e.csv"), 1}};
    Trigger(w, "MenuSaveIcm");
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_EQ(desktop.messages[0].caption, "错误");
    EXPECT_TRUE(desktop.messages[0].text.contains("2024-07-31 23:00:30")) << desktop.messages[0].text.toStdString();
    // The refusal comes before any file is created.
    EXPECT_FALSE(QFile::exists(Path("e.csv")));
    // MIKE's stamps have seconds.
    desktop.fileAnswers = {{Path("m.txt"), 1}};
    Trigger(w, "MenuSaveMikeIntensity");
    // The first MIKE row carries the start with its seconds and zero values.
    EXPECT_TRUE(ReadFile(Path("m.txt")).contains("2024-07-31 23:00:30\t0\t0\r\n"));
}

} // namespace
} // namespace hyetra::testing
