#pragma once

// The set-point and tolerance inputs show what is typed in their indicators at once; the
// parameter variables take the inputs only when the panel is next read.

namespace dazov {

int CC_NEDITTeach(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int CC_NEDITTolerance(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);

} // namespace dazov
