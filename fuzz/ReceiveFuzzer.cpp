// The receive path: exchanges with any command code, answered by whatever the script puts
// on the line, taken through the receive notification, the framing and the notified wait as
// the program takes every reply. A reply is taken only with the header the request awaits,
// only from bytes that came after the request, and always when the sensor answers correctly;
// the sender's own check decides between answered and rejected, and only an answered reply
// is carried on. The line check and the hardware request also report a wrong answer (another
// sync word, a frame of another code) as rejected, but only once the limit passed.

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

// The framing helper on the raw input: bytes are skipped exactly up to the first place the
// header of the awaited reply can begin.
void CheckFraming(const uint8_t *data, std::size_t size)
{
    const int count = int(std::min<std::size_t>(size, COM_BUF_LEN));
    for (int order = 1; order <= COMMAND_CODES; ++order) {
        const int skipped = BytesBeforeFrame(data, count, uint16_t(order));
        Require(skipped >= 0 && skipped <= count, "skipped %d of %d bytes", skipped, count);
        for (int k = 0; k < skipped; ++k)
            Require(!CanStartHeader(data + k, std::size_t(count - k), order),
                    "header skipped at %d", k);
        Require(skipped == count ||
                    CanStartHeader(data + skipped, std::size_t(count - skipped), order),
                "no header where framing starts (%d)", skipped);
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
        const bool awaitedHeader = reply.frame.sync == SENSOR_SYNC && reply.frame.order == order;
        if (!awaitedHeader) {
            // Only the line check and the hardware request keep a wrong answer, and only for
            // when no reply came by the limit.
            Require(reply.outcome == Outcome::Rejected && LimitPassed(reply.elapsed, request),
                    "a frame with header %04X %04X answered %d", reply.frame.sync,
                    reply.frame.order, order);
            if (order == ORD_ECHO) {
                for (int k = 0; k <= FRAME_LEN - 4; ++k)
                    Require(!CanStartHeader(frame.data() + k, 4, order),
                            "the line check's wrong answer holds its header at %d", k);
            } else {
                Require(order == ORD_HARDWARE && reply.frame.sync == SENSOR_SYNC,
                        "wrong answer %04X %04X kept for %d", reply.frame.sync, reply.frame.order,
                        order);
            }
            break;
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
        Require(LineWasLost() && reply.elapsed <= request.limit + LAST_PASS,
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

    // A correct reply at the line's pace, first on the line after the request and in time, is
    // always taken, unless the start of another one inside it leaves the bytes unable to tell.
    // One that comes all at once sooner than the line allows may be held and replaced.
    const std::vector<unsigned char> &bytes = script.bytes;
    const bool correct = script.prompt && script.paced && bytes.size() >= FRAME_LEN &&
                         HasSensorSync(bytes.data()) && WordAt(bytes.data(), 2) == order &&
                         !HeaderInside(bytes.data(), order);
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
