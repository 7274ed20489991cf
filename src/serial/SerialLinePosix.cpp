/*
 * Drives serial ports through termios and keeps one PosixPort per open port number in openPorts.
 * OpenComConfig checks its arguments, opens, locks and configures the device and only then
 * registers the port; the other port calls look the state up with FindOpenPort and fail if it is
 * missing. Received bytes go from the kernel through PullInput into the port's input queue, with a
 * parallel queue of arrival times, and reads and peeks are served from there. The terminal's VMIN
 * doubles as a wake-up threshold for poll, so code that changes it for a wait must restore it with
 * UpdateWakeThreshold.
 */
#include "serial/PosixPort.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace dazov {

namespace {

// Owns the state of the open ports by port number. Pointers from FindOpenPort dangle once CloseCom
// has removed the entry, which reopening the same port also does.
std::map<int, std::unique_ptr<PosixPort>> openPorts;
// Raised before each use, so the first opened port gets 1 and a reopened port differs from its
// predecessor under the same number.
std::uint64_t lastOpenSerial = 0;
OpenCause lastOpenCause = OpenCause::None;

struct LineSettings
{
    speed_t speed;
    tcflag_t controlFlags;
};

int ErrorFromErrno(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK: // another process holds the lock
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: // a path no device can have
    case ENODEV:
    case ENXIO:
        return COM_ERR_CANNOT_OPEN;
    case ENOTTY: // a file or a device that is no terminal
    case EISDIR:
        return COM_ERR_NO_PORTS;
    case EINVAL: // settings the port refuses
        return COM_ERR_INVALID_PARAMETER;
    case EIO:
        return COM_ERR_IO;
    default:
        return COM_ERR_UNKNOWN_SYSTEM;
    }
}

// Finer than the result code: EACCES and EBUSY both give COM_ERR_CANNOT_OPEN, but here they become
// PermissionDenied and InUse.
OpenCause CauseFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
        return OpenCause::NoSuchDevice;
    case EACCES:
    case EPERM:
        return OpenCause::PermissionDenied;
    case EBUSY:
    case EWOULDBLOCK:
        return OpenCause::InUse;
    case ENOTTY:
    case EISDIR:
        return OpenCause::NotSerial;
    default:
        return OpenCause::Other;
    }
}

// The open result for the error, which also becomes the latest open's cause.
int OpenFailure(int error)
{
    lastOpenCause = CauseFromErrno(error);
    return ErrorFromErrno(error);
}

std::optional<speed_t> SpeedFor(long baudRate)
{
    switch (baudRate) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return std::nullopt;
    }
}

// Turns the caller's numbers into termios flags, or gives nothing if one is out of range. For
// example, parity 2, 7 data bits and 2 stop bits give PARENB | CS7 | CSTOPB.
std::optional<LineSettings> ToLineSettings(long baudRate, int parity, int dataBits, int stopBits)
{
    constexpr tcflag_t parityFlags[] = {0, PARENB | PARODD, PARENB}; // none, odd, even
    constexpr tcflag_t sizeFlags[] = {CS5, CS6, CS7, CS8};
    const std::optional<speed_t> speed = SpeedFor(baudRate);
    // The range checks must come before the tables are indexed: data bits 5 to 8 become the
    // indexes 0 to 3.
    if (!speed || parity < 0 || parity > 2 || dataBits < 5 || dataBits > 8 || stopBits < 1 ||
        stopBits > 2) {
        return std::nullopt;
    }
    return LineSettings{*speed, parityFlags[parity] | sizeFlags[dataBits - 5] |
                                    (stopBits == 2 ? CSTOPB : 0)};
}

// Returns 0, or -1 with errno set for the caller to translate.
int Configure(int fd, const LineSettings &line)
{
    termios settings{};
    if (tcgetattr(fd, &settings) != 0)
        return -1;
    cfmakeraw(&settings);
    // cfmakeraw has chosen CS8, and the size is a bit field: without clearing CSIZE first, OR-ing
    // in CS7 would still leave CS8.
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    // CLOCAL ignores the modem's carrier line, so a device that does not drive it still works;
    // CREAD turns the receiver on.
    settings.c_cflag |= CLOCAL | CREAD | line.controlFlags;
    if (line.controlFlags & PARENB)
        settings.c_iflag |= INPCK;
    // With VMIN 0 an empty non-blocking read returns 0, which would look like a hang-up.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (cfsetispeed(&settings, line.speed) != 0 || cfsetospeed(&settings, line.speed) != 0)
        return -1;
    return tcsetattr(fd, TCSANOW, &settings);
}

void CloseExclusiveDevice(int fd)
{
    // The exclusive flag belongs to the terminal, not to this descriptor: it would outlive
    // the close while anyone else keeps the device open.
    ioctl(fd, TIOCNXCL);
    ::close(fd);
}

// The descriptor, or the open result on failure.
int OpenDevice(const std::string &path, const LineSettings &line)
{
    // O_NONBLOCK keeps the open from waiting for a carrier and lets PullInput read until EAGAIN.
    // O_NOCTTY stops the device from becoming the program's controlling terminal, and O_CLOEXEC
    // keeps the descriptor out of programs started later.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return OpenFailure(errno);
    // The lock also holds against root, whom TIOCEXCL does not stop.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return OpenFailure(error);
    }
    if (Configure(fd, line) != 0 || tcflush(fd, TCIOFLUSH) != 0) {
        const int error = errno;
        // From here on the exclusive flag is set, so a plain close is no longer enough.
        CloseExclusiveDevice(fd);
        return OpenFailure(error);
    }
    return fd;
}

// The events that came, or 0 when the deadline passed first.
short WaitFor(int fd, short events, double deadline)
{
    const double remaining = deadline - Timer();
    if (remaining <= 0)
        return 0;
    pollfd entry{fd, events, 0};
    // Rounded up: with 0.4 ms left, rounding down would give a timeout of 0 and the callers would
    // spin until the deadline.
    const int timeoutMs = static_cast<int>(std::ceil(remaining * 1000.0));
    // An interrupted poll returns -1 and so yields 0 too, which is why callers also ask
    // DeadlinePassed before they give up.
    return poll(&entry, 1, timeoutMs) > 0 ? entry.revents : 0;
}

bool DeadlinePassed(double deadline)
{
    return Timer() >= deadline;
}

// Removes the same number of entries from both queues, so that inputTimes[i] still belongs to
// input[i].
std::size_t TakeInput(PosixPort &state, char *buffer, std::size_t count)
{
    const std::size_t taken = std::min(count, state.input.size());
    std::copy_n(state.input.begin(), taken, buffer);
    state.input.erase(state.input.begin(), state.input.begin() + taken);
    state.inputTimes.erase(state.inputTimes.begin(), state.inputTimes.begin() + taken);
    return taken;
}

// Bytes pulled in outside the notifier leave the descriptor quiet, so the notifier would
// never report them.
void RefreshInput(int port, PosixPort &state)
{
    // While kernelJustPulled is set, the queue is used as it stands and no read is made.
    if (!state.kernelJustPulled && PullInput(state) > 0)
        QueueReceiveNotification(port);
}

} // namespace

PosixPort *FindOpenPort(int port)
{
    const auto found = openPorts.find(port);
    return found == openPorts.end() ? nullptr : found->second.get();
}

// Sets how many bytes must wait before poll reports input. If the terminal refuses, the remembered
// settings and threshold stay as they were, so a later call tries again.
void SetWakeThreshold(PosixPort &state, std::size_t bytes)
{
    // A request for 300 bytes becomes 255, so the waiter wakes early and has to ask again for the
    // rest; 0 becomes 1.
    const std::size_t threshold = std::clamp<std::size_t>(bytes, 1, 255); // VMIN is a byte
    if (threshold == state.wakeThreshold)
        return;
    // With VTIME 0 the terminal reports input to poll only once VMIN bytes are waiting;
    // non-blocking reads still return whatever is there. The settings are the port's own
    // since it was opened, so they need not be read back first.
    termios settings = state.settings;
    settings.c_cc[VMIN] = static_cast<cc_t>(threshold);
    if (tcsetattr(state.fd, TCSANOW, &settings) == 0) {
        state.settings = settings;
        state.wakeThreshold = threshold;
    }
}

// A negative frameStart means that no start byte is defined, and then the frame counts as begun.
bool FrameHasBegun(const PosixPort &state)
{
    return state.frameStart < 0 || std::find(state.input.begin(), state.input.end(),
                                             char(state.frameStart)) != state.input.end();
}

void UpdateWakeThreshold(PosixPort &state)
{
    // The first byte of a frame wakes the notifier, which then knows how long the rest takes.
    // A rest of a few bytes is not worth two changes of the terminal's settings: it is
    // mostly already on its way (a burst split by the driver).
    const std::size_t queued = state.input.size();
    // The test queued < notifyCount must precede the subtraction, which would otherwise wrap
    // around in unsigned arithmetic.
    const bool frameUnderWay = state.callback && queued > 0 && queued < state.notifyCount &&
                               WorthHolding(state, state.notifyCount - queued) &&
                               FrameHasBegun(state);
    // With notifyCount 20 and 1 byte queued, the next wake-up comes at 19 more bytes, if that rest
    // is worth holding. Otherwise the first byte wakes.
    SetWakeThreshold(state, frameUnderWay ? state.notifyCount - queued : 1);
}

// Moves the kernel's bytes into the input queue and returns how many were kept, which can be fewer
// than were read. It normally reads until EAGAIN.
std::size_t PullInput(PosixPort &state, PullUntil until)
{
    std::size_t queued = 0;
    char chunk[1024];
    state.kernelMayHoldMore = false;
    for (;;) {
        const ssize_t got = ::read(state.fd, chunk, sizeof chunk);
        if (got > 0) {
            // The queue never grows past inputCapacity, which also keeps this subtraction from
            // wrapping. With capacity 100, 90 queued and 30 read, 10 bytes are kept and 20
            // dropped.
            const std::size_t room = state.inputCapacity - state.input.size();
            const std::size_t kept = std::min(static_cast<std::size_t>(got), room);
            state.input.insert(state.input.end(), chunk, chunk + kept);
            // Bytes from one read share one time, taken after the read returned.
            state.inputTimes.insert(state.inputTimes.end(), kept, Timer());
            queued += kept;
            // A short read has probably emptied the kernel, so once enough bytes for the callback
            // are queued the extra read that would only return EAGAIN is saved. More may have come
            // meanwhile, hence kernelMayHoldMore.
            if (until == PullUntil::ShortReadOnceDue &&
                static_cast<std::size_t>(got) < sizeof chunk && state.callback &&
                state.input.size() >= state.notifyCount) {
                state.kernelMayHoldMore = true;
                break;
            }
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // As VMIN is at least 1, an empty line gives EAGAIN; a return of 0 or another error
        // therefore counts as the end of the line.
        if (got == 0 || errno != EAGAIN)
            state.hungUp = true;
        break;
    }
    if (queued > 0) {
        state.freshInput = true;
        UpdateWakeThreshold(state);
    }
    return queued;
}

// The port list names the device, and writes go straight to the kernel's output queue.
int OpenComConfig(int port, const char * /*deviceName*/, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int /*outputQueueSize*/)
{
    const std::vector<std::string> &devices = PortList();
    // Preset for the two early returns below; later steps replace it.
    lastOpenCause = OpenCause::NoSuchDevice;
    if (devices.empty())
        return COM_ERR_NO_PORTS;
    if (port < 1 || static_cast<std::size_t>(port) > devices.size())
        return COM_ERR_INVALID_PORT;
    lastOpenCause = OpenCause::Other;
    const std::optional<LineSettings> line = ToLineSettings(baudRate, parity, dataBits, stopBits);
    if (!line || inputQueueSize < 1)
        return COM_ERR_INVALID_PARAMETER;

    // The port's own earlier descriptor would hold the lock and make the new open fail, so it goes
    // first. The arguments are checked before this, so a call with bad ones leaves an open port
    // running.
    CloseCom(port);
    const int fd = OpenDevice(devices[port - 1], *line);
    // Errors and descriptors share one int, which relies on the error codes being negative.
    if (fd < 0)
        return fd;
    auto state = std::make_unique<PosixPort>();
    // Keeps the settings as the terminal reports them, since SetWakeThreshold builds on this copy
    // without reading them back.
    if (tcgetattr(fd, &state->settings) != 0) {
        const int error = errno;
        CloseExclusiveDevice(fd);
        return OpenFailure(error);
    }
    state->fd = fd;
    state->openSerial = ++lastOpenSerial;
    state->inputCapacity = static_cast<std::size_t>(inputQueueSize);
    // One start bit, the data bits, an optional parity bit and the stop bits: 8 data bits without
    // parity and 1 stop bit make 10 bits, about 1.04 ms at 9600 baud.
    const int bitsPerByte = 1 + dataBits + (parity != 0 ? 1 : 0) + stopBits;
    state->byteTime = static_cast<double>(bitsPerByte) / static_cast<double>(baudRate);
    openPorts[port] = std::move(state);
    lastOpenCause = OpenCause::None;
    return 0;
}

OpenCause LastOpenCause()
{
    return lastOpenCause;
}

int CloseCom(int port)
{
    const auto found = openPorts.find(port);
    if (found == openPorts.end())
        return COM_ERR_PORT_NOT_OPEN;
    // Taken out of the map before the teardown, so FindOpenPort no longer finds a port that is
    // half closed.
    const std::unique_ptr<PosixPort> state = std::move(found->second);
    openPorts.erase(found);
    // The notifier goes before the descriptor is closed, so it never watches a closed number that
    // another open may reuse.
    state->notifier.reset();
    CloseExclusiveDevice(state->fd);
    return 0;
}

bool ComIsOpen(int port)
{
    return FindOpenPort(port) != nullptr;
}

int SetComTime(int port, double seconds)
{
    PosixPort *state = FindOpenPort(port);
    if (!state)
        return COM_ERR_PORT_NOT_OPEN;
    // Written this way round to reject NaN as well. Zero is allowed and makes ComRd return what is
    // there without waiting.
    if (!(seconds >= 0))
        return COM_ERR_INVALID_PARAMETER;
    state->ioTimeLimit = seconds;
    return 0;
}

int SetCTSMode(int port, int mode)
{
    PosixPort *state = FindOpenPort(port);
    if (!state)
        return COM_ERR_PORT_NOT_OPEN;
    if (mode != 0 && mode != 1)
        return COM_ERR_INVALID_PARAMETER;
    termios settings{};
    if (tcgetattr(state->fd, &settings) != 0)
        return ErrorFromErrno(errno);
    if (mode == 1)
        settings.c_cflag |= CRTSCTS;
    else
        settings.c_cflag &= ~CRTSCTS;
    if (tcsetattr(state->fd, TCSANOW, &settings) != 0)
        return ErrorFromErrno(errno);
    // Without this, the next SetWakeThreshold would write the old copy and undo the change of flow
    // control.
    state->settings = settings;
    return 0;
}

// Writes until all is accepted or the time limit passes, and returns the count so far, which may
// be less than asked for. An error is reported only if nothing was written before it.
int ComWrt(int port, const char *buffer, int count)
{
    PosixPort *state = FindOpenPort(port);
    if (!state)
        return COM_ERR_PORT_NOT_OPEN;
    if (count < 0 || (!buffer && count > 0))
        return COM_ERR_INVALID_PARAMETER;
    const double deadline = Timer() + state->ioTimeLimit;
    int written = 0;
    while (written < count) {
        const ssize_t result = ::write(state->fd, buffer + written, count - written);
        if (result > 0) {
            written += static_cast<int>(result);
            continue;
        }
        if (result < 0 && errno != EAGAIN && errno != EINTR)
            return written > 0 ? written : ErrorFromErrno(errno);
        if (WaitFor(state->fd, POLLOUT, deadline) == 0 && DeadlinePassed(deadline))
            break;
    }
    return written;
}

// Collects up to count bytes from the queue, pulling and waiting in turn, and returns fewer when
// time runs out or the line hangs up.
int ComRd(int port, char *buffer, int count)
{
    PosixPort *state = FindOpenPort(port);
    if (!state)
        return COM_ERR_PORT_NOT_OPEN;
    if (count < 0 || (!buffer && count > 0))
        return COM_ERR_INVALID_PARAMETER;
    const double deadline = Timer() + state->ioTimeLimit;
    const auto wanted = static_cast<std::size_t>(count);
    std::size_t done = 0;
    for (;;) {
        // Bytes behind those asked for stay with the kernel until someone looks for them.
        if (state->input.size() < wanted - done)
            RefreshInput(port, *state);
        done += TakeInput(*state, buffer + done, wanted - done);
        if (done == wanted || state->hungUp)
            break;
        // Must follow RefreshInput, whose pull may set the threshold for the notifier. With 100
        // bytes wanted and 30 taken, poll now wakes at 70.
        SetWakeThreshold(*state, wanted - done);
        // Otherwise RefreshInput would skip the pull on the next round and miss the bytes just
        // waited for.
        state->kernelJustPulled = false;
        const short events = WaitFor(state->fd, POLLIN, deadline);
        // The next pull reads what is left and then sees the end.
        if (events & (POLLHUP | POLLERR | POLLNVAL))
            state->hungUp = true;
        if (events == 0 && DeadlinePassed(deadline))
            break;
    }
    // Gives the threshold back to the notifier, which would otherwise sleep until this read's
    // count had arrived.
    UpdateWakeThreshold(*state);
    return static_cast<int>(done);
}

bool ComLineLost(int port)
{
    PosixPort *state = FindOpenPort(port);
    return state && state->hungUp;
}

// More than a query: it may pull bytes in and queue a receive notification.
int GetInQLen(int port)
{
    PosixPort *state = FindOpenPort(port);
    if (!state)
        return COM_ERR_PORT_NOT_OPEN;
    RefreshInput(port, *state);
    return static_cast<int>(state->input.size());
}

int ComPeek(int port, char *buffer, int count)
{
    PosixPort *state = FindOpenPort(port);
    if (!state)
        return COM_ERR_PORT_NOT_OPEN;
    if (count < 0 || (!buffer && count > 0))
        return COM_ERR_INVALID_PARAMETER;
    RefreshInput(port, *state);
    const std::size_t copied = std::min(static_cast<std::size_t>(count), state->input.size());
    std::copy_n(state->input.begin(), copied, buffer);
    return static_cast<int>(copied);
}

// Does not pull, so an offset refers to the bytes queued now, such as those ComPeek has just
// copied. Returns -1 when there is no such byte or port.
double ComArrivalTime(int port, int offset)
{
    PosixPort *state = FindOpenPort(port);
    if (!state || offset < 0 || static_cast<std::size_t>(offset) >= state->inputTimes.size())
        return -1.0;
    return state->inputTimes[static_cast<std::size_t>(offset)];
}

double ComByteTime(int port)
{
    PosixPort *state = FindOpenPort(port);
    return state ? state->byteTime : 0.0;
}

int FlushInQ(int port)
{
    PosixPort *state = FindOpenPort(port);
    if (!state)
        return COM_ERR_PORT_NOT_OPEN;
    state->input.clear();
    state->inputTimes.clear();
    // With the queue empty this sets the threshold to 1, so the next byte wakes the notifier.
    UpdateWakeThreshold(*state);
    return tcflush(state->fd, TCIFLUSH) == 0 ? 0 : ErrorFromErrno(errno);
}

int FlushOutQ(int port)
{
    PosixPort *state = FindOpenPort(port);
    if (!state)
        return COM_ERR_PORT_NOT_OPEN;
    return tcflush(state->fd, TCOFLUSH) == 0 ? 0 : ErrorFromErrno(errno);
}

} // namespace dazov
