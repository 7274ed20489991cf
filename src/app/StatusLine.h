#pragma once

// Where status texts appear: the main panel's StatusText control, and the status log.

namespace dazov {

// Makes the main panel's status line the place every status text goes.
void InstallStatusLine();
// Every text shown is also written here, "-" for standard output; nullptr ends it.
bool OpenStatusLog(const char *path);

} // namespace dazov
