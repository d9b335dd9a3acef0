// hyetra-cli-drawing's files: the chart picture, the calculation book and fit's compilation
// report, drawn with Qt.
#include "cli/CliHelperPrograms.h"

#include <QApplication>
#include <QLabel>

#include <cstdio>
#include <future>
#include <memory>

#include "core/TableTexts.h"
#include "export/CalcBook.h"
#include "export/CalcBookTemplate.h"
#include "export/IntensityTableBook.h"
#include "export/ChartPicture.h"
#include "export/WordExport.h"
#include "chart/ChartPublishing.h"
#include "chart/InterfaceFont.h"
#include "chart/InterfaceLanguage.h"
#include "chart/HyetographChart.h"
#include "chart/IntensityDurationChart.h"
#include "chart/FitChart.h"
#include "chart/FrequencyChart.h"

namespace hyetra::cli {

namespace {

// The chart as the window first shows it (all labels, both series, every storm of a set with
// the first selected), laid out at the book's size.
void SetUpChart(THyetographChart &chart, const TExpressionObject &model, const TDesignStormSettings &settings,
                const std::vector<TDesignStorm> &storms, const TRainfallPoints &points, const TTextOptions &text)
{
    chart.resize(CalcBookPictureSize(chart.logicalDpiX()));
    const bool oneMinute = IsOneMinuteHyetograph(model, settings);
    const TSeriesMaxima maxima = PublishStorms(chart, points, oneMinute ? std::vector<TDesignStorm>{} : storms, 0,
                                               settings.method, model.Storm_Time, text);
    if (!points.empty()) {
        const TAxisMaxima axes =
            AxisMaxima(maxima, true, true, {chart.leftAxisMaximum(), chart.rightAxisMaximum()});
        chart.setAxisMaxima(axes.left, axes.right);
    }
    WriteChartLabels(chart, model, text);
    for (int label = 0; label < ChartLabelCount; ++label)
        chart.label(static_cast<TChartLabel>(label))->setVisible(true);
}

} // namespace

// Qt for drawing without a display: the application, the interface font and the catalog of the
// language, which gives the charts' axis titles and legends.
std::unique_ptr<QApplication> StartDrawing(int &argc, char **argv, TLanguage language)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own notices (a missing runtime folder and the like) are not ours to print.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "hyetra-cli: %s\n", qPrintable(message));
    });
    auto app = std::make_unique<QApplication>(argc, argv);
    UseInterfaceFont();
    InstallInterfaceLanguage(language);
    return app;
}

} // namespace hyetra::cli

using namespace hyetra;

void cli::BuildDrawings(const cli::TOutputRequest &request, std::vector<cli::TOutputFile> &files)
{
    const cli::TCliOptions &options = request.options;
    if (options.pictureFile.empty() && options.bookFile.empty())
        return;

    // The book's text and tables need no Qt: they are built on the other core while Qt starts
    // and the chart is drawn.
    std::future<TDocxDocument> bookWithoutChart;
    if (!options.bookFile.empty())
        bookWithoutChart = std::async(std::launch::async, [&request, &options] {
            TDocxDocument book = CreateNewDoc(CalcBookTemplateBytes(options.text.language));
            if (NeedsDesignStormBook(request.model, request.settings))
                BuildDesignStormBookWithoutChart(book, request.model, request.settings, request.storms, options.text);
            else
                BuildCalcBookWithoutChart(book, request.model, options.text, TPointsTable(request.points, options.text));
            return book;
        });

    int argc = request.argc;
    const auto app = cli::StartDrawing(argc, request.argv, options.text.language);
    THyetographChart chart;
    cli::SetUpChart(chart, request.model, request.settings, request.storms, request.points, options.text);
    // The extension was checked with the arguments.
    if (!options.pictureFile.empty())
        files.push_back({options.pictureFile,
                         ChartPictureBytes(chart.renderPicture(chart.size()), options.pictureFile).value()});
    if (!options.bookFile.empty()) {
        const TBookPicture picture = CalcBookChart(chart, chart.size());
        TDocxDocument book = bookWithoutChart.get();
        PlaceCalcBookChart(book, picture);
        if (!options.formulaTableFile.empty()) {
            TIntensityDurationChart curves;
            curves.setRows(request.intensityRows, options.text);
            curves.setLogLog(options.logLog);
            AppendIntensityTable(book, request.intensityRows, options.text, IntensityDurationBookPicture(curves));
        }
        files.push_back({options.bookFile, book.SaveToBytes()});
    }
}

std::string cli::BuildFitReport(const cli::TFitReportRequest &request)
{
    int argc = request.argc;
    const auto app = cli::StartDrawing(argc, request.argv, request.language);
    TTextOptions text;
    text.language = request.language;

    TFitChart fit;
    fit.setFit(request.table, FittedFormIntensity(request.compilation, ReportedFitForm(request.compilation)), '.');
    TIntensityDurationChart curves;
    curves.setRows(ReportedIntensityRows(request.table, request.compilation), text);

    std::optional<TCompilationRecords> records;
    if (request.records) {
        records = *request.records;
        records->frequencyCharts = FrequencyBookPictures(records->samples, records->analysis);
    }

    TDocxDocument report = CreateNewDoc(CalcBookTemplateBytes(request.language));
    BuildCompilationReport(report, {.table = request.table,
                                    .request = request.request,
                                    .compilation = request.compilation,
                                    .source = request.source,
                                    .text = text,
                                    .fitChart = FitBookPicture(fit),
                                    .intensityChart = IntensityDurationBookPicture(curves),
                                    .records = records ? &*records : nullptr});
    return report.SaveToBytes();
}
