#pragma once

// The main panel's Record switch: switched on, it asks for a file (by default named by the
// date and time, in the folder used last) and records every measurement there; the panel
// shows the rows written. A recording that fails is switched off and the status line says
// why.

namespace dazov {

int CC_Record(int panel, int control, int event, void *callbackData, int eventData1,
              int eventData2);
// Writes out what the recording holds and closes its file, as when switched off.
void StopRecording();

} // namespace dazov
