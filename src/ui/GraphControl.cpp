/*
 * Draws curves, rectangles and numbered cursors on a QCustomPlot-based widget and exports them as
 * CSV text. Each plot call takes a retired curve or rectangle if there is one, or creates it, then
 * records it in the active list under a new handle. Deleting hides the object and returns it to
 * its free list, so repeated plotting does not keep allocating. Changes only request a replot; the
 * axis ranges are worked out from the active plots and cursors in prepareReplot. Cursors live in a
 * list of their own and survive the deletion of plots.
 */
#include "ui/GraphControl.h"

#include "ui/UserInterface.h"

#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace dazov {

namespace {

const QString CursorLayer = QStringLiteral("cursors");

// The six colours repeat, so the seventh cursor (index 6) looks like the first.
QColor CursorColor(int index)
{
    static const QColor colors[] = {QColor(200, 0, 200), QColor(0, 90, 255), QColor(255, 140, 0),
                                    QColor(0, 160, 160), QColor(120, 60, 0), QColor(90, 90, 90)};
    return colors[index % (sizeof colors / sizeof colors[0])];
}

// Setting a pen or brush allocates; skip it when nothing changes.
template <class T> void SetPenIfChanged(T *item, const QColor &color, qreal width)
{
    const QPen &pen = item->pen();
    if (pen.color() != color || pen.widthF() != width || pen.style() != Qt::SolidLine)
        item->setPen(QPen(color, width, Qt::SolidLine));
}

template <class T> void SetBrushIfChanged(T *item, const QColor &color)
{
    const QBrush &brush = item->brush();
    // The style must be compared too: a new rectangle has no brush, and a matching colour alone
    // would leave it unfilled.
    if (brush.color() != color || brush.style() != Qt::SolidPattern)
        item->setBrush(QBrush(color));
}

// A layer paints its members in the order they joined it. A reused plot must paint over
// every plot drawn before it, as a new one does: joining its layer again puts it last.
void PaintOnTop(QCPLayerable *plot)
{
    plot->setLayer(plot->layer());
}

// NaN and infinity become an empty cell, which keeps the later columns in place.
QString Cell(double value)
{
    return std::isfinite(value) ? QString::number(value, 'g', 10) : QString();
}

} // namespace

GraphControl::GraphControl(QWidget *parent)
    : PlotWidget(parent)
{
    // Cursors get a layer above the plots, so a curve drawn later cannot cover them.
    addLayer(CursorLayer, layer(QStringLiteral("main")), QCustomPlot::limAbove);
    setAxisScaling(VAL_XAXIS, VAL_AUTOSCALE, 0, 0);
    setAxisScaling(VAL_LEFT_YAXIS, VAL_AUTOSCALE, 0, 0);
}

// Fits each autoscaled axis to the finite coordinates of everything active. An axis with a fixed
// range is left as it is.
void GraphControl::prepareReplot()
{
    if (!autoScaleX() && !autoScaleY())
        return;
    QCPRange x, y;
    bool haveX = false, haveY = false;
    // The first value starts the range instead of widening it. A default range is 0 to 0, so
    // expanding that would force zero into view for data between 100 and 200.
    auto take = [](QCPRange &range, bool &have, double v) {
        if (!std::isfinite(v))
            return;
        if (!have) {
            range = QCPRange(v, v);
            have = true;
        } else {
            range.expand(v);
        }
    };
    auto takeRange = [&take](QCPRange &range, bool &have, const QCPRange &r) {
        take(range, have, r.lower);
        take(range, have, r.upper);
    };
    for (const Plot &p : mActive) {
        if (p.curve) {
            bool found = false;
            // An empty curve reports no range; its returned value must then not be used.
            const QCPRange keys = p.curve->getKeyRange(found);
            if (found)
                takeRange(x, haveX, keys);
            const QCPRange values = p.curve->getValueRange(found);
            if (found)
                takeRange(y, haveY, values);
        } else {
            // The corners may be in any order, since each one just widens the range.
            for (const QCPItemPosition *pos : {p.rect->topLeft, p.rect->bottomRight}) {
                take(x, haveX, pos->coords().x());
                take(y, haveY, pos->coords().y());
            }
        }
    }
    // Cursors count as data, so one still at its initial (0, 0) keeps the origin in view.
    for (const Cursor &c : mCursors) {
        take(x, haveX, c.x);
        take(y, haveY, c.y);
    }
    auto apply = [](QCPAxis *axis, QCPRange range) {
        // A single point or a flat line has no extent and would give an unusable axis: 5 to 5
        // becomes 4.5 to 5.5.
        if (range.size() == 0)
            range = QCPRange(range.lower - 0.5, range.upper + 0.5);
        axis->setRange(range);
    };
    // With nothing to show, the axis keeps its previous range.
    if (autoScaleX() && haveX)
        apply(xAxis, x);
    if (autoScaleY() && haveY)
        apply(yAxis, y);
}

// After INT32_MAX the count restarts at 1, which avoids overflow and stays clear of -1, the "all
// plots" value of deletePlot. Handles still in use by long-lived plots are skipped.
int GraphControl::nextHandle()
{
    for (;;) {
        const int handle = mNextHandle;
        mNextHandle = mNextHandle == INT32_MAX ? 1 : mNextHandle + 1;
        if (!find(handle))
            return handle;
    }
}

// The pointer refers to an element of the active list and is valid only until a plot is added or
// deleted.
const GraphControl::Plot *GraphControl::find(int handle) const
{
    for (const Plot &p : mActive) {
        if (p.handle == handle)
            return &p;
    }
    return nullptr;
}

// Copies the points, so the caller's arrays may go away after the call. A count of 0 is accepted
// and still yields a handle, for an empty curve; both arrays must be non-null even then.
template <class Y> int GraphControl::plotCurve(const double *x, const Y *y, int count, QColor color)
{
    if (!x || !y || count < 0)
        return UIE_BAD_VALUE;
    QCPCurve *curve;
    if (mFreeCurves.empty()) {
        curve = new QCPCurve(xAxis, yAxis);
        curve->setAntialiased(false);
    } else {
        curve = mFreeCurves.back();
        mFreeCurves.pop_back();
        PaintOnTop(curve);
    }
    SetPenIfChanged(curve, color, 2);
    auto data = curve->data();
    data->clear(); // keeps the capacity
    // The index is the curve parameter, which QCPCurve sorts by. Points are thus joined in the
    // order given, even where x runs backwards or repeats.
    for (int i = 0; i < count; ++i)
        data->add(QCPCurveData(i, x[i], static_cast<double>(y[i])));
    // A reused curve was hidden when it was released.
    curve->setVisible(true);
    const int handle = nextHandle();
    mActive.push_back({handle, curve, nullptr});
    requestReplot();
    return handle;
}

int GraphControl::plotXY(const double *x, const double *y, int count, QColor color)
{
    return plotCurve(x, y, count, color);
}

int GraphControl::plotXY(const double *x, const uint16_t *y, int count, QColor color)
{
    return plotCurve(x, y, count, color);
}

// Takes any coordinates, with no order required between the corners. The fill is painted with the
// given colour, the frame with a line of width 1.
int GraphControl::plotRectangle(double x1, double y1, double x2, double y2, QColor frame,
                                QColor fill)
{
    QCPItemRect *rect;
    if (mFreeRects.empty()) {
        rect = new QCPItemRect(this);
        rect->setAntialiased(false);
        rect->setClipToAxisRect(true);
    } else {
        rect = mFreeRects.back();
        mFreeRects.pop_back();
        PaintOnTop(rect);
    }
    SetPenIfChanged(rect, frame, 1);
    SetBrushIfChanged(rect, fill);
    // Kept as given (QCPItemRect draws the normalized rectangle).
    rect->topLeft->setCoords(x1, y1);
    rect->bottomRight->setCoords(x2, y2);
    rect->setVisible(true);
    const int handle = nextHandle();
    mActive.push_back({handle, nullptr, rect});
    requestReplot();
    return handle;
}

// Retires the plot's object without deleting it. The entry stays in the active list, so the caller
// must remove it afterwards, or one object would be both active and free.
void GraphControl::release(const Plot &plot)
{
    if (plot.curve) {
        plot.curve->setVisible(false);
        plot.curve->data()->clear();
        mFreeCurves.push_back(plot.curve);
    }
    if (plot.rect) {
        plot.rect->setVisible(false);
        mFreeRects.push_back(plot.rect);
    }
}

// An unknown handle or refresh mode is refused before anything changes. With -1, an empty graph is
// not an error.
int GraphControl::deletePlot(int handle, int refresh)
{
    if (refresh != VAL_IMMEDIATE_DRAW && refresh != VAL_DELAYED_DRAW)
        return UIE_BAD_VALUE;
    if (handle == -1) {
        for (const Plot &p : mActive)
            release(p);
        mActive.clear();
    } else {
        auto it = std::find_if(mActive.begin(), mActive.end(),
                               [handle](const Plot &p) { return p.handle == handle; });
        if (it == mActive.end())
            return UIE_BAD_VALUE;
        // Must come before the erase, which destroys the entry that holds the object's pointer.
        release(*it);
        mActive.erase(it);
    }
    requestReplot();
    // The replot was only requested above; this carries it out before returning.
    if (refresh == VAL_IMMEDIATE_DRAW)
        flushReplot(true);
    return 0;
}

// Limits the count to 0 to 16, then adds or removes at the end, so the remaining cursors keep
// their numbers, positions and colours.
void GraphControl::setCursorCount(int count)
{
    count = std::clamp(count, 0, 16);
    while (cursorCount() > count) {
        // Copied because the list entry is gone before its two items are removed from the plot,
        // which deletes them.
        Cursor c = mCursors.back();
        mCursors.pop_back();
        removeItem(c.line);
        removeItem(c.marker);
    }
    while (cursorCount() < count) {
        const QColor color = CursorColor(cursorCount());
        Cursor c{new QCPItemStraightLine(this), new QCPItemTracer(this), 0.0, 0.0};
        c.line->setLayer(CursorLayer);
        c.line->setPen(QPen(color, 1));
        c.line->setAntialiased(false);
        // Two points with the same x define the endless vertical line; their y values of 0 and 1
        // only give it a direction.
        c.line->point1->setCoords(0.0, 0.0);
        c.line->point2->setCoords(0.0, 1.0);
        c.marker->setLayer(CursorLayer);
        c.marker->setStyle(QCPItemTracer::tsSquare);
        c.marker->setSize(7);
        c.marker->setPen(QPen(color, 1));
        c.marker->setBrush(QBrush(color));
        c.marker->setAntialiased(false);
        c.marker->position->setCoords(0.0, 0.0);
        mCursors.push_back(c);
    }
    requestReplot();
}

int GraphControl::setCursor(int cursor, double x, double y)
{
    if (cursor < 1 || cursor > cursorCount())
        return UIE_BAD_VALUE;
    Cursor &c = mCursors[cursor - 1];
    // Setting an unchanged position costs no replot.
    if (c.x == x && c.y == y)
        return 0;
    c.x = x;
    c.y = y;
    // Moves both line points to the new x, which keeps the line vertical; only the marker shows y.
    c.line->point1->setCoords(x, 0.0);
    c.line->point2->setCoords(x, 1.0);
    c.marker->position->setCoords(x, y);
    requestReplot();
    return 0;
}

int GraphControl::cursor(int cursor, double *x, double *y) const
{
    if (cursor < 1 || cursor > cursorCount())
        return UIE_BAD_VALUE;
    const Cursor &c = mCursors[cursor - 1];
    if (x)
        *x = c.x;
    if (y)
        *y = c.y;
    return 0;
}

int GraphControl::curveCount() const
{
    return static_cast<int>(
        std::count_if(mActive.begin(), mActive.end(), [](const Plot &p) { return p.curve; }));
}

int GraphControl::rectangleCount() const
{
    return static_cast<int>(
        std::count_if(mActive.begin(), mActive.end(), [](const Plot &p) { return p.rect; }));
}

// Corners are returned as they were plotted, so a width or height can be negative. The order is
// that of the active list, oldest first.
QList<QRectF> GraphControl::rectangles() const
{
    QList<QRectF> list;
    for (const Plot &p : mActive) {
        if (!p.rect)
            continue;
        list.append(QRectF(p.rect->topLeft->coords(), p.rect->bottomRight->coords()));
    }
    return list;
}

// Returns a copy, in plotting order. An unknown handle or that of a rectangle gives an empty list,
// the same as a curve without points.
QVector<QPointF> GraphControl::curvePoints(int handle) const
{
    QVector<QPointF> points;
    const Plot *p = find(handle);
    if (!p || !p->curve)
        return points;
    const auto data = p->curve->data();
    for (auto it = data->constBegin(); it != data->constEnd(); ++it)
        points.append(QPointF(it->key, it->value));
    return points;
}

// A rectangle reports its fill, not its frame. An unknown handle gives an invalid QColor.
QColor GraphControl::plotColor(int handle) const
{
    const Plot *p = find(handle);
    if (!p)
        return {};
    return p->curve ? p->curve->pen().color() : p->rect->brush().color();
}

// Writes up to three tables, for curves, rectangles and cursors, with a blank line between them. A
// table without entries is left out, and an empty graph without cursors gives an empty string.
QString GraphControl::csvData() const
{
    QString text;
    QTextStream out(&text);
    std::vector<QVector<QPointF>> curves;
    for (const Plot &p : mActive)
        if (p.curve)
            curves.push_back(curvePoints(p.handle));
    // Curves share one x column only if their sizes and all x values match exactly. A NaN in x
    // equals nothing, not even itself, so it selects the long form even for a single curve.
    const bool sharedX = std::all_of(curves.begin(), curves.end(), [&](const auto &curve) {
        return curve.size() == curves.front().size() &&
               std::equal(curve.begin(), curve.end(), curves.front().begin(),
                          [](const QPointF &a, const QPointF &b) { return a.x() == b.x(); });
    });
    if (!curves.empty() && sharedX) {
        // The widget property supplies the headings if it names x and every curve: two curves need
        // three names. A missing property splits into one empty name, which fails the count and
        // gives "x", "curve 1" and so on.
        QStringList columns = property("dataColumns").toString().split(QLatin1Char(','));
        if (columns.size() != int(curves.size()) + 1) {
            columns = QStringList{QStringLiteral("x")};
            for (std::size_t c = 1; c <= curves.size(); ++c)
                columns << QStringLiteral("curve %1").arg(c);
        }
        out << columns.join(QLatin1Char(',')) << '\n';
        for (qsizetype i = 0; i < curves.front().size(); ++i) {
            out << Cell(curves.front()[i].x());
            for (const auto &curve : curves)
                out << ',' << Cell(curve[i].y());
            out << '\n';
        }
    } else if (!curves.empty()) {
        // The x values differ, so each point gets its own row, led by the curve's number from 1.
        out << "curve,x,y\n";
        for (std::size_t c = 0; c < curves.size(); ++c)
            for (const QPointF &point : curves[c])
                out << c + 1 << ',' << Cell(point.x()) << ',' << Cell(point.y()) << '\n';
    }
    const QList<QRectF> rects = rectangles();
    if (!rects.isEmpty()) {
        out << (text.isEmpty() ? "" : "\n") << "rectangle,x1,y1,x2,y2\n";
        for (qsizetype r = 0; r < rects.size(); ++r)
            out << r + 1 << ',' << Cell(rects[r].left()) << ',' << Cell(rects[r].top()) << ','
                << Cell(rects[r].right()) << ',' << Cell(rects[r].bottom()) << '\n';
    }
    if (!mCursors.empty()) {
        out << (text.isEmpty() ? "" : "\n") << "cursor,x,y\n";
        for (std::size_t c = 0; c < mCursors.size(); ++c)
            out << c + 1 << ',' << Cell(mCursors[c].x) << ',' << Cell(mCursors[c].y) << '\n';
    }
    out.flush();
    return text;
}

} // namespace dazov
