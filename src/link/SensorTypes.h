#pragma once

// What the program knows about each sensor type: its description and which of the popup's
// controls and pixel limits apply to it.

#include <cstdint>

namespace dazov {

enum class Visibility { Unchanged, Shown, Hidden };
enum class PixelLimits { Unchanged, Fixed, RestrictedWindow };

struct SensorType
{
    const char *line0;
    const char *line1;
    Visibility para11;
    Visibility pixelWindow;
    bool fixStripChartAxis;
    bool showPara11B;
    PixelLimits limits;
    uint16_t first;
    uint16_t last;
};

// nullptr when the type leaves the description and the controls as they are.
const SensorType *FindSensorType(uint16_t type, uint16_t resolution);

} // namespace dazov
