/*
 * Checks the array helpers Shift and Copy1D on small arrays: the values they write, and that a
 * refused call reports a nonzero status and leaves the output untouched.
 */
#include "params/ArrayOps.h"

#include <gtest/gtest.h>
#include <vector>

using namespace dazov;

TEST(ArrayOps, ShiftMovesAndFillsWithZeros)
{
    const std::vector<double> input = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const struct
    {
        // A positive shift moves values to higher indices. Its size must stay below the length of
        // 10, and the smallest int is included because it cannot be negated.
        int shifts;
        int status;
        std::vector<double> expected;
    } cases[] = {
        {3, 0, {0, 0, 0, 1, 2, 3, 4, 5, 6, 7}},
        {-3, 0, {4, 5, 6, 7, 8, 9, 10, 0, 0, 0}},
        {0, 0, input},
        {9, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {10, -1, std::vector<double>(10, -7)},
        {-10, -1, std::vector<double>(10, -7)},
        {-2147483647 - 1, -1, std::vector<double>(10, -7)},
    };
    for (const auto &c : cases) {
        // -7 is neither an input value nor the fill value, so any write by a refused call shows.
        std::vector<double> output(10, -7);
        EXPECT_EQ(Shift(input.data(), 10, c.shifts, output.data()) == 0, c.status == 0) << c.shifts;
        EXPECT_EQ(output, c.expected) << c.shifts;
        // In place gives the same.
        std::vector<double> inPlace = input;
        if (c.status == 0) {
            Shift(inPlace.data(), 10, c.shifts, inPlace.data());
            EXPECT_EQ(inPlace, c.expected) << "in place " << c.shifts;
        }
    }
    std::vector<double> untouched = {5};
    EXPECT_NE(Shift(input.data(), 0, 0, untouched.data()), 0);
    EXPECT_EQ(untouched, std::vector<double>{5});
}

TEST(ArrayOps, Copy1DCopiesOrRefuses)
{
    const double input[3] = {1.5, -2, 3};
    double output[3] = {};
    EXPECT_EQ(Copy1D(input, 3, output), 0);
    EXPECT_EQ(output[2], 3);
    double untouched[1] = {9};
    EXPECT_NE(Copy1D(input, 0, untouched), 0);
    EXPECT_EQ(untouched[0], 9);
}
