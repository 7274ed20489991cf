#pragma once

// Which parameter values on the panels the sensor has not been given: those the operator
// changed, or a file load brought, since the values were last read from or sent to the
// sensor. Each such control carries a mark. Written by params.

#include "ui/UserInterface.h"

namespace dazov {

// The values the panels show now are the unedited ones: those just read from or sent to the
// sensor, or, before any, the ones the panels start with. Takes every mark off.
void TakeShownParametersAsUnedited();
// The value this parameter control shows now is the sensor's, as an answer just said; its mark
// goes. Other controls keep theirs.
void TakeShownValueAsUnedited(int panel, ControlName control);
// Marks each parameter control whose value differs from its unedited one, and only those.
void MarkUnsentParameters();
// Whether any parameter control carries a mark.
bool ParametersUnsent();

} // namespace dazov
