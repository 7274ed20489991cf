/*
 * Holds the panel handles and the directory, zero or empty until assigned.
 */
#include "params/Panels.h"

namespace dazov {

int pHandle;
int pPopup;
char proj_dir[MAX_PATHNAME_LEN];

} // namespace dazov
