#include "app/StatusLine.h"

#include "app/StatusHistory.h"

#include "link/Status.h"
#include "link/StatusLog.h"
#include "params/Panels.h"
#include "ui/UserInterface.h"

namespace dazov {

static void ShowOnStatusLine(const char *text)
{
    SetCtrlVal(pHandle, "StatusText", text);
    // Page 2 may cover the main panel's status line, and on a small screen the main panel may
    // reach past its edge: what the operator does on page 2 is answered there too.
    SetCtrlVal(pPopup, "StatusTextPopup", text);
    AddToStatusHistory(text);
    WriteToStatusLog(text);
}

void InstallStatusLine()
{
    SetStatusSink(ShowOnStatusLine);
}

bool OpenStatusLog(const char *path)
{
    return OpenStatusLog(path, "vantrel-dazov");
}

} // namespace dazov
