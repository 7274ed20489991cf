/*
 * Overwrites, shortens or pads a finished reply in place; with no fault set the reply stays as it
 * was.
 */
#include "ReplyFaults.h"

namespace vantrel::sim {

void applyFaults(Reply &reply, Word order, const ReplyFaults &faults)
{
    if (reply.kind == ReplyKind::Frame) {
        if (order == Word(Order::Echo) && faults.echoSync)
            writeWord(reply.bytes, 0, *faults.echoSync);
        if (order == Word(Order::Hardware) && faults.hardwareOrder)
            writeWord(reply.bytes, 2, *faults.hardwareOrder);
    } else if (faults.rawBlockLimit && reply.bytes.size() > *faults.rawBlockLimit) {
        reply.bytes.resize(*faults.rawBlockLimit);
    }
    // Padding follows the cut, so a 128-byte raw block limited to 100 with 3 extra bytes ends up
    // 103 long.
    reply.bytes.insert(reply.bytes.end(), faults.extraBytes, ExtraByte);
}

} // namespace vantrel::sim
