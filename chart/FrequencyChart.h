// The frequency chart of one duration's sample (频率曲线), on a probability scale in the manner
// of 海森概率格纸: the x axis is the standard normal quantile of the exceedance probability, so
// a normal sample lies on a straight line, with ticks labelled in % below and the return
// periods above. The sample's points sit at their empirical exceedance P_m = m/(n + 1); the
// fitted curve runs across the axis. Drawn by the compilation report and the window's
// records pages.
#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>

#include <vector>

#include "core/FrequencyAnalysis.h"
#include "core/FrequencyCurve.h"
#include "core/RainSamples.h"
#include "export/CalcBook.h"

class QCustomPlot;

namespace hyetra {

// The x position of an exceedance probability (0 < P < 1): the standard normal quantile of P,
// rare events on the left.
double ProbabilityAxisPosition(double exceedance);

// A return period marked on the top axis at the exceedance it corresponds to in the sample
// (1/T for annual maxima; ExceedanceOfReturnPeriod gives it for multiple samples).
struct TReturnPeriodMark {
    double returnPeriod = 0; // years
    double exceedance = 0;
};

class TFrequencyChart : public QWidget {
    Q_OBJECT

public:
    explicit TFrequencyChart(QWidget *parent = nullptr);

    // The sample (depths in mm, largest first, as DurationSample gives them), its fitted curve
    // and the duration it belongs to; the marks label the top axis.
    void setSample(const std::vector<double> &depthsMm, const TFrequencyCurve &curve, int durationMin,
                   const std::vector<TReturnPeriodMark> &marks);
    // One duration of a record's analysis: its sample, the chosen curve, and the table's return
    // periods marked at the exceedance each has in that sample.
    void setDuration(const TRecordSamples &samples, const TFrequencyAnalysis &analysis, std::size_t durationIndex);

    int pointCount() const;
    // The exceedance range the axis spans: 0.1 %–99.9 %, widened to take in every point.
    double lowestExceedance() const { return mLowestExceedance; }
    double highestExceedance() const { return mHighestExceedance; }

    // The chart laid out at `size`, drawn with `scale` times its pixels.
    QImage renderPicture(QSize size, double scale = 1) const;

    QCustomPlot *plot() const { return mPlot; }

private:
    QCustomPlot *mPlot = nullptr;
    double mLowestExceedance = 0.001;
    double mHighestExceedance = 0.999;
};

// The book's picture of the chart, at the size and print scale of the storm chart's.
TBookPicture FrequencyBookPicture(const TFrequencyChart &chart);

// The book's pictures of every duration of a record's analysis, in its order: the frequency
// curves of the compilation report.
std::vector<TBookPicture> FrequencyBookPictures(const TRecordSamples &samples, const TFrequencyAnalysis &analysis);

} // namespace hyetra
