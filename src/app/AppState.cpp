#include "app/AppState.h"

namespace dazov {

char szSoftVersion[32];
char szSoftName[32];

} // namespace dazov
