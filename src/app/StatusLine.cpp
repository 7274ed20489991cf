#include "app/StatusLine.h"

#include "app/AppState.h"
#include "link/SerialLine.h"
#include "ui/UserInterface.h"

#include <cstdio>
#include <cstring>

namespace dazov {

char szStatus[STATUS_LEN + 1];

static FILE *statusLog;
static double logStart;

void SetSzStatus(const char *text)
{
    std::snprintf(szStatus, sizeof szStatus, "%s", text);
}

void ShowStatus(const char *text)
{
    SetCtrlVal(pHandle, "StatusText", text);
    if (statusLog) {
        std::fprintf(statusLog, "%.0f\t%s\n", (Timer() - logStart) * 1000.0, text);
        std::fflush(statusLog);
    }
}

void ShowSzStatus()
{
    ShowStatus(szStatus);
}

bool OpenStatusLog(const char *path)
{
    if (statusLog && statusLog != stdout)
        std::fclose(statusLog);
    statusLog = nullptr;
    if (!path)
        return true;
    logStart = Timer();
    statusLog = std::strcmp(path, "-") == 0 ? stdout : std::fopen(path, "w");
    return statusLog != nullptr;
}

} // namespace dazov
