#pragma once

// The program's two panels and its directory, as the logic above the link addresses them.
// Written by app when it loads the panels at start.

#include "ui/UserInterface.h"

namespace dazov {

extern int pHandle;
extern int pPopup;
extern char proj_dir[MAX_PATHNAME_LEN];

} // namespace dazov
