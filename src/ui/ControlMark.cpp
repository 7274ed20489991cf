#include "ui/ControlMark.h"

#include <QPainter>
#include <QPolygon>
#include <QWidget>

namespace dazov::uiimpl {

namespace {

constexpr int MARK_SIZE = 9;

// A child of the control, so it shows, hides and moves with it; it takes no mouse events.
class CornerMark : public QWidget
{
public:
    explicit CornerMark(QWidget *control)
        : QWidget(control)
    {
        // Named as Qt names its own parts, so that nothing takes it for a control of the panel.
        setObjectName(QStringLiteral("qt_controlMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, MARK_SIZE, MARK_SIZE);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QColor(0x8A, 0x4B, 0x00));
        painter.setBrush(QColor(0xF2, 0x9B, 0x0C));
        painter.drawPolygon(
            QPolygon({QPoint(0, 0), QPoint(MARK_SIZE - 1, 0), QPoint(0, MARK_SIZE - 1)}));
    }
};

CornerMark *MarkOf(const QWidget *control)
{
    return control->findChild<CornerMark *>(QStringLiteral("qt_controlMark"),
                                            Qt::FindDirectChildrenOnly);
}

} // namespace

void SetControlMark(QWidget *control, bool marked)
{
    CornerMark *mark = MarkOf(control);
    if (marked && !mark) {
        mark = new CornerMark(control);
        mark->raise();
        mark->show();
    } else if (!marked && mark) {
        delete mark;
    }
}

bool HasControlMark(const QWidget *control)
{
    return MarkOf(control) != nullptr;
}

} // namespace dazov::uiimpl
