/*
 * Lays out a measurement, two parameters from RAM and the analog extremes as the payload of a
 * reply.
 */
#include "MeasurementFrame.h"

namespace vantrel::sim {

Payload measurementPayload(const Measurement &measurement, const ParameterSet &ram,
                           AnalogMemory analog)
{
    // Starts at zero, so the last two of the sixteen words, which have no assignment below, are
    // sent as 0.
    Payload words{};
    words[MeasuredWord::LeftEdge] = measurement.leftEdge;
    words[MeasuredWord::RightEdge] = measurement.rightEdge;
    words[MeasuredWord::Value] = measurement.value;
    // Split in two, low word first: 100000 is 0x186A0 and goes out as 0x86A0, then 1.
    words[MeasuredWord::MicrometresLow] = static_cast<Word>(measurement.micrometres & 0xFFFF);
    words[MeasuredWord::MicrometresHigh] = static_cast<Word>(measurement.micrometres >> 16);
    words[MeasuredWord::TeachValue] = ram[Param::TeachValue];
    words[MeasuredWord::Tolerance] = ram[Param::Tolerance];
    words[MeasuredWord::EdgeCount] = measurement.edgeCount;
    words[MeasuredWord::RangeStart] = measurement.rangeStart;
    words[MeasuredWord::RangeEnd] = measurement.rangeEnd;
    words[MeasuredWord::PixelDelta] = measurement.pixelDelta;
    words[MeasuredWord::AnalogMax] = analog.max;
    words[MeasuredWord::AnalogMin] = analog.min;
    words[MeasuredWord::DigitalInput] = 0;
    return words;
}

} // namespace vantrel::sim
