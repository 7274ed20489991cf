#include "monitor/Measurement.h"

#include "link/Frame.h"
#include "params/ParamVars.h"

namespace dazov {

uint16_t Ledge;
uint16_t Redge;
uint16_t Mvalue;
uint32_t umValue;
uint16_t edcnt;
uint16_t mvstart;
uint16_t mvend;
uint16_t pixdelta;
uint16_t anaMax;
uint16_t anaMin;
uint16_t in0;

void CopyPPtoMeasVars()
{
    Ledge = pp[0];
    Redge = pp[1];
    Mvalue = pp[2];
    umValue = uint32_t(pp[4]) << 16 | pp[3];
    tVal = pp[5];
    tTol = pp[6];
    edcnt = pp[7];
    mvstart = pp[8];
    mvend = pp[9];
    pixdelta = pp[10];
    anaMax = pp[11];
    anaMin = pp[12];
    in0 = pp[13];
}

} // namespace dazov
