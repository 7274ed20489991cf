/*
 * Makes a caption label follow the visibility of its buddy control. TieLabelsToTheirControls sets
 * the starting state, then gives the control a LabelFollower, which acts on later show and hide
 * events.
 */
#include "ui/LabelBuddies.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace dazov::uiimpl {

namespace {

class LabelFollower : public QObject
{
public:
    // The control owns the follower, so both go together; the guarded pointer covers a label
    // deleted earlier.
    LabelFollower(QLabel *label, QWidget *control)
        : QObject(control)
        , mLabel(label)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Sent when the control itself is shown or hidden, not when its window is.
        if (mLabel && watched == parent()) {
            if (event->type() == QEvent::ShowToParent)
                mLabel->show();
            else if (event->type() == QEvent::HideToParent)
                mLabel->hide();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QLabel> mLabel;
};

} // namespace

void TieLabelsToTheirControls(QWidget *top)
{
    const auto labels = top->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        QWidget *control = label->buddy();
        if (!control)
            continue;
        // Asked relative to the parent: before the window is shown, isVisible() would be false for
        // every control.
        if (!control->isVisibleTo(control->parentWidget()))
            label->hide();
        control->installEventFilter(new LabelFollower(label, control));
    }
}

} // namespace dazov::uiimpl
