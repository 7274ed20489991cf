#pragma once

#include "HardwareProfile.h"
#include "Measurement.h"
#include "MeasurementFrame.h"
#include "ParameterSet.h"
#include "Reply.h"
#include "SyntheticScene.h"

#include <cstdint>
#include <optional>

namespace vantrel::sim {

// The sensor's state and its answer to each command; knows nothing about the line.
class Sensor
{
public:
    explicit Sensor(HardwareProfile hardware);

    std::optional<Reply> handle(Word order, const Payload &payload);
    // The reply to the last ORD_RUN once more, as a sensor reporting on its own
    // would send it; the frame does not advance and the analog memory stays.
    Reply repeatMeasurement() const;

private:
    ParameterSet stored(const Payload &payload) const;
    Reply run();
    Reply teach();
    Reply videoBlock(Word firstSample) const;
    Reply video256OrAnalogReset();
    Reply calibrate(const Payload &payload);
    Reply hardwareInfo() const;
    Reply firmwareInfo() const;

    Measurement measureCurrentFrame() const;
    std::vector<Word> videoLine() const;
    Word analogValue(Word measuredPixels) const;

    HardwareProfile m_hardware;
    SyntheticScene m_scene;
    ParameterSet m_eeprom;
    ParameterSet m_ram;
    std::uint64_t m_frame = 0;
    AnalogMemory m_analog{0, FullScale};
};

} // namespace vantrel::sim
