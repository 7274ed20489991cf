#pragma once

// Connects a loaded panel's controls and close box to their callbacks (README.md: events).

#include "ui/Registry.h"

namespace dazov::uiimpl {

// Connects the widget signals of control `id` to its callback, if it has one.
void BindControlEvents(int panel, int id, const Control &control);
// Makes the panel's close box raise EVENT_CLOSE instead of closing the window.
void InstallCloseFilter(int panel, QWidget *top);

} // namespace dazov::uiimpl
