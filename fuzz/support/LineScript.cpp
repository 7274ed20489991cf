/*
 * Turns the bytes of a fuzz input into the sensor's replies. The scripted line calls Answer for
 * each write; it consumes the next part of the input, records a ScriptedReply and schedules the
 * bytes in virtual time. The free functions let a harness judge afterwards which reply came first
 * and where a header may begin. Script and harness share one read position, so the order of their
 * reads decides what each byte means.
 */
#include "LineScript.h"

#include "ScriptedLine.h"

#include "link/Frame.h"

#include <algorithm>

namespace fuzzing {

namespace {

enum Timing { PACED = 0, AT_ONCE = 1, ON_ITS_WAY = 2, DELAYED = 3 };
constexpr uint8_t TIMING_MASK = 0x03;
constexpr uint8_t WITH_HEADER = 0x04;
constexpr uint8_t HANGS_UP = 0x08;
// The delay byte therefore reaches from 0 to 255 x 0.008 = 2.04 seconds.
constexpr double DELAY_UNIT = 0.008;
// The sensor needs a moment after the request's last byte.
constexpr double TURNAROUND = 0.001;
constexpr std::size_t LENGTH_MODULUS = 2048;

} // namespace

// Keeps only the pointer, so the input must outlive the script.
LineScript::LineScript(const uint8_t *data, std::size_t size)
    : m_data(data)
    , m_size(size)
{}

uint8_t LineScript::TakeByte()
{
    return Exhausted() ? 0 : m_data[m_next++];
}

std::vector<unsigned char> LineScript::TakeBytes(std::size_t count)
{
    // m_next never passes m_size, so the difference cannot wrap.
    const std::size_t taken = std::min(count, m_size - m_next);
    std::vector<unsigned char> bytes(m_data + m_next, m_data + m_next + taken);
    m_next += taken;
    return bytes;
}

bool CameFirst(const ScriptedReply &reply, std::size_t count)
{
    const std::vector<int> &sources = ArrivedSources();
    if (reply.bytes.size() < count || sources.size() < reply.firstAfterRequest + count)
        return false;
    const auto first = sources.begin() + std::ptrdiff_t(reply.firstAfterRequest);
    return std::all_of(first, first + std::ptrdiff_t(count),
                       [&](int source) { return source == reply.source; });
}

// With fewer than four bytes left only those are compared, so 00 AA at the end of the data still
// counts, and so does nothing at all.
bool CanStartHeader(const unsigned char *bytes, std::size_t left, int order)
{
    const unsigned char header[] = {0x00, 0xAA, 0x00, uint8_t(order)};
    const std::size_t known = std::min<std::size_t>(left, sizeof header);
    return std::equal(bytes, bytes + known, header);
}

bool HeaderInside(const unsigned char *frame, int order)
{
    constexpr int HEADER_BYTES = 4;
    // Starts at 1 to skip the frame's own header and stops where four bytes still fit.
    for (int k = 1; k <= dazov::FRAME_LEN - HEADER_BYTES; ++k) {
        if (CanStartHeader(frame + k, HEADER_BYTES, order))
            return true;
    }
    return false;
}

void LineScript::Answer(const unsigned char *request, int count)
{
    // Recorded before the script is checked, so even an unanswered request has its entry.
    ScriptedReply &reply = m_replies.emplace_back();
    reply.order = count >= 4 ? request[2] << 8 | request[3] : -1;
    reply.source = int(m_replies.size());
    reply.firstAfterRequest = ArrivedBeforeLastFlush();
    reply.lineLost = LineHungUp();
    if (Exhausted())
        return;
    const uint8_t flags = TakeByte();
    const int timing = flags & TIMING_MASK;
    const double delay = timing == DELAYED ? TakeByte() * DELAY_UNIT : 0.0;
    // Read in a statement of its own, since operands of | have no fixed order. Bytes 09 01 give
    // 2305, which the modulus turns into 257.
    const std::size_t lengthHigh = TakeByte();
    const std::size_t length = (lengthHigh << 8 | TakeByte()) % LENGTH_MODULUS;

    std::vector<unsigned char> &bytes = reply.bytes;
    if ((flags & WITH_HEADER) && count >= 4)
        bytes = {0x00, 0xAA, request[2], request[3]};
    const std::vector<unsigned char> body = TakeBytes(length);
    bytes.insert(bytes.end(), body.begin(), body.end());

    const double written = Now();
    const double arrived = written + count * CharacterTime() + TURNAROUND;
    const double start = timing == ON_ITS_WAY ? written : arrived + delay;
    reply.prompt = timing == PACED || timing == AT_ONCE;
    reply.paced = timing != AT_ONCE;
    SendAt(start, bytes.data(), int(bytes.size()), reply.paced, reply.source);
    if (flags & HANGS_UP) {
        // Paced byte i is due i character times after the start, so the last of n comes after n -
        // 1; an empty or unpaced reply ends at its start.
        const std::size_t after = reply.paced && !bytes.empty() ? bytes.size() - 1 : 0;
        HangUpAt(start + double(after) * CharacterTime());
    }
}

} // namespace fuzzing
