#pragma once

// The pixel-window inputs of the 1280-pixel sensor only ever narrow the evaluation window.

namespace dazov {

int CC_NEDITPixBeg(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int CC_NEDITPixEnd(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);

} // namespace dazov
