#include "monitor/MeasurementView.h"

#include "monitor/LineGraph.h"
#include "monitor/StripChart.h"
#include "params/ParamVars.h"

#include <optional>

namespace dazov {

static std::optional<Measurement> shown;

// A replayed set-point was the sensor's then, not now: the run requests must not send it.
static void EchoSetPoint(const Measurement &m, MeasuredBy by)
{
    if (by != MeasuredBy::Replay)
        TakeSensorSetPoint(m.tVal, m.tTol);
}

static void Show(const Measurement &m, MeasuredBy loop)
{
    shown = m;
    PlotVIDEOBarGraph(m);
    if (loop == MeasuredBy::RunLoop || loop == MeasuredBy::Replay)
        PlotRAWGraph(m, PublishedMeasurementTime());
}

void SubscribePanelsToMeasurements()
{
    // The panels may be loaded again (a test does): they subscribe once all the same.
    static SubscriptionId echo = 0;
    static SubscriptionId view = 0;
    UnsubscribeFromMeasurements(echo);
    UnsubscribeFromMeasurements(view);
    echo = SubscribeToMeasurements(EchoSetPoint);
    view = SubscribeToMeasurements(Show);
    shown.reset();
}

const Measurement *ShownMeasurement()
{
    return shown ? &*shown : nullptr;
}

} // namespace dazov
