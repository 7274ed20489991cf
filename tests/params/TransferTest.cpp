/*
 * Drives the program's panels against a simulated sensor and checks what moves between the two. A
 * click on BTNGet or BTNSend starts a transfer with the target picked by the radio buttons, and
 * the tests compare the frames and orders that reached the sensor with the panel values, the
 * program's variables and the status texts. Where the exact run of messages counts, the status
 * history is cleared just before the click. Further tests repeat the clicks with a silent sensor
 * or an unusable port.
 */
#include "HexBytes.h"
#include "ProgramFixture.h"

#include "link/Frame.h"
#include "link/LinkState.h"
#include "monitor/RunLoop.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/ParameterSet.h"
#include "params/Transfer.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

using namespace dazov;

namespace {

int Value(int panel, ControlName control)
{
    // No expected value here is -1, so a read that leaves the variable alone shows up as a
    // mismatch.
    int value = -1;
    GetCtrlVal(panel, control, &value);
    return value;
}

using TransferTest = ProgramTest;

} // namespace

TEST_F(TransferTest, GetSendsTheParameterRequestAndShowsTheReply)
{
    StartProgram();
    // The simulated sensor holds the program's start values, so the request is the classic
    // example frame.
    click(pHandle, "BTNGet");
    // The words travel high byte first: 01 F4 is 500, 10 68 is 4200 and 26 DE is 9950.
    EXPECT_EQ(sensor->receivedFrames().back(),
              "00 55 00 02 01 F4 00 00 02 00 00 00 00 01 00 01 00 01 04 00 02 00 00 64 "
              "00 00 00 01 10 68 26 DE 00 01 04 00");
    EXPECT_EQ(statusText(), "Parameter-frame received! - Line Ok!");

    click(pHandle, "RBTEeprom");
    click(pHandle, "BTNGet");
    EXPECT_EQ(sensor->receivedOrders().back(), ORD_GET_EEPROM);
    EXPECT_EQ(statusText(), "Parameter-frame received! - Line Ok!");
}

TEST_F(TransferTest, SentSetComesBackFromItsTargetOnly)
{
    StartProgram();
    const struct
    {
        ControlName radio;
        int sendOrder;
        int power;
    } cases[] = {{"RBTEeprom", ORD_SEND_EEPROM, 777}, {"RBTRam", ORD_SEND_RAM, 333}};
    for (const auto &c : cases) {
        // A click on RBTEeprom while it is on would switch it off and fall back to RAM, so only a
        // button that is off is clicked.
        if (Value(pHandle, c.radio) == 0)
            click(pHandle, c.radio);
        SetCtrlVal(pHandle, "SetPower", c.power);
        clearStatusHistory();
        click(pHandle, "BTNSend");
        EXPECT_EQ(statusHistory(), (std::vector<std::string>{"Transmit...", "Line Ok!"}));
        // The sensor takes in the frame while events are pumped, and "Line Ok!" does not wait for
        // that, so the order must arrive before the frames are compared.
        ASSERT_TRUE(pumpUntil([&] { return sensor->receivedOrders().back() == c.sendOrder; }));
        const FrameBytes sent = FillTxBuf(c.sendOrder, CurrentParameters().words);
        EXPECT_EQ(sensor->receivedFrames().back(), HexBytes(sent.data(), FRAME_LEN)) << c.radio;

        // Overwrites the sent value, so that 777 or 333 can only reappear by way of the sensor's
        // reply.
        SetCtrlVal(pHandle, "SetPower", 1);
        click(pHandle, "BTNGet");
        EXPECT_EQ(Value(pHandle, "SetPower"), c.power) << c.radio;
        EXPECT_EQ(power, c.power) << c.radio;
    }
    // RAM and EEPROM are separate sets.
    click(pHandle, "RBTEeprom");
    click(pHandle, "BTNGet");
    EXPECT_EQ(power, 777);
}

TEST_F(TransferTest, SilentSensorTimesOutAndShowsTheLimitedOldValues)
{
    StartProgram({"--silent"});
    // Above the limit of 512, so the limiting turns it into 128 even though no reply brings new
    // values.
    tTol = 600;
    clearStatusHistory();
    const double start = Timer();
    click(pHandle, "BTNGet");
    EXPECT_GE(Timer() - start, TIMEOUT);
    EXPECT_EQ(statusHistory(),
              (std::vector<std::string>{"Waiting for parameter-frame ...", "Timeout-RS-232..."}));
    EXPECT_EQ(tTol, 128);
    EXPECT_EQ(Value(pHandle, "NEDITTolerance"), 128);
}

TEST_F(TransferTest, RadioButtonsFormOneGroupFallingBackToRam)
{
    StartProgramOnPorts({"/dev/vantrel-no-such-port"});
    // Each step starts from the state the one before it left: the second click on RBTFile finds it
    // on and therefore selects RAM.
    const struct
    {
        ControlName clicked;
        int target;
        int ram, eeprom, file;
    } steps[] = {
        {"RBTEeprom", EEPROM, 0, 1, 0}, {"RBTFile", DATFILE, 0, 0, 1},  {"RBTFile", RAM, 1, 0, 0},
        {"RBTRam", RAM, 1, 0, 0},       {"RBTEeprom", EEPROM, 0, 1, 0}, {"RBTEeprom", RAM, 1, 0, 0},
        {"RBTFile", DATFILE, 0, 0, 1},  {"RBTRam", RAM, 1, 0, 0},
    };
    for (const auto &s : steps) {
        click(pHandle, s.clicked);
        EXPECT_EQ(target, s.target) << s.clicked;
        EXPECT_EQ(Value(pHandle, "RBTRam"), s.ram) << s.clicked;
        EXPECT_EQ(Value(pHandle, "RBTEeprom"), s.eeprom) << s.clicked;
        EXPECT_EQ(Value(pHandle, "RBTFile"), s.file) << s.clicked;
    }
}

TEST_F(TransferTest, SendToRamNeedsNoSensorToSayLineOk)
{
    StartProgram({"--silent"});
    ASSERT_EQ(statusText(), "Timeout-RS-232...");
    clearStatusHistory();
    click(pHandle, "BTNSend");
    EXPECT_EQ(statusHistory(), (std::vector<std::string>{"Transmit...", "Line Ok!"}));
    ASSERT_TRUE(pumpUntil([&] { return sensor->receivedOrders().back() == ORD_SEND_RAM; }));
    const FrameBytes sent = FillTxBuf(ORD_SEND_RAM, CurrentParameters().words);
    EXPECT_EQ(sensor->receivedFrames().back(), HexBytes(sent.data(), FRAME_LEN));
}

TEST_F(TransferTest, SendOnAPortThatNeverOpenedKeepsTransmit)
{
    // /dev/null exists but is not a terminal, so it cannot serve as a serial line.
    StartProgramOnPorts({"/dev/null"});
    clearStatusHistory();
    click(pHandle, "BTNSend");
    EXPECT_EQ(statusHistory(), std::vector<std::string>{"Transmit..."});
}
