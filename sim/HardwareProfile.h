#pragma once

#include "Frames.h"

#include <string>
#include <vector>

namespace vantrel::sim {

struct HardwareProfile
{
    Word sensorType = 1;
    Word pixels = 1024;
    Word optics = 30;
    Word board = 100;
    std::string firmware = "VANTREL-SIM V2.3";
    std::size_t versionBytes = 72;
    // Samples that replace the first ones of every video line.
    std::vector<Word> videoStart;
    // Every parameter set sent is stored with its first word (power) one higher: a sensor
    // that keeps something other than it was sent.
    bool misstores = false;
};

Word pixelsForSensorType(Word sensorType);

// Boards 0 and 100 use order 11 for the analog max/min reset instead of a video block.
bool boardResetsAnalogMemoryOnVideo256(Word board);

} // namespace vantrel::sim
