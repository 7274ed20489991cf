// The calibration wizard done by keyboard alone, on page 2: the step boxes take the focus and
// their mnemonics, and Tab and Space reach every button of the steps.

#include "CalibFixture.h"

#include "calib/Wizard.h"
#include "params/Panels.h"
#include "ui/QtPanels.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>

using namespace dazov;

namespace {

// Compared as a whole with the status line to tell that storing has finished.
const char *const stored = "New Calibration values in activated in RAM!";

// Starts each test on page 2 with the popup active, since focus and mnemonics need an active
// window. The helpers send keys to whichever control has the focus, as a keyboard does.
class WizardKeyboardTest : public CalibTest
{
protected:
    void SetUp() override
    {
        StartProgram();
        showPage2();
        QApplication::setActiveWindow(PanelWidget(pPopup));
        ASSERT_TRUE(QTest::qWaitForWindowActive(PanelWidget(pPopup)));
    }

    static bool enabled(ControlName name) { return widget(pPopup, name)->isEnabled(); }
    static bool focused(ControlName name)
    {
        return QApplication::focusWidget() == widget(pPopup, name);
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // Tabs through page 2 until the control has the focus; false when it never comes.
    static bool tabTo(ControlName name)
    {
        // The limit of 40 ends the search when the control is disabled or outside the tab order. A
        // control that already has the focus gets no Tab.
        for (int i = 0; i < 40 && !focused(name); ++i)
            press(Qt::Key_Tab);
        return focused(name);
    }
    // Ticks the object's box by its mnemonic, tabs to its Accept button and presses Space.
    static std::vector<Stage> captureByKeyboard(int object, uint16_t pixels)
    {
        const ControlName box = object == 1 ? ControlName("CheckStep1") : "CheckStep2";
        const ControlName accept =
            object == 1 ? ControlName("ButtonAcceptObject1") : "ButtonAcceptObject2";
        const Qt::Key mnemonic = object == 1 ? Qt::Key_1 : Qt::Key_2;
        return {
            {[box] { return enabled(box); },
             [box, mnemonic] {
                 press(mnemonic, Qt::AltModifier);
                 EXPECT_TRUE(focused(box)) << box;
             }},
            {[accept] { return enabled(accept); },
             [box, accept, pixels] {
                 EXPECT_TRUE(qobject_cast<QCheckBox *>(widget(pPopup, box))->isChecked()) << box;
                 // Sets the pixel count right before accepting, so that the captured value is
                 // known.
                 showMeasured(pixels);
                 // A failure leaves only this action, so Space is not pressed on some other
                 // control.
                 ASSERT_TRUE(tabTo(accept)) << accept;
                 press(Qt::Key_Space);
             }},
        };
    }
};

TEST_F(WizardKeyboardTest, EveryStepIsDoneFromPage2ByKeyboard)
{
    std::vector<Stage> stages = captureByKeyboard(1, 241);
    const std::vector<Stage> second = captureByKeyboard(2, 662);
    stages.insert(stages.end(), second.begin(), second.end());
    // Waits for the second capture to take effect, as a fit needs both objects.
    stages.push_back({[] { return enabled("ButtonDoFit"); },
                      [] {
                          ASSERT_TRUE(tabTo("ButtonDoFit"));
                          press(Qt::Key_Space);
                      }});
    stages.push_back({[] { return enabled("ButtonSaveCalValues"); },
                      [] {
                          ASSERT_TRUE(tabTo("ButtonSaveCalValues"));
                          press(Qt::Key_Space);
                      }});
    // The reply comes after the key press, so the activation is kept going until the text appears.
    stages.push_back({[] { return statusText() == stored; }, [] {}});

    ASSERT_TRUE(stagesInsideActivation(stages));
    // The captured counts outlast the store, while the buttons are dimmed and the step flags
    // cleared.
    EXPECT_EQ(pixel[0], 241.0);
    EXPECT_EQ(pixel[1], 662.0);
    EXPECT_EQ(wizardEnabled(), "------");
    EXPECT_EQ(stepFlags(), "00");
}

} // namespace
