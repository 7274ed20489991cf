/*
 * Plays the far end of a serial line on a pseudo-terminal's master side. The constructor opens
 * both sides, and send and receive then work on the non-blocking master, falling back to poll
 * under one deadline per call whenever the line is not ready. After hangUp the master is gone,
 * while the slave descriptor stays open until destruction.
 */
#include "PseudoTerminal.h"

#include "serial/SerialLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace dazov::serialtest {

namespace {

// Reads errno, so it must directly follow the call that failed.
[[noreturn]] void ThrowSystemError(const char *what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// Rounds up, so that 0.4 ms left becomes a wait of 1 ms and not a poll that returns at once; past
// the deadline the result is 0.
int RemainingMs(double deadline)
{
    return std::max(0, static_cast<int>(std::ceil((deadline - Timer()) * 1000.0)));
}

// An error or hang-up alone also wakes poll, but counts as false because the wanted event is
// missing.
bool WaitFor(int fd, short events, double deadline)
{
    pollfd entry{fd, events, 0};
    return poll(&entry, 1, RemainingMs(deadline)) > 0 && (entry.revents & events);
}

} // namespace

PseudoTerminal::PseudoTerminal()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0)
        ThrowSystemError("posix_openpt");
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        ThrowSystemError("unlockpt");
    // ptsname returns a buffer that a later call may overwrite, so the path is copied.
    m_slavePath = ptsname(m_master);
    m_slave = open(m_slavePath.c_str(), O_RDWR | O_NOCTTY);
    if (m_slave < 0)
        ThrowSystemError("open slave");
}

PseudoTerminal::~PseudoTerminal()
{
    hangUp();
    if (m_slave >= 0)
        close(m_slave);
}

bool PseudoTerminal::send(const std::string &bytes, double timeLimit)
{
    const double deadline = Timer() + timeLimit;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // A write may take only part of the bytes; the next round goes on from the first one not
        // yet sent.
        const ssize_t result = write(m_master, bytes.data() + sent, bytes.size() - sent);
        if (result > 0)
            sent += static_cast<std::size_t>(result);
        else if (result < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        else if (!WaitFor(m_master, POLLOUT, deadline))
            return false;
    }
    return true;
}

std::string PseudoTerminal::receive(std::size_t count, double timeLimit)
{
    const double deadline = Timer() + timeLimit;
    std::string received;
    char chunk[4096];
    while (received.size() < count) {
        // Asks for no more than is still missing, so bytes beyond count stay queued for the next
        // call.
        const ssize_t result =
            read(m_master, chunk, std::min(sizeof chunk, count - received.size()));
        if (result > 0)
            received.append(chunk, static_cast<std::size_t>(result));
        else if (result < 0 && errno != EAGAIN && errno != EINTR)
            break;
        else if (!WaitFor(m_master, POLLIN, deadline))
            break;
    }
    return received;
}

bool PseudoTerminal::slaveHasInput(double timeLimit, int count) const
{
    // Asked rather than polled: the layer may have raised VMIN, which poll() honours.
    const double deadline = Timer() + timeLimit;
    for (;;) {
        int waiting = 0;
        // The queue is checked before the clock, so even a time limit of zero gets one look.
        if (ioctl(m_slave, FIONREAD, &waiting) == 0 && waiting >= count)
            return true;
        if (Timer() >= deadline)
            return false;
        usleep(1000);
    }
}

void PseudoTerminal::hangUp()
{
    if (m_master >= 0)
        close(m_master);
    // Makes a second call harmless, which the destructor relies on when a test has already hung
    // up.
    m_master = -1;
}

} // namespace dazov::serialtest
