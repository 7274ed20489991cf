#pragma once

// The mark ATTR_MARKED puts on a control: a small triangle in its top left corner, drawn over
// the control without changing its colours, font or size. Internal to src/ui.

class QWidget;

namespace dazov::uiimpl {

void SetControlMark(QWidget *control, bool marked);
bool HasControlMark(const QWidget *control);

} // namespace dazov::uiimpl
