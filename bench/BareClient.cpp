/*
 * Measures how many request and reply exchanges a second a port can carry when the caller does
 * nothing else. The constructor sets up the port and empties it of stale input; the rate methods
 * then repeat exchanges until their time is up, one request outstanding at a time. Replies are
 * counted in bytes and not decoded, so the stream stays in step only while each caller passes the
 * exact reply length.
 */
#include "BareClient.h"

#include "link/Frame.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace dazov;

namespace {

constexpr int REPLY_LIMIT_MS = 2000;
constexpr int BLOCK_SAMPLES = 64;
constexpr int VIDEO_SAMPLES = 256;

double Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool WriteAll(int fd, const unsigned char *bytes, int count)
{
    while (count > 0) {
        const ssize_t written = write(fd, bytes, std::size_t(count));
        if (written <= 0)
            return false;
        bytes += written;
        count -= int(written);
    }
    return true;
}

bool ReadAll(int fd, int count)
{
    unsigned char buffer[512];
    while (count > 0) {
        pollfd readable{fd, POLLIN, 0};
        // The limit applies to each wait, not to the whole reply: it starts afresh after every
        // piece that arrives.
        if (poll(&readable, 1, REPLY_LIMIT_MS) <= 0)
            return false;
        const ssize_t got = read(fd, buffer, std::size_t(std::min<int>(count, sizeof buffer)));
        if (got <= 0)
            return false;
        count -= int(got);
    }
    return true;
}

// The program may have stopped with a request out: its reply, still on its way, would
// answer this client's first request and leave every later reply one behind, which a
// simulator answers twice as fast.
void DropUntilQuiet(int fd)
{
    constexpr int QUIET_MS = 100;
    unsigned char buffer[512];
    pollfd readable{fd, POLLIN, 0};
    // Each read restarts the 100 ms wait, so a reply arriving in pieces is dropped whole.
    while (poll(&readable, 1, QUIET_MS) > 0 && read(fd, buffer, sizeof buffer) > 0) {
    }
}

} // namespace

BareClient::BareClient(const std::string &device)
{
    m_fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    termios tio{};
    tcgetattr(m_fd, &tio);
    cfmakeraw(&tio);
    cfsetispeed(&tio, B19200);
    cfsetospeed(&tio, B19200);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    tcsetattr(m_fd, TCSANOW, &tio);
    tcflush(m_fd, TCIOFLUSH);
    DropUntilQuiet(m_fd);
}

BareClient::~BareClient()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool BareClient::exchange(int order, int word0, int word1, int replyBytes)
{
    Words words{};
    words[0] = uint16_t(word0);
    words[1] = uint16_t(word1);
    const FrameBytes request = FillTxBuf(order, words);
    // Too small a replyBytes would leave bytes that the next exchange takes for its own reply; too
    // large a one waits until the time-out.
    return WriteAll(m_fd, request.data(), FRAME_LEN) && ReadAll(m_fd, replyBytes);
}

double BareClient::runRate(double seconds)
{
    const double start = Now();
    int answered = 0;
    while (Now() - start < seconds) {
        if (!exchange(ORD_RUN, 0, 0, FRAME_LEN))
            return 0.0;
        ++answered;
    }
    // The last exchange may end after the requested time, so the rate divides by the time really
    // taken.
    return answered / (Now() - start);
}

double BareClient::videoRate(double seconds, bool blocksOf64)
{
    const double start = Now();
    int passes = 0;
    while (Now() - start < seconds) {
        bool answered = exchange(ORD_RUN, 0, 0, FRAME_LEN);
        if (blocksOf64) {
            // Offsets run 0, 64, 128, 192; the second word is 1 for 192, the last block, and 0
            // before it. A failed exchange ends the pass.
            for (int offset = 0; answered && offset < VIDEO_SAMPLES; offset += BLOCK_SAMPLES)
                answered =
                    exchange(ORD_VIDEO64, offset, offset + BLOCK_SAMPLES == VIDEO_SAMPLES ? 1 : 0,
                             2 * BLOCK_SAMPLES);
        } else {
            answered = answered && exchange(ORD_VIDEO256, 0, 0, 2 * VIDEO_SAMPLES);
        }
        if (!answered)
            return 0.0;
        ++passes;
    }
    return passes / (Now() - start);
}
