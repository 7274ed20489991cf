/*
 * Turns one finished reply into the pieces the line carries; prefix, cut and duplicate can combine
 * on the same exchange.
 */
#include "LineFaults.h"

#include <algorithm>

namespace vantrel::sim {

std::vector<LinePiece> replyOnTheLine(const std::vector<Byte> &reply, unsigned exchange,
                                      const LineFaults &faults)
{
    std::vector<Byte> first;
    if (faults.prefix && faults.prefix->target.hits(exchange))
        first = faults.prefix->bytes;
    const bool cut = faults.cut && faults.cut->target.hits(exchange);
    const std::size_t firstLength =
        cut ? std::min(faults.cut->keptBytes, reply.size()) : reply.size();
    // The prefix doesn't count towards keptBytes: a 3-byte prefix and a cut after 10 make a first
    // piece of 13 bytes.
    first.insert(first.end(), reply.begin(), reply.begin() + long(firstLength));

    std::vector<LinePiece> pieces{{std::move(first), {}}};
    if (cut)
        pieces.push_back({reply, RetryPause});
    if (faults.duplicate && faults.duplicate->hits(exchange))
        pieces.push_back({reply, {}});
    return pieces;
}

} // namespace vantrel::sim
