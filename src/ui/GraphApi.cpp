// Graph and strip-chart operations on GraphControl / StripChartControl.

#include "ui/UserInterface.h"

#include "ui/GraphControl.h"
#include "ui/Registry.h"
#include "ui/StripChartControl.h"

namespace dazov {

using namespace uiimpl;

namespace {

// Checks the kind before the cast, since a static_cast to the wrong widget class would be
// undefined behaviour. T must therefore be the class that belongs to the kind passed in. On null,
// the caller returns the error code instead.
template <class T> T *Find(int panel, const Ctrl &ctrl, int *error, Kind kind)
{
    Control *c = FindControl(panel, ctrl, error);
    if (!c)
        return nullptr;
    if (c->kind != kind) {
        *error = UIE_NOT_SUPPORTED;
        return nullptr;
    }
    return static_cast<T *>(c->widget.data());
}

GraphControl *Graph(int panel, const Ctrl &ctrl, int *error)
{
    return Find<GraphControl>(panel, ctrl, error, Kind::Graph);
}

StripChartControl *Chart(int panel, const Ctrl &ctrl, int *error)
{
    return Find<StripChartControl>(panel, ctrl, error, Kind::StripChart);
}

// Takes 0xRRGGBB. The top byte is masked off and the colour is opaque, so 0xFF102030 and 0x102030
// give the same one.
QColor ToColor(int rgb)
{
    return QColor::fromRgb(static_cast<QRgb>(rgb) & 0xFFFFFFu);
}

} // namespace

// Looks the control up directly instead of through Graph or Chart, because both kinds are a
// PlotWidget and share its axis scaling.
int SetAxisScalingMode(int panel, Ctrl graph, int axis, int mode, double min, double max)
{
    int error = 0;
    Control *c = FindControl(panel, graph, &error);
    if (!c)
        return error;
    if (c->kind != Kind::Graph && c->kind != Kind::StripChart)
        return UIE_NOT_SUPPORTED;
    return static_cast<PlotWidget *>(c->widget.data())->setAxisScaling(axis, mode, min, max);
}

// On success the result is the handle of the new curve, which DeleteGraphPlot takes, and not 0.
int PlotXY(int panel, Ctrl graph, const double *x, const double *y, int count, int color)
{
    int error = 0;
    GraphControl *g = Graph(panel, graph, &error);
    return g ? g->plotXY(x, y, count, ToColor(color)) : error;
}

// Takes raw 16-bit samples without a converted copy by the caller; they are widened to double as
// they are stored.
int PlotXY(int panel, Ctrl graph, const double *x, const uint16_t *y, int count, int color)
{
    int error = 0;
    GraphControl *g = Graph(panel, graph, &error);
    return g ? g->plotXY(x, y, count, ToColor(color)) : error;
}

// The corners may come in any order. Like PlotXY, it returns a plot handle, drawn from the same
// sequence as the curves' handles.
int PlotRectangle(int panel, Ctrl graph, double x1, double y1, double x2, double y2, int frameColor,
                  int fillColor)
{
    int error = 0;
    GraphControl *g = Graph(panel, graph, &error);
    return g ? g->plotRectangle(x1, y1, x2, y2, ToColor(frameColor), ToColor(fillColor)) : error;
}

// A handle of -1 deletes every curve and rectangle but leaves the cursors. The refresh mode
// decides whether the graph redraws before the call returns.
int DeleteGraphPlot(int panel, Ctrl graph, int plotHandle, int refresh)
{
    int error = 0;
    GraphControl *g = Graph(panel, graph, &error);
    return g ? g->deletePlot(plotHandle, refresh) : error;
}

// Cursors are numbered from 1.
int SetGraphCursor(int panel, Ctrl graph, int cursor, double x, double y)
{
    int error = 0;
    GraphControl *g = Graph(panel, graph, &error);
    return g ? g->setCursor(cursor, x, y) : error;
}

// Either output may be null when only one coordinate is wanted.
int GetGraphCursor(int panel, Ctrl graph, int cursor, double *x, double *y)
{
    int error = 0;
    GraphControl *g = Graph(panel, graph, &error);
    return g ? g->cursor(cursor, x, y) : error;
}

int PlotStripChart(int panel, Ctrl chart, const double *values, int count)
{
    int error = 0;
    StripChartControl *s = Chart(panel, chart, &error);
    return s ? s->plot(values, count) : error;
}

// Differs from PlotStripChart in passing a time array along with the values.
int PlotStripChartAtTimes(int panel, Ctrl chart, const double *values, int count,
                          const double *times)
{
    int error = 0;
    StripChartControl *s = Chart(panel, chart, &error);
    return s ? s->plot(values, count, times) : error;
}

int ClearStripChart(int panel, Ctrl chart)
{
    int error = 0;
    StripChartControl *s = Chart(panel, chart, &error);
    if (!s)
        return error;
    s->clear();
    return 0;
}

// The chart is looked up first, so a bad control is reported before an unsupported attribute. The
// value is a colour in the same form as for plots.
int SetTraceAttribute(int panel, Ctrl chart, int trace, int attribute, int value)
{
    int error = 0;
    StripChartControl *s = Chart(panel, chart, &error);
    if (!s)
        return error;
    if (attribute != ATTR_TRACE_COLOR)
        return UIE_NOT_SUPPORTED;
    return s->setTraceColor(trace, ToColor(value));
}

} // namespace dazov
