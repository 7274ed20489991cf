// Values, attributes, rings and text-box lines.

#include "UiTestSupport.h"

#include "ui/NumericIndicator.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace dazov;
using namespace uitest;

namespace {

// Adds nothing to the base fixture but a suite name. Both panels are loaded anew for each test and
// stay hidden until a test calls Show, so visibility and painting can only be checked after that
// call.
class Values : public PanelsTest
{
};

struct IntCase
{
    // Names in the table are checked against the fixture file at compile time.
    FixtureControl control;
    int set;
    // What reading gives back, which differs from the value set where the control limits it.
    int expected;
};

TEST_F(Values, IntegerRoundTrips)
{
    const IntCase cases[] = {
        {"NUM", 123, 123},  {"NUM", 5000, 1000}, // clamped to the maximum
        {"NUMInd", 77, 77}, {"RING", 12, 12},    // item values are index + valueBase
        {"CHECK", 1, 1},    {"CHECK", 0, 0},       {"RADIO", 1, 1},
        {"TOGGLE", 1, 1},   {"TEXTInd", -42, -42}, {"LABEL", 9, 9},
    };
    for (const IntCase &c : cases) {
        EXPECT_EQ(SetCtrlVal(main, c.control, c.set), 0) << c.control;
        // No case expects -1, so a call that reports success without writing the value is noticed.
        int v = -1;
        EXPECT_EQ(GetCtrlVal(main, c.control, &v), 0) << c.control;
        EXPECT_EQ(v, c.expected) << c.control << " set " << c.set;
    }
}

TEST_F(Values, DoubleAndUnsignedConversions)
{
    EXPECT_EQ(SetCtrlVal(main, "DNUM"_fixture, 7.89), 0);
    double d = 0;
    EXPECT_EQ(GetCtrlVal(main, "DNUM"_fixture, &d), 0);
    EXPECT_DOUBLE_EQ(d, 7.89);
    uint16_t u = 0;
    EXPECT_EQ(GetCtrlVal(main, "DNUM"_fixture, &u), 0);
    EXPECT_EQ(u, 7); // truncated
    float f = 0;
    EXPECT_EQ(GetCtrlVal(main, "DNUM"_fixture, &f), 0);
    EXPECT_FLOAT_EQ(f, 7.89f);

    EXPECT_EQ(SetCtrlVal(main, "NUM"_fixture, 4u), 0);
    EXPECT_EQ(GetCtrlVal(main, "NUM"_fixture, &u), 0);
    EXPECT_EQ(u, 4);
    // Storing a fraction in this whole-number control rounds it, 2.6 to 3, whereas reading 7.89
    // into an integer above cuts it to 7.
    EXPECT_EQ(SetCtrlVal(main, "NUM"_fixture, 2.6), 0);
    int i = 0;
    EXPECT_EQ(GetCtrlVal(main, "NUM"_fixture, &i), 0);
    EXPECT_EQ(i, 3);
}

TEST_F(Values, NumbersInTextIndicatorsAreFormatted)
{
    char text[32];
    EXPECT_EQ(SetCtrlVal(main, "TEXTInd"_fixture, 1024), 0);
    EXPECT_EQ(GetCtrlVal(main, "TEXTInd"_fixture, text, sizeof text), 0);
    EXPECT_STREQ(text, "1024");
    // This control shows the digits the number needs; the next one has a fixed count of decimals
    // and rounds to it.
    EXPECT_EQ(SetCtrlVal(main, "TEXTInd"_fixture, 0.125), 0);
    EXPECT_EQ(GetCtrlVal(main, "TEXTInd"_fixture, text, sizeof text), 0);
    EXPECT_STREQ(text, "0.125");
    EXPECT_EQ(SetCtrlVal(main, "NUMText"_fixture, 2.0 / 3.0), 0); // decimals = 3 in the form
    EXPECT_EQ(GetCtrlVal(main, "NUMText"_fixture, text, sizeof text), 0);
    EXPECT_STREQ(text, "0.667");
    EXPECT_EQ(SetCtrlVal(main, "LABEL"_fixture, 65535u), 0);
    EXPECT_EQ(GetCtrlVal(main, "LABEL"_fixture, text, sizeof text), 0);
    EXPECT_STREQ(text, "65535");
}

TEST_F(Values, TextIsBoundedAndTerminated)
{
    EXPECT_EQ(SetCtrlVal(main, "TEXTInd"_fixture, "Timeout RS232-Line!"), 0);
    char text[8];
    // Filled with x so that a missing terminator cannot pass by luck: "Timeout" takes seven bytes
    // and the terminator the eighth.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(GetCtrlVal(main, "TEXTInd"_fixture, text, sizeof text), 0);
    EXPECT_STREQ(text, "Timeout");
    EXPECT_EQ(SetCtrlVal(main, "LABEL"_fixture, "25µm"), 0);
    // Three bytes fit besides the terminator, but µ takes the third and fourth bytes of the text,
    // so the cut must fall back to two.
    char small[4];
    EXPECT_EQ(GetCtrlVal(main, "LABEL"_fixture, small, sizeof small), 0);
    EXPECT_STREQ(small, "25"); // never half a UTF-8 character
    char full[16];
    EXPECT_EQ(GetCtrlVal(main, "LABEL"_fixture, full, sizeof full), 0);
    EXPECT_STREQ(full, "25µm");
    // A size of 0 has no room even for the terminator, so it is an error and not an empty text.
    EXPECT_EQ(GetCtrlVal(main, "LABEL"_fixture, full, 0), UIE_BAD_VALUE);
    EXPECT_EQ(SetCtrlVal(main, "LABEL"_fixture, static_cast<const char *>(nullptr)), UIE_BAD_VALUE);
}

TEST_F(Values, UnsuitableValuesAreRefused)
{
    // UIE_NOT_SUPPORTED means that the control has no such value at all; UIE_BAD_VALUE means that
    // it has one, but not this one.
    int v = 0;
    EXPECT_EQ(SetCtrlVal(main, "RING"_fixture, 99), UIE_BAD_VALUE); // no item has this value
    EXPECT_EQ(SetCtrlVal(main, "BTNCmd"_fixture, 1), UIE_NOT_SUPPORTED);
    EXPECT_EQ(GetCtrlVal(main, "GRAPH"_fixture, &v), UIE_NOT_SUPPORTED);
    EXPECT_EQ(SetCtrlVal(main, "TEXTInd"_fixture, "abc"), 0);
    // The text itself was accepted; it fails only when it is read as a number.
    EXPECT_EQ(GetCtrlVal(main, "TEXTInd"_fixture, &v), UIE_BAD_VALUE);
    EXPECT_EQ(SetCtrlVal(main, "NUM"_fixture, "abc"), UIE_BAD_VALUE);
    // The cast picks the int overload, so the null pointer itself is tested.
    EXPECT_EQ(GetCtrlVal(main, "NUM"_fixture, static_cast<int *>(nullptr)), UIE_BAD_VALUE);
}

TEST_F(Values, RingItemsCarryTheirValues)
{
    int n = 0;
    EXPECT_EQ(GetNumListItems(main, "RING"_fixture, &n), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(ClearListCtrl(main, "RING"_fixture), 0);
    EXPECT_EQ(GetNumListItems(main, "RING"_fixture, &n), 0);
    EXPECT_EQ(n, 0);
    // Index -1 appends, while an index from 0 inserts before the item there: COM2 goes in at 1 and
    // pushes COM3 to 2.
    EXPECT_EQ(InsertListItem(main, "RING"_fixture, -1, "COM1", 1), 0);
    EXPECT_EQ(InsertListItem(main, "RING"_fixture, -1, "COM3", 3), 0);
    EXPECT_EQ(InsertListItem(main, "RING"_fixture, 1, "COM2", 2), 0);
    EXPECT_EQ(GetNumListItems(main, "RING"_fixture, &n), 0);
    EXPECT_EQ(n, 3);
    auto *ring = Widget<QComboBox>("RING");
    EXPECT_EQ(ring->itemText(1), QStringLiteral("COM2"));
    // The ring is set by item value, not by index: COM3 stands at index 2 but has the value 3.
    EXPECT_EQ(SetCtrlVal(main, "RING"_fixture, 3), 0);
    EXPECT_EQ(ring->currentText(), QStringLiteral("COM3"));
    int v = 0;
    EXPECT_EQ(GetCtrlVal(main, "RING"_fixture, &v), 0);
    EXPECT_EQ(v, 3);
    char text[16];
    // Read as text, the same selection gives the item's label instead of its value.
    EXPECT_EQ(GetCtrlVal(main, "RING"_fixture, text, sizeof text), 0);
    EXPECT_STREQ(text, "COM3");
    EXPECT_EQ(GetNumListItems(main, "NUM"_fixture, &n), UIE_NOT_SUPPORTED);
}

TEST_F(Values, TextBoxLines)
{
    char line[64];
    EXPECT_EQ(ReplaceTextBoxLine(main, "TEXTBOX"_fixture, 1, "second"), 0); // adds lines
    EXPECT_EQ(ReplaceTextBoxLine(main, "TEXTBOX"_fixture, 0, "first"), 0);
    EXPECT_EQ(GetTextBoxLine(main, "TEXTBOX"_fixture, 0, line, sizeof line), 0);
    EXPECT_STREQ(line, "first");
    EXPECT_EQ(GetTextBoxLine(main, "TEXTBOX"_fixture, 1, line, sizeof line), 0);
    EXPECT_STREQ(line, "second");
    // Replacing an existing line must leave the others alone and add none, which the whole text
    // checked next shows.
    EXPECT_EQ(ReplaceTextBoxLine(main, "TEXTBOX"_fixture, 1, "2nd"), 0);
    EXPECT_EQ(Widget<QPlainTextEdit>("TEXTBOX")->toPlainText(), QStringLiteral("first\n2nd"));
    // Reading past the end is an error, unlike replacing, which adds the lines it needs.
    EXPECT_EQ(GetTextBoxLine(main, "TEXTBOX"_fixture, 5, line, sizeof line), UIE_BAD_VALUE);
    EXPECT_EQ(ReplaceTextBoxLine(main, "NUM"_fixture, 0, "x"), UIE_NOT_SUPPORTED);
}

TEST_F(Values, DimmedVisibleAndPosition)
{
    int v = -1;
    EXPECT_EQ(GetCtrlAttribute(main, "NUM"_fixture, ATTR_DIMMED, &v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(SetCtrlAttribute(main, "NUM"_fixture, ATTR_DIMMED, 1), 0);
    EXPECT_FALSE(Widget<QWidget>("NUM")->isEnabled());
    EXPECT_EQ(GetCtrlAttribute(main, "NUM"_fixture, ATTR_DIMMED, &v), 0);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(GetCtrlAttribute(main, "NUM"_fixture, ATTR_VISIBLE, &v), 0);
    EXPECT_EQ(v, 1); // visible within its (hidden) panel
    EXPECT_EQ(SetCtrlAttribute(main, "NUM"_fixture, ATTR_VISIBLE, 0), 0);
    EXPECT_EQ(GetCtrlAttribute(main, "NUM"_fixture, ATTR_VISIBLE, &v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(SetCtrlAttribute(main, "PICTURE"_fixture, ATTR_LEFT, 300), 0);
    // Left and top are set one at a time, and each must keep the other coordinate.
    EXPECT_EQ(SetCtrlAttribute(main, "PICTURE"_fixture, ATTR_TOP, 10), 0);
    EXPECT_EQ(Widget<QWidget>("PICTURE")->pos(), QPoint(300, 10));
    EXPECT_EQ(GetCtrlAttribute(main, "PICTURE"_fixture, ATTR_LEFT, &v), 0);
    EXPECT_EQ(v, 300);
    EXPECT_EQ(GetCtrlAttribute(main, "PICTURE"_fixture, ATTR_TOP, &v), 0);
    EXPECT_EQ(v, 10);
    // An unknown attribute and one that belongs to another kind of control give the same code.
    EXPECT_EQ(SetCtrlAttribute(main, "NUM"_fixture, 999, 1), UIE_NOT_SUPPORTED);
    EXPECT_EQ(SetCtrlAttribute(main, "NUM"_fixture, ATTR_NUM_TRACES, 2), UIE_NOT_SUPPORTED);
}

TEST_F(Values, LabelsShowAndHideWithTheirControls)
{
    auto *label2 = Widget<QLabel>("LabelNum2", popup);
    auto *label3 = Widget<QLabel>("LabelNum3", popup); // its control is hidden in the form
    // Qt calls a widget visible only while its parents are shown too, so the panel must be up
    // before the labels are checked.
    Show(popup);
    EXPECT_TRUE(label2->isVisible());
    EXPECT_FALSE(label3->isVisible());

    EXPECT_EQ(SetCtrlAttribute(popup, "NUM2"_fixture, ATTR_VISIBLE, 0), 0);
    EXPECT_EQ(SetCtrlAttribute(popup, "NUM3"_fixture, ATTR_VISIBLE, 1), 0);
    EXPECT_FALSE(label2->isVisible());
    EXPECT_TRUE(label3->isVisible());

    // Also while the panel is hidden.
    EXPECT_EQ(HidePanel(popup), 0);
    EXPECT_EQ(SetCtrlAttribute(popup, "NUM2"_fixture, ATTR_VISIBLE, 1), 0);
    EXPECT_EQ(SetCtrlAttribute(popup, "NUM3"_fixture, ATTR_VISIBLE, 0), 0);
    // The changes made while hidden can be seen only now; showing the panel must not bring back
    // the earlier state of the labels.
    Show(popup);
    EXPECT_TRUE(label2->isVisible());
    EXPECT_FALSE(label3->isVisible());
}

TEST_F(Values, ColoursAndFonts)
{
    EXPECT_EQ(SetCtrlAttribute(main, "DECO"_fixture, ATTR_FRAME_COLOR, VAL_BLUE_HEADER), 0);
    auto *deco = Widget<QFrame>("DECO");
    // Qt paints a plain child widget's Window colour only with this flag set, so the palette alone
    // would not prove that the colour shows.
    EXPECT_TRUE(deco->autoFillBackground());
    EXPECT_EQ(deco->palette().color(QPalette::Window), QColor(0x00, 0x80, 0xFF));

    EXPECT_EQ(SetCtrlAttribute(main, "LABEL"_fixture, ATTR_TEXT_FONT, "NIApp"), 0);
    // This font name stands for the application's own font and is not looked up as a family.
    EXPECT_EQ(Widget<QLabel>("LABEL")->font().family(), QApplication::font().family());
    EXPECT_EQ(SetCtrlAttribute(main, "LABEL"_fixture, ATTR_TEXT_BGCOLOR, VAL_BLUE_HEADER), 0);
    EXPECT_EQ(SetCtrlAttribute(main, "LABEL"_fixture, ATTR_TEXT_COLOR, VAL_WHITE), 0);
    EXPECT_EQ(SetCtrlAttribute(main, "LABEL"_fixture, ATTR_TEXT_POINT_SIZE, 18), 0);
    auto *label = Widget<QLabel>("LABEL");
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0x00, 0x80, 0xFF));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The size is taken in pixels despite the attribute's name, so it does not change with the
    // screen's resolution.
    EXPECT_EQ(label->font().pixelSize(), 18);
    int v = 0;
    EXPECT_EQ(GetCtrlAttribute(main, "LABEL"_fixture, ATTR_TEXT_COLOR, &v), 0);
    EXPECT_EQ(v, VAL_WHITE);
    EXPECT_EQ(SetCtrlAttribute(main, "LABEL"_fixture, ATTR_TEXT_POINT_SIZE, 0), UIE_BAD_VALUE);
    // The attribute exists, but not with a text value.
    EXPECT_EQ(SetCtrlAttribute(main, "LABEL"_fixture, ATTR_VISIBLE, "x"), UIE_NOT_SUPPORTED);
}

} // namespace

// One value given to the indicator, with the number it must then report and the text it must show.
struct IndicatorCase
{
    double set;
    // The number read back is the limited and rounded one, so it agrees with the text: 12.345
    // reads as 12.35.
    double shown;
    const char *text;
};

TEST_F(Values, NumericIndicatorKeepsItsRangeAndDecimals)
{
    // The form gives two decimals and the range -10..1000.
    const IndicatorCase cases[] = {
        {12.345, 12.35, "12.35"}, {7, 7, "7.00"},     {5000, 1000, "1000.00"},
        {-20, -10, "-10.00"},     {0.004, 0, "0.00"}, {-0.006, -0.01, "-0.01"},
    };
    auto *indicator = Widget<NumericIndicator>("DIND");
    ASSERT_NE(indicator, nullptr);
    // The expected texts use a point and no thousands separator, which the machine's own locale
    // might not.
    indicator->setLocale(QLocale::c());
    // Taken before any value is set; the hint must stay the same from "0.00" to "1000.00", so that
    // a changing value never shifts the layout.
    const QSize size = indicator->sizeHint();
    for (const IndicatorCase &c : cases) {
        EXPECT_EQ(SetCtrlVal(main, "DIND"_fixture, c.set), 0) << c.set;
        double shown = 0;
        EXPECT_EQ(GetCtrlVal(main, "DIND"_fixture, &shown), 0) << c.set;
        EXPECT_DOUBLE_EQ(shown, c.shown) << c.set;
        EXPECT_EQ(indicator->text(), QString::fromLatin1(c.text)) << c.set;
        EXPECT_EQ(indicator->sizeHint(), size) << "resized for " << c.set;
    }
    // No value: a dash until a number comes again.
    SetCtrlVal(main, "DIND"_fixture, std::nan(""));
    EXPECT_EQ(indicator->text(), QString(QChar(0x2014)));
    // Starts as a number, so the check below passes only if NaN was really written. NaN is not
    // equal even to itself, hence isnan.
    double none = 0;
    GetCtrlVal(main, "DIND"_fixture, &none);
    EXPECT_TRUE(std::isnan(none));
    SetCtrlVal(main, "DIND"_fixture, 7.0);
    EXPECT_EQ(indicator->text(), QStringLiteral("7.00"));
}

TEST_F(Values, NumericIndicatorPaintsTheFormsColoursAndDimsItsText)
{
    Show(main);
    auto *indicator = Widget<NumericIndicator>("DIND");
    ASSERT_NE(indicator, nullptr);
    const QColor text(200, 0, 0), background(240, 250, 200);
    EXPECT_EQ(indicator->textColor(), text);
    EXPECT_EQ(indicator->background(), background);

    SetCtrlVal(main, "DIND"_fixture, 888.88);
    // Smoothed digits have many blended pixels, so the test asks for just a few of the pure text
    // colour.
    EXPECT_GT(PixelsOf(indicator, text), 10);
    EXPECT_GT(PixelsOf(indicator, background), indicator->width() * indicator->height() / 2);

    SetCtrlAttribute(main, "DIND"_fixture, ATTR_DIMMED, 1);
    // Dimmed text must be drawn in another colour, so no pixel of the pure one may be left.
    EXPECT_EQ(PixelsOf(indicator, text), 0);
    SetCtrlAttribute(main, "DIND"_fixture, ATTR_DIMMED, 0);
    EXPECT_GT(PixelsOf(indicator, text), 10);
}

namespace {

// Counts the paint events sent to the widget it is installed on as an event filter.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the widget; true would swallow the paint.
        return false;
    }
};

} // namespace

// A loop may set an indicator thousands of times a second: every value set before the
// repaint clock ticks is painted once, as the last one.
TEST_F(Values, AnIndicatorSetManyTimesBeforeATickIsPaintedOnce)
{
    Show(main);
    auto *indicator = Widget<NumericIndicator>("DIND");
    ASSERT_NE(indicator, nullptr);
    // Showing the panel causes paints of its own. They are flushed and given 100 ms to finish
    // before the counter is installed, or they would be counted too.
    FlushPendingReplots();
    PumpUntil([] { return false; }, 100);
    PaintCounter counter;
    indicator->installEventFilter(&counter);
    for (int i = 0; i < 200; ++i)
        SetCtrlVal(main, "DIND"_fixture, 100.0 + i);
    QCoreApplication::sendPostedEvents(); // what is not waiting for the clock paints now
    EXPECT_EQ(counter.paints, 0);
    EXPECT_TRUE(PumpUntil([&] { return counter.paints > 0; }));
    // A condition that is never true makes this a plain wait, long enough for a second, unwanted
    // paint to turn up.
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(counter.paints, 1);
    // The last of the 200 values is 100 + 199 = 299. The indicator keeps its default locale here,
    // so the expected text is formatted with that one.
    EXPECT_EQ(indicator->text(), QLocale().toString(299.0, 'f', indicator->decimals()));
    indicator->removeEventFilter(&counter);
}

namespace {

// Where two pictures of a widget differ.
QRect ChangedArea(const QImage &a, const QImage &b)
{
    // Starts empty and grows to the smallest rectangle around the differing pixels; it stays empty
    // if the pictures agree.
    QRect changed;
    // Only the area common to both pictures is compared, so a change of size goes unnoticed here
    // and the caller must check it.
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
        }
    }
    return changed;
}

// A name known only at run time may come in a buffer that holds another name the next time.
TEST_F(Values, ANameInAReusedBufferFindsTheControlItNamesNow)
{
    char name[16];
    // Each name is passed at the same address, so a lookup that remembered controls by address
    // alone would return the one found before.
    const auto named = [&name](const char *text) {
        std::strcpy(name, text);
        return ControlName::Unchecked(name);
    };
    // In the second round the names have been looked up already, and the new values 11 and 21 show
    // whether each still reached its own control.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(SetCtrlVal(main, named("NUM"), 10 + round), 0);
        EXPECT_EQ(SetCtrlVal(main, named("NUMInd"), 20 + round), 0);
        // A name that is not found must not fall back on the control found just before it.
        EXPECT_EQ(SetCtrlVal(main, named("NoSuchCtrl"), 1), UIE_INVALID_CONTROL);
        int num = 0, indicator = 0;
        GetCtrlVal(main, "NUM"_fixture, &num);
        GetCtrlVal(main, "NUMInd"_fixture, &indicator);
        EXPECT_EQ(num, 10 + round);
        EXPECT_EQ(indicator, 20 + round);
    }
}

} // namespace

TEST_F(Values, MarkShowsInTheCornerAndGoesWithoutATrace)
{
    Show(main);
    Widget<QPushButton>("BTNCmd")->setFocus(); // no text cursor blinks in the pictures
    for (FixtureControl name : {"NUM"_fixture, "DNUM"_fixture, "RING"_fixture, "CHECK"_fixture}) {
        QWidget *w = ControlWidget(main, name);
        const QSize size = w->size();
        // The picture without a mark, against which both the marked and the unmarked state are
        // compared.
        const QImage plain = w->grab().toImage();
        int marked = -1;
        EXPECT_EQ(GetCtrlAttribute(main, name, ATTR_MARKED, &marked), 0);
        EXPECT_EQ(marked, 0) << name;

        EXPECT_EQ(SetCtrlAttribute(main, name, ATTR_MARKED, 1), 0);
        // Marking twice must not stack: the single reset further down has to remove the mark
        // completely.
        EXPECT_EQ(SetCtrlAttribute(main, name, ATTR_MARKED, 1), 0); // still one mark
        EXPECT_EQ(GetCtrlAttribute(main, name, ATTR_MARKED, &marked), 0);
        EXPECT_EQ(marked, 1) << name;
        const QRect changed = ChangedArea(plain, w->grab().toImage());
        EXPECT_FALSE(changed.isEmpty()) << name;
        // The changed pixels must all lie in the upper left quarter, so the mark does not spread
        // over the value.
        EXPECT_LT(changed.right(), size.width() / 2) << name;
        EXPECT_LT(changed.bottom(), size.height() / 2 + 1) << name;
        EXPECT_EQ(w->size(), size) << name;

        EXPECT_EQ(SetCtrlAttribute(main, name, ATTR_MARKED, 0), 0);
        EXPECT_EQ(GetCtrlAttribute(main, name, ATTR_MARKED, &marked), 0);
        EXPECT_EQ(marked, 0) << name;
        // The picture must match the first one pixel for pixel, so anything that changes by itself
        // in between, such as the focus, would fail this.
        EXPECT_TRUE(ChangedArea(plain, w->grab().toImage()).isEmpty()) << name;
    }
}

TEST_F(Values, AMarkedControlStillTakesTheUser)
{
    Show(main);
    SetCtrlAttribute(main, "BTNCmd"_fixture, ATTR_MARKED, 1);
    QTest::mouseClick(Widget<QPushButton>("BTNCmd"), Qt::LeftButton, {}, QPoint(2, 2)); // on it
    // The list is compared as a whole, so the click must give these two events in this order, and
    // setting the mark must not have logged any for the button.
    EXPECT_EQ(EventsOf(main, Id("BTNCmd")), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));
}
