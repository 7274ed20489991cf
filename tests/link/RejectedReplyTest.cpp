#include "PseudoTerminal.h"

#include "link/CarriedPacket.h"
#include "link/Connection.h"
#include "link/Exchange.h"
#include "link/Identification.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "serial/SerialLine.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <string>

// A reply that fails its check is reported, and its words never go out with a later command.

using namespace dazov;
using dazov::serialtest::PseudoTerminal;

namespace {

std::string Bytes(const FrameBytes &frame)
{
    return std::string(frame.begin(), frame.end());
}

Words PayloadOf(const std::string &frame)
{
    Words words{};
    for (int i = 0; i < PNUM && 5 + 2 * i < int(frame.size()); ++i)
        words[i] = WordAt(reinterpret_cast<const unsigned char *>(frame.data()), 4 + 2 * i);
    return words;
}

} // namespace

TEST(RejectedReply, AnEchoWithoutTheSensorsSyncWordIsNeverCarried)
{
    PseudoTerminal line;
    SetPortList({line.slavePath()});
    com = 1;
    ASSERT_GE(OpenSensorPort(com), 0);

    const Words sent = {500, 0, 512, 0, 1, 1, 1, 1024, 512, 100, 0, 1, 4200, 9950, 1, 1024};
    // Line noise of a frame's length answers the echo: no sync word 0x00AA, other words.
    Words noise;
    noise.fill(0xA5A5);
    FrameBytes answer = FillTxBuf(0x3C3C, noise);
    answer[0] = 0x00;
    answer[1] = 0xAB;
    std::string echoRequest;
    QTimer::singleShot(0, [&] {
        echoRequest = line.receive(FRAME_LEN, 1.0);
        line.send(Bytes(answer));
    });
    EXPECT_EQ(CheckComLine(sent), 0);
    EXPECT_STREQ(szStatus, "read error - not sync byte 0xAA!");
    EXPECT_EQ(PayloadOf(echoRequest), sent);
    EXPECT_EQ(CarriedPacket(), sent);

    // The next command that sends the packet as it is sends what went out, not the noise.
    Request teach;
    teach.order = ORD_TEACH;
    teach.words = CarriedPacket();
    teach.limit = 0.2;
    EXPECT_EQ(Exchange(teach).outcome, Outcome::TimedOut);
    const std::string teachRequest = line.receive(FRAME_LEN, 1.0);
    ASSERT_EQ(teachRequest.size(), std::size_t(FRAME_LEN));
    EXPECT_EQ(teachRequest, Bytes(FillTxBuf(ORD_TEACH, sent)));
    CloseCom(com);
}

TEST(RejectedReply, AHardwareFrameOfAnotherOrderIsNeverCarried)
{
    PseudoTerminal line;
    SetPortList({line.slavePath()});
    com = 1;
    ASSERT_GE(OpenSensorPort(com), 0);
    const Words sent = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    CarryPacket(sent);
    Words measurement;
    measurement.fill(0x0101);
    FrameBytes answer = FillTxBuf(ORD_RUN, measurement);
    answer[1] = 0xAA;
    QTimer::singleShot(0, [&] {
        line.receive(FRAME_LEN, 1.0);
        line.send(Bytes(answer));
    });
    EXPECT_EQ(GetHARDWAREInfo(), 0);
    EXPECT_EQ(CarriedPacket(), sent);
    CloseCom(com);
}
