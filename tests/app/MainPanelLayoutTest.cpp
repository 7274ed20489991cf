// The main panel on a small screen: 1366 x 768 less a title bar and a task bar must hold it,
// and at its smallest size no control covers another or is squeezed below its own minimum.

#include "ProgramFixture.h"

#include "app/Startup.h"
#include "params/Panels.h"
#include "ui/QtPanels.h"

#include <QLayout>
#include <QTest>
#include <QWidget>

using namespace dazov;

namespace {

// 1366 x 768 less a 32-pixel title bar, a 48-pixel task bar and 8-pixel window borders.
const QSize SmallScreenRoom(1366 - 2 * 8, 768 - 32 - 48 - 8);

bool InLayout(const QLayout *layout, const QWidget *widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget || (item->layout() && InLayout(item->layout(), widget)))
            return true;
    }
    return false;
}

// The named controls the layouts place (the branding's texts and logo are placed by hand).
QList<QWidget *> LaidOutControls(QWidget *panel)
{
    QList<QWidget *> controls;
    for (QWidget *w : panel->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith("qt_") || !w->isVisible())
            continue;
        const QWidget *parent = w->parentWidget();
        if (parent && parent->layout() && InLayout(parent->layout(), w))
            controls.append(w);
    }
    return controls;
}

QRect RectIn(QWidget *panel, QWidget *w)
{
    return QRect(w->mapTo(panel, QPoint(0, 0)), w->size());
}

} // namespace

using MainPanelLayoutTest = ProgramTest;

TEST_F(MainPanelLayoutTest, FitsASmallScreenAndNothingOverlapsAtItsSmallestSize)
{
    StartProgramOnPorts({"/dev/vantrel-no-such-port"});
    QWidget *panel = PanelWidget(pHandle);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    const QSize smallest = panel->minimumSizeHint();
    EXPECT_LE(smallest.width(), SmallScreenRoom.width());
    EXPECT_LE(smallest.height(), SmallScreenRoom.height());
    EXPECT_LE(panel->width(), SmallScreenRoom.width());
    EXPECT_LE(panel->height(), SmallScreenRoom.height());

    panel->resize(smallest);
    QTest::qWait(20);
    ASSERT_EQ(panel->size(), smallest);
    const QList<QWidget *> controls = LaidOutControls(panel);
    ASSERT_GT(controls.size(), 40);
    for (QWidget *a : controls) {
        EXPECT_GE(a->width(), a->minimumSizeHint().width()) << a->objectName().toStdString();
        EXPECT_GE(a->height(), a->minimumSizeHint().height()) << a->objectName().toStdString();
        for (QWidget *b : controls) {
            if (a < b && !a->isAncestorOf(b) && !b->isAncestorOf(a)) {
                EXPECT_FALSE(RectIn(panel, a).intersects(RectIn(panel, b)))
                    << a->objectName().toStdString() << " and " << b->objectName().toStdString();
            }
        }
    }
}
