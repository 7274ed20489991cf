/*
 * Finds one dark object in a video line and converts its position to micrometres. measure narrows
 * the line to a window, looks there for the edges, picks the value the evaluation mode asks for
 * and scales it. Later steps read what earlier ones stored in the same Measurement, so their order
 * matters.
 */
#include "Measurement.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace vantrel::sim {

namespace {

constexpr std::int64_t IntersectOffset = 10000;
constexpr std::int64_t SlopeScale = 128;

struct Window
{
    std::size_t first = 0;
    std::size_t last = 0;
};

// Both the evaluation window and the active pixel range limit the search.
std::optional<Window> searchWindow(const ParameterSet &set, std::size_t pixels)
{
    // The 1 keeps begin - 1 from wrapping below zero.
    const std::size_t begin =
        std::max<std::size_t>({set[Param::EvaluationBegin], set[Param::PixelBegin], 1});
    const std::size_t end =
        std::min<std::size_t>({set[Param::EvaluationEnd], set[Param::PixelEnd], pixels});
    // Limits of 100 and 2000 on a 1024-pixel line give indexes 99 to 1023. An end of 0 lies below
    // any begin and gives no window.
    if (begin > end)
        return std::nullopt;
    return Window{begin - 1, end - 1};
}

Word pixelNumber(std::size_t index)
{
    return static_cast<Word>(index + 1);
}

void findEdges(const std::vector<Word> &line, Word threshold, Window window, Measurement &result)
{
    std::optional<std::size_t> firstDark;
    std::optional<std::size_t> lastDark;
    // Starts one past the window's first sample because each step compares a sample with the one
    // before it.
    for (std::size_t i = window.first + 1; i <= window.last; ++i) {
        const bool wasDark = line[i - 1] < threshold;
        const bool isDark = line[i] < threshold;
        if (!wasDark && isDark && !firstDark)
            firstDark = i;
        // The first return to light ends the search, so later dark regions are ignored. With
        // threshold 50, samples 90 20 20 90 from pixel 1 give edges 2 and 3.
        if (wasDark && !isDark) {
            lastDark = i - 1;
            break;
        }
    }

    if (firstDark && lastDark) {
        result.edgeCount = 2;
        result.leftEdge = pixelNumber(*firstDark);
        result.rightEdge = pixelNumber(*lastDark);
        result.rangeStart = result.leftEdge;
        result.rangeEnd = result.rightEdge;
        result.pixelDelta = static_cast<Word>(result.rightEdge - result.leftEdge);
    } else if (firstDark) {
        // The object runs off the right end of the window.
        result.edgeCount = 1;
        result.leftEdge = pixelNumber(*firstDark);
        result.rangeStart = result.leftEdge;
        result.rangeEnd = pixelNumber(window.last);
    } else if (lastDark) {
        // The object comes in from the left end of the window.
        result.edgeCount = 1;
        result.rightEdge = pixelNumber(*lastDark);
        result.rangeStart = result.rightEdge;
        result.rangeEnd = pixelNumber(window.first);
    }
}

Word measuredValue(const Measurement &edges, Word evaluationMode)
{
    // A missing edge is 0, so the maximum picks the one found, or 0 when there is none.
    if (edges.edgeCount < 2)
        return std::max(edges.leftEdge, edges.rightEdge);
    switch (evaluationMode) {
    case 0:
        return edges.leftEdge;
    case 1:
        return edges.rightEdge;
    default:
        return static_cast<Word>((edges.leftEdge + edges.rightEdge) / 2);
    }
}

std::uint32_t toMicrometres(Word pixels, const ParameterSet &set)
{
    // Slope 1280, 100 pixels and intersect 10000 give 1280 * 100 / 128 + 10000 - 10000 = 1000. A
    // negative result becomes 0.
    const std::int64_t micrometres = std::int64_t(set[Param::Slope]) * pixels / SlopeScale +
                                     std::int64_t(set[Param::Intersect]) - IntersectOffset;
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(micrometres, 0, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

Measurement measure(const std::vector<Word> &line, const ParameterSet &set)
{
    Measurement result;
    // Without a window the edges and value stay 0, but micrometres still gets the intersect: 10500
    // gives 500.
    if (const auto window = searchWindow(set, line.size()))
        findEdges(line, set[Param::VideoThreshold], *window, result);
    result.value = measuredValue(result, set[Param::EvaluationMode]);
    result.micrometres = toMicrometres(result.value, set);
    return result;
}

} // namespace vantrel::sim
