// The receive path: exchanges with any command code, answered by whatever the script puts
// on the line, taken through the receive notification, the framing and the notified wait as
// the program takes every reply. A reply is taken only with the header the request awaits,
// only from bytes that came after the request, and always when the sensor answers correctly;
// the sender's own check decides between answered and rejected, and only an answered reply
// is carried on.

#include "support/FuzzProgram.h"
#include "support/LineScript.h"
#include "support/ScriptedLine.h"

#include "link/CarriedPacket.h"
#include "link/Exchange.h"
#include "link/Frame.h"
#include "link/LinkState.h"
#include "link/ReplyFraming.h"
#include "serial/SerialLine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using namespace dazov;
using namespace fuzzing;

namespace {

constexpr int MAX_EXCHANGES = 16;
constexpr int COMMAND_CODES = ORD_CALIB;
// The choice byte of an exchange: the command code, then, as its quotient by the codes,
// whether the sender checks the reply itself and which way the time limit is judged.
constexpr int SENDER_CHECKS = 0x01;
constexpr int LIMIT_REACHED = 0x02;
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

// The frame as it was on the line: the reply comes back decoded, so the decoding is checked by
// finding its encoding among the bytes that came.
FrameBytes Encode(const Frame &frame)
{
    FrameBytes bytes{};
    const auto put = [&bytes](int offset, uint16_t word) {
        bytes[std::size_t(offset)] = uint8_t(word >> 8);
        bytes[std::size_t(offset) + 1] = uint8_t(word & 0xFF);
    };
    put(0, frame.sync);
    put(2, frame.order);
    for (int i = 0; i < PNUM; ++i)
        put(4 + 2 * i, frame.words[std::size_t(i)]);
    return bytes;
}

// A check of the sender's own, as the line check and the hardware request have: one the
// input decides for every kind of reply.
bool FirstWordOdd(const Frame &frame)
{
    return frame.words[0] & 1;
}

struct Sent
{
    Request request;
    double at = 0.0;      // the clock just before the exchange
    int writtenCalls = 0; // how often onWritten ran
    bool writtenSaid = false;
};

bool LimitPassed(double elapsed, const Request &request)
{
    return request.test == LimitTest::Exceeded ? elapsed > request.limit : elapsed >= request.limit;
}

void CheckExchange(const ScriptedReply &script, const Sent &sent, const dazov::Reply &reply)
{
    const Request &request = sent.request;
    const int order = script.order;
    const std::size_t firstAfterRequest = script.firstAfterRequest;
    const std::vector<unsigned char> &arrived = ArrivedBytes();
    Require(reply.written == !script.lineLost, "request %s although the line was %s",
            reply.written ? "written" : "not written", script.lineLost ? "lost" : "there");
    Require(sent.writtenCalls == 1 && sent.writtenSaid == reply.written,
            "told %d times that the request was written", sent.writtenCalls);

    const bool taken = reply.outcome == Outcome::Answered || reply.outcome == Outcome::Rejected;
    const FrameBytes frame = Encode(reply.frame);
    switch (reply.outcome) {
    case Outcome::Answered:
    case Outcome::Rejected: {
        Require(reply.elapsed <= request.limit + LAST_PASS, "reply taken after %.3f s",
                reply.elapsed);
        Require(Contains(arrived, firstAfterRequest, frame.data()),
                "reply to %d is not 36 bytes that came after the request, decoded word for word",
                order);
        if (order == ORD_ECHO) {
            Require(std::equal(frame.begin(), frame.end(),
                               arrived.begin() + std::ptrdiff_t(firstAfterRequest)),
                    "the line check took other than the first 36 bytes");
        } else if (order == ORD_HARDWARE) {
            Require(reply.frame.sync == SENSOR_SYNC,
                    "hardware reply without the sensor's sync word");
        } else {
            Require(reply.frame.sync == SENSOR_SYNC && reply.frame.order == order,
                    "reply to %d taken with header %04X %04X", order, reply.frame.sync,
                    reply.frame.order);
        }
        const bool accepted = !request.accepts || request.accepts(reply.frame);
        Require(reply.Answered() == accepted, "a reply the sender %s was %s",
                accepted ? "accepts" : "refuses", reply.Answered() ? "answered" : "rejected");
        break;
    }
    case Outcome::TimedOut:
        Require(LimitPassed(reply.elapsed, request), "wait ended after %.3f s without a reply",
                reply.elapsed);
        // A lost line ends the wait when it is lost, not at the limit.
        Require(HangUpTime() + LAST_PASS >= sent.at + request.limit,
                "timed out on a line lost %.3f s after the request", HangUpTime() - sent.at);
        break;
    case Outcome::LineLost:
        Require(ComLineLost(com) && reply.elapsed <= request.limit + LAST_PASS,
                "line taken for lost after %.3f s", reply.elapsed);
        break;
    case Outcome::Abandoned:
        Require(false, "a wait nobody abandoned was abandoned");
        break;
    }
    // Only an answered reply is carried on; else the request's own words are.
    const Words &carried = reply.Answered() ? reply.frame.words : request.words;
    Require(CarriedPacket() == carried, "the carried packet is not the %s's words",
            reply.Answered() ? "reply" : "request");

    // A correct reply, first on the line after the request and in time, is always taken.
    const std::vector<unsigned char> &bytes = script.bytes;
    const bool correct =
        script.prompt && bytes.size() >= FRAME_LEN &&
        (order == ORD_ECHO || (HasSensorSync(bytes.data()) &&
                               (order == ORD_HARDWARE || WordAt(bytes.data(), 2) == order)));
    if (correct && CameFirst(script, FRAME_LEN)) {
        Require(taken && std::equal(frame.begin(), frame.end(), bytes.begin()),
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
        const int choice = script.TakeByte();
        const int options = choice / COMMAND_CODES;
        Sent sent;
        Request &request = sent.request;
        request.order = choice % COMMAND_CODES + 1;
        for (int i = 0; i < PNUM; ++i)
            request.words[std::size_t(i)] = uint16_t(0xC3A5 ^ (exchange << 8 | i));
        if (options & SENDER_CHECKS)
            request.accepts = FirstWordOdd;
        if (options & LIMIT_REACHED)
            request.test = LimitTest::Reached;
        request.onWritten = [&sent](bool written) {
            ++sent.writtenCalls;
            sent.writtenSaid = written;
        };
        sent.at = Now();
        const dazov::Reply reply = Exchange(request);
        CheckExchange(script.Replies().back(), sent, reply);
    }
    FinishInput();
    return 0;
}
