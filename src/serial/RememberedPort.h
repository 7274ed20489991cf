#pragma once

// The port the operator used last, kept between runs in the user's settings.

#include <string>

namespace dazov {

// The device path used last; empty when none was kept.
std::string RememberedPort();
void RememberPort(const std::string &device);

} // namespace dazov
