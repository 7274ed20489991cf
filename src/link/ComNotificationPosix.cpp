/*
 * Turns bytes arriving on an open port into receive callbacks on the Qt event loop. The socket
 * notifier pulls input into the port's buffer and delivers at once, while installing a callback
 * queues a delivery for bytes already waiting. Both paths end in one loop that calls only while a
 * notification is due. The port is looked up by number at each step and matched by open serial
 * after a callback or a queued call, because it may have been closed or reopened meanwhile.
 */
#include "link/PosixPort.h"

#include <QCoreApplication>

namespace dazov {

namespace {

// freshInput stops a full enough buffer from notifying twice for the same bytes; inCallback stops
// a callback that pumps events from being entered again.
bool ReceiveDue(const PosixPort &state)
{
    return state.callback && state.freshInput && !state.inCallback &&
           state.input.size() >= state.notifyCount;
}

void OnReadable(int port)
{
    PosixPort *state = FindOpenPort(port);
    if (!state)
        return;
    PullInput(*state);
    // A hung-up descriptor stays readable for good.
    if (state->hungUp && state->notifier)
        state->notifier->setEnabled(false);
    DeliverReceiveNotification(port);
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

void DeliverReceiveNotification(int port)
{
    // Input that turns fresh during a callback is refused delivery by inCallback, so the
    // conditions are tested again once it returns.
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
    // Stays set until the queued call runs, so repeated requests collapse into one delivery.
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

int InstallComCallback(int port, int eventMask, int notifyCount, int /*eventCharacter*/,
                       ComCallback callback, void *callbackData)
{
    PosixPort *state = FindOpenPort(port);
    if (!state)
        return COM_ERR_PORT_NOT_OPEN;
    const bool receive = (eventMask & LWRS_RECEIVE) && callback;
    // A count above the buffer's capacity could never be reached. The test precedes any change, so
    // a refused call leaves the earlier callback installed.
    if (receive &&
        (notifyCount < 1 || static_cast<std::size_t>(notifyCount) > state->inputCapacity)) {
        return COM_ERR_INVALID_PARAMETER;
    }
    state->notifier.reset();
    state->callback = receive ? callback : nullptr;
    state->callbackData = callbackData;
    state->notifyCount = receive ? static_cast<std::size_t>(notifyCount) : 0;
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
