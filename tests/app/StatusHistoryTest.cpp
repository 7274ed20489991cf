// The status history: every text the status line showed, with its time, in order, the last
// 500; shown and hidden by the History button; its lines can be selected and copied.

#include "ProgramFixture.h"

#include "app/StatusHistory.h"
#include "link/Status.h"
#include "params/Panels.h"
#include "ui/QtPanels.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

#include <regex>
#include <string>
#include <vector>

using namespace dazov;

namespace {

// Adds access to the history box to the program fixture. The box is looked up on each call, so the
// helpers work once a test has started the program.
class StatusHistoryTest : public ProgramTest
{
protected:
    static QPlainTextEdit *historyBox()
    {
        return qobject_cast<QPlainTextEdit *>(widget(pHistory, "StatusHistory"));
    }

    static std::vector<std::string> historyLines()
    {
        // Reports a missing box as a failure and then returns no lines, so the test fails with a
        // message instead of crashing on a null pointer.
        EXPECT_NE(historyBox(), nullptr) << "no text box StatusHistory on its panel";
        if (!historyBox())
            return {};
        const QStringList lines = historyBox()->toPlainText().split(QLatin1Char('\n'));
        std::vector<std::string> result;
        for (const QString &line : lines)
            result.push_back(line.toStdString());
        return result;
    }

    // The text of a line, after its time.
    static std::string TextOf(const std::string &line)
    {
        // The time and the text are separated by two blanks: "12:00:00.123  Line Ok!" gives "Line
        // Ok!". A line without a valid time comes back with a prefix, so a comparison with the
        // expected text fails and shows why.
        static const std::regex stamped(R"((\d\d:\d\d:\d\d\.\d{3})  (.*))");
        std::smatch m;
        return std::regex_match(line, m, stamped) ? m[2].str() : "(no time) " + line;
    }
};

} // namespace

TEST_F(StatusHistoryTest, HoldsEveryTextOfTheStartUpInOrderWithItsTime)
{
    StartProgram();
    const std::vector<std::string> shown = statusHistory();
    // With fewer than two texts, the comparison below would say nothing about their order.
    ASSERT_GE(shown.size(), 2u);
    std::vector<std::string> texts;
    for (const std::string &line : historyLines())
        texts.push_back(TextOf(line));
    EXPECT_EQ(texts, shown);
    // The status line keeps showing the latest text alone.
    EXPECT_EQ(statusText(), shown.back());
}

TEST_F(StatusHistoryTest, KeepsTheLast500AndTheirLinesCanBeCopied)
{
    StartProgramOnPorts({"/dev/vantrel-no-such-port"});
    char text[32];
    // After 600 texts the oldest 100 are gone, along with everything from the start-up, so the box
    // runs from 101 to 600.
    for (int i = 1; i <= 600; ++i) {
        std::snprintf(text, sizeof text, "text %d", i);
        ShowStatus(text);
    }
    const std::vector<std::string> lines = historyLines();
    ASSERT_EQ(lines.size(), 500u);
    EXPECT_EQ(TextOf(lines.front()), "text 101");
    EXPECT_EQ(TextOf(lines.back()), "text 600");
    EXPECT_EQ(statusText(), "text 600");

    QPlainTextEdit *box = historyBox();
    EXPECT_TRUE(box->isReadOnly());
    // Selecting and copying go through the widget's own key handling, so this also shows that
    // being read-only does not prevent a copy.
    box->selectAll();
    QTest::keySequence(box, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), box->toPlainText());
}

TEST_F(StatusHistoryTest, TheHistoryButtonShowsAndHidesItsWindow)
{
    StartProgramOnPorts({"/dev/vantrel-no-such-port"});
    QWidget *window = PanelWidget(pHistory);
    // The window starts hidden, so the first click has to show it.
    EXPECT_FALSE(window->isVisible());
    click(pHandle, "TOGGBTN_History");
    EXPECT_TRUE(window->isVisible());
    // Its close box hides it and releases the button.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(qobject_cast<QAbstractButton *>(widget(pHandle, "TOGGBTN_History"))->isChecked());
    // One click must be enough here. Had the close left the button pressed, this click would
    // merely release it and the window would stay hidden.
    click(pHandle, "TOGGBTN_History");
    EXPECT_TRUE(window->isVisible());
    click(pHandle, "TOGGBTN_History");
    EXPECT_FALSE(window->isVisible());
}
