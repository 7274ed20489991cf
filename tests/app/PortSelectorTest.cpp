/*
 * Starts the program on lists of serial ports made of simulated sensors, missing devices and
 * wildcard patterns, and checks what the port selector then offers and which port is open.
 * Choosing an entry sets com and stores the device path, which the next start looks up in its list
 * and falls back to port 1 if it is of no use. Opening the list only refreshes the entries; the
 * port in use and a running loop must come through it unchanged. The simulators' received orders
 * show which port was really spoken to.
 */
#include "ProgramFixture.h"

#include "app/Startup.h"
#include "link/Frame.h"
#include "link/LinkState.h"
#include "params/Panels.h"
#include "serial/RememberedPort.h"
#include "serial/SerialLine.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace dazov;

namespace {

QStringList Items(QComboBox *selector)
{
    QStringList items;
    for (int i = 0; i < selector->count(); ++i)
        items << selector->itemText(i);
    return items;
}

// Exactly one entry may contain the path, so a port listed twice fails as well. The match is by
// substring, so a path that is the beginning of another would be counted for both.
bool Offers(const QStringList &items, const std::string &device)
{
    return items.filter(QString::fromStdString(device)).size() == 1;
}

} // namespace

class PortSelectorTest : public ProgramTest
{
protected:
    QComboBox *selector() { return qobject_cast<QComboBox *>(widget(pHandle, "DropDCom")); }

    // What the operator sees when opening the list.
    QStringList openSelector()
    {
        QComboBox *ring = selector();
        // The popup is really opened, since the refresh under test hangs on that. The items are
        // read while it is open, and hiding it again makes no choice.
        ring->showPopup();
        const QStringList items = Items(ring);
        ring->hidePopup();
        return items;
    }
};

TEST_F(PortSelectorTest, ListIsLookedAtAgainEveryTimeItOpens)
{
    const QTemporaryDir links;
    ASSERT_TRUE(links.isValid());
    const std::string first = links.filePath("first").toStdString();
    const std::string later = links.filePath("later").toStdString();
    sensor = std::make_unique<SimulatedSensor>(std::vector<std::string>{"--link", first});
    // The pattern matches whatever links are in the temporary directory at the time, so the list
    // can grow and shrink with the simulators.
    StartProgramOnPorts({links.filePath("*").toStdString()});
    EXPECT_TRUE(Offers(openSelector(), first));
    EXPECT_FALSE(Offers(openSelector(), later));

    auto added = std::make_unique<SimulatedSensor>(std::vector<std::string>{"--link", later});
    const QStringList withLater = openSelector();
    EXPECT_TRUE(Offers(withLater, first));
    EXPECT_TRUE(Offers(withLater, later)) << withLater.join("|").toStdString();
    // The newcomer is numbered after the port already listed, so the port in use keeps number 1.
    EXPECT_TRUE(withLater.filter("2: " + QString::fromStdString(later)).size() == 1);

    added.reset(); // the simulator removes its link
    EXPECT_FALSE(Offers(openSelector(), later));
    // Opening the list chooses nothing: the port in use stays shown and open.
    EXPECT_EQ(com, 1);
    EXPECT_EQ(selector()->currentData().toInt(), 1);
    EXPECT_TRUE(ComIsOpen(1));
}

TEST_F(PortSelectorTest, GivenPathsStayOnOfferWhetherThereOrNot)
{
    sensor = std::make_unique<SimulatedSensor>();
    const std::string missing = "/dev/vantrel-no-such-port";
    StartProgramOnPorts({sensor->device(), missing});
    const QStringList items = openSelector();
    // Comparing the whole list checks the order and the numbers too, and that opening it has not
    // dropped the missing device.
    EXPECT_EQ(items, QStringList({QString::fromStdString("1: " + sensor->device()),
                                  QString::fromStdString("2: " + missing)}));
}

TEST_F(PortSelectorTest, PortChosenIsOpenedAtTheNextStart)
{
    SimulatedSensor second;
    sensor = std::make_unique<SimulatedSensor>();
    const std::vector<std::string> ports = {sensor->device(), second.device()};
    StartProgramOnPorts(ports);
    selector()->setFocus();
    // One step down from port 1 selects port 2 the way an operator would, so the selector's own
    // handling of a choice does the switching.
    QTest::keyClick(selector(), Qt::Key_Down);
    ASSERT_EQ(com, 2);
    EXPECT_EQ(RememberedPort(), second.device());

    // The next run of the program.
    DiscardPanel(pPopup);
    DiscardPanel(pHandle);
    // The panels and the port belong to the running process, so both are given up by hand before
    // the program is started a second time.
    CloseCom(com);
    // Counted after the port is closed, so any further order on the first sensor could come only
    // from the second start.
    const std::size_t framesBefore = sensor->receivedOrders().size();
    StartProgramOnPorts(ports);
    EXPECT_EQ(com, 2);
    EXPECT_EQ(selector()->currentData().toInt(), 2);
    EXPECT_EQ(sensor->receivedOrders().size(), framesBefore);
    EXPECT_EQ(second.receivedOrders().back(), ORD_VERSION);
}

TEST_F(PortSelectorTest, StartOpensPortOneWhenTheRememberedPortIsAwayOrNotWanted)
{
    SimulatedSensor second;
    sensor = std::make_unique<SimulatedSensor>();
    const struct
    {
        std::string remembered;
        bool wanted;
    } cases[] = {
        {"/dev/vantrel-gone", true}, {second.device(), false}, // a simulated sensor is port 1
    };
    // The first path is in no list entry, so there is nothing to find. The second is there as port
    // 2 but startOnRememberedPort is off, so it must be ignored. Both lead to port 1.
    for (const auto &c : cases) {
        RememberPort(c.remembered);
        startOnRememberedPort = c.wanted;
        SetPortList({sensor->device(), second.device()});
        EXPECT_EQ(PortToOpenAtStart(), 1) << c.remembered;
    }
    // The switch is global and outlives this test; left off, it would change the port later tests
    // start on.
    startOnRememberedPort = true;
}

TEST_F(PortSelectorTest, OpeningTheListDuringRunLeavesTheLoopAndThePortAlone)
{
    const QTemporaryDir links;
    const std::string link = links.filePath("sensor").toStdString();
    sensor = std::make_unique<SimulatedSensor>(std::vector<std::string>{"--link", link});
    StartProgramOnPorts({links.filePath("*").toStdString()});
    std::size_t runsWhenOpened = 0;
    QStringList shown;
    // The lambda writes to locals of this test, which works because the click on Run returns only
    // when the loop has ended. The list is opened at 300 ms, well before Stop at 900 ms, leaving
    // time for more runs.
    QTimer::singleShot(300, [&] {
        runsWhenOpened = sensor->receivedOrders().size();
        shown = openSelector();
    });
    QTimer::singleShot(900, [] { click(pHandle, "BTNStop"); });
    click(pHandle, "BTNRun");

    EXPECT_TRUE(Offers(shown, link));
    // Shows that the loop was already measuring when the list was opened; otherwise the comparison
    // below would prove nothing.
    EXPECT_GT(runsWhenOpened, 4u);
    // The loop went on measuring after the list was looked at.
    EXPECT_GT(sensor->receivedOrders().size(), runsWhenOpened + 3);
    EXPECT_EQ(sensor->receivedOrders().back(), ORD_RUN);
    EXPECT_EQ(com, 1);
    EXPECT_EQ(statusText(), "Line Ok!");
}
