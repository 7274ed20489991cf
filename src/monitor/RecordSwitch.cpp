#include "monitor/RecordSwitch.h"

#include "link/LineTurns.h"
#include "link/Status.h"
#include "monitor/MeasurementRecorder.h"
#include "params/Panels.h"
#include "ui/UserInterface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace dazov {

namespace {

constexpr const char *FOLDER_SETTING = "record/folder";

void ShowRows(long long rows)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld rows", rows);
    SetCtrlVal(pHandle, "RecordRows", text);
}

void ReportEnd(const char *what, const std::string &why)
{
    char text[STATUS_LEN + 1];
    std::snprintf(text, sizeof text, "%s: %s", what, why.c_str());
    ShowStatus(text);
}

MeasurementRecorder &Recorder()
{
    // Lives as long as the process: a recording ends with StopRecording, before the panels go.
    static auto *recorder = new MeasurementRecorder({ShowRows, [](const std::string &why) {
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

std::string DefaultFolder()
{
    char folder[MAX_PATHNAME_LEN];
    if (GetKeptSetting(FOLDER_SETTING, folder, int(sizeof folder)) == 0 && *folder)
        return folder;
    const char *home = std::getenv("HOME");
    return home ? home : "";
}

void KeepFolderOf(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    if (!slash)
        return;
    const std::string folder(path, slash == path ? 1 : std::size_t(slash - path));
    KeepSetting(FOLDER_SETTING, folder.c_str());
}

// Between two passes of a loop, so that the dialog holds up no exchange.
void StartRecording()
{
    int stillOn = 0;
    GetCtrlVal(pHandle, "Record", &stillOn);
    if (!stillOn || Recorder().recording())
        return;
    char path[MAX_PATHNAME_LEN];
    const int chosen = FileSelectPopup(DefaultFolder().c_str(), DefaultFileName().c_str(), "*.csv",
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
    KeepFolderOf(path);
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
