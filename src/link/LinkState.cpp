#include "link/LinkState.h"

namespace dazov {

int com;
int ret;

} // namespace dazov
