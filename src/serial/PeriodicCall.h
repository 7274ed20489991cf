#pragma once

// Work repeated on the user-interface thread while events are pumped, for as long as the
// object lives.

#include <functional>
#include <memory>

namespace dazov {

class PeriodicCall
{
public:
    PeriodicCall(double intervalSeconds, std::function<void()> work);
    ~PeriodicCall();
    PeriodicCall(const PeriodicCall &) = delete;
    PeriodicCall &operator=(const PeriodicCall &) = delete;

private:
    struct Timer;
    std::unique_ptr<Timer> m_timer;
};

} // namespace dazov
