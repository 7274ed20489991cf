#include "app/AppState.h"

namespace dazov {

int pHandle;
int pPopup;
int stop_flag;
char szSoftVersion[32];
char szSoftName[32];
char proj_dir[MAX_PATHNAME_LEN];

} // namespace dazov
