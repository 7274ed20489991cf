// The parameter model's limits as a rule of the words alone: no panel, no sensor.

#include "params/ParameterLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace dazov;

namespace {

// A set inside every limit of a sensor with this many pixels.
void FillValidSet(Words &w, uint16_t pixels)
{
    // The two entries equal to pixels follow the sensor, so the set stays inside its limits at 256
    // pixels as well as at 1280.
    const uint16_t valid[PNUM] = {500, 0,   512, 0, 1,    1,    1, pixels,
                                  512, 100, 0,   1, 4200, 9950, 1, pixels};
    std::copy(std::begin(valid), std::end(valid), std::begin(w));
}

TEST(ParameterLimits, EachWordIsReplacedOrKeptOnItsOwn)
{
    // A word out of range either falls back to a fixed value or moves to the nearest limit: 1001
    // for W_POWER becomes 500, while 951 for W_THRESHOLD becomes 950. Some limits depend on the
    // pixel count: W_EBEG keeps 1280 on a sensor with 1280 pixels, but 1281 becomes 1. Pairs on
    // both sides of a limit pin down its exact place.
    const struct
    {
        ParameterWord word;
        uint16_t pixels, given, expected;
    } cases[] = {
        {W_POWER, 1024, 1001, 500},    {W_POWER, 1024, 1000, 1000},
        {W_RS232_MODE, 1024, 2, 0},    {W_RS232_MODE, 1024, 1, 1},
        {W_THRESHOLD, 1024, 951, 950}, {W_THRESHOLD, 1024, 49, 50},
        {W_THRESHOLD, 1024, 50, 50},   {W_ANA_MODE, 1024, 6, 0},
        {W_ANA_MODE, 1024, 5, 5},      {W_POLARITY, 1024, 2, 1},
        {W_POLARITY, 1024, 0, 0},      {W_EMODE, 1024, 3, 3},
        {W_EMODE, 1024, 4, 4},         {W_EMODE, 1024, 65535, 4},
        {W_EBEG, 1280, 1281, 1},       {W_EBEG, 1280, 1280, 1280},
        {W_EBEG, 256, 0, 0},           {W_EEND, 256, 257, 256},
        {W_EEND, 256, 0, 1},           {W_TVAL, 1024, 1025, 512},
        {W_TVAL, 1024, 1024, 1024},    {W_TTOL, 1024, 513, 128},
        {W_TTOL, 1024, 512, 512},      {W_PARA11, 1024, 65535, 65535},
        {W_EHARDWARE, 1024, 4, 3},     {W_SLOPE, 1024, 64001, 64000},
        {W_SLOPE, 1024, 64000, 64000}, {W_INTERSECT, 1024, 20001, 20000},
        {W_PIXB, 512, 513, 1},         {W_PIXB, 512, 512, 512},
        {W_PIXE, 768, 769, 768},       {W_PIXE, 768, 0, 0},
    };
    for (const auto &c : cases) {
        Words words;
        FillValidSet(words, c.pixels);
        words[c.word] = c.given;
        uint16_t expected[PNUM];
        // Copied after the given value went in and before the limiting, so the loop below also
        // catches a rule that changes any word other than the one under test.
        std::copy(std::begin(words), std::end(words), std::begin(expected));
        expected[c.word] = c.expected;
        LimitParameterWords(words, c.pixels);
        for (int i = 0; i < PNUM; ++i)
            EXPECT_EQ(words[i], expected[i])
                << "word " << c.word << " given " << c.given << ", word " << i;
    }
}

} // namespace
