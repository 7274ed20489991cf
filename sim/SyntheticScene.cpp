/*
 * Computes the brightness of a line for a given frame. Two sine waves set the object's centre and
 * width, its soft edges blend the two levels fixed at construction, and videoSamples() reduces a
 * line to 256 values.
 */
#include "SyntheticScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel::sim {

namespace {

// Keep both periods whole, since sine() truncates them for its remainder. Together they repeat the
// scene every 4080 frames.
constexpr double CentrePeriodFrames = 240;
constexpr double WidthPeriodFrames = 170;
// A real edge is blurred over a few pixels, so the threshold moves it slightly.
constexpr double EdgeBlurPixels = 3;

double sine(std::uint64_t frame, double period)
{
    // The integer remainder keeps the phase exact for large frame numbers: frame 300 with period
    // 240 gives 60 / 240 = 0.25, the peak of the wave.
    const double phase = static_cast<double>(frame % static_cast<std::uint64_t>(period)) / period;
    return std::sin(2 * std::numbers::pi * phase);
}

// Direction 1 rises to the right of the edge and -1 falls. The result is 0.5 on the edge and
// reaches 0 or 1 at 1.5 pixels from it.
double coverage(double x, double edge, double direction)
{
    return std::clamp(direction * (x - edge) / EdgeBlurPixels + 0.5, 0.0, 1.0);
}

} // namespace

SyntheticScene::SyntheticScene(Word pixels)
    : m_background(pixels)
    , m_objectLevel(pixels)
{
    for (std::size_t p = 0; p < pixels; ++p) {
        const auto x = static_cast<double>(p);
        m_background[p] = 860 + 25 * std::sin(x * 0.07);
        m_objectLevel[p] = 125 + 10 * std::sin(x * 0.13 + 1);
    }
}

SyntheticScene::Span SyntheticScene::objectAt(std::uint64_t frame) const
{
    // At frame 0 both sines are zero, so 512 pixels give centre 256 and width 128, an object from
    // 192 to 320.
    const auto pixels = static_cast<double>(m_background.size());
    const double centre = pixels / 2 + pixels / 10 * sine(frame, CentrePeriodFrames);
    const double width = pixels / 4 + pixels / 16 * sine(frame, WidthPeriodFrames);
    return {centre - width / 2, centre + width / 2};
}

std::vector<Word> SyntheticScene::line(std::uint64_t frame) const
{
    const Span object = objectAt(frame);
    std::vector<Word> values(m_background.size());
    for (std::size_t p = 0; p < values.size(); ++p) {
        const double x = static_cast<double>(p) + 0.5;
        // Multiplying the two edges leaves full coverage only where a pixel is inside both.
        const double covered = coverage(x, object.left, 1) * coverage(x, object.right, -1);
        const double level = m_background[p] - (m_background[p] - m_objectLevel[p]) * covered;
        values[p] = static_cast<Word>(std::lround(std::clamp(level, 0.0, double(FullScale))));
    }
    return values;
}

std::vector<Word> videoSamples(const std::vector<Word> &line)
{
    std::vector<Word> samples(VideoSamples);
    // Multiplying before dividing spreads the picks over the line: with 512 pixels sample 1 is
    // pixel 2, and with 128 each pixel appears twice. The line must not be empty.
    for (std::size_t i = 0; i < VideoSamples; ++i)
        samples[i] = line[i * line.size() / VideoSamples];
    return samples;
}

} // namespace vantrel::sim
