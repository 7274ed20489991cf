/*
 * Answers each order from two parameter sets, a frame counter and an analog memory. Measurements
 * use the RAM set; after construction the EEPROM set is only stored and read back, and nothing
 * copies it into RAM. A run advances the frame, while teaching, video and repeated measurements
 * look at the current one, so they see the same scene as the last run.
 */
#include "Sensor.h"

#include "FirmwareText.h"

#include <algorithm>

namespace vantrel::sim {

namespace {

constexpr Word NoAnalogValueSeen = FullScale;
constexpr std::size_t Video64Samples = 64;

// Activating (1) and stopping (0) a calibration leave the sensor's line as it is.
constexpr Word CalibrationStore = 2;

Reply frameReply(Order order, const Payload &payload)
{
    return {ReplyKind::Frame, makeFrame(ReplySync, Word(order), payload)};
}

// The caller must keep first + count within samples. Each sample takes two bytes, so 64 samples
// make a 128-byte block.
Reply sampleBlock(const std::vector<Word> &samples, std::size_t first, std::size_t count)
{
    Reply reply{ReplyKind::RawBlock, {}};
    reply.bytes.reserve(2 * count);
    for (std::size_t i = first; i < first + count; ++i)
        appendWord(reply.bytes, samples[i]);
    return reply;
}

} // namespace

// The initialisers rely on the declaration order in the class: m_hardware comes first because the
// parameter has been moved from by the time pixels is read, and m_ram copies an m_eeprom that is
// already filled.
Sensor::Sensor(HardwareProfile hardware)
    : m_hardware(std::move(hardware))
    , m_scene(m_hardware.pixels)
    , m_eeprom(defaultParameterSet(m_hardware.pixels))
    , m_ram(m_eeprom)
{}

std::optional<Reply> Sensor::handle(Word order, const Payload &payload)
{
    switch (static_cast<Order>(order)) {
    case Order::SendRam:
        m_ram = stored(payload);
        return std::nullopt;
    case Order::GetRam:
        return frameReply(Order::GetRam, m_ram);
    case Order::SendEeprom:
        m_eeprom = stored(payload);
        return std::nullopt;
    case Order::GetEeprom:
        return frameReply(Order::GetEeprom, m_eeprom);
    case Order::Echo:
        return frameReply(Order::Echo, payload);
    case Order::Teach:
        return teach();
    case Order::Version:
        return firmwareInfo();
    case Order::Run:
        // The payload is either a parameter set or the last results; the sensor
        // measures with its RAM set regardless.
        return run();
    case Order::Video64:
        return videoBlock(payload[0]);
    case Order::Hardware:
        return hardwareInfo();
    case Order::Video256:
        return video256OrAnalogReset();
    case Order::Calibrate:
        return calibrate(payload);
    }
    // An order that matches no case gets no reply, just like the two orders that store a set.
    return std::nullopt;
}

// With misstores set, the first word is kept one too high, so a set sent with 500 there reads back
// as 501. This applies to RAM and EEPROM alike.
ParameterSet Sensor::stored(const Payload &payload) const
{
    ParameterSet set = payload;
    if (m_hardware.misstores)
        ++set[0];
    return set;
}

Reply Sensor::run()
{
    // Advancing before measuring makes the first run show frame 1 and leaves m_frame on the frame
    // just reported, which repeatMeasurement() needs.
    ++m_frame;
    const Measurement measurement = measureCurrentFrame();
    const Word analog = analogValue(measurement.value);
    m_analog.max = std::max(m_analog.max, analog);
    m_analog.min = std::min(m_analog.min, analog);
    return frameReply(Order::Run, measurementPayload(measurement, m_ram, m_analog));
}

// The result is computed afresh from the current RAM set, so a set sent since the last run changes
// it.
Reply Sensor::repeatMeasurement() const
{
    return frameReply(Order::Run, measurementPayload(measureCurrentFrame(), m_ram, m_analog));
}

// Only the RAM set learns the new value; the EEPROM set keeps its old one.
Reply Sensor::teach()
{
    m_ram[Param::TeachValue] = measureCurrentFrame().value;
    return frameReply(Order::Teach, m_ram);
}

Reply Sensor::videoBlock(Word firstSample) const
{
    // Limiting the start keeps all 64 samples inside the line: a request for 250 starts at 192 and
    // ends with sample 255.
    const std::size_t first = std::min<std::size_t>(firstSample, VideoSamples - Video64Samples);
    return sampleBlock(videoLine(), first, Video64Samples);
}

Reply Sensor::video256OrAnalogReset()
{
    if (!boardResetsAnalogMemoryOnVideo256(m_hardware.board))
        return sampleBlock(videoLine(), 0, VideoSamples);
    // The extremes start at opposite ends of the scale, so the next run replaces both with its own
    // value.
    m_analog = {0, NoAnalogValueSeen};
    return frameReply(Order::Video256, m_ram);
}

Reply Sensor::calibrate(const Payload &payload)
{
    // For other first words nothing is stored and the reply just reports the slope and intersect
    // held in RAM.
    if (payload[0] == CalibrationStore) {
        m_ram[Param::Slope] = payload[1];
        m_ram[Param::Intersect] = payload[2];
    }
    Payload words{};
    words[0] = m_ram[Param::Slope];
    words[1] = m_ram[Param::Intersect];
    return frameReply(Order::Calibrate, words);
}

Reply Sensor::hardwareInfo() const
{
    Payload words{};
    words[0] = m_hardware.sensorType;
    words[1] = m_hardware.pixels;
    words[2] = m_hardware.optics;
    words[3] = m_hardware.board;
    return frameReply(Order::Hardware, words);
}

Reply Sensor::firmwareInfo() const
{
    return {ReplyKind::RawBlock,
            firmwareBlock(m_hardware.firmware, m_hardware.board, m_hardware.versionBytes)};
}

Measurement Sensor::measureCurrentFrame() const
{
    return measure(m_scene.line(m_frame), m_ram);
}

std::vector<Word> Sensor::videoLine() const
{
    std::vector<Word> samples = videoSamples(m_scene.line(m_frame));
    // The profile's videoStart overlays the beginning of the video line but not what is measured.
    // Taking the smaller size keeps a long one from writing past the samples.
    const std::size_t fixed = std::min(m_hardware.videoStart.size(), samples.size());
    std::copy_n(m_hardware.videoStart.begin(), fixed, samples.begin());
    return samples;
}

Word Sensor::analogValue(Word measuredPixels) const
{
    // Scales a width to the full line: 128 of 512 pixels gives 128 * 1023 / 512 = 255, rounded
    // down. The pixel count must not be zero. Widening first keeps the product from overflowing,
    // and the limit below catches values larger than the line.
    const std::size_t scaled = std::size_t(measuredPixels) * FullScale / m_hardware.pixels;
    return static_cast<Word>(std::min<std::size_t>(scaled, FullScale));
}

} // namespace vantrel::sim
