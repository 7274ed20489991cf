#pragma once

// Where status texts appear: the main panel's StatusText control, its copy on page 2, and the
// status log.

namespace dazov {

// Makes the main panel's status line, and its copy on page 2, the place every status text
// goes.
void InstallStatusLine();
// Every text shown is also written here, "-" for standard output; nullptr ends it. False
// when the file cannot be made. A log no one reads (a FIFO without a reader, standard output
// closed), and a log that later fails (a full disk, a reader gone), is reported once on
// standard error and the program goes on without it.
bool OpenStatusLog(const char *path);

} // namespace dazov
