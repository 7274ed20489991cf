#pragma once

#include "Frames.h"

#include <cstdint>
#include <vector>

namespace vantrel::sim {

constexpr Word FullScale = 1023;
constexpr std::size_t VideoSamples = 256;

// A dark object drifting over a bright background; a pure function of the frame
// number so that every run of the simulator shows the same sequence.
class SyntheticScene
{
public:
    explicit SyntheticScene(Word pixels);

    // Brightness of every pixel, 0..FullScale.
    std::vector<Word> line(std::uint64_t frame) const;

private:
    struct Span
    {
        double left;
        double right;
    };
    Span objectAt(std::uint64_t frame) const;

    std::vector<double> m_background;
    std::vector<double> m_objectLevel;
};

// The video line the sensor reports: sample i shows pixel i * pixels / VideoSamples.
std::vector<Word> videoSamples(const std::vector<Word> &line);

} // namespace vantrel::sim
