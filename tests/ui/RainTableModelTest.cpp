// The data table's model: what it tells the view about its longest texts.
#include "ui/RainTableModel.h"

#include <gtest/gtest.h>

#include <limits>

using namespace hyetra;

TEST(RainTableModelTest, LongestTextsAreThoseOfTheExtremeAndNonFiniteValues)
{
    constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double Inf = std::numeric_limits<double>::infinity();
    auto points = std::make_shared<TRainfallPoints>(TRainfallPoints{
        {0, 9.5, 0.125},
        {1, -12.75, Inf},
        {2, Nan, 3},
        {3, 99.125, -Inf},
        {104, -0.5, 2},
    });
    TRainTableModel model;
    EXPECT_TRUE(model.longestTexts(1).isEmpty()); // nothing published
    model.publish(points, {2, ','});
    ASSERT_TRUE(model.setData(model.index(1, 1), "an edit is no published text", Qt::EditRole));

    const struct {
        int column;
        QStringList texts;
    } cases[] = {
        {0, {"00", "104"}},
        {1, {"-12,75", "99,13", "NAN"}},
        {2, {"0,13", "3,00", "INF", "-INF"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(model.longestTexts(c.column), c.texts) << c.column;
}
