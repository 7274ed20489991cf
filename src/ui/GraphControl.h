#pragma once

// The graph control: curves (PlotXY), filled rectangles (PlotRectangle) and vertical
// cursors on a QCustomPlot. Plot handles start at 1. Removed curves and rectangles are kept
// hidden for reuse, so a graph redrawn every frame allocates nothing in the steady state.
// Plots paint in the order they were drawn: a later one covers an earlier one.

#include "ui/PlotWidget.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QVector>

#include <cstdint>
#include <vector>

namespace dazov {

class GraphControl : public PlotWidget
{
    Q_OBJECT
public:
    // Both axes autoscale until SetAxisScalingMode (or the form) fixes a range.
    explicit GraphControl(QWidget *parent = nullptr);

    // A thick (2 px) solid curve through the points, in the given order. Handle > 0, or a
    // negative UIE_ code.
    int plotXY(const double *x, const double *y, int count, QColor color);
    int plotXY(const double *x, const uint16_t *y, int count, QColor color);
    int plotRectangle(double x1, double y1, double x2, double y2, QColor frame, QColor fill);
    // handle -1 removes every curve and rectangle; cursors stay. refresh: VAL_IMMEDIATE_DRAW
    // replots now, VAL_DELAYED_DRAW leaves it to the coalesced replot.
    int deletePlot(int handle, int refresh);

    // Cursors 1..n. Created once, from the form's `cursors` property.
    void setCursorCount(int count);
    int cursorCount() const { return static_cast<int>(mCursors.size()); }
    int setCursor(int cursor, double x, double y);
    int cursor(int cursor, double *x, double *y) const;

    // The curves, when they share their x positions, as one row per position: columns named
    // by the dynamic property `dataColumns` ("x,first curve,second curve"), else "x,curve
    // 1,..."; curves that do not share them, one row per point. Then the rectangles and the
    // cursors. A point with no value is an empty cell.
    QString csvData() const override;

    // For tests.
    int plotCount() const { return static_cast<int>(mActive.size()); }
    int curveCount() const;
    int rectangleCount() const;
    // Each active rectangle from (x1, y1) to (x2, y2) as PlotRectangle got them, in plot
    // coordinates: not normalized, so left() is x1 and right() is x2.
    QList<QRectF> rectangles() const;
    // Points of the curve with this handle (empty when there is none).
    QVector<QPointF> curvePoints(int handle) const;
    QColor plotColor(int handle) const;

protected:
    // Autoscaling takes in the curves, the rectangles and the cursors.
    void prepareReplot() override;

private:
    struct Plot
    {
        int handle;
        QCPCurve *curve;
        QCPItemRect *rect;
    };
    struct Cursor
    {
        QCPItemStraightLine *line;
        QCPItemTracer *marker;
        double x;
        double y;
    };

    template <class Y> int plotCurve(const double *x, const Y *y, int count, QColor color);
    int nextHandle();
    void release(const Plot &plot);
    const Plot *find(int handle) const;

    std::vector<Plot> mActive;
    std::vector<QCPCurve *> mFreeCurves;
    std::vector<QCPItemRect *> mFreeRects;
    std::vector<Cursor> mCursors;
    int mNextHandle = 1;
};

} // namespace dazov
