// The event mapping of README.md, driven through real widgets with QTest.

#include "UiTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

using namespace dazov;
using namespace uitest;

namespace {

// Shows the main panel before each test and reads the shared log filtered to one of its controls.
// A user's change to a value control should leave exactly changedCommit there, in that order, with
// nothing before or after it.
class Events : public PanelsTest
{
protected:
    void SetUp() override
    {
        PanelsTest::SetUp();
        Show(main);
    }
    std::vector<int> Of(FixtureControl name) { return EventsOf(main, Id(name)); }

    const std::vector<int> changedCommit{EVENT_VAL_CHANGED, EVENT_COMMIT};
};

TEST_F(Events, CommandButtonMouseClickGivesLeftClickThenCommit)
{
    QTest::mouseClick(Widget<QPushButton>("BTNCmd"), Qt::LeftButton);
    EXPECT_EQ(Of("BTNCmd"), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));
}

// Splits a click in two to show which half raises what: the press gives the left click, the
// release the commit. The log is not cleared in between, so the second expectation holds both
// events.
TEST_F(Events, CommandButtonPressAloneGivesLeftClickOnly)
{
    auto *button = Widget<QPushButton>("BTNCmd");
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(Of("BTNCmd"), (std::vector<int>{EVENT_LEFT_CLICK}));
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(Of("BTNCmd"), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));
}

TEST_F(Events, CommandButtonKeyboardAndShortcutActivation)
{
    auto *button = Widget<QPushButton>("BTNCmd");
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(Of("BTNCmd"), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));

    Log().clear();
    // animateClick presses at once and releases from a timer, so the left click is there
    // immediately while the commit needs the event loop to run.
    button->animateClick(); // what a shortcut does
    EXPECT_EQ(Of("BTNCmd"), (std::vector<int>{EVENT_LEFT_CLICK}));
    EXPECT_TRUE(PumpUntil([&] { return Of("BTNCmd").size() == 2; }));
    EXPECT_EQ(Of("BTNCmd"), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));
}

TEST_F(Events, ExtraShortcutPressesTheButton)
{
    QTest::keyClick(PanelWidget(main), Qt::Key_Escape); // extraShortcut "Esc" in the form
    EXPECT_EQ(Of("BTNCmd"), (std::vector<int>{EVENT_LEFT_CLICK}));
    EXPECT_TRUE(PumpUntil([&] { return Of("BTNCmd").size() == 2; }));
    EXPECT_EQ(Of("BTNCmd"), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));

    Log().clear();
    SetCtrlAttribute(main, "BTNCmd"_fixture, ATTR_DIMMED, 1);
    QTest::keyClick(PanelWidget(main), Qt::Key_Escape);
    // The release of an animated click comes about 100 ms after the press, so 150 ms is long
    // enough for a late commit to show up as well.
    PumpUntil([] { return false; }, 150);
    EXPECT_TRUE(Of("BTNCmd").empty());
}

TEST_F(Events, ToggleButtonGivesLeftClickValueChangedCommit)
{
    auto *toggle = Widget<QPushButton>("TOGGLE");
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(Of("TOGGLE"), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_VAL_CHANGED, EVENT_COMMIT}));
    int v = 0;
    EXPECT_EQ(GetCtrlVal(main, "TOGGLE"_fixture, &v), 0);
    EXPECT_EQ(v, 1);
}

TEST_F(Events, CheckBoxAndRadioGiveValueChangedThenCommit)
{
    for (FixtureControl name : {"CHECK"_fixture, "RADIO"_fixture}) {
        Log().clear();
        auto *button = Widget<QAbstractButton>(name);
        // Aims 8 pixels from the left edge, at the indicator, because the middle of a wide check
        // box or radio button can lie outside the part that reacts to a click.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        EXPECT_EQ(Of(name), changedCommit) << name;
        int v = 0;
        EXPECT_EQ(GetCtrlVal(main, name, &v), 0);
        EXPECT_EQ(v, 1) << name;
    }
}

TEST_F(Events, SpinBoxArrowStepGivesValueChangedThenCommit)
{
    auto *spin = Widget<QSpinBox>("NUM");
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(Of("NUM"), changedCommit);
    int v = 0;
    EXPECT_EQ(GetCtrlVal(main, "NUM"_fixture, &v), 0);
    EXPECT_EQ(v, 6);
}

TEST_F(Events, SpinBoxTypingReportsOnlyOnEnter)
{
    auto *spin = Widget<QDoubleSpinBox>("DNUM");
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, "12.25");
    // The text so far could be an unfinished number: on the way to 12.25 the field reads 1, 12 and
    // 12.2, none of which the program should act on.
    EXPECT_TRUE(Of("DNUM").empty()); // no event per keystroke
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(Of("DNUM"), changedCommit);
    double v = 0;
    EXPECT_EQ(GetCtrlVal(main, "DNUM"_fixture, &v), 0);
    EXPECT_DOUBLE_EQ(v, 12.25);
}

TEST_F(Events, SpinBoxTypingReportsOnFocusOut)
{
    auto *spin = Widget<QSpinBox>("NUM");
    spin->setFocus();
    ASSERT_TRUE(spin->hasFocus());
    spin->selectAll();
    QTest::keyClicks(spin, "77");
    EXPECT_TRUE(Of("NUM").empty());
    // No Enter is pressed here; losing the focus to another control is what ends the edit and
    // reports the 77 once.
    Widget<QPushButton>("BTNCmd")->setFocus();
    EXPECT_EQ(Of("NUM"), changedCommit);
}

TEST_F(Events, ReadOnlyNumericGivesNoEvents)
{
    auto *spin = Widget<QSpinBox>("NUMInd");
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_TRUE(Of("NUMInd").empty());
}

TEST_F(Events, RingUserSelectionGivesValueChangedThenCommit)
{
    auto *ring = Widget<QComboBox>("RING");
    ring->setFocus();
    QTest::keyClick(ring, Qt::Key_Down);
    EXPECT_EQ(Of("RING"), changedCommit);
    int v = 0;
    EXPECT_EQ(GetCtrlVal(main, "RING"_fixture, &v), 0);
    EXPECT_EQ(v, 11); // index 1 + valueBase 10
}

TEST_F(Events, RingTakesTheWheelOnlyWithTheFocus)
{
    auto *ring = Widget<QComboBox>("RING");
    // An angle delta of -120 is one notch of an ordinary wheel turned towards the user, which
    // moves a combo box one entry down: index 0 to 1, so value 10 to 11. The event is sent
    // straight to the ring, so the mouse position plays no part and only the focus differs between
    // the two turns.
    auto turnWheelDown = [ring] {
        const QPointF at(ring->width() / 2.0, ring->height() / 2.0);
        QWheelEvent event(at, ring->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(ring, &event);
    };
    int v = 0;
    Widget<QPushButton>("BTNCmd")->setFocus();
    turnWheelDown();
    EXPECT_TRUE(Of("RING").empty());
    EXPECT_EQ(GetCtrlVal(main, "RING"_fixture, &v), 0);
    EXPECT_EQ(v, 10);
    // The ignored turn must not hand the ring the focus either, or the next notch would change the
    // value.
    EXPECT_FALSE(ring->hasFocus());

    ring->setFocus();
    turnWheelDown();
    EXPECT_EQ(Of("RING"), changedCommit);
    EXPECT_EQ(GetCtrlVal(main, "RING"_fixture, &v), 0);
    EXPECT_EQ(v, 11);
}

// Covers numbers, lists, buttons and text, a number given as a string, and changes to the list's
// own items. A callback that sets a control can therefore not trigger further callbacks by doing
// so.
TEST_F(Events, SetCtrlValRaisesNothing)
{
    EXPECT_EQ(SetCtrlVal(main, "NUM"_fixture, 17), 0);
    EXPECT_EQ(SetCtrlVal(main, "DNUM"_fixture, 3.5), 0);
    EXPECT_EQ(SetCtrlVal(main, "RING"_fixture, 12), 0);
    EXPECT_EQ(SetCtrlVal(main, "CHECK"_fixture, 1), 0);
    EXPECT_EQ(SetCtrlVal(main, "RADIO"_fixture, 1), 0);
    EXPECT_EQ(SetCtrlVal(main, "TOGGLE"_fixture, 1), 0);
    EXPECT_EQ(SetCtrlVal(main, "TEXTInd"_fixture, "text"), 0);
    EXPECT_EQ(SetCtrlVal(main, "NUM"_fixture, "18"), 0);
    EXPECT_EQ(ClearListCtrl(main, "RING"_fixture), 0);
    EXPECT_EQ(InsertListItem(main, "RING"_fixture, -1, "a", 4), 0);
    // Gives events that were only queued the time to arrive before the log is checked.
    PumpUntil([] { return false; }, 30);
    EXPECT_TRUE(Log().empty());
}

TEST_F(Events, DimmedControlIgnoresTheUser)
{
    EXPECT_EQ(SetCtrlAttribute(main, "BTNCmd"_fixture, ATTR_DIMMED, 1), 0);
    QTest::mouseClick(Widget<QPushButton>("BTNCmd"), Qt::LeftButton);
    EXPECT_TRUE(Of("BTNCmd").empty());
    EXPECT_TRUE(Widget<QPushButton>("BTNCmd")->isVisible());
}

TEST_F(Events, PanelCloseBoxRaisesCloseAndTheWindowStays)
{
    QWidget *w = PanelWidget(main);
    // close() returns false because the panel turns the request down: closing is reported to the
    // callback, which decides what happens. The event carries control 0, since it belongs to the
    // panel and not to a control.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0], (Event{main, 0, EVENT_CLOSE}));
}

// Closing must first finish the pending edit, so that a close callback which reads the number gets
// 77 and not the value from before the typing. The whole log is compared, because the order across
// control and panel is the point.
TEST_F(Events, ANumberTypedButNotEnteredCountsBeforeTheClose)
{
    auto *spin = Widget<QSpinBox>("NUM");
    spin->setFocus();
    ASSERT_TRUE(spin->hasFocus());
    spin->selectAll();
    QTest::keyClicks(spin, "77");
    ASSERT_TRUE(Log().empty());
    PanelWidget(main)->close();
    EXPECT_EQ(Log(), (std::vector<Event>{{main, Id("NUM"), EVENT_VAL_CHANGED},
                                         {main, Id("NUM"), EVENT_COMMIT},
                                         {main, 0, EVENT_CLOSE}}));
    int v = 0;
    GetCtrlVal(main, "NUM"_fixture, &v);
    EXPECT_EQ(v, 77);
}

TEST_F(Events, CallbackMayDiscardItsOwnPanel)
{
    const int extra = LoadPanel(0, Fixture("panels.uir").c_str(), 2);
    ASSERT_GT(extra, 0);
    Show(extra);
    const int id = Id("BTNPop", extra);
    // The panel is discarded on its first event, the left click, while the button is still
    // handling the mouse press. The release then finds no control to report a commit for.
    Hook() = [extra](const Event &e) {
        if (e.panel == extra)
            DiscardPanel(extra);
    };
    QTest::mouseClick(qobject_cast<QPushButton *>(ControlWidget(extra, "BTNPop"_fixture)),
                      Qt::LeftButton);
    EXPECT_EQ(EventsOf(extra, id), (std::vector<int>{EVENT_LEFT_CLICK})); // no commit after it
    EXPECT_EQ(PanelWidget(extra), nullptr);
    // Lets whatever is still queued run after the discard, where a leftover reference to the panel
    // would show.
    PumpUntil([] { return false; }, 20);
}

// What the value-change observer heard, as events of their own kind in the shared log.
constexpr int OBSERVED = 100;

// Writes to the same log as the callbacks, so the position of an entry tells whether the observer
// ran before or after them. OBSERVED must differ from the EVENT_ codes it is mixed with.
void RecordObserved(int panel, int control)
{
    Log().push_back({panel, control, OBSERVED});
}

TEST_F(Events, ObserverHearsEveryUserChangeAfterTheCallback)
{
    SetValueChangeObserver(RecordObserved);
    Show(popup);
    auto *spin = Widget<QSpinBox>("NUM");
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(Of("NUM"), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT, OBSERVED}));

    // A control without a callback is heard all the same.
    auto *uncalled = Widget<QSpinBox>("NUM3", popup);
    uncalled->setFocus();
    QTest::keyClick(uncalled, Qt::Key_Up);
    EXPECT_EQ(EventsOf(popup, Id("NUM3", popup)), std::vector<int>{OBSERVED});

    auto *ring = Widget<QComboBox>("RING");
    ring->setFocus();
    QTest::keyClick(ring, Qt::Key_Down);
    QTest::mouseClick(Widget<QCheckBox>("CHECK"), Qt::LeftButton);
    EXPECT_EQ(Of("RING"), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT, OBSERVED}));
    EXPECT_EQ(Of("CHECK"), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT, OBSERVED}));

    // Commands hold no value, and the program's own changes are no user's.
    Log().clear();
    QTest::mouseClick(Widget<QPushButton>("BTNCmd"), Qt::LeftButton);
    SetCtrlVal(main, "NUM"_fixture, 3);
    SetCtrlVal(popup, "NUM3"_fixture, 3);
    // Compares the whole log, so an observation of the button or of either SetCtrlVal would fail
    // here.
    EXPECT_EQ(Log(), (std::vector<Event>{{main, Id("BTNCmd"), EVENT_LEFT_CLICK},
                                         {main, Id("BTNCmd"), EVENT_COMMIT}}));

    SetValueChangeObserver(nullptr);
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Up);
    // The log was cleared before the command click, so this holds the last key press alone,
    // without OBSERVED once the observer is removed.
    EXPECT_EQ(Of("NUM"), changedCommit);
}

TEST_F(Events, ObserverIsNotToldOfAPanelItsCallbackDiscarded)
{
    SetValueChangeObserver(RecordObserved);
    const int extra = LoadPanel(0, Fixture("panels.uir").c_str(), 2);
    ASSERT_GT(extra, 0);
    Show(extra);
    const int id = Id("CHECK2", extra);
    // Discards at the value change, when both the commit and the observer are still to come. The
    // log must end with that one event: telling the observer would name a panel that no longer
    // exists.
    Hook() = [extra](const Event &e) {
        if (e.panel == extra && e.event == EVENT_VAL_CHANGED)
            DiscardPanel(extra);
    };
    QTest::mouseClick(qobject_cast<QCheckBox *>(ControlWidget(extra, "CHECK2"_fixture)),
                      Qt::LeftButton);
    SetValueChangeObserver(nullptr);
    EXPECT_EQ(EventsOf(extra, id), std::vector<int>{EVENT_VAL_CHANGED});
}

} // namespace
