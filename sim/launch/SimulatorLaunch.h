#pragma once

// Starting the simulator as a child process: for the program's --simulate, its tests and its
// benchmarks alike.

#include <string>
#include <vector>

namespace vantrel::sim {

// Starts the simulator `program` with these arguments and returns the device it names on its
// first line of output, with the child's process id in pid; empty when it did not start.
std::string SpawnSimulator(const std::string &program, const std::vector<std::string> &args,
                           int &pid);

} // namespace vantrel::sim
