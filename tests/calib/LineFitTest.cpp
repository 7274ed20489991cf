/*
 * Checks the least-squares fit of LinFit and the rule for which fitted lines may become the 16-bit
 * slope and intercept words of the parameter set. A line that passes both range checks is encoded,
 * and its words must then go through LimitParameterWords unchanged.
 */
#include "calib/LineFit.h"
#include "calib/CalibrationLine.h"
#include "params/ParameterLimits.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace dazov;

TEST(LineFit, TwoPointsGiveTheLineThroughThem)
{
    const double x[] = {241.0, 662.0};
    const double y[] = {7960.0, 21960.0};
    // The line is slope 14000 / 421 and intercept 7960 - 241 * 33.254... = -54.25. The error
    // starts at -1, so leaving it unwritten would fail the check for 0.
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
    // Around the means 1 and 3 the slope is 4 / 2 = 2 and the intercept 3 - 2 * 1 = 1. The squared
    // residuals 1 + 4 + 1 = 6 over 3 points give 2.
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
    // Every output starts at 7, so any write would show.
    double fitted[1] = {7.0}, slope = 7, intercept = 7, mse = 7;
    EXPECT_LT(LinFit(x, y, 1, fitted, &slope, &intercept, &mse), 0);
    EXPECT_EQ(fitted[0], 7.0);
    EXPECT_EQ(slope, 7.0);
    EXPECT_EQ(intercept, 7.0);
    EXPECT_EQ(mse, 7.0);
}

// Only a line whose words the parameter limits leave as they are may be stored: a larger one
// would come back from the next Get and Send changed.
TEST(CalibrationLine, OnlyLinesTheParameterSetHoldsUnchangedFitAndTheirWordsAreTruncated)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The words are slope * 128 and intercept + 10000, cut to whole numbers. 500.0078 gives
    // 64000.998, is cut to the limit 64000 and fits; 500.0078125 gives exactly 64001 and does not.
    // -0.001 and -10000.5 are refused although cutting would turn both into 0.
    const struct
    {
        double slope, intercept;
        bool slopeFits, interceptFits;
        uint16_t slopeWord, interceptWord;
    } cases[] = {
        {33.2541567696, -54.2517814727, true, true, 4256, 9945},
        {0.0, -10000.0, true, true, 0, 0},
        {500.0, 10000.0, true, true, 64000, 20000},
        {500.0078, 10000.9, true, true, 64000, 20000},
        {0.0078, -9999.9, true, true, 0, 0},
        {500.0078125, 0.0, false, true, 0, 0},
        {511.99, 0.0, false, true, 0, 0},
        {-0.001, 0.0, false, true, 0, 0},
        {1.0, 10001.0, true, false, 0, 0},
        {1.0, 55535.0, true, false, 0, 0},
        {1.0, -10000.5, true, false, 0, 0},
        {nan, nan, false, false, 0, 0},
        {inf, -inf, false, false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.slope << ", " << c.intercept);
        EXPECT_EQ(SlopeFitsParameterSet(c.slope), c.slopeFits);
        EXPECT_EQ(InterceptFitsParameterSet(c.intercept), c.interceptFits);
        // The word columns of refused lines are not compared.
        if (!c.slopeFits || !c.interceptFits)
            continue;
        const LineWords words = EncodeLine(c.slope, c.intercept);
        EXPECT_EQ(words.slope, c.slopeWord);
        EXPECT_EQ(words.intercept, c.interceptWord);
        // What the panels' limits would make of it.
        Words packet{};
        packet[W_SLOPE] = words.slope;
        packet[W_INTERSECT] = words.intercept;
        LimitParameterWords(packet, 1024);
        EXPECT_EQ(packet[W_SLOPE], words.slope);
        EXPECT_EQ(packet[W_INTERSECT], words.intercept);
    }
}
