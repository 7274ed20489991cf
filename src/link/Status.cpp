/*
 * Keeps one result text, cut to STATUS_LEN characters, and passes texts to a single installed
 * function; storing a text does not show it.
 */
#include "link/Status.h"

#include <cstdio>

namespace dazov {

char szStatus[STATUS_LEN + 1];

static StatusSink statusSink;

void SetSzStatus(const char *text)
{
    std::snprintf(szStatus, sizeof szStatus, "%s", text);
}

void ShowStatus(const char *text)
{
    if (statusSink)
        statusSink(text);
}

void ShowSzStatus()
{
    ShowStatus(szStatus);
}

void SetStatusSink(StatusSink sink)
{
    statusSink = sink;
}

} // namespace dazov
