// hyetra-cli: the hyetograph of a rain model as CSV on standard output, for batch use.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/CliDocuments.h"
#include "cli/CliOptions.h"
#include "core/FileIO.h"
#include "core/Hyetograph.h"
#include "core/LabelTexts.h"
#include "core/RainModelFile.h"
#include "core/TableTexts.h"

using namespace hyetra;

namespace {

TExpressionObject ModelFromOptions(const cli::TCliOptions &options)
{
    TExpressionObject model;
    WriteStartUpModel(model);
    if (!options.modelFile.empty())
        OpenRainModelFile(options.modelFile, model, '.');
    const auto apply = [](double &field, const std::optional<double> &value) {
        if (value)
            field = *value;
    };
    apply(model.a1, options.a1);
    apply(model.c, options.c);
    apply(model.b, options.b);
    apply(model.n, options.n);
    apply(model.Storm_RepeatYear, options.P);
    apply(model.Storm_Time, options.T);
    apply(model.Storm_Percent, options.r);
    if (options.lgLn)
        model.LG_LN = static_cast<std::uint8_t>(*options.lgLn);
    return model;
}

bool WriteStdout(const std::string &text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        const cli::TCliOptions options =
            cli::ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::fputs(cli::UsageText, stdout);
            return 0;
        }
        TExpressionObject model = ModelFromOptions(options);
        TRainfallPoints points;
        CalcChicagoRainModel(model, points, options.text.precision, options.calcByShow);

        // Every file is built before any is written, and then all are written or none.
        const TPointsTable table(points, options.text);
        std::vector<cli::TOutputFile> outputs;
        if (!options.csvFile.empty())
            outputs.push_back({options.csvFile, TableCsvText(table)});
        for (cli::TOutputFile &document : cli::BuildDocuments(options, model, points, argc, argv))
            outputs.push_back(std::move(document));
        std::vector<TFileWrite> writes;
        for (const cli::TOutputFile &output : outputs)
            writes.push_back({output.path, output.bytes});
        WriteFilesWhole(writes);

        // Everything is built before anything is printed, so a failure prints nothing.
        std::string out;
        if (options.summary) {
            out = LabelOverallText(model, options.text) + "\r\n" +
                  LabelAverageText(model, options.text) + "\r\n";
        } else {
            out = TableCsvText(table);
        }
        if (!WriteStdout(out)) {
            std::fputs("hyetra-cli: cannot write to standard output\n", stderr);
            return 1;
        }
        return 0;
    } catch (const cli::UsageError &e) {
        std::fprintf(stderr, "hyetra-cli: %s\n", e.what());
        return 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "hyetra-cli: %s\n", e.what());
        return 1;
    }
}
