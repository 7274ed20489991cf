#pragma once

#include "FrameAssembler.h"
#include "LinePacer.h"
#include "ReplyFaults.h"

#include <chrono>
#include <optional>

namespace vantrel::sim {

class Sensor;
class Trace;

struct LoopSettings
{
    bool paced = true;
    bool silent = false;
    std::chrono::milliseconds delay{0};
    std::optional<unsigned> hangupAfter;
    ReplyFaults faults;
};

enum class LoopEnd { Shutdown, Hangup, LineFailure };

// Reads command frames from the pty master and writes the sensor's replies,
// either paced like the real serial line or as fast as the pty allows.
class LineLoop
{
public:
    LineLoop(int master, Sensor &sensor, const LoopSettings &settings, Trace *trace);

    LoopEnd run();

private:
    void answerCompleteFrames(MonoTime now);
    void transmitDue(MonoTime now);
    void waitUntil(std::optional<MonoTime> deadline);
    void readInput();
    std::optional<MonoTime> nextDeadline() const;
    bool answeredEnough() const;

    int m_master;
    Sensor &m_sensor;
    const LoopSettings &m_settings;
    Trace *m_trace;
    FrameAssembler m_assembler;
    LinePacer m_pacer;
    unsigned m_answered = 0;
    bool m_lineFailed = false;
};

} // namespace vantrel::sim
