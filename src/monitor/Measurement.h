#pragma once

// The measurement record, decoded from every reply to a run request.

#include <cstdint>

namespace dazov {

extern uint16_t Ledge;
extern uint16_t Redge;
extern uint16_t Mvalue;
extern uint32_t umValue;
extern uint16_t edcnt;
extern uint16_t mvstart;
extern uint16_t mvend;
extern uint16_t pixdelta;
extern uint16_t anaMax;
extern uint16_t anaMin;
extern uint16_t in0;

// Words 0 to 13 of pp; tVal and tTol (words 5 and 6) are the parameter variables.
void CopyPPtoMeasVars();

} // namespace dazov
