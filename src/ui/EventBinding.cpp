#include "ui/EventBinding.h"

#include "ui/OpeningRing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeySequence>
#include <QShortcut>
#include <QSpinBox>

namespace dazov::uiimpl {

namespace {

ValueChangeObserver &Observer()
{
    static ValueChangeObserver observer = nullptr;
    return observer;
}

void ValueChangedThenCommit(int panel, int id)
{
    DispatchCtrlEvent(panel, id, EVENT_VAL_CHANGED);
    DispatchCtrlEvent(panel, id, EVENT_COMMIT); // no-op when the first callback discarded it
    if (Observer() && FindPanel(panel))
        Observer()(panel, id);
}

// A button's dynamic property `extraShortcut` (e.g. "Esc") is a second key for it, besides
// its mnemonic: it presses the button like a click (left click, then commit). It works while
// the button's window is active and the button is visible and not dimmed.
void AddExtraShortcut(QAbstractButton *button)
{
    const QString keys = button->property("extraShortcut").toString();
    if (keys.isEmpty())
        return;
    auto *shortcut = new QShortcut(QKeySequence(keys), button);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isEnabled())
            button->animateClick();
    });
}

// A ring takes the mouse wheel only while it has the keyboard focus: a wheel turned to
// scroll past it must not choose another item. Nor does the wheel give it the focus.
class RingWheelGuard : public QObject
{
public:
    explicit RingWheelGuard(QComboBox *ring)
        : QObject(ring)
    {
        ring->setFocusPolicy(Qt::StrongFocus);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel && watched == parent() &&
            !static_cast<QWidget *>(watched)->hasFocus()) {
            event->ignore(); // left to the widgets below
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// A number typed into a numeric of the panel but not yet entered counts, as when the user
// leaves the field, before the panel's callback hears of the close.
void CommitTypedNumber(QWidget *panel)
{
    for (QWidget *w = QApplication::focusWidget(); w && panel->isAncestorOf(w);
         w = w->parentWidget()) {
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) {
            spin->interpretText();
            return;
        }
    }
}

class CloseFilter : public QObject
{
public:
    CloseFilter(int panel, QObject *parent)
        : QObject(parent)
        , mPanel(panel)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && watched == parent()) {
            event->ignore(); // the window stays; the callback decides
            CommitTypedNumber(static_cast<QWidget *>(watched));
            DispatchPanelEvent(mPanel, EVENT_CLOSE);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int mPanel;
};

} // namespace

void BindControlEvents(int panel, int id, const Control &control)
{
    QWidget *w = control.widget;
    if (!w)
        return;
    // Editable numerics report a value when the user finishes (Enter, focus out, arrow step).
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w); spin && !spin->isReadOnly())
        spin->setKeyboardTracking(false);
    if (control.kind == Kind::PushButton)
        AddExtraShortcut(static_cast<QAbstractButton *>(w));
    if (control.kind == Kind::Combo)
        w->installEventFilter(new RingWheelGuard(static_cast<QComboBox *>(w)));
    // Value changes are also told to the observer, so every control that holds a value is
    // connected; a command button only when it has a callback.
    switch (control.kind) {
    case Kind::PushButton: {
        auto *button = static_cast<QAbstractButton *>(w);
        if (!control.callback && !button->isCheckable())
            break;
        QObject::connect(button, &QAbstractButton::pressed, button,
                         [panel, id] { DispatchCtrlEvent(panel, id, EVENT_LEFT_CLICK); });
        QObject::connect(button, &QAbstractButton::clicked, button, [panel, id, button] {
            if (button->isCheckable())
                ValueChangedThenCommit(panel, id);
            else
                DispatchCtrlEvent(panel, id, EVENT_COMMIT);
        });
        break;
    }
    case Kind::CheckBox:
    case Kind::RadioButton: {
        auto *button = static_cast<QAbstractButton *>(w);
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [panel, id] { ValueChangedThenCommit(panel, id); });
        break;
    }
    case Kind::SpinBox: {
        auto *spin = static_cast<QSpinBox *>(w);
        if (spin->isReadOnly())
            break;
        QObject::connect(spin, &QSpinBox::valueChanged, spin,
                         [panel, id] { ValueChangedThenCommit(panel, id); });
        break;
    }
    case Kind::DoubleSpinBox: {
        auto *spin = static_cast<QDoubleSpinBox *>(w);
        if (spin->isReadOnly())
            break;
        QObject::connect(spin, &QDoubleSpinBox::valueChanged, spin,
                         [panel, id] { ValueChangedThenCommit(panel, id); });
        break;
    }
    case Kind::Combo: {
        auto *combo = static_cast<QComboBox *>(w);
        QObject::connect(combo, &QComboBox::activated, combo,
                         [panel, id] { ValueChangedThenCommit(panel, id); });
        if (auto *ring = dynamic_cast<OpeningRing *>(combo); ring && control.callback)
            ring->setOpeningHandler(
                [panel, id] { DispatchCtrlEvent(panel, id, EVENT_LIST_OPENING); });
        break;
    }
    default:
        break;
    }
}

void InstallCloseFilter(int panel, QWidget *top)
{
    top->installEventFilter(new CloseFilter(panel, top));
}

} // namespace dazov::uiimpl

namespace dazov {

void SetValueChangeObserver(ValueChangeObserver observer)
{
    uiimpl::Observer() = observer;
}

} // namespace dazov
