/*
 * Looks up a sensor's description and popup settings in a constant table, by type code first and
 * resolution code second. The first row that fits wins. The result is a pointer into the table,
 * the entry for unknown types, or nullptr when the type is listed but the resolution is not. The
 * pointers stay valid for the whole run, so callers neither copy nor free them.
 */
#include "link/SensorTypes.h"

namespace dazov {

namespace {

// Lies outside the range of uint16_t, so no resolution code passed in can equal it;
// Row::resolution is an int to hold it.
constexpr int ANY_RESOLUTION = -1;

struct Row
{
    uint16_t type;
    int resolution;
    SensorType sensor;
};

constexpr auto Shown = Visibility::Shown;
constexpr auto Hidden = Visibility::Hidden;
constexpr auto Keep = PixelLimits::Unchanged;
constexpr auto Fixed = PixelLimits::Fixed;

const char *const PITCH_25 = "CCD-SENSOR:1024 pixel; 25µm pixel-pitch;";

// Order matters for type 1: the row for 30 must stand before the ANY_RESOLUTION row, which would
// otherwise catch 30 as well. Type 2 has no such fallback row.
const Row rows[] = {
    {1,
     30,
     {"CCD-SENSOR:1024 pixel; 3.0µm res.;", "opt.-lense, 3.0mm working range", Shown, Hidden, false,
      false, Keep, 0, 0}},
    {1,
     ANY_RESOLUTION,
     {"CCD-SENSOR:1024 pixel; 7.8µm pixel-pitch;", "8.0mm working range", Shown, Hidden, false,
      false, Keep, 0, 0}},
    {2, 750, {PITCH_25, "opt.-lense, 75mm working range", Shown, Hidden, false, false, Keep, 0, 0}},
    {2, 350, {PITCH_25, "opt.-lense, 35mm working range", Shown, Hidden, false, false, Keep, 0, 0}},
    {2, 250, {PITCH_25, "25,4mm working range", Shown, Hidden, false, false, Keep, 0, 0}},
    {3,
     ANY_RESOLUTION,
     {"CCD-SENSOR:512 pixel; 25µm pixel-pitch;", "12,8mm working range", Shown, Hidden, true, false,
      Fixed, 1, 512}},
    {4,
     ANY_RESOLUTION,
     {"CCD-SENSOR:512 pixel; 12,5µm pixel-pitch;", "6,4mm working range", Hidden, Hidden, true,
      false, Fixed, 1, 512}},
    {101,
     ANY_RESOLUTION,
     {"CCD-SENSOR:256 pixel; 63.5µm pixel-pitch;", "16mm working range", Hidden, Hidden, false,
      false, Fixed, 1, 256}},
    {102,
     ANY_RESOLUTION,
     {"CCD-SENSOR:768 pixel; 63.5µm pixel-pitch;", "48,8mm working range", Hidden, Hidden, false,
      true, Fixed, 1, 768}},
    {103,
     ANY_RESOLUTION,
     {"CCD-SENSOR:1280 pixel; 63.5µm pixel-pitch;", "75mm working range - restricted", Hidden,
      Shown, false, false, PixelLimits::RestrictedWindow, 0, 0}},
    {104,
     ANY_RESOLUTION,
     {"CCD-SENSOR:1536 pixel; 63.5µm pixel-pitch;", "97,5mm working range", Hidden, Hidden, false,
      false, Fixed, 1, 1536}},
};

const SensorType unknownType = {"CCD-SENSOR: no information avialable!",
                                "                                     ",
                                Hidden,
                                Visibility::Unchanged,
                                false,
                                false,
                                Fixed,
                                1,
                                1024};

} // namespace

const SensorType *FindSensorType(uint16_t type, uint16_t resolution)
{
    // Separates a type missing from the table from one whose rows all failed on resolution: type
    // 50 gives unknownType, type 2 with resolution 500 gives nullptr.
    bool typeKnown = false;
    for (const Row &row : rows) {
        if (row.type != type)
            continue;
        typeKnown = true;
        if (row.resolution == ANY_RESOLUTION || row.resolution == resolution)
            return &row.sensor;
    }
    // A known type with an unlisted optics code says nothing new about the sensor.
    return typeKnown ? nullptr : &unknownType;
}

} // namespace dazov
