#include "serial/PeriodicCall.h"

#include <QTimer>

namespace dazov {

struct PeriodicCall::Timer
{
    QTimer *timer = new QTimer;
};

PeriodicCall::PeriodicCall(double intervalSeconds, std::function<void()> work)
    : m_timer(std::make_unique<Timer>())
{
    QObject::connect(m_timer->timer, &QTimer::timeout, std::move(work));
    m_timer->timer->start(int(intervalSeconds * 1000.0));
}

PeriodicCall::~PeriodicCall()
{
    // The work may end its own repetition: the timer goes once its signal is over.
    m_timer->timer->stop();
    m_timer->timer->disconnect();
    m_timer->timer->deleteLater();
}

} // namespace dazov
