// The fitted-versus-table chart of 公式编制: the P–i–t table's intensities as points against the
// duration, one colour per return period, and the fitted formula's curve for each P in the
// same colour, on linear or log–log axes. Shown by the 公式编制 dialog and drawn into the
// compilation report.
#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>

#include "core/FitAccuracy.h"
#include "core/PitTable.h"
#include "export/CalcBook.h"

class QCustomPlot;

namespace hyetra {

class TFitChart : public QWidget {
    Q_OBJECT

public:
    explicit TFitChart(QWidget *parent = nullptr);

    // The table's points and, when `formula` is set, its curves from the shortest duration to the
    // longest (none for a P the formula has no value for). P in legends with the separator.
    void setFit(const TPitTable &table, const TFormulaIntensity &formula, char decimalSeparator);
    void clear();

    // Log–log: both axes logarithmic; linear: both axes fitted to the data.
    void setLogLog(bool logLog);
    bool logLog() const { return mLogLog; }

    // The colour of the k-th of `count` return periods.
    static QColor PeriodColour(std::size_t k, std::size_t count);

    QImage renderPicture(QSize size, double scale = 1) const;
    QCustomPlot *plot() const { return mPlot; }

private:
    void draw();

    QCustomPlot *mPlot = nullptr;
    bool mLogLog = false;
    std::optional<TPitTable> mTable;
    TFormulaIntensity mFormula;
    char mDecimalSeparator = '.';
};

// The report's picture of the chart, at the size and print scale of the book's pictures.
TBookPicture FitBookPicture(const TFitChart &chart);

} // namespace hyetra
