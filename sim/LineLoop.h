#pragma once

#include "Delivery.h"
#include "FrameAssembler.h"
#include "IdleChatter.h"
#include "LineFaults.h"
#include "LinePacer.h"
#include "ReplyFaults.h"

#include <chrono>
#include <optional>

namespace vantrel::sim {

class Sensor;
class Trace;

// One reply held back on top of the usual delay; the ones after it are on time.
struct LateReply
{
    unsigned exchange; // counted like --hangup-after, from 1
    std::chrono::milliseconds delay;
};

struct LoopSettings
{
    bool paced = true;
    DeliverySettings delivery;
    bool silent = false;
    bool localEcho = false;
    std::chrono::milliseconds delay{0};
    std::optional<LateReply> lateReply;
    std::optional<unsigned> hangupAfter;
    ReplyFaults faults;
    LineFaults lineFaults;
    ChatterSettings chatter;
};

enum class LoopEnd { Shutdown, Hangup, LineFailure };

// Reads command frames from the pty master and writes the sensor's replies,
// either paced like the real serial line or as fast as the pty allows.
class LineLoop
{
public:
    LineLoop(int master, Sensor &sensor, const LoopSettings &settings, Trace *trace,
             Trace *replyTrace);

    LoopEnd run();

private:
    void answerCompleteFrames(MonoTime now);
    void sendReply(const std::vector<Byte> &reply, MonoTime start);
    void chatWhileIdle(MonoTime now);
    void transmitDue(MonoTime now);
    void write(const std::vector<Byte> &bytes);
    void waitUntil(std::optional<MonoTime> deadline);
    void readInput();
    std::optional<MonoTime> nextDeadline() const;
    bool answeredEnough() const;
    std::chrono::milliseconds replyDelay() const;

    int m_master;
    Sensor &m_sensor;
    const LoopSettings &m_settings;
    Trace *m_trace;
    Trace *m_replyTrace;
    FrameAssembler m_assembler;
    LinePacer m_pacer;
    Delivery m_delivery;
    IdleChatter m_chatter;
    unsigned m_answered = 0;
    bool m_lineFailed = false;
};

} // namespace vantrel::sim
