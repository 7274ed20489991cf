#pragma once

// The status history: every status text with the time it was shown, the last 500, newest
// last, in a window of its own that the History button shows and hides. The status line
// shows only the latest text, and some are replaced within a tenth of a second; here they
// can be read, selected and copied afterwards.

namespace dazov {

extern int pHistory;

void AddToStatusHistory(const char *text);

int CC_HISTORY(int panel, int event, void *callbackData, int eventData1, int eventData2);
int CC_TOGGBTN_History(int panel, int control, int event, void *callbackData, int eventData1,
                       int eventData2);

} // namespace dazov
