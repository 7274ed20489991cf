#pragma once

// The commands, each run once against the sensor on the open port; each returns its exit
// code and says what went wrong on standard error.

#include "cli/CliCommandLine.h"

namespace dazov::cli {

int Identify();
int GetParameters(int target, const std::string &out);
int SendParameters(int target, const std::string &file, bool verify);
int DiffParameters(int target, const std::string &file);
int ReadVideo(const std::string &out);
int TeachSetPoint();
int ResetMaxMin();
// Publishes to the broker --mqtt names as well, the sensor known by its device.
int Monitor(const CliCommandLine &line, const std::string &device);

// The status text of the failure under the program's name, and the code that goes with it.
int Fail(int code, const std::string &text);

} // namespace dazov::cli
