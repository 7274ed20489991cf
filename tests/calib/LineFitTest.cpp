#include "calib/LineFit.h"
#include "calib/CalibrationLine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace dazov;

TEST(LineFit, TwoPointsGiveTheLineThroughThem)
{
    const double x[] = {241.0, 662.0};
    const double y[] = {7960.0, 21960.0};
    double fitted[2] = {}, slope = 0, intercept = 0, mse = -1;
    EXPECT_EQ(LinFit(x, y, 2, fitted, &slope, &intercept, &mse), 0);
    EXPECT_NEAR(slope, 33.2541567696, 1e-10);
    EXPECT_NEAR(intercept, -54.2517814727, 1e-9);
    EXPECT_NEAR(fitted[0], 7960.0, 1e-9);
    EXPECT_NEAR(fitted[1], 21960.0, 1e-9);
    EXPECT_NEAR(mse, 0.0, 1e-12);
}

TEST(LineFit, MoreThanTwoPointsGiveTheLeastSquaresLineAndItsMeanSquaredError)
{
    // Residuals +1, -2, +1 around y = 2x + 1: the mean squared error divides by n.
    const double x[] = {0.0, 1.0, 2.0};
    const double y[] = {2.0, 1.0, 6.0};
    double fitted[3] = {}, slope = 0, intercept = 0, mse = 0;
    EXPECT_EQ(LinFit(x, y, 3, fitted, &slope, &intercept, &mse), 0);
    EXPECT_DOUBLE_EQ(slope, 2.0);
    EXPECT_DOUBLE_EQ(intercept, 1.0);
    EXPECT_DOUBLE_EQ(fitted[2], 5.0);
    EXPECT_DOUBLE_EQ(mse, 2.0);
}

TEST(LineFit, FewerThanTwoPointsWriteNothing)
{
    const double x[] = {3.0};
    const double y[] = {4.0};
    double fitted[1] = {7.0}, slope = 7, intercept = 7, mse = 7;
    EXPECT_LT(LinFit(x, y, 1, fitted, &slope, &intercept, &mse), 0);
    EXPECT_EQ(fitted[0], 7.0);
    EXPECT_EQ(slope, 7.0);
    EXPECT_EQ(intercept, 7.0);
    EXPECT_EQ(mse, 7.0);
}

TEST(CalibrationLine, WordsHoldOnlyLinesInTheirRangeTruncatedTowardZero)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double slope, intercept;
        bool fits;
        uint16_t slopeWord, interceptWord;
    } cases[] = {
        {33.2541567696, -54.2517814727, true, 4256, 9945},
        {0.0, -10000.0, true, 0, 0},
        {511.9921875, 55535.0, true, 65535, 65535},
        {511.999, 0.9, true, 65535, 10000},
        {0.0078, -9999.9, true, 0, 0},
        {512.0, 0.0, false, 0, 0},
        {-0.001, 0.0, false, 0, 0},
        {1.0, -10000.5, false, 0, 0},
        {1.0, -10001.0, false, 0, 0},
        {1.0, 55535.5, false, 0, 0},
        {nan, 0.0, false, 0, 0},
        {1.0, nan, false, 0, 0},
        {inf, 0.0, false, 0, 0},
        {1.0, -inf, false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.slope << ", " << c.intercept);
        EXPECT_EQ(LineFitsWords(c.slope, c.intercept), c.fits);
        if (!c.fits)
            continue;
        const LineWords words = EncodeLine(c.slope, c.intercept);
        EXPECT_EQ(words.slope, c.slopeWord);
        EXPECT_EQ(words.intercept, c.interceptWord);
    }
}
