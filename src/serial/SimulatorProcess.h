#pragma once

#include <string>
#include <vector>

namespace dazov {

// Starts the simulator that stands beside the program as a child process and returns the
// serial device it plays on; empty when it could not be started. The child ends with us.
std::string StartSimulator(const std::vector<std::string> &args);
void StopSimulator();

} // namespace dazov
