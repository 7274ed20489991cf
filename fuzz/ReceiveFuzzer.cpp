// The receive path: requests with any command code, answered by whatever the script puts
// on the line, taken through the receive notification and the framing as the program
// takes every reply. A reply is taken only with the header the request awaits, only from
// bytes that came after the request, and always when the sensor answers correctly.

#include "support/FuzzProgram.h"
#include "support/LineScript.h"
#include "support/ScriptedLine.h"

#include "link/Frame.h"
#include "link/LinkState.h"
#include "link/ReplyFraming.h"
#include "link/Waits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using namespace dazov;
using namespace fuzzing;

namespace {

constexpr int MAX_EXCHANGES = 16;
constexpr int COMMAND_CODES = ORD_CALIB;
// One pass of the pump past the limit still counts; it is a millisecond at most.
constexpr double LAST_PASS = 0.002;

bool HasSensorSync(const unsigned char *frame)
{
    return frame[0] == 0x00 && frame[1] == 0xAA;
}

// Whether a sensor frame's header can begin here, as far as the bytes go: the sync word
// 0x00AA, then, where the code matters, a command code.
bool CanStartHeader(const unsigned char *bytes, std::size_t left, ReplyMatch match)
{
    const unsigned char lowest[] = {0x00, 0xAA, 0x00, 1};
    const unsigned char highest[] = {0x00, 0xAA, 0x00, COMMAND_CODES};
    const std::size_t known = std::min<std::size_t>(left, match == ReplyMatch::SameOrder ? 4 : 2);
    for (std::size_t i = 0; i < known; ++i) {
        if (bytes[i] < lowest[i] || bytes[i] > highest[i])
            return false;
    }
    return true;
}

// The framing helpers on the raw input: bytes are skipped exactly up to the first place a
// header can begin, and a frame is awaited only with the awaited header.
void CheckFraming(const uint8_t *data, std::size_t size)
{
    const int count = int(std::min<std::size_t>(size, COM_BUF_LEN));
    for (ReplyMatch match : {ReplyMatch::AnyBytes, ReplyMatch::SensorSync, ReplyMatch::SameOrder}) {
        const int skipped = BytesBeforeFrame(data, count, match);
        Require(skipped >= 0 && skipped <= count, "skipped %d of %d bytes", skipped, count);
        if (match == ReplyMatch::AnyBytes) {
            Require(skipped == 0, "the line check's reply lost %d bytes", skipped);
            continue;
        }
        for (int k = 0; k < skipped; ++k)
            Require(!CanStartHeader(data + k, count - k, match), "header skipped at %d", k);
        Require(skipped == count || CanStartHeader(data + skipped, count - skipped, match),
                "no header where framing starts (%d)", skipped);
    }
    if (count < FRAME_LEN)
        return;
    const uint16_t order = uint16_t(data[0] % COMMAND_CODES + 1);
    const AwaitedReply awaited = AwaitedReplyTo(order);
    const bool accepted = IsAwaitedReply(data, awaited);
    switch (awaited.match) {
    case ReplyMatch::AnyBytes:
        Require(accepted, "the line check refused a reply");
        break;
    case ReplyMatch::SensorSync:
        Require(accepted == HasSensorSync(data), "hardware reply judged wrongly");
        break;
    case ReplyMatch::SameOrder:
        Require(accepted == (HasSensorSync(data) && WordAt(data, 2) == order),
                "reply to %d judged wrongly", order);
        break;
    }
}

bool Contains(const std::vector<unsigned char> &bytes, std::size_t from, const unsigned char *frame)
{
    const auto begin = bytes.begin() + std::ptrdiff_t(std::min(from, bytes.size()));
    return std::search(begin, bytes.end(), frame, frame + FRAME_LEN) != bytes.end();
}

void CheckExchange(const Reply &reply, bool received)
{
    const int order = reply.order;
    const std::size_t firstAfterRequest = reply.firstAfterRequest;
    const std::vector<unsigned char> &arrived = ArrivedBytes();
    const unsigned char *frame = szReadBuf;
    if (received) {
        Require(tdiff <= TIMEOUT + LAST_PASS, "reply taken after %.3f s", tdiff);
        Require(Contains(arrived, firstAfterRequest, frame),
                "reply to %d is not 36 bytes that came after the request", order);
        for (int i = 0; i < PNUM; ++i)
            Require(pp[i] == WordAt(frame, 4 + 2 * i), "word %d decoded wrongly", i);
        if (order == ORD_ECHO) {
            Require(std::equal(frame, frame + FRAME_LEN, arrived.begin() + firstAfterRequest),
                    "the line check took other than the first 36 bytes");
        } else if (order == ORD_HARDWARE) {
            Require(HasSensorSync(frame), "hardware reply without the sensor's sync word");
        } else {
            Require(HasSensorSync(frame) && WordAt(frame, 2) == order,
                    "reply to %d taken with header %02X%02X %04X", order, frame[0], frame[1],
                    WordAt(frame, 2));
        }
    } else {
        Require(tdiff > TIMEOUT, "wait ended after %.3f s without a reply", tdiff);
    }

    // A correct reply, first on the line after the request and in time, is always taken.
    const std::vector<unsigned char> &bytes = reply.bytes;
    const bool correct =
        reply.prompt && bytes.size() >= FRAME_LEN &&
        (order == ORD_ECHO || (HasSensorSync(bytes.data()) &&
                               (order == ORD_HARDWARE || WordAt(bytes.data(), 2) == order)));
    if (correct && CameFirst(reply, FRAME_LEN)) {
        Require(received && std::equal(frame, frame + FRAME_LEN, bytes.begin()),
                "a correct reply to %d was not taken", order);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartProgram();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    CheckFraming(data, size);

    LineScript script(data, size);
    StartInput(script);
    for (int exchange = 0; exchange < MAX_EXCHANGES && !script.Exhausted(); ++exchange) {
        const int order = script.TakeByte() % COMMAND_CODES + 1;
        SendCommand(com, order);
        const bool received = AwaitReply(TIMEOUT, LimitTest::Exceeded);
        CheckExchange(script.Replies().back(), received);
    }
    FinishInput();
    return 0;
}
