/*
 * Shows a panel and waits for its window, turns a control's name into its number, and counts the
 * pixels of one colour in a widget.
 */
#include "UiTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

namespace uitest {

void PanelsTest::Show(int panel)
{
    ASSERT_EQ(dazov::DisplayPanel(panel), 0);
    QWidget *w = dazov::PanelWidget(panel);
    ASSERT_TRUE(w);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
}

int PanelsTest::Id(FixtureControl name, int panel) const
{
    panel = panel ? panel : main;
    // The id a callback receives is the id that Ctrl(int) accepts: find it by widget.
    QWidget *w = dazov::ControlWidget(panel, name);
    for (int id = 1; id < 1000; ++id) {
        if (dazov::ControlWidget(panel, id) == w)
            return id;
    }
    return -1;
}

int PixelsOf(QWidget *widget, QColor colour)
{
    // Only exact matches count, so the blended pixels at the edges of smoothed text are left out.
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    }
    return count;
}

} // namespace uitest
