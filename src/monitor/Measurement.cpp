/*
 * Unpacks a measurement from words at fixed positions, and hands measurements to subscribers in
 * the order they joined, within the publisher's own call.
 */
#include "monitor/Measurement.h"

#include "serial/SerialLine.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace dazov {

Measurement DecodeMeasurement(const Words &w)
{
    Measurement m;
    m.Ledge = w[0];
    m.Redge = w[1];
    m.Mvalue = w[2];
    // The high word comes second: w[3] = 2 and w[4] = 1 give 65538. The cast keeps the shift
    // unsigned.
    m.umValue = uint32_t(w[4]) << 16 | w[3];
    m.tVal = w[5];
    m.tTol = w[6];
    m.edcnt = w[7];
    m.mvstart = w[8];
    m.mvend = w[9];
    m.pixdelta = w[10];
    m.anaMax = w[11];
    m.anaMin = w[12];
    m.in0 = w[13];
    return m;
}

namespace {

struct Subscription
{
    SubscriptionId id;
    MeasurementSubscriber subscriber;
};

std::vector<Subscription> subscriptions;
SubscriptionId lastId = 0;
double publishedAt = 0.0;

} // namespace

SubscriptionId SubscribeToMeasurements(MeasurementSubscriber subscriber)
{
    // Counting up before use makes the first id 1.
    subscriptions.push_back({++lastId, std::move(subscriber)});
    return lastId;
}

void UnsubscribeFromMeasurements(SubscriptionId id)
{
    std::erase_if(subscriptions, [id](const Subscription &s) { return s.id == id; });
}

void PublishMeasurement(const Measurement &measurement, MeasuredBy loop)
{
    PublishMeasurement(measurement, loop, Timer());
}

void PublishMeasurement(const Measurement &measurement, MeasuredBy loop, double takenAt)
{
    // Set before the calls, so a subscriber asking for the time gets that of the measurement it is
    // handed.
    publishedAt = takenAt;
    // A subscriber may subscribe or leave while it is called.
    const std::vector<Subscription> now = subscriptions;
    // Runs over the copy, so one that leaves during the round is still called in it, and one that
    // joins waits for the next.
    for (const Subscription &s : now)
        s.subscriber(measurement, loop);
}

double PublishedMeasurementTime()
{
    return publishedAt;
}

} // namespace dazov
