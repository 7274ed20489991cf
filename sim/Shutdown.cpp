/*
 * Turns the shutdown signals and the parent's death into one flag that shutdownRequested() reads.
 * installShutdownHandling() has to run before signalMaskWhileWaiting() is used, since it fills
 * that mask.
 */
#include "Shutdown.h"

#include <array>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace vantrel::sim {

namespace {

volatile std::sig_atomic_t shutdownSignalled = 0;
sigset_t waitingMask;

constexpr std::array ShutdownSignals{SIGTERM, SIGINT, SIGHUP};

void onShutdownSignal(int)
{
    shutdownSignalled = 1;
}

} // namespace

void installShutdownHandling()
{
    // Read before prctl() so that the check at the end can notice a parent that died in between.
    const pid_t parent = getppid();

    struct sigaction action
    {
    };
    action.sa_handler = onShutdownSignal;
    sigemptyset(&action.sa_mask);

    sigset_t shutdownSignals;
    sigemptyset(&shutdownSignals);
    for (const int signal : ShutdownSignals) {
        sigaction(signal, &action, nullptr);
        sigaddset(&shutdownSignals, signal);
    }
    // The previous mask is saved, then cleared of the three signals, so they get through while
    // waiting even if the process inherited them blocked.
    sigprocmask(SIG_BLOCK, &shutdownSignals, &waitingMask);
    for (const int signal : ShutdownSignals)
        sigdelset(&waitingMask, signal);

    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have gone before the request above took effect.
    if (getppid() != parent)
        shutdownSignalled = 1;
}

bool shutdownRequested()
{
    return shutdownSignalled != 0;
}

const sigset_t *signalMaskWhileWaiting()
{
    return &waitingMask;
}

} // namespace vantrel::sim
