#pragma once

// The status log: every status text shown is also written to a file, one line each,
// milliseconds since the log was opened, a tab and the text.

namespace dazov {

// "-" is standard output; nullptr ends the log. False when the file cannot be made. A log no
// one reads (a FIFO without a reader, standard output closed), and a log that later fails
// (a full disk, a reader gone), is reported once on standard error, under the program's
// name, and the program goes on without it.
bool OpenStatusLog(const char *path, const char *program);
// Nothing when no log is open.
void WriteToStatusLog(const char *text);

} // namespace dazov
