// Showing, hiding and discarding panels; the Qt-side accessors of QtPanels.h.

#include "ui/QtPanels.h"

#include "ui/FloatingPanel.h"
#include "ui/Registry.h"
#include "ui/RepaintClock.h"

#include <QGuiApplication>
#include <QWidget>

namespace dazov {

using namespace uiimpl;

int DisplayPanel(int panel)
{
    Panel *p = FindPanel(panel);
    if (!p)
        return UIE_INVALID_PANEL;
    QWidget *w = p->widget;
    if (p->placeOverOwner) {
        PlaceOverOwner(w);
        p->placeOverOwner = false;
    }
    w->show();
    // (The offscreen test platform cannot raise windows and says so on every call.)
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        w->raise();
    if (w->isWindow())
        w->activateWindow();
    return 0;
}

int HidePanel(int panel)
{
    Panel *p = FindPanel(panel);
    if (!p)
        return UIE_INVALID_PANEL;
    p->widget->hide();
    return 0;
}

int DiscardPanel(int panel)
{
    if (!FindPanel(panel))
        return UIE_INVALID_PANEL;
    std::unique_ptr<Panel> p = TakePanel(panel);
    QWidget *w = p->widget;
    p.reset();
    if (!w)
        return 0;
    w->hide();
    // Inside a callback the widget may be the sender of the running signal: delete it
    // once control is back in the event loop.
    if (DispatchDepth() > 0)
        w->deleteLater();
    else
        delete w;
    return 0;
}

QWidget *PanelWidget(int panel)
{
    Panel *p = FindPanel(panel);
    return p ? p->widget.data() : nullptr;
}

QWidget *ControlWidget(int panel, Ctrl ctrl)
{
    int error = 0;
    Control *c = FindControl(panel, ctrl, &error);
    return c ? c->widget.data() : nullptr;
}

void FlushPendingReplots()
{
    DeferredPaint::flushAll();
}

void FlushDueReplots()
{
    DeferredPaint::flushIfDue();
}

} // namespace dazov
