#include "link/LinkState.h"

namespace dazov {

int com;
int ret;
int rx_flag;
int graphrefresh;
double tstart;
double tdiff;
int nBytesW;
int nBytesR;

} // namespace dazov
