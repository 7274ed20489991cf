/*
 * Gives parameter words their printed names, units and values, using the word itself as the index
 * into one table.
 */
#include "cli/ParameterNames.h"

#include "params/WordConversion.h"

#include <cstdio>

namespace dazov {

namespace {

struct Naming
{
    const char *name;
    const char *unit;
};

// The order must follow ParameterWord. A missing entry would leave null pointers, which
// Differences in Commands.cpp would turn into strings.
constexpr Naming namings[PNUM] = {
    {"power", "-"},     {"rs232Mode", "-"},  {"vThd", "-"},   {"anaMode", "-"},
    {"polarity", "-"},  {"eMode", "-"},      {"eBeg", "px"},  {"eEnd", "px"},
    {"tVal", "px"},     {"tTol", "px"},      {"para11", "-"}, {"eHardware", "-"},
    {"slope", "µm/px"}, {"intersect", "µm"}, {"pixB", "px"},  {"pixE", "px"},
};

} // namespace

const char *ParameterName(ParameterWord word)
{
    return namings[word].name;
}

const char *ParameterUnit(ParameterWord word)
{
    return namings[word].unit;
}

std::string ParameterValueText(ParameterWord word, uint16_t value)
{
    char text[32];
    // Only the two calibration words are converted; the others print as plain unsigned numbers.
    if (word == W_SLOPE)
        std::snprintf(text, sizeof text, "%g", double(SlopeFromWord(value)));
    else if (word == W_INTERSECT)
        std::snprintf(text, sizeof text, "%g", double(InterceptFromWord(value)));
    else
        std::snprintf(text, sizeof text, "%u", unsigned(value));
    return text;
}

} // namespace dazov
