#pragma once

// Event pumping as the program's waiting loops do it: block for the next event, with a
// 1 ms precise guard timer so that no wait oversleeps its limit.

#include <functional>

namespace dazov::linktest {

void PumpEventsFor(double seconds);
// True once done() holds; false if the time limit passed first.
bool PumpEventsUntil(const std::function<bool()> &done, double timeLimit);
// The process's CPU time while pumping for the given wall time, as a share of it.
double CpuShareWhilePumping(double seconds);
// Polls the input queue without pumping events; true once count bytes wait.
bool InQLenReaches(int port, int count, double timeLimit);

} // namespace dazov::linktest
