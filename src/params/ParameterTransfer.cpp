/*
 * Turns a target into the matching order code and runs it over the link. Reading waits for a
 * reply; writing only reports whether the frame went out.
 */
#include "params/ParameterTransfer.h"

namespace dazov {

ParameterRead ReadSensorParameters(int target, const ParameterSet &packet,
                                   const std::function<void(bool written)> &onWritten)
{
    Request get;
    get.order = target == EEPROM ? ORD_GET_EEPROM : ORD_GET_RAM;
    get.words = packet.words;
    get.onWritten = onWritten;
    const Reply reply = Exchange(get);
    ParameterRead read;
    read.outcome = reply.outcome;
    if (reply.Answered())
        read.set.words = reply.frame.words;
    return read;
}

bool WriteSensorParameters(int target, const ParameterSet &set)
{
    // Whatever is not EEPROM goes to RAM, so callers must deal with DATFILE first.
    return SendWithoutReply(target == EEPROM ? ORD_SEND_EEPROM : ORD_SEND_RAM, set.words);
}

} // namespace dazov
