#pragma once

// One open serial port as the POSIX serial line keeps it: the descriptor, the input queue
// the layer fills itself, and the receive notification.

#include "serial/SerialLine.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include <termios.h>

namespace dazov {

struct PosixPort
{
    int fd = -1;
    // Tells successive opens of the same port number apart, so work queued for one open
    // never touches the next.
    std::uint64_t openSerial = 0;
    // The terminal's settings as last set.
    termios settings{};
    double ioTimeLimit = 5.0;
    double byteTime = 0.0; // seconds a character takes on the line
    std::size_t inputCapacity = 0;
    std::deque<char> input;
    // When each waiting byte was pulled in, on the Timer clock.
    std::deque<double> inputTimes;
    // The peer hung up or the device went away: nothing more will arrive.
    bool hungUp = false;

    ComCallback callback = nullptr;
    void *callbackData = nullptr;
    std::size_t notifyCount = 0;
    // The byte a frame starts with: bytes before it are pulled in as they come, so each is
    // dated when it came; from it on the rest of the frame is awaited in one wake. -1: any.
    int frameStart = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    // The terminal's VMIN: how many bytes must wait before the descriptor polls readable.
    std::size_t wakeThreshold = 1;
    // Keeps the notifier off while the rest of a frame cannot have arrived yet.
    std::unique_ptr<QTimer> holdTimer;
    // Bytes arrived since the callback last ran; without new bytes it is not called again.
    bool freshInput = false;
    bool inCallback = false;
    bool deliveryQueued = false;
    // The notifier has just pulled the kernel's queue in for the callback it is calling: the
    // callback's own looks at the queue need not ask the kernel again, since what is left there
    // is pulled in once the callback returns, and bytes arriving meanwhile wake the notifier.
    bool kernelJustPulled = false;
    // The last pull stopped at a short read instead of at the read that finds the terminal
    // empty: a burst the terminal took in pieces may have more waiting there.
    bool kernelMayHoldMore = false;
};

// The port if it is open, else nullptr.
PosixPort *FindOpenPort(int port);
enum class PullUntil {
    Empty,
    // A read that came back short once the receive notification is due ends the pull: the
    // read that would find the terminal empty costs every reply a system call.
    ShortReadOnceDue,
};

// Moves whatever the kernel holds into the input queue without waiting; returns the count
// moved. Bytes beyond the capacity are dropped, as a full UART would.
std::size_t PullInput(PosixPort &port, PullUntil until = PullUntil::Empty);
// Sets the descriptor to poll readable only once `bytes` more bytes wait, so that a
// notification or a read waiting for a whole frame wakes once rather than for every byte.
void SetWakeThreshold(PosixPort &port, std::size_t bytes);
// Whether the waiting bytes hold the start of a frame, the rest of which comes at the line's pace.
bool FrameHasBegun(const PosixPort &port);
// How long the notifier may stay off while `missing` bytes of a begun frame cross the line.
double HoldFor(const PosixPort &port, std::size_t missing);
// Whether that is long enough to be worth holding the notifier off.
bool WorthHolding(const PosixPort &port, std::size_t missing);
// The threshold the receive notification needs: the first byte of a frame, then the bytes
// it still lacks while they are long enough under way to hold the notifier off.
void UpdateWakeThreshold(PosixPort &port);
// Delivers the receive notification at the next event pump if it is due by then.
void QueueReceiveNotification(int port);
// Calls the callback now, and again while it stays due.
void DeliverReceiveNotification(int port);

} // namespace dazov
