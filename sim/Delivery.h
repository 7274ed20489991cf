#pragma once

#include "LinePacer.h"

#include <chrono>
#include <optional>
#include <vector>

namespace vantrel::sim {

enum class DeliveryMode {
    Bytes,      // each byte as it arrives
    Burst,      // each piece whole, once its last byte has arrived
    UsbPackets, // in packets, as a USB-serial adapter hands them over
};

struct DeliverySettings
{
    DeliveryMode mode = DeliveryMode::Bytes;
    std::size_t packetBytes = 0;
    std::chrono::milliseconds packetTimeout{0};
};

// Decides when the bytes the line has carried reach the program, and in which
// writes: the line's pace stays the same, only the hand-over changes.
class Delivery
{
public:
    explicit Delivery(const DeliverySettings &settings);

    // When the next write is due; nothing while the line is idle.
    std::optional<MonoTime> nextWrite(const LinePacer &line) const;
    // The next write, if it is due by now.
    std::optional<std::vector<Byte>> takeWrite(LinePacer &line, MonoTime now) const;

private:
    std::size_t writeLength(const LinePacer &line, MonoTime writeTime, MonoTime now) const;

    DeliverySettings m_settings;
};

} // namespace vantrel::sim
