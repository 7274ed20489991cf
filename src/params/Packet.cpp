/*
 * Copies the parameter variables to and from packet words through one table of pointers, so that
 * both directions share the same order.
 */
#include "params/Packet.h"

#include "params/ParamVars.h"

namespace dazov {

// The position in the table is the word's index: vThd is word 2, para11 word 10.
static uint16_t *const parameterVars[PNUM] = {
    &power, &rs232Mode, &vThd,   &anaMode,   &polarity, &eMode,     &eBeg, &eEnd,
    &tVal,  &tTol,      &para11, &eHardware, &slope,    &intersect, &pixB, &pixE,
};

void CopyVarsToWords(uint16_t (&words)[PNUM])
{
    for (int i = 0; i < PNUM; ++i)
        words[i] = *parameterVars[i];
}

void CopyWordsToVars(const uint16_t (&words)[PNUM])
{
    for (int i = 0; i < PNUM; ++i)
        *parameterVars[i] = words[i];
}

void CopyVarsToPP()
{
    CopyVarsToWords(pp);
}

void CopyPPtoVars()
{
    CopyWordsToVars(pp);
}

} // namespace dazov
