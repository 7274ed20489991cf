#pragma once

// Labels that name a control (the control is the label's buddy) show and hide with it, so
// a hidden input leaves no caption behind. Internal to src/ui.

class QWidget;

namespace dazov::uiimpl {

// Ties every buddy label below top to its control, and hides it now if the control is.
void TieLabelsToTheirControls(QWidget *top);

} // namespace dazov::uiimpl
