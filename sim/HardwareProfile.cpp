/*
 * Maps hardware codes to sensor properties; a sensor type not listed counts as 1024 pixels, so
 * each code yields a line length.
 */
#include "HardwareProfile.h"

namespace vantrel::sim {

Word pixelsForSensorType(Word sensorType)
{
    switch (sensorType) {
    case 3:
    case 4:
        return 512;
    case 101:
        return 256;
    case 102:
        return 768;
    case 103:
        return 1280;
    case 104:
        return 1536;
    default:
        return 1024;
    }
}

bool boardResetsAnalogMemoryOnVideo256(Word board)
{
    return board == 0 || board == 100;
}

} // namespace vantrel::sim
