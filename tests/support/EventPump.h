#pragma once

// Event pumping for tests, benchmarks and fixtures, on the program's own pump: sleep until
// the next event or the time limit, never spin.

#include <functional>

namespace dazov::testsupport {

void PumpEventsFor(double seconds);
// True once done() holds; false if the time limit passed first.
bool PumpEventsUntil(const std::function<bool()> &done, double timeLimit);
// The process's CPU time while pumping for the given wall time, as a share of it.
double CpuShareWhilePumping(double seconds);

} // namespace dazov::testsupport
