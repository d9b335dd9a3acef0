// The Word outputs: the data export of a day-long storm and a whole calculation book.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include "core/Hyetograph.h"
#include "core/RainModel.h"
#include "core/TableTexts.h"
#include "export/CalcBook.h"
#include "export/CalcBookTemplate.h"
#include "export/WordExport.h"

namespace {

using namespace hyetra;

// Keeps the model beside the points computed from it, since the book reads both.
struct TStorm {
    TExpressionObject model;
    TRainfallPoints points;
};

// The start-up model at the given duration, computed once outside the timed loop with precision 4.
TStorm StartUpStorm(double minutes)
{
    TStorm storm;
    WriteStartUpModel(storm.model);
    storm.model.Storm_Time = minutes;
    CalcChicagoRainModel(storm.model, storm.points, 4, false);
    return storm;
}

// A plain white picture stands in for the chart, so the book's time is spent on the document, not
// on drawing.
std::string ChartPng()
{
    QImage image(553, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Built with an explicit length, because PNG bytes contain zeros that would end a C-string
    // copy.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// T = 1440 min: 1441 rows, written to a file.
void BM_WordDataExport(benchmark::State &state)
{
    const TStorm storm = StartUpStorm(static_cast<double>(state.range(0)));
    const TPointsTable table(storm.points, {4, '.'});
    // The folder and the file written into it go away when the benchmark ends.
    QTemporaryDir folder;
    const std::string path = folder.filePath("data.docx").toStdString();
    // Each iteration overwrites the same file.
    for (auto _ : state)
        SaveRainDataDocx(table, path);
    state.counters["data_rows"] = static_cast<double>(table.DataRowCount());
}
BENCHMARK(BM_WordDataExport)->Arg(1440)->Unit(benchmark::kMillisecond);

// T = 120 min: the template read, every placeholder filled, the book written to a file.
void BM_CalcBook(benchmark::State &state)
{
    const TStorm storm = StartUpStorm(static_cast<double>(state.range(0)));
    const TPointsTable table(storm.points, {4, '.'});
    const std::string png = ChartPng();
    QTemporaryDir folder;
    const std::string path = folder.filePath("book.docx").toStdString();
    for (auto _ : state) {
        // A fresh document from the template each pass, so the parse and every placeholder fill
        // are timed.
        TDocxDocument doc = CreateNewDoc(CalcBookTemplateBytes());
        BuildCalcBook(doc, storm.model, {4, '.'}, png, table);
        doc.SaveAs(path);
    }
}
BENCHMARK(BM_CalcBook)->Arg(120)->Unit(benchmark::kMillisecond);

} // namespace
