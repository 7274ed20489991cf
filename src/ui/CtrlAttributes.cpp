// SetCtrlAttribute / GetCtrlAttribute: dimming, visibility, position, colours, fonts, the
// strip-chart settings and the mark. Setting an attribute to its current value changes nothing.

#include "ui/UserInterface.h"

#include "ui/ControlMark.h"
#include "ui/Registry.h"
#include "ui/StripChartControl.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>

#include <initializer_list>

namespace dazov {

using namespace uiimpl;

namespace {

// Takes 0xRRGGBB; the mask drops whatever stands in the top byte, and the colour is opaque.
QColor ToColor(int rgb)
{
    return QColor::fromRgb(static_cast<QRgb>(rgb) & 0xFFFFFFu);
}

// rgb() carries the alpha in its top byte: opaque white is 0xFFFFFFFF and becomes 0xFFFFFF, the
// form ToColor takes.
int FromColor(const QColor &c)
{
    return static_cast<int>(c.rgb() & 0xFFFFFFu);
}

// Sets the colour for the given roles and hands the palette to the widget only if an entry
// differs, which spares needless repaints.
void SetColors(QWidget *w, std::initializer_list<QPalette::ColorRole> roles, const QColor &c)
{
    QPalette palette = w->palette();
    bool changed = false;
    for (QPalette::ColorRole role : roles) {
        // The Disabled group is left alone, so a dimmed control keeps its dimmed look.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            if (palette.color(group, role) != c) {
                palette.setColor(group, role, c);
                changed = true;
            }
        }
    }
    if (changed)
        w->setPalette(palette);
}

// A new font changes the room the text needs; controls with a fixed size keep it.
void FitIfAutoSized(const Control &c)
{
    if (c.autoSize)
        c.widget->adjustSize();
}

// Kinds whose background is painted with the Window role; the other kinds use Base and Button.
// Setting and getting ATTR_TEXT_BGCOLOR must both ask this, or they would disagree on the role.
bool HasBackgroundAsWindow(Kind kind)
{
    return kind == Kind::Label || kind == Kind::Frame || kind == Kind::Other ||
           kind == Kind::CheckBox || kind == Kind::RadioButton;
}

} // namespace

int SetCtrlAttribute(int panel, Ctrl ctrl, int attribute, int value)
{
    int error = 0;
    Control *c = FindControl(panel, ctrl, &error);
    if (!c)
        return error;
    QWidget *w = c->widget;
    switch (attribute) {
    case ATTR_DIMMED:
        // WA_ForceDisabled records that the control itself was disabled. isEnabled() would also be
        // false under a disabled parent, and the control would then seem dimmed already.
        if (w->testAttribute(Qt::WA_ForceDisabled) != (value != 0))
            w->setEnabled(value == 0);
        return 0;
    case ATTR_VISIBLE:
        // isHidden() tells whether the control itself is hidden, even while its panel is not shown
        // yet; isVisible() would be false then. The two sides are equal just when the state must
        // change.
        if (w->isHidden() == (value != 0))
            w->setVisible(value != 0);
        return 0;
    case ATTR_LEFT:
        if (w->x() != value)
            w->move(value, w->y());
        return 0;
    case ATTR_TOP:
        if (w->y() != value)
            w->move(w->x(), value);
        return 0;
    case ATTR_FRAME_COLOR:
        SetColors(w, {QPalette::Window}, ToColor(value));
        // A child widget does not paint its Window colour unless it fills its background itself.
        w->setAutoFillBackground(true);
        return 0;
    case ATTR_TEXT_BGCOLOR:
        if (HasBackgroundAsWindow(c->kind)) {
            SetColors(w, {QPalette::Window}, ToColor(value));
            w->setAutoFillBackground(true);
        } else {
            SetColors(w, {QPalette::Base, QPalette::Button}, ToColor(value));
        }
        return 0;
    case ATTR_TEXT_COLOR:
        SetColors(w, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, ToColor(value));
        return 0;
    case ATTR_TEXT_POINT_SIZE: {
        if (value <= 0)
            return UIE_BAD_VALUE;
        // Sizes count screen pixels, so that texts placed at fixed pixel positions fit
        // whatever the display's resolution.
        if (w->font().pixelSize() != value) {
            QFont font = w->font();
            font.setPixelSize(value);
            w->setFont(font);
            FitIfAutoSized(*c);
        }
        return 0;
    }
    case ATTR_NUM_TRACES:
    case ATTR_POINTS_PER_SCREEN:
    case ATTR_SCROLL_MODE: {
        // The kind must be checked before the cast below, which has no check of its own.
        if (c->kind != Kind::StripChart)
            return UIE_NOT_SUPPORTED;
        auto *chart = static_cast<StripChartControl *>(w);
        if (attribute == ATTR_NUM_TRACES)
            return chart->setNumTraces(value);
        if (attribute == ATTR_POINTS_PER_SCREEN)
            return chart->setPointsPerScreen(value);
        return chart->setScrollMode(value);
    }
    case ATTR_MARKED:
        SetControlMark(w, value != 0);
        return 0;
    default:
        return UIE_NOT_SUPPORTED;
    }
}

// The text form serves ATTR_TEXT_FONT alone; other attributes are refused before the value is
// looked at.
int SetCtrlAttribute(int panel, Ctrl ctrl, int attribute, const char *value)
{
    int error = 0;
    Control *c = FindControl(panel, ctrl, &error);
    if (!c)
        return error;
    if (attribute != ATTR_TEXT_FONT)
        return UIE_NOT_SUPPORTED;
    if (!value || !*value)
        return UIE_BAD_VALUE;
    QWidget *w = c->widget;
    const QString name = QString::fromUtf8(value);
    QFont font;
    if (name.startsWith(QLatin1String("NI"))) {
        // "NIApp", "NIDialog", ...: names for the application's default font.
        font = QApplication::font();
    } else {
        // Only the family changes here, while the default font above does not carry over a size
        // set earlier through ATTR_TEXT_POINT_SIZE.
        font = w->font();
        font.setFamily(name);
    }
    if (w->font() != font) {
        w->setFont(font);
        FitIfAutoSized(*c);
    }
    return 0;
}

// Reads back what SetCtrlAttribute sets, from the widget itself rather than a stored copy. On an
// error, *value is left untouched.
int GetCtrlAttribute(int panel, Ctrl ctrl, int attribute, int *value)
{
    int error = 0;
    const Control *c = FindControl(panel, ctrl, &error);
    if (!c)
        return error;
    if (!value)
        return UIE_BAD_VALUE;
    const QWidget *w = c->widget;
    switch (attribute) {
    case ATTR_DIMMED:
        *value = w->testAttribute(Qt::WA_ForceDisabled) ? 1 : 0;
        return 0;
    case ATTR_VISIBLE:
        *value = w->isHidden() ? 0 : 1;
        return 0;
    case ATTR_LEFT:
        *value = w->x();
        return 0;
    case ATTR_TOP:
        *value = w->y();
        return 0;
    case ATTR_FRAME_COLOR:
        *value = FromColor(w->palette().color(QPalette::Window));
        return 0;
    case ATTR_TEXT_BGCOLOR:
        *value = FromColor(
            w->palette().color(HasBackgroundAsWindow(c->kind) ? QPalette::Window : QPalette::Base));
        return 0;
    case ATTR_TEXT_COLOR:
        *value = FromColor(w->palette().color(QPalette::WindowText));
        return 0;
    // Gives -1 while the font's size is set in points rather than pixels.
    case ATTR_TEXT_POINT_SIZE:
        *value = w->font().pixelSize();
        return 0;
    case ATTR_NUM_TRACES:
    case ATTR_POINTS_PER_SCREEN:
    case ATTR_SCROLL_MODE: {
        if (c->kind != Kind::StripChart)
            return UIE_NOT_SUPPORTED;
        auto *chart = static_cast<const StripChartControl *>(w);
        *value = attribute == ATTR_NUM_TRACES          ? chart->numTraces()
                 : attribute == ATTR_POINTS_PER_SCREEN ? chart->pointsPerScreen()
                                                       : chart->scrollMode();
        return 0;
    }
    case ATTR_MARKED:
        *value = HasControlMark(w) ? 1 : 0;
        return 0;
    default:
        return UIE_NOT_SUPPORTED;
    }
}

} // namespace dazov
