#pragma once

// The program's name and version as the header shows them. Written by app.

namespace dazov {

constexpr const char *UIR_FILE = "VANTRELDazov21.uir";

extern char szSoftVersion[32];
extern char szSoftName[32];

} // namespace dazov
