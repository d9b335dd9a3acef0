// The intensity–duration chart of a formula (强度–历时曲线): i against t, one curve per return
// period, on linear or log–log axes, drawn from the rows of its intensity table. Shown by the
// window's intensity-table dialog and drawn into the calculation book by it and hyetra-cli.
#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>

#include <vector>

#include "core/IntensityTable.h"
#include "core/TextOptions.h"
#include "export/CalcBook.h"

class QCustomPlot;

namespace hyetra {

class TIntensityDurationChart : public QWidget {
    Q_OBJECT

public:
    explicit TIntensityDurationChart(QWidget *parent = nullptr);

    // One curve per return period, in the rows' order (rows of one P follow each other, as
    // IntensityTableRows gives them), named "P=2年"; i in the text's unit.
    void setRows(const std::vector<TIntensityTableRow> &rows, const TTextOptions &text);
    int curveCount() const;

    // Log–log: both axes logarithmic, each over the decades its values span. Linear: both from 0.
    void setLogLog(bool logLog);
    bool logLog() const { return mLogLog; }

    // The chart laid out at `size`, drawn with `scale` times its pixels.
    QImage renderPicture(QSize size, double scale = 1) const;

    QCustomPlot *plot() const { return mPlot; }

private:
    void rescale();

    QCustomPlot *mPlot = nullptr;
    bool mLogLog = false;
};

// The book's picture of the chart, at the size and print scale of the storm chart's.
TBookPicture IntensityDurationBookPicture(const TIntensityDurationChart &chart);

} // namespace hyetra
