/*
 * Builds hyetra-cli's output files as bytes in memory, in the order docx, picture, book. The Word
 * table of the rain points needs no Qt. The picture and the book start a QApplication, set the
 * interface font and language, and lay out a single hyetograph chart at the book's size, which
 * both of them use.
 */
#include "cli/CliDocuments.h"

#include <QApplication>
#include <QLabel>

#include <cstdio>

#include "core/TableTexts.h"
#include "export/CalcBook.h"
#include "export/CalcBookTemplate.h"
#include "export/ChartPicture.h"
#include "export/WordExport.h"
#include "ui/ChartPublishing.h"
#include "ui/InterfaceFont.h"
#include "ui/InterfaceLanguage.h"
#include "ui/HyetographChart.h"

namespace hyetra::cli {

namespace {

// The chart as the window first shows it (all labels, both series, every storm of a set with
// the first selected), laid out at the book's size.
void SetUpChart(THyetographChart &chart, const TExpressionObject &model, const TDesignStormSettings &settings,
                const std::vector<TDesignStorm> &storms, const TRainfallPoints &points, const TTextOptions &text)
{
    // The size is fixed before anything is published, so axes and labels are laid out at the
    // book's size that the picture and book later read back through chart.size().
    chart.resize(CalcBookPictureSize(chart.logicalDpiX()));
    const bool oneMinute = IsOneMinuteHyetograph(model, settings);
    // A one-minute hyetograph passes no storms, so only the points are drawn; index 0 selects the
    // first storm of a set.
    const TSeriesMaxima maxima = PublishStorms(chart, points, oneMinute ? std::vector<TDesignStorm>{} : storms, 0,
                                               settings.method, model.Storm_Time, text);
    // Axis maxima are set only when there are points to bound.
    if (!points.empty()) {
        const TAxisMaxima axes =
            AxisMaxima(maxima, true, true, {chart.leftAxisMaximum(), chart.rightAxisMaximum()});
        chart.setAxisMaxima(axes.left, axes.right);
    }
    WriteChartLabels(chart, model, text);
    // Makes every label visible by casting each index from 0 to ChartLabelCount - 1.
    for (int label = 0; label < ChartLabelCount; ++label)
        chart.label(static_cast<TChartLabel>(label))->setVisible(true);
}

} // namespace

std::vector<TOutputFile> BuildDocuments(const TCliOptions &options, const TExpressionObject &model,
                                        const TDesignStormSettings &settings,
                                        const std::vector<TDesignStorm> &storms, const TRainfallPoints &points,
                                        int argc, char **argv)
{
    std::vector<TOutputFile> files;
    // Built once here so that both the Word table and the calculation book use the same table.
    const TPointsTable table(points, options.text);
    if (!options.docxFile.empty())
        files.push_back({options.docxFile, RainDataDocument(table).SaveToBytes()});
    // A run asking only for --docx returns here and never creates a QApplication.
    if (options.pictureFile.empty() && options.bookFile.empty())
        return files;

    // Offscreen is chosen only when no platform is set and neither an X11 nor a Wayland display
    // exists; an explicit QT_QPA_PLATFORM is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own notices (a missing runtime folder and the like) are not ours to print.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        // Only critical and fatal messages are printed, with the program's prefix; debug, info and
        // warning messages are dropped.
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "hyetra-cli: %s\n", qPrintable(message));
    });
    // The application must exist before any widget. Because it is declared before the chart, the
    // chart is destroyed first.
    QApplication app(argc, argv);
    UseInterfaceFont();
    // The chart's axis titles and legend come from the window's catalog.
    InstallInterfaceLanguage(options.text.language);
    // The chart is made after the translator is installed, so its texts come out in the chosen
    // language.
    THyetographChart chart;
    SetUpChart(chart, model, settings, storms, points, options.text);
    // The extension was checked with the arguments.
    if (!options.pictureFile.empty())
        files.push_back({options.pictureFile,
                         ChartPictureBytes(chart.renderPicture(chart.size()), options.pictureFile).value()});
    if (!options.bookFile.empty()) {
        TDocxDocument book = CreateNewDoc(CalcBookTemplateBytes(options.text.language));
        const TBookPicture picture = CalcBookChart(chart, chart.size());
        // Runs that need it get the design-storm book of all storms; the others get the
        // calculation book with the points table.
        if (NeedsDesignStormBook(model, settings))
            BuildDesignStormBook(book, model, settings, storms, options.text, picture);
        else
            BuildCalcBook(book, model, options.text, picture, table);
        files.push_back({options.bookFile, book.SaveToBytes()});
    }
    return files;
}

} // namespace hyetra::cli
