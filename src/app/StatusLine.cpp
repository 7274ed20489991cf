#include "app/StatusLine.h"

#include "link/Status.h"
#include "params/Panels.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

#include <cstdio>
#include <cstring>

namespace dazov {

static FILE *statusLog;
static double logStart;

static void ShowOnStatusLine(const char *text)
{
    SetCtrlVal(pHandle, "StatusText", text);
    if (statusLog) {
        std::fprintf(statusLog, "%.0f\t%s\n", (Timer() - logStart) * 1000.0, text);
        std::fflush(statusLog);
    }
}

void InstallStatusLine()
{
    SetStatusSink(ShowOnStatusLine);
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
