/*
 * Checks design storms built from a Chicago-type rain model. Block hyetographs must follow the
 * mass curve and add up to the formula depth. Point hyetographs must match the minute table from
 * CalcChicagoRainModel, and storm sets keep the order of their return periods. Most tests start
 * from test::StartUpModel, change one field, and compare ComputeDesignStorm with MassCurve,
 * FormulaDepth or the minute table. The rest cover parsing return-period lists, the extra setting
 * lines in rain model files and their error messages, and the refusals of bad steps and of
 * formulas that turn negative.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MakerSettings.h"
#include "core/DesignStorm.h"
#include "core/MassCurve.h"
#include "core/Numbers.h"
#include "core/RainModelFile.h"
#include "core/TableTexts.h"
#include "tests/support/StormSettings.h"

using namespace hyetra;

TEST(BlockHyetograph, BlocksFollowTheMassCurveAndAddUpToTheFormulaDepth)
{
    struct Case {
        double T, r, step;
    };
    // Step 7 and T = 90.5 leave a shorter last block. r = 0 and r = 1 are the extreme values of
    // Storm_Percent. Step 60 on T = 60 gives a single block.
    const Case cases[] = {
        {120, 0.4, 5}, {120, 0.4, 7}, {100, 0.25, 15}, {120, 0, 5}, {120, 1, 5}, {90.5, 0.6, 10}, {60, 0.5, 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("T=" + FormatGeneral(c.T) + " r=" + FormatGeneral(c.r) + " step=" + FormatGeneral(c.step));
        TExpressionObject model = test::StartUpModel();
        model.Storm_Time = c.T;
        model.Storm_Percent = c.r;
        const TDesignStorm storm = ComputeDesignStorm(model, 2, test::StormSettings(c.step, TStormMethod::Block), 4, false);
        const TChicagoShape shape{RainCoefficient(model), model.b, model.n, c.T, c.r};
        const double DT = FormulaDepth(shape, c.T);

        // The block count rounds up. T = 120 with step 7 gives ceil(17.14) = 18 blocks, the last
        // running only from 119 to 120, yet it still ends exactly at T.
        ASSERT_EQ(storm.steps.size(), static_cast<std::size_t>(std::ceil(c.T / c.step)));
        EXPECT_EQ(storm.steps.front().startMin, 0);
        EXPECT_EQ(storm.steps.back().endMin, c.T);
        double sum = 0;
        for (const TStormStep &step : storm.steps) {
            // A block's depth is the mass-curve difference over its own span, and its intensity
            // spreads that depth over its own length, so a short last block is never counted as a
            // full step.
            EXPECT_NEAR(step.depth, MassCurve(shape, step.endMin) - MassCurve(shape, step.startMin), 1e-12);
            EXPECT_NEAR(step.intensity * (step.endMin - step.startMin), step.depth, 1e-12);
            EXPECT_GE(step.depth, 0);
            sum += step.depth;
        }
        // The summed blocks only need to match within rounding, but totalDepth must equal
        // FormulaDepth exactly, so it is taken from the formula and not from the sum.
        EXPECT_NEAR(sum, DT, 1e-9 * DT);
        EXPECT_EQ(storm.totalDepth, DT);
        EXPECT_EQ(storm.averageIntensity, DT / c.T);
    }
}

TEST(BlockHyetograph, EachBlockHoldsWhatTheIntensityCurveDropsInIt)
{
    // The mass curve checked against the formula's intensity, summed over fine point steps.
    for (const double r : {0.4, 0.15, 0.8}) {
        TExpressionObject model = test::StartUpModel();
        model.Storm_Percent = r;
        // 1/512 is exactly representable in binary, and a 10-minute block is 5120 such steps, so
        // point samples line up with block edges.
        const double fine = 1.0 / 512;
        const TDesignStorm points = ComputeDesignStorm(model, 2, test::StormSettings(fine, TStormMethod::Point), 4, false);
        const TDesignStorm blocks = ComputeDesignStorm(model, 2, test::StormSettings(10, TStormMethod::Block), 4, false);
        for (const TStormStep &block : blocks.steps) {
            double integral = 0;
            for (const TStormStep &point : points.steps)
                if (point.startMin >= block.startMin && point.endMin <= block.endMin)
                    integral += point.depth;
            // The tolerance is 0.2 % of the block plus 0.001 mm, because summing sampled fine
            // steps only approximates the integral of the intensity.
            EXPECT_NEAR(integral, block.depth, 2e-3 * block.depth + 1e-3) << "r=" << r << " t0=" << block.startMin;
        }
    }
}

TEST(PointHyetograph, StepOneIsTheMinuteTableByteForByte)
{
    // The comparison is made on CSV text at 4 decimals, so a difference in the written digits
    // fails as well as a difference in values.
    for (const bool calcByShow : {false, true}) {
        TExpressionObject model = test::StartUpModel();
        TRainfallPoints reference;
        CalcChicagoRainModel(model, reference, 4, calcByShow);
        // Empty settings must give the one-minute point storm. A fresh model is passed because
        // CalcChicagoRainModel writes its totals into model, and those totals are checked next.
        const TDesignStorm storm = ComputeDesignStorm(test::StartUpModel(), 2, {}, 4, calcByShow);
        const TRainfallPoints points = storm.Points();
        EXPECT_EQ(TableCsvText(TPointsTable(points, {4, '.'})), TableCsvText(TPointsTable(reference, {4, '.'})));
        EXPECT_EQ(storm.totalDepth, model.Strom_Overall_Rainfall);
        EXPECT_EQ(storm.averageIntensity, model.Strom_Average_Rainfall_Intensity);
    }
}

TEST(PointHyetograph, CoarserStepsSampleTheSameIntensities)
{
    TRainfallPoints minutes;
    TExpressionObject model = test::StartUpModel();
    CalcChicagoRainModel(model, minutes, 4, false);
    for (const double step : {2.0, 5.0, 30.0}) {
        const TDesignStorm storm = ComputeDesignStorm(test::StartUpModel(), 2, test::StormSettings(step, TStormMethod::Point), 4, false);
        // A point storm has one sample more than the blocks, because it also samples minute T.
        // Step 30 gives samples at 0, 30, 60, 90 and 120: 5 in all.
        ASSERT_EQ(storm.steps.size(), static_cast<std::size_t>(120 / step) + 1) << step;
        double cumulative = 0;
        for (const TStormStep &s : storm.steps) {
            // Each sample must be exactly the minute table's value at its start minute, so a
            // coarser step picks minutes out of the table rather than averaging them.
            EXPECT_EQ(s.intensity, minutes[static_cast<std::size_t>(s.startMin)].Rainfall_Intensity) << s.startMin;
            // Each sample's intensity is held over one whole step, the last sample at T included,
            // and the running sum must equal the storm's cumulative value bit for bit.
            cumulative += s.intensity * step;
            EXPECT_EQ(s.cumulative, cumulative);
        }
        EXPECT_EQ(storm.totalDepth, cumulative);
    }
}

TEST(DesignStorm, StartUpBlocksOfFiveMinutesGiveTheFormulaDepth)
{
    const TDesignStorm storm = ComputeDesignStorm(test::StartUpModel(), 2, test::StormSettings(5, TStormMethod::Block), 4, false);
    // The expected depth of the start-up model at P = 2, compared after rounding to 4 decimals.
    EXPECT_EQ(FormatRounded(storm.totalDepth, 4), "60.2284");
    EXPECT_EQ(storm.steps.size(), 24u);
    // The peak block holds the peak minute 48.
    const auto peak = std::max_element(storm.steps.begin(), storm.steps.end(),
                                       [](const TStormStep &a, const TStormStep &b) { return a.intensity < b.intensity; });
    // Minute 48 lies in the block from 45 to 50. peakIntensity is that block's average intensity,
    // not the instantaneous peak.
    EXPECT_EQ(peak->startMin, 45);
    EXPECT_EQ(storm.peakIntensity, peak->intensity);
}

TEST(DesignStorm, ASetHasOneStormPerReturnPeriodInItsOrder)
{
    TDesignStormSettings settings = test::StormSettings(5, TStormMethod::Block);
    // The periods are given unsorted and must come back in the same order, each storm equal to one
    // computed alone. The depth must still rise with P: 1 < 5 < 100.
    settings.returnPeriods = {5, 1, 100};
    const auto storms = ComputeStormSet(test::StartUpModel(), settings, 4, false);
    ASSERT_EQ(storms.size(), 3u);
    for (std::size_t k = 0; k < storms.size(); ++k) {
        EXPECT_EQ(storms[k].returnPeriod, settings.returnPeriods[k]);
        EXPECT_EQ(storms[k].totalDepth, ComputeDesignStorm(test::StartUpModel(), settings.returnPeriods[k], settings, 4, false).totalDepth);
    }
    EXPECT_LT(storms[1].totalDepth, storms[0].totalDepth);
    EXPECT_LT(storms[0].totalDepth, storms[2].totalDepth);
}

TEST(DesignStorm, BadStepsAreRefused)
{
    // Zero, a negative step, a step longer than T = 120 and NaN are refused both by StepProblem
    // and by a CalculationError from ComputeDesignStorm. A step equal to T and a fractional step
    // both pass.
    for (const double step : {0.0, -5.0, 121.0, std::nan("")}) {
        EXPECT_TRUE(StepProblem(step, 120)) << step;
        EXPECT_THROW(ComputeDesignStorm(test::StartUpModel(), 2, test::StormSettings(step, TStormMethod::Block), 4, false), CalculationError)
            << step;
    }
    EXPECT_FALSE(StepProblem(120, 120));
    EXPECT_FALSE(StepProblem(0.5, 120));
}

TEST(ReturnPeriods, ListsAreReadWithTheLocalesSeparators)
{
    struct Case {
        const char *text;
        char separator;
        std::vector<double> periods;
    };
    // The cases cover spaces and empty items, a full-width comma and semicolon, and a space as
    // separator. Where ',' is the decimal separator it cannot split items, so "2,5;10" reads as
    // 2.5 and 10.
    const Case cases[] = {
        {"2,3,5,10", '.', {2, 3, 5, 10}},
        {" 2, 3 ,,5 ", '.', {2, 3, 5}},
        {"2，3；5", '.', {2, 3, 5}},
        {"2,5;10", ',', {2.5, 10}},
        {"0.5 1", '.', {0.5, 1}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ParseReturnPeriods(c.text, c.separator), c.periods) << c.text;
        // Round trip: the text written by ReturnPeriodsText must parse back to the same list under
        // the same separator.
        EXPECT_EQ(ParseReturnPeriods(ReturnPeriodsText(c.periods, c.separator), c.separator), c.periods) << c.text;
    }
    // An empty list, a list of separators only, a word and a number with two decimal points each
    // throw ConversionError.
    for (const char *bad : {"", " , ", "2,x", "2.5.1"})
        EXPECT_THROW(ParseReturnPeriods(bad, '.'), ConversionError) << bad;
}

TEST(DesignStormFile, SettingsTravelInLinesOlderReadersSkip)
{
    TExpressionObject model = test::StartUpModel();
    TDesignStormSettings settings = test::StormSettings(5, TStormMethod::Block);
    settings.returnPeriods = {2, 3, 5, 10};
    settings.qForm = true;
    settings.aq = 1602.88;
    // a1 is derived from aq the same way the q form does, so the model read back can be compared
    // with ==.
    model.a1 = settings.aq / QFactor;
    const std::string text = RainModelFileText(model, '.', settings);
    const std::string nine = RainModelFileText(model, '.');
    // The nine model lines come first, byte for byte, and the settings follow as extra key=value
    // lines, so a reader that knows only nine lines can stop after them.
    ASSERT_EQ(text.substr(0, nine.size()), nine);
    EXPECT_EQ(text.substr(nine.size()), "时段=5\r\n计算方法=block\r\n重现期组=2,3,5,10\r\n公式形式=q\r\nAq=1602.88\r\n");

    TExpressionObject read;
    TDesignStormSettings readSettings;
    ParseRainModelText(text, read, '.', "set.txt", &readSettings);
    EXPECT_EQ(readSettings, settings);
    EXPECT_EQ(read.a1, model.a1);

    // a1 is written to 15 digits; the q form's A1 is Aq / 167 exactly, as typed.
    TExpressionObject beijing = model;
    TDesignStormSettings beijingSettings = settings;
    beijingSettings.aq = 2001;
    beijing.a1 = 2001 / QFactor;
    ParseRainModelText(RainModelFileText(beijing, '.', beijingSettings), read, '.', "q.txt", &readSettings);
    // Reading back gives exactly 2001 / QFactor, even though printing that value and parsing it
    // does not give the same double. So with the q form, a1 has to be derived from Aq on reading.
    EXPECT_EQ(read.a1, 2001 / QFactor);
    EXPECT_NE(ParseFloat(FormatGeneral(2001 / QFactor), '.'), 2001 / QFactor);

    // A file of an older version: default settings.
    readSettings.stepMin = 9;
    ParseRainModelText(nine, read, '.', "old.txt", &readSettings);
    EXPECT_EQ(readSettings, TDesignStormSettings{});
    // Defaults write nothing beyond the nine lines.
    EXPECT_EQ(RainModelFileText(model, '.', TDesignStormSettings{}), nine);
}

TEST(DesignStormFile, BadSettingLinesAreNamedAndChangeNothing)
{
    const std::string nine = RainModelFileText(test::StartUpModel(), '.');
    struct Case {
        std::string extra;
        std::string message;
    };
    // Each case appends one or two bad lines after the nine. The message gives the file, the line
    // as 第N行 and the key, and the rules between lines name the line of the value that breaks them.
    const Case cases[] = {
        {"时段=0\r\n", "f.txt 第10行 时段: 时段必须大于0，且不超过降雨历时"},
        {"时段=200\r\n", "f.txt 第10行 时段: 时段必须大于0，且不超过降雨历时"},
        {"计算方法=mean\r\n", "f.txt 第10行 计算方法: 'mean'：计算方法只能是point（瞬时强度）、block（时段平均）或end（时段末强度）"},
        {"重现期组=2,x\r\n", "f.txt 第10行 重现期组: 'x' is not a valid floating point value"},
        {"公式形式=q\r\n", "f.txt: 缺少 Aq"},
        {"公式形式=Q\r\nAq=1\r\n", "f.txt 第10行 公式形式: 'Q'：公式形式只能是i或q"},
        {"公式形式=q\r\nAq=-1602.88\r\n", "f.txt 第11行 Aq: Aq=-1602.88：必须大于0"},
        {"重现期组=2,0,5\r\n", "f.txt 第10行 重现期组: 重现期P=0：必须大于0"},
        {"重现期组=2,5,2\r\n", "f.txt 第10行 重现期组: 重现期P=2出现了两次"},
        // Rules between lines name the line of the value that breaks them.
        {"重现期组=2,0.01\r\n",
         "f.txt 第3行 c: c=0.846：重现期P=0.01年时1 + C·lgP=-0.692，必须大于0，即c必须小于0.5"},
        {"时段=7\r\n", "f.txt 第10行 时段: 时段7min不能整除降雨历时T=120min：瞬时强度法要求时段整除降雨历时；"
                        "最后一个时段较短时请改用时段平均法"},
    };
    for (const Case &c : cases) {
        TExpressionObject model = test::StartUpModel();
        // Marker values set before parsing: the checks after the catch show that a refused file
        // leaves both a1 and stepMin untouched.
        model.a1 = 1234;
        TDesignStormSettings settings = test::StormSettings(3, TStormMethod::Block);
        try {
            ParseRainModelText(nine + c.extra, model, '.', "f.txt", &settings);
            ADD_FAILURE() << c.extra << " accepted";
        } catch (const RainModelValueError &e) {
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_EQ(model.a1, 1234) << c.extra;
        EXPECT_EQ(settings.stepMin, 3) << c.extra;
    }
}

TEST(DesignStormLimits, AFormulaThatTurnsNegativeFarFromThePeakMakesNoStorm)
{
    // n > 1: the intensity A((1 − n)x + b)/(x + b)^(1 + n) is negative for x > b/(n − 1) = 82. At
    // both ends of a storm x = T, so a storm of 120 minutes starts negative and one of 80 does not.
    TExpressionObject model = test::StartUpModel();
    model.a1 = 10;
    model.b = 4.1;
    model.n = 1.05;
    // Runs compute and returns the CalculationError's message. If nothing throws, it records a
    // failure and returns a placeholder message so the checks below still run.
    const auto refusal = [&](auto compute) -> TMessage {
        try {
            compute();
        } catch (const CalculationError &e) {
            return e.message();
        }
        ADD_FAILURE() << "computed";
        return {TMessageId::SystemReason};
    };
    TRainfallPoints points;
    TExpressionObject oneMinute = model;
    const TMessage atMinute = refusal([&] { CalcChicagoRainModel(oneMinute, points, 4, false); });
    EXPECT_EQ(atMinute.id, TMessageId::NegativeIntensityAtMinute);
    // A refused minute table leaves points empty rather than half filled.
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(MessageText(atMinute, TLanguage::Chinese).rfind("第0分钟的降雨强度为负：-0.00121633005786991。", 0), 0);

    for (const TStormMethod method : {TStormMethod::Point, TStormMethod::Block}) {
        const TMessage atStep = refusal([&] { ComputeDesignStorm(model, 2, test::StormSettings(5, method), 4, false); });
        EXPECT_EQ(atStep.id, TMessageId::NegativeIntensityAtMinute);
        // For both methods the refusal names minute 0, the storm's first sample.
        EXPECT_EQ(atStep.args.front(), "0");
    }

    // At T = 80 both ends sit at x = 80, below 82, so both methods compute and no step is
    // negative.
    model.Storm_Time = 80;
    for (const TStormMethod method : {TStormMethod::Point, TStormMethod::Block}) {
        const TDesignStorm storm = ComputeDesignStorm(model, 2, test::StormSettings(5, method), 4, false);
        for (const TStormStep &step : storm.steps)
            EXPECT_GE(step.intensity, 0) << step.startMin;
    }
}

TEST(DesignStormLimits, ThePointMethodRefusesAStepThatLeavesAShortLastStep)
{
    // Step 7 at T = 120 would count its last sample (119 min) as 7 whole minutes.
    const TExpressionObject model = test::StartUpModel();
    try {
        ComputeDesignStorm(model, 2, test::StormSettings(7, TStormMethod::Point), 4, false);
        ADD_FAILURE() << "computed";
    } catch (const CalculationError &e) {
        // The message carries the step and the duration as its text arguments.
        EXPECT_EQ(e.message(), (TMessage{TMessageId::StepNotDividingDuration, {"7", "120"}}));
    }
    // The block method takes the short last block; the one-minute step every T.
    EXPECT_EQ(ComputeDesignStorm(model, 2, test::StormSettings(7, TStormMethod::Block), 4, false).steps.back().endMin, 120);
    TExpressionObject odd = model;
    odd.Storm_Time = 120.5;
    EXPECT_NO_THROW(ComputeDesignStorm(odd, 2, test::StormSettings(1, TStormMethod::Point), 4, false));
    // 0.1 and 2.5 divide 120 into 1200 and 48 steps and pass. 2.5 into 121 leaves 1 minute over,
    // so it is refused.
    EXPECT_FALSE(PointStepProblem(0.1, 120, TStormMethod::Point));
    EXPECT_FALSE(PointStepProblem(2.5, 120, TStormMethod::Point));
    EXPECT_TRUE(PointStepProblem(2.5, 121, TStormMethod::Point));
}
