#pragma once

// Base of the graph and strip-chart controls: a QCustomPlot whose repaints are coalesced.
// Every change calls requestReplot(); the replot follows at the next tick of the repaint
// clock, with every other control changed meanwhile, so a loop may feed thousands of frames
// a second. A replot only schedules a paint, which draws the plot's layers straight into the
// window. The plot's frame (background, grid, axes and legend) is kept as a picture while
// nothing it depends on changes, so that a paint draws only the data over it. Its context menu
// copies the picture (also Ctrl+C once the plot has the focus), saves it as PNG, and saves its data
// as CSV.

#include "ui/RepaintClock.h"

#include <qcustomplot.h>

#include <functional>
#include <vector>

namespace dazov {

class PlotWidget : public QCustomPlot, public DeferredPaint
{
    Q_OBJECT
public:
    explicit PlotWidget(QWidget *parent = nullptr);
    ~PlotWidget() override;

    // axis: VAL_XAXIS or VAL_LEFT_YAXIS; mode: VAL_MANUAL (range min..max, min < max) or
    // VAL_AUTOSCALE. 0, or a negative UIE_ code (the previous range is kept).
    int setAxisScaling(int axis, int mode, double min, double max);

    // Marks the widget changed; a replot follows within a tick of the repaint clock.
    void requestReplot();
    // Replots now if a change is pending (always when force is set): prepares the plot and
    // has it painted at the next event pump, or at once when forced.
    void flushReplot(bool force = false);
    bool replotPending() const { return mDirty; }
    // Replots done since creation (for tests and benchmarks).
    int replotCount() const { return mReplots; }

    // The plot as shown, at the widget's size in device pixels.
    QImage picture();
    void copyPicture();
    bool savePicture(const QString &path);
    // What the plot shows as comma-separated values, a header line first; empty when it
    // shows nothing.
    virtual QString csvData() const { return {}; }
    bool saveData(const QString &path) const;
    // The menu of the right mouse button: Copy picture, Save picture as PNG, Save data as CSV.
    QMenu *exportMenu();

protected:
    void paintEvent(QPaintEvent *event) override;
    void updateLayout() override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Called before each replot; the default applies autoscaling over the plottables.
    virtual void prepareReplot();
    void flushPaint() override { flushReplot(); }
    bool autoScaleX() const { return mAutoX; }
    bool autoScaleY() const { return mAutoY; }

private:
    // What the kept frame was drawn from; a different key draws it again.
    struct FrameKey
    {
        QSize size;
        qreal pixelRatio = 0.0;
        std::vector<QCPRange> ranges;
        std::vector<const QCPAxisTicker *> tickers;
        std::vector<QString> labels; // the axes', then the legend's
        std::vector<QPen> pens;      // base, tick, grid and zero-line pens, then the legend's
        std::vector<QColor> textColors;
        std::vector<bool> shown; // axes, tick labels and grids, then the legend
        QColor background;

        bool operator==(const FrameKey &) const = default;
    };
    // Whether the kept frame shows the plot as it is now; leaves the key looked up in
    // mLookedUpKey.
    bool frameHolds() const;
    // The one rectangle of axes a control has. QCustomPlot's own lookup walks the whole
    // layout.
    QCPAxisRect *axes() const { return xAxis->axisRect(); }
    // Where the data are drawn: the axes' rectangle.
    QRect dataArea() const;
    void drawFrame();
    void showLayers(bool frame, bool data);

    // Asks for a file of that extension and saves there; a failure is said in a message box.
    void saveAs(const char *extension, const std::function<bool(const QString &)> &save);

    QPixmap mFrame;
    FrameKey mFrameKey;
    mutable FrameKey mLookedUpKey;
    bool mDirty = false;
    // Set while the data are drawn over a kept frame: its layout still holds.
    bool mLaidOutWithFrame = false;
    bool mAutoX = false;
    bool mAutoY = false;
    int mReplots = 0;
};

} // namespace dazov
