#pragma once

// The measurement record as a value, decoded from the reply to a run request, and the feed
// that hands every measurement a loop takes to whoever subscribed: the panels, and any
// other consumer (a recorder, a printer) that subscribes the same way.

#include "link/Frame.h"

#include <cstdint>
#include <functional>

namespace dazov {

struct Measurement
{
    uint16_t Ledge = 0;
    uint16_t Redge = 0;
    uint16_t Mvalue = 0;
    uint32_t umValue = 0;
    uint16_t tVal = 0; // the sensor's set-point and tolerance
    uint16_t tTol = 0;
    uint16_t edcnt = 0;
    uint16_t mvstart = 0;
    uint16_t mvend = 0;
    uint16_t pixdelta = 0;
    uint16_t anaMax = 0;
    uint16_t anaMin = 0;
    uint16_t in0 = 0;

    bool operator==(const Measurement &) const = default;
};

// The analog minimum as shown: the sensor reports a reset memory as 1023.
inline uint16_t ShownAnaMin(const Measurement &m)
{
    return m.anaMin == 1023 ? 1 : m.anaMin;
}

// Words 0 to 13 of a run reply; the value in micrometres is words 4 (high) and 3 (low).
Measurement DecodeMeasurement(const Words &words);

// Replay: taken from a recording, not from the sensor connected now.
enum class MeasuredBy { RunLoop, VideoLoop, Replay };

using MeasurementSubscriber = std::function<void(const Measurement &, MeasuredBy)>;
using SubscriptionId = int;

// Subscribers are called in the order they subscribed.
SubscriptionId SubscribeToMeasurements(MeasurementSubscriber subscriber);
void UnsubscribeFromMeasurements(SubscriptionId id);
// Called by the loops with each measurement the sensor answered, taken now.
void PublishMeasurement(const Measurement &measurement, MeasuredBy loop);
// The same for a measurement taken at `takenAt` seconds, on the Timer clock or a recording's.
void PublishMeasurement(const Measurement &measurement, MeasuredBy loop, double takenAt);
// While the subscribers are called: when the measurement they are handed was taken.
double PublishedMeasurementTime();

} // namespace dazov
