/*
 * Wraps a packet in a run order, leaving callbacks to the caller.
 */
#include "monitor/RunRequest.h"

namespace dazov {

Request RunRequest(const Words &packet)
{
    Request run;
    run.order = ORD_RUN;
    run.words = packet;
    return run;
}

} // namespace dazov
