// The shipped panel file against what the program's logic expects of it: every control the
// logic names exists on its panel with a kind that fits its use, and the panels start in the
// states the logic relies on. A misspelled name would otherwise silently do nothing.

#include "ProgramFixture.h"

#include "params/Panels.h"
#include "ui/GraphControl.h"
#include "ui/NumericIndicator.h"
#include "ui/QtPanels.h"
#include "ui/StripChartControl.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

using namespace dazov;

namespace {

// Each kind is one bit, so that a widget can count as several kinds and a control can accept
// several. The underscore of NumericIndicator_ keeps the enumerator apart from the widget class.
enum Kind : unsigned {
    TextIndicator = 1 << 0,
    Toggle = 1 << 1,
    Ring = 1 << 2,
    Radio = 1 << 3,
    Command = 1 << 4,
    Numeric = 1 << 5,
    NumericIndicator_ = 1 << 6,
    Graph = 1 << 7,
    Strip = 1 << 8,
    CheckBox = 1 << 9,
    Decoration = 1 << 10,
    Picture = 1 << 11,
    TextBox = 1 << 12,
    AnyWidget = 1 << 13,
};

// Casting to the common base covers integer and floating-point spin boxes alike; a widget that is
// no spin box gives false.
bool ReadOnlySpin(QWidget *w)
{
    auto *spin = qobject_cast<QAbstractSpinBox *>(w);
    return spin && spin->isReadOnly();
}

// Collects the bits of every kind the widget can serve as. A read-only spin box, for instance,
// gives AnyWidget | NumericIndicator_, which is 8192 + 64 = 8256. A null pointer would fail each
// cast and still come back as AnyWidget, so callers have to rule it out first.
unsigned KindOf(QWidget *w)
{
    unsigned kinds = AnyWidget;
    // Only a read-only line edit counts as an indicator, for text or for numbers; an editable one
    // keeps just AnyWidget.
    if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->isReadOnly())
        kinds |= TextIndicator | NumericIndicator_;
    // A checkable button holds a state and is a Toggle, any other push button is a Command; the
    // two exclude each other.
    if (auto *button = qobject_cast<QPushButton *>(w))
        kinds |= button->isCheckable() ? Toggle : Command;
    if (qobject_cast<QComboBox *>(w))
        kinds |= Ring;
    if (qobject_cast<QRadioButton *>(w))
        kinds |= Radio;
    if (qobject_cast<QAbstractSpinBox *>(w))
        kinds |= ReadOnlySpin(w) ? NumericIndicator_ : Numeric;
    if (qobject_cast<NumericIndicator *>(w))
        kinds |= NumericIndicator_;
    // The strip chart is asked for first, so a widget of that class counts as Strip alone, even if
    // it would pass the cast to GraphControl too.
    if (qobject_cast<StripChartControl *>(w))
        kinds |= Strip;
    else if (qobject_cast<GraphControl *>(w))
        kinds |= Graph;
    if (qobject_cast<QCheckBox *>(w))
        kinds |= CheckBox;
    // QLabel is itself a QFrame, so it has to be tested first or every label would count as
    // Decoration. Scroll areas are frames as well, and leaving them out keeps a QPlainTextEdit
    // from being taken for a decoration.
    if (qobject_cast<QLabel *>(w))
        kinds |= TextIndicator | Picture;
    else if (qobject_cast<QFrame *>(w) && !qobject_cast<QAbstractScrollArea *>(w))
        kinds |= Decoration;
    if (auto *box = qobject_cast<QPlainTextEdit *>(w); box && box->isReadOnly())
        kinds |= TextBox;
    return kinds;
}

// One row of the table below: onPopup chooses between pPopup and pHandle as the panel searched,
// and kinds is a mask of Kind bits.
struct Control
{
    ControlName name;
    bool onPopup;
    unsigned kinds; // any of these fits
};

// Every control the logic reads, writes or takes events from.
const Control controls[] = {
    {"StatusText", false, TextIndicator},
    {"TextConnection", false, TextIndicator},
    {"TOGGBTN_ParaII", false, Toggle},
    {"TOGGBTN_History", false, Toggle},
    {"DropDCom", false, Ring},
    {"RBTRam", false, Radio},
    {"RBTEeprom", false, Radio},
    {"RBTFile", false, Radio},
    {"BTNGet", false, Command},
    {"BTNSend", false, Command},
    {"BTNRun", false, Command},
    {"BTNStop", false, Command},
    {"BTNVideo", false, Command},
    {"ButtonTeach", false, Command},
    {"ButtonReset", false, Command},
    {"SetPower", false, Numeric},
    {"SetRs232Mode", false, Ring | Numeric},
    {"NUMVideoThreshold", false, Numeric},
    {"SetAnaMode", false, Ring},
    {"SetPolarity", false, Ring | CheckBox},
    {"SetEMode", false, Ring},
    {"NEDITEdgeLeft", false, Numeric},
    {"NEDITEdgeRight", false, Numeric},
    {"NEDITTeach", false, Numeric},
    {"NEDITTolerance", false, Numeric},
    {"SetEHardware", false, Ring | Numeric},
    {"ShowLedge", false, NumericIndicator_},
    {"ShowRedge", false, NumericIndicator_},
    {"ShowMvalue", false, NumericIndicator_},
    {"ShowMvalue2", false, NumericIndicator_},
    {"ShowTVal", false, NumericIndicator_},
    {"ShowTTol", false, NumericIndicator_},
    {"ShowAnaMax", false, NumericIndicator_},
    {"ShowAnaMin", false, NumericIndicator_},
    {"ShowUmValue", false, NumericIndicator_},
    {"AnaAuxControl", false, AnyWidget},
    {"LineGraph", false, Graph},
    {"VideoGraph", false, Graph},
    {"StripChart", false, Strip},
    {"StripZoom", false, CheckBox},
    {"StripPause", false, CheckBox},
    {"Record", false, CheckBox},
    {"RecordRows", false, TextIndicator},
    {"ReplayOpen", false, Command},
    {"ReplayPlay", false, Toggle},
    {"ReplayStep", false, Command},
    {"ReplaySpeed", false, Ring},
    {"ReplayRow", false, TextIndicator},
    {"DecoHeader", false, Decoration},
    {"PictureLogo", false, Picture},
    {"TEXTBOXSensorInfo", true, TextBox},
    {"StatusTextPopup", true, TextIndicator},
    {"SetPara11", true, Numeric | Ring},
    {"SetPara11B", true, Numeric | Ring},
    {"NEDITPixBeg", true, Numeric},
    {"NEDITPixEnd", true, Numeric},
    {"SetSlope", true, Numeric},
    {"SetIntersect", true, Numeric},
    {"CheckStep1", true, CheckBox},
    {"CheckStep2", true, CheckBox},
    {"SetUmeter1", true, Numeric},
    {"SetUmeter2", true, Numeric},
    {"ShowPixObject1", true, NumericIndicator_},
    {"ShowPixObject2", true, NumericIndicator_},
    {"ButtonAcceptObject1", true, Command},
    {"ButtonAcceptObject2", true, Command},
    {"ButtonDoFit", true, Command},
    {"ShowSlopeval", true, NumericIndicator_},
    {"ShowInterval", true, NumericIndicator_},
    {"ButtonSaveCalValues", true, Command},
    {"ActivateCalibration", true, Command},
    {"DiscardCalibration", true, Command},
};

// Words the logic quotes that name no control: status texts, a font, an environment variable.
const std::set<std::string> notControls = {"HOME", "InitVars", "NIApp"};

// Every quoted identifier in the logic's sources, with the file it is in.
std::map<std::string, std::string> QuotedIdentifiers()
{
    // Maps each word to one file. emplace leaves an existing entry alone, so a word quoted in
    // several files keeps the first one found, which is enough for the failure message.
    std::map<std::string, std::string> found;
    // Takes a quoted string only if it is an identifier of three characters or more from quote to
    // quote: "BTNRun" matches, "px" is too short and "Line Ok!" has a space. The raw string needs
    // its own delimiter because the pattern itself contains a closing parenthesis followed by a
    // quote.
    const std::regex quoted(R"re("([A-Za-z][A-Za-z0-9_]{2,})")re");
    for (const char *folder : {"params", "monitor", "calib", "app"}) {
        const auto dir = std::filesystem::path(VANTREL_SOURCE_DIR) / "src" / folder;
        // A folder that does not exist is passed over without an error. If the whole source path
        // is wrong the map stays empty, which the caller's check on its size reports.
        if (!std::filesystem::exists(dir))
            continue;
        // Looks at the files directly in the folder and not in its subfolders; a source moved
        // deeper would drop out of the test.
        for (const auto &entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().extension() != ".cpp" || entry.path().filename() == "main.cpp" ||
                entry.path().filename() == "CommandLine.cpp")
                continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            // The text needs a variable of its own, since the regex iterators point into it for
            // the whole loop below.
            const std::string source = text.str();
            for (std::sregex_iterator m(source.begin(), source.end(), quoted), end; m != end; ++m)
                found.emplace((*m)[1].str(), entry.path().filename().string());
        }
    }
    return found;
}

class PanelFileTest : public ProgramTest
{
protected:
    // Loads the panels without StartProgram, so the tests see the controls as they are right after
    // loading.
    void SetUp() override { LoadProgramPanels(); }
};

TEST_F(PanelFileTest, EveryControlTheLogicUsesExistsWithAFittingKind)
{
    // The null check must be fatal, because KindOf and className follow on the same pointer. One
    // common bit is enough to fit: SetRs232Mode accepts Ring | Numeric, 4 + 32 = 36, and a combo
    // box gives 8192 + 4, so the two share 4.
    for (const Control &c : controls) {
        QWidget *w = ControlWidget(c.onPopup ? pPopup : pHandle, c.name);
        ASSERT_NE(w, nullptr) << c.name << " is missing";
        EXPECT_NE(KindOf(w) & c.kinds, 0u) << c.name << " is a " << w->metaObject()->className();
    }
}

// The reverse of the test before: that one goes from the table to the panels, this one from the
// sources to the table. A control newly named in the logic fails here until it has its row in
// controls, or an entry in notControls if it names none.
TEST_F(PanelFileTest, EveryNameQuotedInTheLogicIsAControlOrItsCallback)
{
    std::set<std::string> known = notControls;
    for (const Control &c : controls) {
        known.insert(c.name.c_str());
        // Callbacks are known by the control's name with a prefix, so the row for BTNRun also
        // admits "CC_BTNRun".
        known.insert(std::string("CC_") + c.name.c_str());
    }
    known.insert("CC_PANEL");
    known.insert("CC_POPUP");
    // The status history's window and its text box (StatusHistoryTest).
    known.insert("CC_HISTORY");
    known.insert("StatusHistory");
    const auto quoted = QuotedIdentifiers();
    // With no words found the loop below would check nothing and pass, so a plausible number of
    // them is demanded first.
    ASSERT_GT(quoted.size(), 30u) << "the sources were not found";
    for (const auto &[name, file] : quoted)
        EXPECT_TRUE(known.count(name))
            << "\"" << name << "\" in " << file << " names no control of the panels";
}

TEST_F(PanelFileTest, PanelsStartInTheStatesTheLogicReliesOn)
{
    EXPECT_FALSE(PanelWidget(pPopup)->isVisible());
    EXPECT_FALSE(
        qobject_cast<QPushButton *>(ControlWidget(pHandle, "TOGGBTN_ParaII"))->isChecked());
    // Just one of the three radio buttons may start on, and it has to be RBTRam.
    EXPECT_TRUE(qobject_cast<QRadioButton *>(ControlWidget(pHandle, "RBTRam"))->isChecked());
    EXPECT_FALSE(qobject_cast<QRadioButton *>(ControlWidget(pHandle, "RBTEeprom"))->isChecked());
    EXPECT_FALSE(qobject_cast<QRadioButton *>(ControlWidget(pHandle, "RBTFile"))->isChecked());
    // These have to start disabled. The two check boxes among them must also start unchecked,
    // which is tested separately because a disabled box can still carry a check mark.
    for (ControlName wizard :
         ControlNames{"CheckStep1", "CheckStep2", "ButtonAcceptObject1", "ButtonAcceptObject2",
                      "ButtonDoFit", "ButtonSaveCalValues"})
        EXPECT_FALSE(ControlWidget(pPopup, wizard)->isEnabled()) << wizard;
    EXPECT_FALSE(qobject_cast<QCheckBox *>(ControlWidget(pPopup, "CheckStep1"))->isChecked());
    EXPECT_FALSE(qobject_cast<QCheckBox *>(ControlWidget(pPopup, "CheckStep2"))->isChecked());
    EXPECT_TRUE(ControlWidget(pHandle, "BTNStop")->isEnabled());
    // Nothing to play before a recording is open.
    EXPECT_FALSE(ControlWidget(pHandle, "ReplayPlay")->isEnabled());
    EXPECT_FALSE(ControlWidget(pHandle, "ReplayStep")->isEnabled());
}

} // namespace
