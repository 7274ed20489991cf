#pragma once

// The re-entrant event pump every wait is built on. It lives beside the port because the
// receive notification reaches a waiting sender only while events are pumped.

namespace dazov {

// Runs every pending event once; when none is pending, waits up to about a millisecond for
// one, so that waiting loops do not spin.
int ProcessSystemEvents();
// The same for a wait whose only way out besides an event is a time limit: when nothing is
// pending it blocks for the next event, or at most maxWaitSeconds.
int ProcessSystemEventsFor(double maxWaitSeconds);

} // namespace dazov
