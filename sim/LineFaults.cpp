#include "LineFaults.h"

namespace vantrel::sim {

std::vector<LinePiece> replyOnTheLine(std::vector<Byte> reply, unsigned exchange,
                                      const LineFaults &faults)
{
    std::vector<Byte> first;
    if (faults.prefix && faults.prefix->target.hits(exchange))
        first = faults.prefix->bytes;
    first.insert(first.end(), reply.begin(), reply.end());
    return {{std::move(first), {}}};
}

} // namespace vantrel::sim
