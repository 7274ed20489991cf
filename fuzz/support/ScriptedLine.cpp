#include "ScriptedLine.h"

#include "serial/EventPump.h"
#include "serial/SerialLine.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <limits>

namespace fuzzing {

namespace {

struct TimedByte
{
    double time;
    unsigned char value;
    int source;
};

// One port at a time, as the program uses.
struct Line
{
    int port = 0; // 0: closed
    double byteTime = 10.0 / 19200.0;
    double ioTimeLimit = 5.0;
    std::size_t capacity = 0;
    // By time, not yet arrived. Both queues lose bytes at the front, a few at a time.
    std::deque<TimedByte> scheduled;
    std::deque<TimedByte> input;
    dazov::ComCallback callback = nullptr;
    void *callbackData = nullptr;
    std::size_t notifyCount = 0;
    bool freshInput = false;
    bool inCallback = false;
    double hangUp = std::numeric_limits<double>::infinity();
};

// What the harness sees of the line; it outlives the port.
struct Observer
{
    Responder responder;
    std::vector<unsigned char> arrived;
    std::vector<int> sources;
    std::size_t arrivedBeforeFlush = 0;
};

Line line;
Observer observer;
// Starts well after 0, as a monotonic clock does.
double now = 1000.0;
// Every look at the clock takes a little time, so that no loop that watches it spins forever.
constexpr double CLOCK_READ_TIME = 1e-6;

bool IsOpen(int port)
{
    return port >= 1 && port == line.port;
}

// Called at every look at the line, mostly with nothing due.
void Arrive()
{
    while (!line.scheduled.empty() && line.scheduled.front().time <= now) {
        const TimedByte &due = line.scheduled.front();
        // A full queue drops what comes, as a UART does.
        if (line.input.size() < line.capacity) {
            line.input.push_back(due);
            observer.arrived.push_back(due.value);
            observer.sources.push_back(due.source);
            line.freshInput = true;
        }
        line.scheduled.pop_front();
    }
}

bool ReceiveDue()
{
    return line.callback && line.freshInput && !line.inCallback &&
           line.input.size() >= line.notifyCount;
}

void DeliverReceiveNotification()
{
    while (ReceiveDue()) {
        const int port = line.port;
        line.freshInput = false;
        line.inCallback = true;
        line.callback(port, dazov::LWRS_RECEIVE, line.callbackData);
        if (line.port != port)
            return; // the callback closed the port
        line.inCallback = false;
        Arrive();
    }
}

// Lets time pass until `more` (at least 1) bytes beyond those waiting arrived, or until the
// deadline. A hang-up ends the wait too: it wakes a reader, and nothing comes after it.
void WaitForBytes(std::size_t more, double deadline)
{
    deadline = std::min(deadline, std::max(now, line.hangUp));
    const bool coming = more <= line.scheduled.size();
    const double when = coming ? line.scheduled[more - 1].time : deadline;
    now = std::max(now, std::min(when, deadline));
    Arrive();
}

// Copies the first bytes waiting, walking the queue once.
std::size_t Peek(char *buffer, std::size_t count)
{
    const std::size_t copied = std::min(count, line.input.size());
    std::transform(line.input.begin(), line.input.begin() + std::ptrdiff_t(copied), buffer,
                   [](const TimedByte &b) { return char(b.value); });
    return copied;
}

std::size_t Take(char *buffer, std::size_t count)
{
    const std::size_t taken = Peek(buffer, count);
    line.input.erase(line.input.begin(), line.input.begin() + std::ptrdiff_t(taken));
    return taken;
}

} // namespace

void ResetLine(Responder responder)
{
    dazov::CloseCom(line.port);
    observer = {std::move(responder), {}, {}, 0};
}

void SendAt(double start, const unsigned char *bytes, int count, bool paced, int source)
{
    std::vector<TimedByte> coming;
    for (int i = 0; i < count; ++i) {
        const double time = paced ? start + i * line.byteTime : start;
        if (time <= line.hangUp)
            coming.push_back({time, bytes[i], source});
    }
    const auto middle = line.scheduled.insert(line.scheduled.end(), coming.begin(), coming.end());
    std::inplace_merge(line.scheduled.begin(), middle, line.scheduled.end(),
                       [](const TimedByte &a, const TimedByte &b) { return a.time < b.time; });
}

void HangUpAt(double time)
{
    line.hangUp = std::min(line.hangUp, time);
    std::erase_if(line.scheduled, [](const TimedByte &b) { return b.time > line.hangUp; });
}

bool LineHungUp()
{
    return now >= line.hangUp;
}

// The program closes a port whose line is lost; the harness still needs to know.
bool closedOnLostLine = false;

bool LineWasLost()
{
    return LineHungUp() || closedOnLostLine;
}

double HangUpTime()
{
    return line.hangUp;
}

double Now()
{
    return now;
}

double CharacterTime()
{
    return line.byteTime;
}

const std::vector<unsigned char> &ArrivedBytes()
{
    return observer.arrived;
}

const std::vector<int> &ArrivedSources()
{
    return observer.sources;
}

std::size_t ArrivedBeforeLastFlush()
{
    return observer.arrivedBeforeFlush;
}

} // namespace fuzzing

namespace dazov {

using fuzzing::line;
using fuzzing::now;
using fuzzing::observer;

int OpenComConfig(int port, const char *, long baudRate, int parity, int dataBits, int stopBits,
                  int inputQueueSize, int)
{
    if (PortList().empty())
        return COM_ERR_NO_PORTS;
    if (port < 1 || static_cast<std::size_t>(port) > PortList().size())
        return COM_ERR_INVALID_PORT;
    if (baudRate <= 0 || inputQueueSize < 1)
        return COM_ERR_INVALID_PARAMETER;
    CloseCom(line.port);
    line.port = port;
    fuzzing::closedOnLostLine = false;
    line.capacity = static_cast<std::size_t>(inputQueueSize);
    line.byteTime = double(1 + dataBits + (parity != 0 ? 1 : 0) + stopBits) / double(baudRate);
    return 0;
}

// The scripted line hands a frame over whole, never holding the port while one arrives, so
// work waiting for such a moment is left to the repaint clock.
void SetWorkWhileFrameArrives(void (*)()) {}

// The scripted port always opens.
OpenCause LastOpenCause()
{
    return OpenCause::None;
}

bool ComIsOpen(int port)
{
    return fuzzing::IsOpen(port);
}

int CloseCom(int port)
{
    if (!fuzzing::IsOpen(port))
        return COM_ERR_PORT_NOT_OPEN;
    fuzzing::closedOnLostLine = fuzzing::LineHungUp();
    line = {};
    return 0;
}

int SetComTime(int port, double seconds)
{
    if (!fuzzing::IsOpen(port))
        return COM_ERR_PORT_NOT_OPEN;
    if (!(seconds >= 0))
        return COM_ERR_INVALID_PARAMETER;
    line.ioTimeLimit = seconds;
    return 0;
}

int SetCTSMode(int port, int mode)
{
    if (!fuzzing::IsOpen(port))
        return COM_ERR_PORT_NOT_OPEN;
    return mode == 0 || mode == 1 ? 0 : COM_ERR_INVALID_PARAMETER;
}

int ComWrt(int port, const char *buffer, int count)
{
    if (!fuzzing::IsOpen(port))
        return COM_ERR_PORT_NOT_OPEN;
    if (count < 0 || (!buffer && count > 0))
        return COM_ERR_INVALID_PARAMETER;
    // A hung-up peer takes nothing more, as a terminal whose other side closed.
    const bool lost = fuzzing::LineHungUp();
    if (observer.responder)
        observer.responder(reinterpret_cast<const unsigned char *>(buffer), count);
    return lost ? COM_ERR_IO : count;
}

int ComRd(int port, char *buffer, int count)
{
    if (!fuzzing::IsOpen(port))
        return COM_ERR_PORT_NOT_OPEN;
    if (count < 0 || (!buffer && count > 0))
        return COM_ERR_INVALID_PARAMETER;
    fuzzing::Arrive();
    const auto wanted = static_cast<std::size_t>(count);
    if (line.input.size() < wanted)
        fuzzing::WaitForBytes(wanted - line.input.size(), now + line.ioTimeLimit);
    return static_cast<int>(fuzzing::Take(buffer, wanted));
}

int GetInQLen(int port)
{
    if (!fuzzing::IsOpen(port))
        return COM_ERR_PORT_NOT_OPEN;
    fuzzing::Arrive();
    return static_cast<int>(line.input.size());
}

int ComPeek(int port, char *buffer, int count)
{
    if (!fuzzing::IsOpen(port))
        return COM_ERR_PORT_NOT_OPEN;
    if (count < 0 || (!buffer && count > 0))
        return COM_ERR_INVALID_PARAMETER;
    fuzzing::Arrive();
    return static_cast<int>(fuzzing::Peek(buffer, static_cast<std::size_t>(count)));
}

double ComArrivalTime(int port, int offset)
{
    if (!fuzzing::IsOpen(port) || offset < 0 ||
        static_cast<std::size_t>(offset) >= line.input.size()) {
        return -1.0;
    }
    return line.input[static_cast<std::size_t>(offset)].time;
}

bool ComLineLost(int port)
{
    return fuzzing::IsOpen(port) && fuzzing::LineHungUp();
}

double ComByteTime(int port)
{
    return fuzzing::IsOpen(port) ? line.byteTime : 0.0;
}

int FlushInQ(int port)
{
    if (!fuzzing::IsOpen(port))
        return COM_ERR_PORT_NOT_OPEN;
    fuzzing::Arrive();
    line.input.clear();
    observer.arrivedBeforeFlush = observer.arrived.size();
    return 0;
}

int FlushOutQ(int port)
{
    return fuzzing::IsOpen(port) ? 0 : COM_ERR_PORT_NOT_OPEN;
}

int InstallComCallback(int port, int eventMask, int notifyCount, int, ComCallback callback,
                       void *callbackData)
{
    if (!fuzzing::IsOpen(port))
        return COM_ERR_PORT_NOT_OPEN;
    const bool receive = (eventMask & LWRS_RECEIVE) && callback;
    if (receive && (notifyCount < 1 || static_cast<std::size_t>(notifyCount) > line.capacity))
        return COM_ERR_INVALID_PARAMETER;
    line.callback = receive ? callback : nullptr;
    line.callbackData = callbackData;
    line.notifyCount = receive ? static_cast<std::size_t>(notifyCount) : 0;
    fuzzing::Arrive();
    // Bytes already waiting are news to the new callback.
    line.freshInput = receive && !line.input.empty();
    return 0;
}

double Timer()
{
    now += fuzzing::CLOCK_READ_TIME;
    return now;
}

void Delay(double seconds)
{
    if (seconds > 0)
        now += seconds;
}

int ProcessSystemEvents()
{
    return ProcessSystemEventsFor(0.001);
}

// Runs what Qt has pending, then lets virtual time pass until the receive notification is
// due or the wait is over, as the real pump sleeps until the next event or its guard timer.
int ProcessSystemEventsFor(double maxWaitSeconds)
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    fuzzing::Arrive();
    if (!fuzzing::ReceiveDue()) {
        // The only event to wake for is the receive notification: the bytes it lacks, and
        // at least one new one, as the port's notifier wakes only for new input.
        constexpr double longestWait = 24.0 * 3600.0;
        const double wait = maxWaitSeconds >= 0.001 ? std::min(maxWaitSeconds, longestWait) : 0.001;
        const std::size_t waiting = line.input.size();
        if (line.callback) {
            fuzzing::WaitForBytes(line.notifyCount > waiting ? line.notifyCount - waiting : 1,
                                  now + wait);
        } else {
            now += wait;
            fuzzing::Arrive();
        }
    }
    fuzzing::DeliverReceiveNotification();
    return 0;
}

} // namespace dazov
