#pragma once

// The status line as every layer reports to it: result texts pass through szStatus,
// progress texts are shown directly. szStatus is written only here; what showing means is
// up to the sink the program installs (app).

namespace dazov {

constexpr int STATUS_LEN = 72;
extern char szStatus[STATUS_LEN + 1];

void SetSzStatus(const char *text);
void ShowStatus(const char *text);
void ShowSzStatus();

using StatusSink = void (*)(const char *text);
// nullptr: texts are kept in szStatus but shown nowhere.
void SetStatusSink(StatusSink sink);

} // namespace dazov
