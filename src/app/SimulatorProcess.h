#pragma once

#include <string>
#include <vector>

namespace dazov {

// Starts the simulator that stands beside the program as a child process and returns the
// serial device it plays on; empty when it could not be started. The child ends with us.
std::string StartSimulator(const std::vector<std::string> &args);
// Starts the simulator `program` with these arguments and returns the device it names on its
// first line of output, with the child's process id in pid; empty when it did not start.
std::string SpawnSimulator(const std::string &program, const std::vector<std::string> &args,
                           int &pid);
void StopSimulator();

} // namespace dazov
