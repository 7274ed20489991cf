/*
 * Connects the Record switch with the one recorder of the process. Switching on only asks for a
 * turn on the line; the file dialog and the start follow when the line is free. Switching off
 * stops at once. The recorder reports back through its two events, which write to the main panel,
 * so that panel must exist as long as a recording runs.
 */
#include "monitor/RecordSwitch.h"

#include "link/LineTurns.h"
#include "link/Status.h"
#include "monitor/MeasurementRecorder.h"
#include "monitor/RecordingFolder.h"
#include "params/Panels.h"
#include "ui/UserInterface.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace dazov {

namespace {

void ShowRows(long long rows)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld rows", rows);
    SetCtrlVal(pHandle, "RecordRows", text);
}

void ReportEnd(const char *what, const std::string &why)
{
    char text[STATUS_LEN + 1];
    // A reason too long for the status line is cut at STATUS_LEN characters.
    std::snprintf(text, sizeof text, "%s: %s", what, why.c_str());
    ShowStatus(text);
}

MeasurementRecorder &Recorder()
{
    // Lives as long as the process: a recording ends with StopRecording, before the panels go.
    static auto *recorder = new MeasurementRecorder({ShowRows, [](const std::string &why) {
                                                         // The recorder has closed its file by the time it
                                                         // calls this, so the switch only has to follow.
                                                         SetCtrlVal(pHandle, "Record", 0);
                                                         ReportEnd("Recording stopped", why);
                                                     }});
    return *recorder;
}

std::string DefaultFileName()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "vantrel-%Y%m%d-%H%M%S.csv", &local);
    return name;
}

// Between two passes of a loop, so that the dialog holds up no exchange.
void StartRecording()
{
    // The operator may have switched off again while this call waited, or switched on twice and so
    // queued it twice.
    int stillOn = 0;
    GetCtrlVal(pHandle, "Record", &stillOn);
    if (!stillOn || Recorder().recording())
        return;
    char path[MAX_PATHNAME_LEN];
    const int chosen =
        FileSelectPopup(RecordingFolder().c_str(), DefaultFileName().c_str(), "*.csv",
                        "Record measurements", VAL_SAVE_BUTTON, 0, 1, 1, 1, path);
    if (chosen <= 0) {
        SetCtrlVal(pHandle, "Record", 0);
        return;
    }
    if (!Recorder().start(path)) {
        SetCtrlVal(pHandle, "Record", 0);
        ReportEnd("Recording not started", Recorder().failure());
        return;
    }
    // Kept only once the file could be made, so a folder that refused it is not offered next time.
    KeepRecordingFolderOf(path);
    ShowRows(0);
}

} // namespace

void StopRecording()
{
    if (Recorder().recording() && !Recorder().stop())
        ReportEnd("Recording stopped", Recorder().failure());
}

int CC_Record(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    int on = 0;
    GetCtrlVal(panel, control, &on);
    if (on && !Recorder().recording())
        WhenLineFree(StartRecording);
    else if (!on)
        StopRecording();
    return 0;
}

} // namespace dazov
