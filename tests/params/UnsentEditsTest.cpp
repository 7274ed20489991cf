// Parameter values on the panels that the sensor has not been given carry a mark until they
// are sent or a Get replaces them.

#include "ProgramFixture.h"

#include "params/Panels.h"
#include "params/UnsentEdits.h"
#include "ui/UserInterface.h"

#include <QTest>

#include <string>
#include <vector>

using namespace dazov;

namespace {

// One input and a pair of keys that cancel out: step moves it off the sensor's value and back
// returns it there.
struct ParameterInput
{
    bool onPopup;
    ControlName name;
    Qt::Key step; // one step away from the value the sensor gave
    Qt::Key back;
};

const ParameterInput inputs[] = {
    {false, "SetPower", Qt::Key_Up, Qt::Key_Down},
    {false, "NUMVideoThreshold", Qt::Key_Down, Qt::Key_Up},
    {false, "SetAnaMode", Qt::Key_Down, Qt::Key_Up},
    {false, "SetEMode", Qt::Key_Down, Qt::Key_Up},
    {false, "NEDITTeach", Qt::Key_Up, Qt::Key_Down},
    {false, "NEDITTolerance", Qt::Key_Up, Qt::Key_Down},
    {true, "SetSlope", Qt::Key_Up, Qt::Key_Down},
    {true, "SetIntersect", Qt::Key_Down, Qt::Key_Up},
};

// The handle is looked up at each call because the table of inputs is built before any test starts
// the program.
int PanelOf(const ParameterInput &input)
{
    return input.onPopup ? pPopup : pHandle;
}

bool Marked(int panel, ControlName name)
{
    // If the attribute cannot be read, the expectation reports it and the input counts as not
    // marked.
    int marked = -1;
    EXPECT_EQ(GetCtrlAttribute(panel, name, ATTR_MARKED, &marked), 0) << name;
    return marked == 1;
}

// The inputs that carry a mark.
std::vector<std::string> MarkedInputs()
{
    std::vector<std::string> marked;
    for (const ParameterInput &input : inputs) {
        if (Marked(PanelOf(input), input.name))
            marked.push_back(input.name.c_str());
    }
    return marked;
}

// Starts the program with the popup shown as well, since two of the inputs sit there, and edits by
// key clicks on the widgets instead of setting values from code.
class UnsentEditsTest : public ProgramTest
{
protected:
    void SetUp() override
    {
        StartProgram();
        DisplayPanel(pPopup);
    }

    static void press(const ParameterInput &input, Qt::Key key)
    {
        QTest::keyClick(widget(PanelOf(input), input.name), key);
    }
};

} // namespace

TEST_F(UnsentEditsTest, AnEditIsMarkedUntilItsValueIsTheSensorsAgain)
{
    EXPECT_TRUE(MarkedInputs().empty());
    EXPECT_FALSE(ParametersUnsent());
    for (const ParameterInput &input : inputs) {
        press(input, input.step);
        // The list must hold this one name only, so an edit that marks a neighbour fails too, as
        // does a mark left over from an earlier round.
        EXPECT_EQ(MarkedInputs(), std::vector<std::string>{input.name.c_str()});
        EXPECT_TRUE(ParametersUnsent()) << input.name;
        // The mark depends on the value and not on the input having been touched: one step away
        // and one back leaves nothing unsent.
        press(input, input.back);
        EXPECT_TRUE(MarkedInputs().empty()) << input.name;
        EXPECT_FALSE(ParametersUnsent()) << input.name;
    }
}

TEST_F(UnsentEditsTest, SendAndGetTakeTheMarksOff)
{
    for (ControlName target : ControlNames{"RBTRam", "RBTEeprom"}) {
        click(pHandle, target);
        for (const ParameterInput &input : inputs)
            press(input, input.step);
        // Stops here unless every input is marked; otherwise the empty list after the send would
        // prove nothing.
        ASSERT_EQ(MarkedInputs().size(), std::size(inputs)) << target;
        click(pHandle, "BTNSend");
        EXPECT_TRUE(MarkedInputs().empty()) << target;
        EXPECT_FALSE(ParametersUnsent()) << target;

        // A Get puts the sensor's values over the edits.
        press(inputs[0], inputs[0].step);
        ASSERT_TRUE(ParametersUnsent()) << target;
        int edited = 0;
        GetCtrlVal(pHandle, inputs[0].name, &edited);
        click(pHandle, "BTNGet");
        // Only a received reply replaces the edits, so a timeout must end the test before the
        // values are compared.
        ASSERT_EQ(statusText(), "Parameter-frame received! - Line Ok!");
        int got = 0;
        GetCtrlVal(pHandle, inputs[0].name, &got);
        // Shows that the mark went because the sensor's value came back, not because the edit was
        // accepted as it stood.
        EXPECT_NE(got, edited) << target;
        EXPECT_TRUE(MarkedInputs().empty()) << target;
        EXPECT_FALSE(ParametersUnsent()) << target;
    }
}
