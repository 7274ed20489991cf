// SetCtrlVal / GetCtrlVal: the value of a control, converted to and from the logic's types.
// Setting a value never raises an event (signals are blocked while it changes).

#include "ui/UserInterface.h"

#include "ui/NumericIndicator.h"
#include "ui/Registry.h"
#include "ui/TextCopy.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <climits>
#include <cmath>

namespace dazov {

using namespace uiimpl;

namespace {

// An int or unsigned fits a double exactly, so one setter can serve every numeric type. The flag
// keeps what the double loses: 5 and 5.0 are the same double, yet a text control may show them
// differently.
struct Number
{
    double value;
    bool integral; // shown without decimals in text controls
};

// An item's own user data wins; without it the value is the position plus the control's base. With
// base 1, the item at index 2 has the value 3.
int ItemValue(const Control &c, const QComboBox *combo, int index)
{
    const QVariant data = combo->itemData(index, Qt::UserRole);
    return data.isValid() ? data.toInt() : index + c.valueBase;
}

// The comparison is exact, so 2.5 matches no item instead of being rounded to one. When two items
// share a value the first is found; -1 means none.
int FindItem(const Control &c, const QComboBox *combo, double value)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (ItemValue(c, combo, i) == value)
            return i;
    }
    return -1;
}

// For 3.14159265, two decimals give "3.14". Negative decimals mean none are set, and six
// significant digits give "3.14159"; in that form 1234567 becomes "1.23457e+06".
QString FormatNumber(const Control &c, Number n)
{
    if (n.integral)
        return QString::number(static_cast<qlonglong>(n.value));
    if (c.decimals >= 0)
        return QString::number(n.value, 'f', c.decimals);
    return QString::number(n.value, 'g', 6);
}

// Drops the fraction toward zero, so -2.7 becomes -2. The limits are applied while the value is
// still a double, because casting one outside the int range is undefined; NaN would pass through
// the clamp, so it is handled first.
int ClampToInt(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<int>(
        std::clamp(std::trunc(v), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Writes 0 to the output when the text is not a number, so callers must go by the return value.
// Text such as "nan" counts as a number here.
bool ParseNumber(const QString &text, double *value)
{
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok;
}

// Blocks no signals itself: the caller must hold a QSignalBlocker on the widget. The casts rely on
// the kind matching the widget's real class.
void SetText(const Control &c, const QString &text)
{
    QWidget *w = c.widget;
    switch (c.kind) {
    case Kind::LineEdit: {
        auto *edit = static_cast<QLineEdit *>(w);
        // Setting the same text again would still move the cursor to the end and drop the
        // selection and undo history.
        if (edit->text() != text)
            edit->setText(text);
        break;
    }
    case Kind::Label: {
        auto *label = static_cast<QLabel *>(w);
        label->setText(text); // returns early when unchanged
        if (c.autoSize)
            label->adjustSize();
        break;
    }
    case Kind::PlainText: {
        auto *box = static_cast<QPlainTextEdit *>(w);
        // As with the line edit, rewriting equal text would reset the cursor and the undo history.
        if (box->toPlainText() != text)
            box->setPlainText(text);
        break;
    }
    default:
        break;
    }
}

// Common path of the numeric setters, and of the text setter for kinds that hold no free text.
// Returns 0 or an error code; the widget is unchanged on an error.
int SetNumber(int panel, const Ctrl &ctrl, Number n)
{
    int error = 0;
    Control *c = FindControl(panel, ctrl, &error);
    if (!c)
        return error;
    // Only an indicator can show that it has no value.
    if (std::isnan(n.value) && c->kind != Kind::NumericIndicator)
        return UIE_BAD_VALUE;
    QWidget *w = c->widget;
    // Lives until the function returns, so it covers each case below, including the call to
    // SetText.
    const QSignalBlocker blocker(w);
    switch (c->kind) {
    case Kind::SpinBox: {
        auto *spin = static_cast<QSpinBox *>(w);
        // Rounds halves away from zero (2.5 becomes 3, -2.5 becomes -3) and clamps before the cast
        // to int. The spin box then applies its own minimum and maximum.
        const double v = std::clamp(std::round(n.value), static_cast<double>(INT_MIN),
                                    static_cast<double>(INT_MAX));
        // setValue() re-lays out the text even when the value is the same; an indicator
        // (read-only, the user cannot be typing into it) is left alone then.
        if (!spin->isReadOnly() || spin->value() != static_cast<int>(v))
            spin->setValue(static_cast<int>(v));
        return 0;
    }
    case Kind::DoubleSpinBox: {
        auto *spin = static_cast<QDoubleSpinBox *>(w);
        // Compares as many decimals as the box shows. With two decimals the scale is 100, so 1.23
        // and 1.234 both give 123 and a read-only box is not touched.
        const double scale = std::pow(10.0, spin->decimals());
        if (!spin->isReadOnly() ||
            std::llround(spin->value() * scale) != std::llround(n.value * scale))
            spin->setValue(n.value);
        return 0;
    }
    case Kind::NumericIndicator:
        static_cast<NumericIndicator *>(w)->setValue(n.value);
        return 0;
    case Kind::Combo: {
        auto *combo = static_cast<QComboBox *>(w);
        const int index = FindItem(*c, combo, n.value);
        if (index < 0)
            return UIE_BAD_VALUE;
        combo->setCurrentIndex(index);
        return 0;
    }
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton: {
        auto *button = static_cast<QAbstractButton *>(w);
        // A button that is not checkable has no state to set; reading one is refused in the same
        // way.
        if (!button->isCheckable())
            return UIE_NOT_SUPPORTED;
        button->setChecked(n.value != 0);
        return 0;
    }
    case Kind::LineEdit:
    case Kind::Label:
    case Kind::PlainText:
        SetText(*c, FormatNumber(*c, n));
        return 0;
    default:
        return UIE_NOT_SUPPORTED;
    }
}

// The reverse of SetNumber. The output is untouched when the control is not found or its kind
// holds no number, but text that does not parse leaves 0 in it.
int GetNumber(int panel, const Ctrl &ctrl, double *out)
{
    if (!out)
        return UIE_BAD_VALUE;
    int error = 0;
    const Control *c = FindControl(panel, ctrl, &error);
    if (!c)
        return error;
    const QWidget *w = c->widget;
    switch (c->kind) {
    case Kind::SpinBox:
        *out = static_cast<const QSpinBox *>(w)->value();
        return 0;
    case Kind::DoubleSpinBox:
        *out = static_cast<const QDoubleSpinBox *>(w)->value();
        return 0;
    case Kind::NumericIndicator:
        *out = static_cast<const NumericIndicator *>(w)->value();
        return 0;
    case Kind::Combo: {
        auto *combo = static_cast<const QComboBox *>(w);
        // Without a current item there is no index to derive a value from.
        if (combo->currentIndex() < 0)
            return UIE_BAD_VALUE;
        *out = ItemValue(*c, combo, combo->currentIndex());
        return 0;
    }
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton: {
        auto *button = static_cast<const QAbstractButton *>(w);
        if (!button->isCheckable())
            return UIE_NOT_SUPPORTED;
        *out = button->isChecked() ? 1 : 0;
        return 0;
    }
    case Kind::LineEdit:
        return ParseNumber(static_cast<const QLineEdit *>(w)->text(), out) ? 0 : UIE_BAD_VALUE;
    case Kind::Label:
        return ParseNumber(static_cast<const QLabel *>(w)->text(), out) ? 0 : UIE_BAD_VALUE;
    case Kind::PlainText:
        return ParseNumber(static_cast<const QPlainTextEdit *>(w)->toPlainText(), out)
                   ? 0
                   : UIE_BAD_VALUE;
    default:
        return UIE_NOT_SUPPORTED;
    }
}

} // namespace

int SetCtrlVal(int panel, Ctrl ctrl, int value)
{
    return SetNumber(panel, ctrl, {static_cast<double>(value), true});
}

// Values above INT_MAX stay whole in text controls, which print them as 64-bit integers; a spin
// box gets them clamped to INT_MAX.
int SetCtrlVal(int panel, Ctrl ctrl, unsigned value)
{
    return SetNumber(panel, ctrl, {static_cast<double>(value), true});
}

int SetCtrlVal(int panel, Ctrl ctrl, double value)
{
    return SetNumber(panel, ctrl, {value, false});
}

// Text and label kinds take the string as it is, a combo selects the item with that text, and the
// rest parse it as a number.
int SetCtrlVal(int panel, Ctrl ctrl, const char *text)
{
    int error = 0;
    Control *c = FindControl(panel, ctrl, &error);
    if (!c)
        return error;
    if (!text)
        return UIE_BAD_VALUE;
    const QString s = QString::fromUtf8(text);
    QWidget *w = c->widget;
    switch (c->kind) {
    case Kind::LineEdit:
    case Kind::Label:
    case Kind::PlainText: {
        const QSignalBlocker blocker(w);
        SetText(*c, s);
        return 0;
    }
    case Kind::Combo: {
        auto *combo = static_cast<QComboBox *>(w);
        // The default match is exact and case-sensitive, so "on" does not select "On". A failed
        // search keeps the current selection.
        const int index = combo->findText(s);
        if (index < 0)
            return UIE_BAD_VALUE;
        const QSignalBlocker blocker(w);
        combo->setCurrentIndex(index);
        return 0;
    }
    default: {
        double v = 0;
        if (!ParseNumber(s, &v))
            return UIE_BAD_VALUE;
        return SetNumber(panel, ctrl, {v, false});
    }
    }
}

// Truncates where the spin box setter rounds: 2.9 in a double box is read as 2. The caller's
// variable changes only on success.
int GetCtrlVal(int panel, Ctrl ctrl, int *value)
{
    double v = 0;
    if (!value)
        return UIE_BAD_VALUE;
    const int result = GetNumber(panel, ctrl, &v);
    if (result == 0)
        *value = ClampToInt(v);
    return result;
}

// Saturates instead of wrapping: -5 is read as 0 and 70000 as 65535.
int GetCtrlVal(int panel, Ctrl ctrl, uint16_t *value)
{
    double v = 0;
    if (!value)
        return UIE_BAD_VALUE;
    const int result = GetNumber(panel, ctrl, &v);
    if (result == 0)
        *value = static_cast<uint16_t>(std::clamp(ClampToInt(v), 0, 65535));
    return result;
}

int GetCtrlVal(int panel, Ctrl ctrl, double *value)
{
    return GetNumber(panel, ctrl, value);
}

int GetCtrlVal(int panel, Ctrl ctrl, float *value)
{
    double v = 0;
    if (!value)
        return UIE_BAD_VALUE;
    const int result = GetNumber(panel, ctrl, &v);
    if (result == 0)
        *value = static_cast<float>(v);
    return result;
}

// Reads what the control displays, not its numeric value. A kind without text here, such as the
// numeric indicator, is not supported even though its number can be read.
int GetCtrlVal(int panel, Ctrl ctrl, char *text, int size)
{
    int error = 0;
    const Control *c = FindControl(panel, ctrl, &error);
    if (!c)
        return error;
    if (!text || size <= 0)
        return UIE_BAD_VALUE;
    const QWidget *w = c->widget;
    QString s;
    switch (c->kind) {
    case Kind::LineEdit:
        s = static_cast<const QLineEdit *>(w)->text();
        break;
    case Kind::Label:
        s = static_cast<const QLabel *>(w)->text();
        break;
    case Kind::PlainText:
        s = static_cast<const QPlainTextEdit *>(w)->toPlainText();
        break;
    case Kind::Combo:
        s = static_cast<const QComboBox *>(w)->currentText();
        break;
    case Kind::SpinBox:
    case Kind::DoubleSpinBox:
        // Includes the prefix and suffix of the box, so a unit shown there is part of the result.
        s = static_cast<const QAbstractSpinBox *>(w)->text();
        break;
    case Kind::PushButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
        // This is the caption; whether the button is checked comes from the numeric overloads.
        s = static_cast<const QAbstractButton *>(w)->text();
        break;
    default:
        return UIE_NOT_SUPPORTED;
    }
    return CopyBounded(s, text, size);
}

} // namespace dazov
