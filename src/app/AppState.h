#pragma once

#include "ui/UserInterface.h"

namespace dazov {

constexpr const char *UIR_FILE = "VANTRELDazov21.uir";

extern int pHandle;
extern int pPopup;
extern int stop_flag;
extern char szSoftVersion[32];
extern char szSoftName[32];
extern char proj_dir[MAX_PATHNAME_LEN];

} // namespace dazov
