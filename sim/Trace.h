#pragma once

#include "Frames.h"

#include <fstream>
#include <span>
#include <string>

namespace vantrel::sim {

// One line per received command frame, flushed at once so a test can read it
// while the simulator keeps running.
class Trace
{
public:
    explicit Trace(const std::string &path);

    void record(std::span<const Byte> frame);

private:
    std::ofstream m_out;
};

} // namespace vantrel::sim
