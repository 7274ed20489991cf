#pragma once

#include <signal.h>

namespace vantrel::sim {

// SIGTERM, SIGINT, SIGHUP and the death of the parent process end the simulator.
// The signals stay blocked except while waiting in ppoll(), so none is missed
// between checking for it and going to sleep.
void installShutdownHandling();
bool shutdownRequested();
const sigset_t *signalMaskWhileWaiting();

} // namespace vantrel::sim
