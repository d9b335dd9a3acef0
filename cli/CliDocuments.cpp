#include "cli/CliDocuments.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>

#include <cstdio>

#include "core/TableTexts.h"
#include "export/CalcBook.h"
#include "export/CalcBookTemplate.h"
#include "export/ChartPicture.h"
#include "export/WordExport.h"
#include "ui/ChartPublishing.h"
#include "ui/InterfaceFont.h"
#include "ui/HyetographChart.h"

namespace hyetra::cli {

namespace {

// The chart as the window first shows it (all labels, both series), at the book's size.
QImage ChartPicture(const TExpressionObject &model, const TRainfallPoints &points, const TTextOptions &text)
{
    THyetographChart chart;
    const QSize size = CalcBookPictureSize(chart.logicalDpiX());
    chart.resize(size);
    chart.setPoints(points);
    if (!points.empty()) {
        const TAxisMaxima axes = AxisMaxima(SeriesMaxima(points), true, true,
                                            {chart.leftAxisMaximum(), chart.rightAxisMaximum()});
        chart.setAxisMaxima(axes.left, axes.right);
    }
    WriteChartLabels(chart, model, text);
    for (int label = 0; label < ChartLabelCount; ++label)
        chart.label(static_cast<TChartLabel>(label))->setVisible(true);
    return chart.renderPicture(size);
}

std::string PngBytes(const QImage &picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        throw std::runtime_error("cannot encode the chart picture");
    return png.toStdString();
}

} // namespace

std::vector<TOutputFile> BuildDocuments(const TCliOptions &options, const TExpressionObject &model,
                                        const TRainfallPoints &points, int argc, char **argv)
{
    std::vector<TOutputFile> files;
    const TPointsTable table(points, options.text);
    if (!options.docxFile.empty())
        files.push_back({options.docxFile, RainDataDocument(table).SaveToBytes()});
    if (options.pictureFile.empty() && options.bookFile.empty())
        return files;

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own notices (a missing runtime folder and the like) are not ours to print.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "hyetra-cli: %s\n", qPrintable(message));
    });
    QApplication app(argc, argv);
    UseInterfaceFont();
    const QImage picture = ChartPicture(model, points, options.text);
    // The extension was checked with the arguments.
    if (!options.pictureFile.empty())
        files.push_back({options.pictureFile, ChartPictureBytes(picture, options.pictureFile).value()});
    if (!options.bookFile.empty()) {
        TDocxDocument book = CreateNewDoc(CalcBookTemplateBytes());
        BuildCalcBook(book, model, options.text, PngBytes(picture), table);
        files.push_back({options.bookFile, book.SaveToBytes()});
    }
    return files;
}

} // namespace hyetra::cli
