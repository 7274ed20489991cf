#pragma once

// The Qt side of the user-interface layer, for tests and other Qt code: the widgets behind
// panel handles and controls.

#include "ui/UserInterface.h"

class QWidget;

namespace dazov {

// The panel's top-level widget; nullptr when the handle is not a loaded panel.
QWidget *PanelWidget(int panel);
// The control's widget; nullptr when the panel or the control does not exist.
QWidget *ControlWidget(int panel, Ctrl ctrl);

} // namespace dazov
