#pragma once

// The status line: result texts pass through szStatus, progress texts are shown directly.

namespace dazov {

constexpr int STATUS_LEN = 72;
extern char szStatus[STATUS_LEN + 1];

void SetSzStatus(const char *text);
void ShowStatus(const char *text);
void ShowSzStatus();
// Every text shown is also written here, "-" for standard output; nullptr ends it.
bool OpenStatusLog(const char *path);

} // namespace dazov
