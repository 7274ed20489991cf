/*
 * Opens a pseudo-terminal pair, puts the slave in raw mode and later closes both ends once the
 * program has read its input or patience runs out. The constructor throws std::system_error at the
 * first step that fails. Its order matters: the slave can be opened only after grantpt() and
 * unlockpt().
 */
#include "Pty.h"

#include "MonotonicClock.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <system_error>
#include <termios.h>

namespace vantrel::sim {

namespace {

// Call this straight after the failing call, because another library call may overwrite errno.
[[noreturn]] void throwSystemError(const char *what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

void makeRaw(int fd)
{
    termios settings{};
    if (tcgetattr(fd, &settings) != 0)
        throwSystemError("tcgetattr");
    // Without raw mode the terminal would echo input, translate line ends and act on control
    // characters, which would corrupt binary frames.
    cfmakeraw(&settings);
    cfsetspeed(&settings, B19200);
    if (tcsetattr(fd, TCSANOW, &settings) != 0)
        throwSystemError("tcsetattr");
}

} // namespace

Pty::Pty()
    : m_master(posix_openpt(O_RDWR | O_NOCTTY))
{
    if (m_master.get() < 0)
        throwSystemError("posix_openpt");
    if (grantpt(master()) != 0 || unlockpt(master()) != 0)
        throwSystemError("grantpt/unlockpt");

    std::array<char, 256> name{};
    if (ptsname_r(master(), name.data(), name.size()) != 0)
        throwSystemError("ptsname_r");
    m_slavePath = name.data();

    m_slave = FileDescriptor(::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY));
    if (m_slave.get() < 0)
        throwSystemError(m_slavePath.c_str());
    makeRaw(m_slave.get());

    // Reading the master with nothing to read now fails with EAGAIN instead of blocking.
    if (fcntl(master(), F_SETFL, O_NONBLOCK) != 0)
        throwSystemError("fcntl");
}

void Pty::hangUpOnceRead(std::chrono::milliseconds patience)
{
    // The kernel moves written bytes to the slave's input queue a little later,
    // so an empty queue right after a write proves nothing.
    constexpr auto HandOverTime = std::chrono::milliseconds(20);
    sleepUntil(monotonicNow() + HandOverTime);

    // The deadline starts after the hand-over wait, so the whole call can take about 20 ms longer
    // than patience.
    const MonoTime giveUp = monotonicNow() + patience;
    int unread = 0;
    while (ioctl(m_slave.get(), FIONREAD, &unread) == 0 && unread > 0 && monotonicNow() < giveUp)
        sleepUntil(monotonicNow() + std::chrono::milliseconds(1));
    m_master.reset();
    m_slave.reset();
}

} // namespace vantrel::sim
