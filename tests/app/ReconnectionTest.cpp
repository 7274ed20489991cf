/*
 * Cuts the line to a simulated sensor during a run and checks that the program finds the sensor
 * again by itself. The stages depend on each other: start-up, loss in the run loop, a run with the
 * port closed, reopening, and a working run. The status history is cleared between stages so that
 * a text found belongs to the current one.
 */
#include "ProgramFixture.h"

#include "app/ConnectionIndicator.h"
#include "link/Frame.h"
#include "link/LinkState.h"
#include "params/Panels.h"
#include "serial/SerialLine.h"

#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

using namespace dazov;

namespace {

bool Contains(const std::vector<std::string> &texts, const std::string &text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

long RunRequests(const SimulatedSensor &sensor)
{
    const std::vector<int> orders = sensor.receivedOrders();
    return std::count(orders.begin(), orders.end(), ORD_RUN);
}

} // namespace

using ReconnectionTest = ProgramTest;

TEST_F(ReconnectionTest, UnpluggedSensorIsOpenedAgainWhenItComesBackAndRunWorks)
{
    const QTemporaryDir links;
    ASSERT_TRUE(links.isValid());
    const std::string link = links.filePath("sensor").toStdString();
    // The start-up takes four answers; two measurements later the line is cut.
    sensor = std::make_unique<SimulatedSensor>(
        std::vector<std::string>{"--link", link, "--hangup-after", "6"});
    StartProgramOnPorts({link});
    // Four of the six answers are used up once the version request has gone out, which leaves two
    // for the run below.
    ASSERT_EQ(sensor->receivedOrders().back(), ORD_VERSION);
    clearStatusHistory();

    click(pHandle, "BTNRun"); // runs until the line is cut
    const std::string lost = link + " lost - waiting for it to come back";
    ASSERT_TRUE(pumpUntil([&] { return Contains(statusHistory(), lost); }, 10.0));
    const std::vector<std::string> texts = statusHistory();
    // The loop ends with its own text first.
    const auto timeout = std::find(texts.begin(), texts.end(), "Timeout RS232-Line!");
    ASSERT_NE(timeout, texts.end());
    // Both texts are in the history by now, so comparing their positions shows which came first.
    EXPECT_LT(timeout - texts.begin(), std::find(texts.begin(), texts.end(), lost) - texts.begin());
    EXPECT_EQ(ConnectionIndicatorText(), lost);
    EXPECT_FALSE(ComIsOpen(com));
    sensor->stop(); // its link goes with it

    // Plugged in again; the operator presses Run meanwhile, and its wait runs out first.
    SimulatedSensor back({"--link", link});
    clearStatusHistory();
    click(pHandle, "BTNRun");
    EXPECT_EQ(statusText(), "Timeout RS232-Line!");
    EXPECT_TRUE(back.receivedOrders().empty()) << "reopened inside the loop's wait";

    const std::vector<int> sequence = {ORD_ECHO, ORD_HARDWARE, ORD_GET_RAM, ORD_VERSION};
    // The whole list is compared, so the start-up orders must arrive once, in this sequence, with
    // nothing before them.
    ASSERT_TRUE(pumpUntil([&] { return back.receivedOrders() == sequence; }, 10.0));
    EXPECT_TRUE(Contains(statusHistory(), "Init COM-Port ..."));
    EXPECT_EQ(ConnectionIndicatorText(), link + ": sensor type 1, 1024 pixels\nVANTREL-SIM V2.3");

    // The click on Run does not return until the loop ends, so the Stop click has to be scheduled
    // beforehand.
    QTimer::singleShot(500, [] { click(pHandle, "BTNStop"); });
    click(pHandle, "BTNRun");
    EXPECT_GT(RunRequests(back), 3);
    EXPECT_EQ(statusText(), "Line Ok!");
}
