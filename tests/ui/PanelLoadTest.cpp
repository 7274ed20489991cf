// Loading panels: failures give negative handles; a loaded panel has its controls, title and
// callbacks; panels start hidden; discard frees the handle.

#include "UiTestSupport.h"

#include "ui/GraphControl.h"
#include "ui/StripChartControl.h"

#include <QApplication>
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

#include <cctype>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

using namespace dazov;
using namespace uitest;

namespace {

// Loads panel files, good and bad, and checks the handles, widgets and error codes that come back.
// The bad loads are a table of file and resource pairs run through one parameterized test, while
// the tests on good panels share a fixture with two loaded panels, main and popup. The last test
// walks through whole files by counting up resources and control ids until nothing more is found,
// and compares the names with the lists used at compile time.
struct BadLoad
{
    const char *file; // relative to the fixtures, or an absolute path
    int resource;
};

// GoogleTest finds this by argument-dependent lookup, so it has to be in the namespace of BadLoad.
// Without it, a failing case would be printed as raw bytes.
void PrintTo(const BadLoad &bad, std::ostream *os)
{
    *os << '"' << bad.file << "\" resource " << bad.resource;
}

class LoadFailure : public ::testing::TestWithParam<BadLoad>
{
};

TEST_P(LoadFailure, GivesNegativeHandle)
{
    const BadLoad &bad = GetParam();
    // Only a leading slash makes a path absolute. The empty name has none, so it too goes through
    // Fixture().
    const std::string path = bad.file[0] == '/' ? bad.file : Fixture(bad.file);
    EXPECT_LT(LoadPanel(0, path.c_str(), bad.resource), 0) << path;
}

// For panels.uir the resources 0 and 3 lie just outside the valid 1 and 2; most of the other cases
// vary the file and ask for resource 1.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadFailure,
    ::testing::Values(BadLoad{"does_not_exist.uir", 1}, BadLoad{"/nonexistent/dir/x.uir", 1},
                      BadLoad{"malformed.uir", 1}, BadLoad{"panels.uir", 3},
                      BadLoad{"panels.uir", 0}, BadLoad{"unknown_class.uir", 1},
                      BadLoad{"uncreatable_custom.uir", 1}, BadLoad{"no_toplevel.uir", 1},
                      BadLoad{"wrong_root.uir", 1}, BadLoad{"bad_initial_focus.uir", 1},
                      BadLoad{"", 1}),
    [](const ::testing::TestParamInfo<BadLoad> &info) {
        // GoogleTest accepts only letters, digits and underscores in these names and wants them
        // unique. The fourth entry becomes n3_panels_uir_3 and the empty file name n10__1; the
        // index alone already keeps them apart.
        std::string name = std::string(info.param.file) + "_" + std::to_string(info.param.resource);
        for (char &c : name) {
            // isalnum() is undefined for negative values, which a plain char may have, hence the
            // cast.
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return "n" + std::to_string(info.index) + "_" + name;
    });

TEST(LoadPanel, NullFileNameAndBadParent)
{
    EXPECT_LT(LoadPanel(0, nullptr, 1), 0);
    // 0 as the parent means none; any other value has to be the handle of a loaded panel.
    EXPECT_EQ(LoadPanel(9999, Fixture("panels.uir").c_str(), 1), UIE_INVALID_PANEL);
}

TEST(LoadPanel, MissingResourceIsReportedAsSuch)
{
    // Two different failures: the file loads but has no panel 7, or there is no file to read. The
    // loop over resources in the last test relies on this distinction.
    EXPECT_EQ(LoadPanel(0, Fixture("panels.uir").c_str(), 7), UIE_NO_RESOURCE);
    EXPECT_EQ(LoadPanel(0, Fixture("does_not_exist.uir").c_str(), 1), UIE_BAD_FILE);
}

TEST(LoadPanel, EveryFunctionRejectsAnInvalidPanel)
{
    // The other arguments are valid buffers and names from the fixture file, so the panel handle
    // is the only reason left for a refusal.
    int i = 0;
    double d = 0;
    uint16_t u = 0;
    char text[8] = "x";
    const double xs[2] = {0, 1};
    EXPECT_EQ(DisplayPanel(12345), UIE_INVALID_PANEL);
    EXPECT_EQ(HidePanel(-1), UIE_INVALID_PANEL);
    EXPECT_EQ(DiscardPanel(0), UIE_INVALID_PANEL);
    EXPECT_EQ(SetCtrlVal(12345, "NUM"_fixture, 1), UIE_INVALID_PANEL);
    EXPECT_EQ(GetCtrlVal(12345, "NUM"_fixture, &i), UIE_INVALID_PANEL);
    EXPECT_EQ(GetCtrlVal(12345, "NUM"_fixture, &u), UIE_INVALID_PANEL);
    EXPECT_EQ(GetCtrlVal(12345, "NUM"_fixture, text, 8), UIE_INVALID_PANEL);
    EXPECT_EQ(SetCtrlAttribute(12345, "NUM"_fixture, ATTR_DIMMED, 1), UIE_INVALID_PANEL);
    EXPECT_EQ(GetCtrlAttribute(12345, "NUM"_fixture, ATTR_DIMMED, &i), UIE_INVALID_PANEL);
    EXPECT_EQ(InsertListItem(12345, "RING"_fixture, -1, "a", 1), UIE_INVALID_PANEL);
    EXPECT_EQ(NewCtrl(12345, CTRL_TEXT_MSG, "a", 0, 0), UIE_INVALID_PANEL);
    EXPECT_EQ(PlotXY(12345, "GRAPH"_fixture, xs, xs, 2, VAL_RED), UIE_INVALID_PANEL);
    EXPECT_EQ(DeleteGraphPlot(12345, "GRAPH"_fixture, -1, VAL_IMMEDIATE_DRAW), UIE_INVALID_PANEL);
    EXPECT_EQ(SetGraphCursor(12345, "GRAPH"_fixture, 1, 0, 0), UIE_INVALID_PANEL);
    EXPECT_EQ(GetGraphCursor(12345, "GRAPH"_fixture, 1, &d, &d), UIE_INVALID_PANEL);
    EXPECT_EQ(PlotStripChart(12345, "STRIP"_fixture, xs, 2), UIE_INVALID_PANEL);
    // The lookups return pointers, so they report a bad handle as null instead of an error code.
    EXPECT_EQ(PanelWidget(12345), nullptr);
    EXPECT_EQ(ControlWidget(12345, "NUM"_fixture), nullptr);
}

class LoadedPanels : public PanelsTest
{
};

TEST_F(LoadedPanels, EveryControlKindIsCreatedWithItsClass)
{
    EXPECT_TRUE(Widget<QPushButton>("BTNCmd"));
    // A toggle is a QPushButton as well; only being checkable tells it from a command button.
    EXPECT_TRUE(Widget<QPushButton>("TOGGLE")->isCheckable());
    EXPECT_TRUE(Widget<QComboBox>("RING"));
    EXPECT_TRUE(Widget<QSpinBox>("NUM"));
    EXPECT_TRUE(Widget<QDoubleSpinBox>("DNUM"));
    EXPECT_TRUE(Widget<QRadioButton>("RADIO"));
    EXPECT_TRUE(Widget<QCheckBox>("CHECK"));
    EXPECT_TRUE(Widget<QLineEdit>("TEXTInd"));
    EXPECT_TRUE(Widget<QLabel>("LABEL"));
    EXPECT_TRUE(Widget<QPlainTextEdit>("TEXTBOX"));
    EXPECT_TRUE(Widget<GraphControl>("GRAPH"));
    EXPECT_TRUE(Widget<StripChartControl>("STRIP"));
    EXPECT_TRUE(Widget<QFrame>("DECO"));
    EXPECT_TRUE(Widget<QPushButton>("BTNPop", popup));
    // Unchecked() lets a name through that is not in the fixture's list, which the _fixture form
    // is there to check at compile time.
    EXPECT_EQ(ControlWidget(main, ControlName::Unchecked("NOSUCH")), nullptr);
    EXPECT_EQ(ControlWidget(main, "BTNPop"_fixture), nullptr); // belongs to the other panel
    // The three cursors are there straight after loading, before any call to SetGraphCursor().
    EXPECT_EQ(Widget<GraphControl>("GRAPH")->cursorCount(), 3);
}

TEST_F(LoadedPanels, PanelsStartHiddenWithTheirTitle)
{
    QWidget *w = PanelWidget(main);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Test Main"));
    EXPECT_EQ(PanelWidget(popup)->windowTitle(), QStringLiteral("Test Popup"));
    EXPECT_NE(main, popup);

    Show(main);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(HidePanel(main), 0);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(LoadedPanels, FormNamesTheControlThatHasTheFocusFirst)
{
    Show(popup);
    // A widget gets the focus only once its window is active, which takes some events after
    // showing, so the test pumps for up to 500 ms instead of checking at once.
    EXPECT_TRUE(
        PumpUntil([this] { return ControlWidget(popup, "CHECK2"_fixture)->hasFocus(); }, 500));
    EXPECT_EQ(QApplication::focusWidget(), ControlWidget(popup, "CHECK2"_fixture));
}

TEST_F(LoadedPanels, ControlIdsAreStableAndAcceptedBack)
{
    const int id = Id("NUM");
    ASSERT_GT(id, 0);
    EXPECT_EQ(ControlWidget(main, id), ControlWidget(main, "NUM"_fixture));
    EXPECT_EQ(SetCtrlVal(main, id, 42), 0);
    int v = 0;
    EXPECT_EQ(GetCtrlVal(main, "NUM"_fixture, &v), 0);
    EXPECT_EQ(v, 42);
    // Control ids start at 1, so 0 is refused just like a number far beyond the last control or an
    // unknown name.
    EXPECT_EQ(SetCtrlVal(main, 0, 1), UIE_INVALID_CONTROL);
    EXPECT_EQ(SetCtrlVal(main, 100000, 1), UIE_INVALID_CONTROL);
    EXPECT_EQ(SetCtrlVal(main, ControlName::Unchecked("NOSUCH"), 1), UIE_INVALID_CONTROL);
}

TEST_F(LoadedPanels, DiscardFreesTheHandle)
{
    const int extra = LoadPanel(0, Fixture("panels.uir").c_str(), 2);
    ASSERT_GT(extra, 0);
    EXPECT_NE(extra, popup);
    // A QPointer becomes null when its widget is destroyed. As no events run after DiscardPanel(),
    // this shows that the panel is deleted within the call and not at some later time.
    QPointer<QWidget> w = PanelWidget(extra);
    EXPECT_EQ(DiscardPanel(extra), 0);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(DiscardPanel(extra), UIE_INVALID_PANEL);
    EXPECT_EQ(DisplayPanel(extra), UIE_INVALID_PANEL);
    EXPECT_EQ(SetCtrlVal(extra, "NUM2"_fixture, 1), UIE_INVALID_PANEL);
}

// Taking the array by reference lets the compiler deduce its length. The set drops order and
// duplicates, neither of which matters for the comparison.
template <std::size_t N> std::set<std::string> NameSet(const char *const (&names)[N])
{
    return {std::begin(names), std::end(names)};
}

// The names the build lists from a panel file, which the compile-time checks of control and
// callback names go by, are exactly those of the panels and controls that load from it.
TEST(PanelFileNames, ListEveryPanelAndControlThatLoads)
{
    const struct
    {
        std::string file;
        std::set<std::string> panels, controls;
    } files[] = {
        {VANTREL_PANEL_FILE, NameSet(panelfile::panels), NameSet(panelfile::controls)},
        {Fixture("panels.uir"), NameSet(fixturefile::panels), NameSet(fixturefile::controls)},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.file);
        std::set<std::string> panels, controls;
        // Resources count from 1 without gaps, so the first UIE_NO_RESOURCE marks the end of the
        // file. Any other failure trips the assertion, so a broken panel is not mistaken for the
        // end and its names are not silently left out.
        for (int resource = 1;; ++resource) {
            const int panel = LoadPanel(0, f.file.c_str(), resource);
            if (panel == UIE_NO_RESOURCE)
                break;
            ASSERT_GT(panel, 0) << "resource " << resource;
            panels.insert(PanelWidget(panel)->objectName().toStdString());
            // Ids run on from 1 within a panel until the lookup gives null. The names of all
            // panels go into one set, so a name used on two panels counts once.
            for (int id = 1; QWidget *w = ControlWidget(panel, id); ++id)
                controls.insert(w->objectName().toStdString());
            DiscardPanel(panel);
        }
        // Comparing whole sets catches both kinds of mismatch: a listed name that does not load,
        // and a loaded one that is not listed.
        EXPECT_EQ(panels, f.panels);
        EXPECT_EQ(controls, f.controls);
    }
}

} // namespace
