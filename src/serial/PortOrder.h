#pragma once

#include <string>
#include <vector>

namespace dazov {

// Puts device paths in the order of the port list: ttyS, then ttyUSB, then ttyACM, then the
// rest, each group by number (ttyS2 before ttyS10).
void SortPorts(std::vector<std::string> &devices);

} // namespace dazov
