#include "serial/PosixPort.h"

#include "serial/DeviceWatch.h"

#include <QCoreApplication>

#include <algorithm>

namespace dazov {

namespace {

// A hold ends this long before the rest of a frame could be complete at the line's speed,
// so that timer lateness never delays a notification.
constexpr double HoldMargin = 0.001;
// Shorter holds would save fewer wake-ups than they cost.
constexpr double ShortestHold = 0.002;
// Long enough for the work to be done well before the hold ends.
constexpr double ShortestHoldForWork = 0.005;

void (*workWhileFrameArrives)() = nullptr;

bool ReceiveDue(const PosixPort &state)
{
    return state.callback && state.freshInput && !state.inCallback &&
           state.input.size() >= state.notifyCount;
}

// A frame that has begun arrives byte by byte, and the terminal wakes every poll on the
// descriptor for each byte even below VMIN. Until the rest can be there, nobody polls it.
void HoldWhileFrameArrives(int port, PosixPort &state)
{
    const std::size_t queued = state.input.size();
    if (!state.callback || !state.notifier || state.hungUp || state.byteTime <= 0 || queued == 0 ||
        queued >= state.notifyCount || !FrameHasBegun(state)) {
        return;
    }
    const double hold = HoldFor(state, state.notifyCount - queued);
    if (hold < ShortestHold)
        return;
    if (!state.holdTimer) {
        state.holdTimer = std::make_unique<QTimer>();
        state.holdTimer->setSingleShot(true);
        state.holdTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(state.holdTimer.get(), &QTimer::timeout, state.holdTimer.get(), [port] {
            PosixPort *held = FindOpenPort(port);
            if (held && held->notifier && !held->hungUp)
                held->notifier->setEnabled(true);
        });
    }
    state.notifier->setEnabled(false);
    state.holdTimer->start(static_cast<int>(hold * 1000.0));
    if (workWhileFrameArrives && hold >= ShortestHoldForWork)
        workWhileFrameArrives();
}

void OnReadable(int port)
{
    PosixPort *state = FindOpenPort(port);
    if (!state)
        return;
    const bool hungUpBefore = state->hungUp;
    PullInput(*state, PullUntil::ShortReadOnceDue);
    for (;;) {
        // A hung-up descriptor stays readable for good.
        if (state->hungUp && state->notifier)
            state->notifier->setEnabled(false);
        state->kernelJustPulled = true;
        DeliverReceiveNotification(port);
        // The callback may have closed the port.
        if (!(state = FindOpenPort(port)))
            return;
        state->kernelJustPulled = false;
        // What the callback left may be a frame begun whose rest already waits in the
        // terminal: it is pulled in, and dated, now rather than after a hold.
        if (!state->kernelMayHoldMore || state->input.empty() || PullInput(*state) == 0)
            break;
    }
    if (!hungUpBefore && state->hungUp) {
        ReportHangUp(port);
        return;
    }
    HoldWhileFrameArrives(port, *state);
}

void StartNotifier(int port, PosixPort &state)
{
    if (!QCoreApplication::instance() || state.hungUp)
        return;
    state.notifier = std::make_unique<QSocketNotifier>(state.fd, QSocketNotifier::Read);
    QObject::connect(state.notifier.get(), &QSocketNotifier::activated, state.notifier.get(),
                     [port] { OnReadable(port); });
}

} // namespace

double HoldFor(const PosixPort &state, std::size_t missing)
{
    return double(missing) * state.byteTime - HoldMargin;
}

bool WorthHolding(const PosixPort &state, std::size_t missing)
{
    return HoldFor(state, missing) >= ShortestHold;
}

void SetWorkWhileFrameArrives(void (*work)())
{
    workWhileFrameArrives = work;
}

void DeliverReceiveNotification(int port)
{
    for (;;) {
        PosixPort *state = FindOpenPort(port);
        if (!state || !ReceiveDue(*state))
            return;
        const std::uint64_t openSerial = state->openSerial;
        state->freshInput = false;
        state->inCallback = true;
        state->callback(port, LWRS_RECEIVE, state->callbackData);
        // The callback may have closed or reopened the port.
        state = FindOpenPort(port);
        if (!state || state->openSerial != openSerial)
            return;
        state->inCallback = false;
    }
}

void QueueReceiveNotification(int port)
{
    PosixPort *state = FindOpenPort(port);
    QCoreApplication *application = QCoreApplication::instance();
    if (!state || !application || state->deliveryQueued || !ReceiveDue(*state))
        return;
    state->deliveryQueued = true;
    const std::uint64_t openSerial = state->openSerial;
    QMetaObject::invokeMethod(
        application,
        [port, openSerial] {
            PosixPort *state = FindOpenPort(port);
            if (!state || state->openSerial != openSerial)
                return;
            state->deliveryQueued = false;
            DeliverReceiveNotification(port);
        },
        Qt::QueuedConnection);
}

int InstallComCallback(int port, int eventMask, int notifyCount, int eventCharacter,
                       ComCallback callback, void *callbackData)
{
    PosixPort *state = FindOpenPort(port);
    if (!state)
        return COM_ERR_PORT_NOT_OPEN;
    const bool receive = (eventMask & LWRS_RECEIVE) && callback;
    if (receive &&
        (notifyCount < 1 || static_cast<std::size_t>(notifyCount) > state->inputCapacity)) {
        return COM_ERR_INVALID_PARAMETER;
    }
    state->notifier.reset();
    state->holdTimer.reset();
    state->callback = receive ? callback : nullptr;
    state->callbackData = callbackData;
    state->notifyCount = receive ? static_cast<std::size_t>(notifyCount) : 0;
    state->frameStart = eventCharacter;
    UpdateWakeThreshold(*state);
    if (!receive)
        return 0;
    StartNotifier(port, *state);
    // Bytes already waiting are news to the new callback.
    state->freshInput = !state->input.empty();
    QueueReceiveNotification(port);
    return 0;
}

} // namespace dazov
