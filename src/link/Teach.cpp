#include "link/Teach.h"

#include "link/CarriedPacket.h"

namespace dazov {

Reply ExchangeTeach(const std::function<void(bool written)> &onWritten)
{
    Request teach;
    teach.order = ORD_TEACH;
    // The packet goes as it is: the last reply accepted or the last packet sent.
    teach.words = CarriedPacket();
    teach.test = LimitTest::Reached;
    teach.onWritten = onWritten;
    return Exchange(teach);
}

} // namespace dazov
