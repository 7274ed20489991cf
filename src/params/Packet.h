#pragma once

// The parameter variables in packet order, and their copies to and from the packet pp.

#include "link/Frame.h"

#include <cstdint>

namespace dazov {

void CopyVarsToPP();
void CopyPPtoVars();
// The same for any sixteen words in packet order.
void CopyVarsToWords(uint16_t (&words)[PNUM]);
void CopyWordsToVars(const uint16_t (&words)[PNUM]);

} // namespace dazov
