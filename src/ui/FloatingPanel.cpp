// FloatPanelOver: a panel that stays above another panel's window and shares its keys.

#include "ui/FloatingPanel.h"

#include "ui/Registry.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace dazov {

using namespace uiimpl;

int FloatPanelOver(int panel, int ownerPanel)
{
    Panel *p = FindPanel(panel);
    Panel *owner = FindPanel(ownerPanel);
    if (!p || !owner || panel == ownerPanel || !p->widget || !owner->widget)
        return UIE_INVALID_PANEL;
    QWidget *w = p->widget;
    const bool shown = w->isVisible();
    // A tool window of the owner: the window system keeps it above the owner, and Qt lets the
    // owner's window shortcuts work while a tool window of it is active.
    w->setParent(owner->widget, Qt::Tool);
    p->placeOverOwner = true;
    return shown ? DisplayPanel(panel) : 0;
}

namespace uiimpl {

void PlaceOverOwner(QWidget *floating)
{
    const QWidget *owner = floating->parentWidget()->window();
    const QRect room = owner->screen()->availableGeometry();
    const QRect ownerArea = owner->geometry();
    const QRect ownerFrame = owner->frameGeometry();
    // The floating window has no frame before it first shows: the owner's is the best guess.
    const QMargins frame(ownerArea.left() - ownerFrame.left(), ownerArea.top() - ownerFrame.top(),
                         ownerFrame.right() - ownerArea.right(),
                         ownerFrame.bottom() - ownerArea.bottom());
    const QSize smallest = floating->minimumSizeHint().expandedTo(floating->minimumSize());
    floating->resize(floating->size().boundedTo(room.size().shrunkBy(frame)).expandedTo(smallest));

    QRect framed(QPoint(), floating->size().grownBy(frame));
    framed.moveTopRight(ownerArea.topRight());
    // Within the room; where it is larger still, its title bar and left edge stay on screen.
    framed.moveRight(std::min(framed.right(), room.right()));
    framed.moveBottom(std::min(framed.bottom(), room.bottom()));
    framed.moveLeft(std::max(framed.left(), room.left()));
    framed.moveTop(std::max(framed.top(), room.top()));
    floating->move(framed.topLeft());
}

} // namespace uiimpl

} // namespace dazov
