#pragma once

// The two forms of a request/reply exchange. Every sender builds its frame from pp; the
// reply arrives either through the receive notification (a 36-byte frame decoded into pp,
// rx_flag set) or as a raw block collected by polling the input queue.

#include <cstdint>

namespace dazov {

enum class LimitTest { Exceeded, Reached }; // tdiff > limit, or tdiff >= limit

// Writes pp as a command frame with this order word; returns nBytesW.
int WriteFrame(int port, int ord);
// The same with a payload of the sender's own; pp stays as it is.
int WriteFrame(int port, int ord, const uint16_t *words);
// The same after flushing both queues and clearing rx_flag, so that only the answer to
// this frame can end the wait that follows.
int SendCommand(int port, int ord);
int SendCommand(int port, int ord, const uint16_t *words);
// Pumps events until the receive notification sets rx_flag or the limit passes (tstart,
// tdiff as it goes); a reply that arrives in the last pass counts. True when it arrived.
bool AwaitReply(double limit, LimitTest test);
// Polls the input queue until `bytes` are waiting or the limit passes (then szStatus gets
// timeoutText), and reads what is waiting into szReadBuf (nBytesR). Returns the count that
// was waiting when the poll ended.
int PollBlock(int bytes, double limit, bool pumpEvents, const char *timeoutText);
// Forgets a reply that is outstanding or arrived undrawn: flags cleared, queues flushed.
void DropPendingReply();

} // namespace dazov
