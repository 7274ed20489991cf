#pragma once

// Teaching: the sensor takes its current value as the set-point.

#include "link/Exchange.h"

namespace dazov {

// The carried packet goes as it is; `onWritten` runs once the request went out.
Reply ExchangeTeach(const std::function<void(bool written)> &onWritten);

} // namespace dazov
