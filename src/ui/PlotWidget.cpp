#include "ui/PlotWidget.h"

#include "ui/CachingTicker.h"
#include "ui/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace dazov {

PlotWidget::PlotWidget(QWidget *parent)
    : QCustomPlot(parent)
{
    setAntialiasedElements(QCP::aeNone);
    setNotAntialiasedElements(QCP::aeAll);
    setNoAntialiasingOnDrag(true);
    // No control shows a legend, yet every replot would lay out the text of its items.
    setAutoAddPlottableToLegend(false);
    for (QCPAxis *axis : {xAxis, yAxis})
        axis->setTicker(QSharedPointer<CachingTicker>::create());
}

PlotWidget::~PlotWidget() = default;

int PlotWidget::setAxisScaling(int axis, int mode, double min, double max)
{
    QCPAxis *target = nullptr;
    bool *autoFlag = nullptr;
    if (axis == VAL_XAXIS) {
        target = xAxis;
        autoFlag = &mAutoX;
    } else if (axis == VAL_LEFT_YAXIS) {
        target = yAxis;
        autoFlag = &mAutoY;
    } else {
        return UIE_BAD_VALUE;
    }
    if (mode == VAL_AUTOSCALE) {
        if (!*autoFlag) {
            *autoFlag = true;
            requestReplot();
        }
        return 0;
    }
    if (mode != VAL_MANUAL)
        return UIE_BAD_VALUE;
    if (!std::isfinite(min) || !std::isfinite(max) || !(min < max))
        return UIE_BAD_VALUE;
    *autoFlag = false;
    const QCPRange current = target->range();
    if (current.lower != min || current.upper != max) {
        target->setRange(min, max);
        requestReplot();
    }
    return 0;
}

void PlotWidget::requestReplot()
{
    mDirty = true;
    paintLater();
}

void PlotWidget::flushReplot(bool force)
{
    if (!mDirty && !force)
        return;
    mDirty = false;
    prepareReplot();
    ++mReplots;
    // A forced replot is the "draw now" of a caller that may not pump events for a while.
    if (force)
        repaint();
    else
        update();
}

void PlotWidget::paintEvent(QPaintEvent *)
{
    // Drawn straight into the window: QCustomPlot's own replot would draw into a
    // transparent buffer first and then blend all of it onto the window.
    QCPPainter painter(this);
    if (!painter.isActive())
        return;
    if (mBackgroundBrush.style() != Qt::NoBrush)
        painter.fillRect(mViewport, mBackgroundBrush);
    draw(&painter); // lays the plot out first
}

void PlotWidget::prepareReplot()
{
    if (mAutoX)
        xAxis->rescale(true);
    if (mAutoY)
        yAxis->rescale(true);
}

} // namespace dazov
