// Where the line graph marks the measurement, and the strip chart's zoom: rules of their
// inputs alone, no panel.

#include "monitor/EvaluatedPosition.h"
#include "monitor/StripZoom.h"

#include <gtest/gtest.h>

using namespace dazov;

namespace {

// Mode 0 takes the left edge, 1 the right, the other modes tried the midpoint rounded down: 301
// and 700 give 500. An edge of 0 is missing and turns the midpoint into 1. Two edges of 65535 add
// up to more than 16 bits and must still give 65535.
TEST(EvaluatedPosition, FollowsTheModeAndMissingEdges)
{
    const struct
    {
        uint16_t mode, left, right, expected;
    } cases[] = {
        {0, 300, 700, 300}, {1, 300, 700, 700},       {2, 300, 700, 500}, {3, 301, 700, 500},
        {9, 300, 700, 500}, {2, 0, 700, 1},           {2, 300, 0, 1},     {0, 0, 700, 0},
        {1, 300, 0, 0},     {2, 65535, 65535, 65535},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EvaluatedPosition(c.mode, c.left, c.right), c.expected)
            << c.mode << " " << c.left << " " << c.right;
}

// The window's upper end is applied after its lower end: with first 10 and last 3, position 5
// rises to 10 and then falls to 3.
TEST(EvaluatedPosition, IsClampedIntoTheWindowThenTheLine)
{
    const struct
    {
        uint16_t position, first, last, pixels, expected;
    } cases[] = {
        {500, 1, 1024, 1024, 500}, {0, 1, 1024, 1024, 1},      {0, 0, 1024, 1024, 1},
        {50, 100, 900, 1024, 100}, {950, 100, 900, 1024, 900}, {2000, 1, 2000, 1024, 1024},
        {5, 10, 3, 1024, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClampedPosition(c.position, c.first, c.last, c.pixels), c.expected)
            << c.position << " in " << c.first << ".." << c.last << " of " << c.pixels;
}

// Tolerance 100 around 512 shows 112 to 912, four tolerances to each side; 5, 9 and 10 all give
// 40. A measured 600 outside 472 to 552 moves the upper end to 620. The ends stay within 1 and
// 1023.
TEST(StripZoom, AroundTheSetPointWidenedForTheValueInsideTheLine)
{
    const struct
    {
        uint16_t setPoint, tolerance, measured;
        int low, high;
    } cases[] = {
        {512, 5, 512, 472, 552},   {512, 5, 600, 472, 620},     {512, 5, 400, 380, 552},
        {512, 100, 500, 112, 912}, {512, 100, 950, 112, 1000},  {512, 100, 50, 1, 912},
        {20, 5, 20, 1, 60},        {1000, 50, 1000, 800, 1023}, {512, 10, 512, 472, 552},
        {512, 9, 512, 472, 552},
    };
    for (const auto &c : cases) {
        const ValueRange range = StripZoomRange(c.setPoint, c.tolerance, c.measured);
        EXPECT_EQ(range.low, c.low) << c.setPoint << " " << c.tolerance << " " << c.measured;
        EXPECT_EQ(range.high, c.high) << c.setPoint << " " << c.tolerance << " " << c.measured;
    }
}

} // namespace
