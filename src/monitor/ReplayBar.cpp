/*
 * Handles the replay controls of the main panel and the one replay behind them. Opening a file
 * creates the replay on first use and loads the rows; play, step and speed act on it from then on.
 * The replay calls back after each move, which is how the row display and the Play switch follow
 * it. Opening, playing and stepping are refused while the sensor is in use.
 */
#include "monitor/ReplayBar.h"

#include "link/LineTurns.h"
#include "link/Status.h"
#include "monitor/RecordingFile.h"
#include "monitor/RecordingFolder.h"
#include "monitor/RecordingReplay.h"
#include "monitor/RunLoop.h"
#include "params/Panels.h"
#include "ui/UserInterface.h"

#include <cstdio>
#include <memory>

namespace dazov {

namespace {

constexpr const char *REFUSED =
    "Replay not started: the sensor is in use (stop Run or Video first)";
constexpr double SPEEDS[] = {1.0, 2.0, 5.0, 10.0};

// Null until a recording has been opened, and again after CloseReplay; the callbacks test for it.
std::unique_ptr<RecordingReplay> replay;

// Asked before a replay starts, and again by the replay at each tick, so work waiting for the line
// also pauses one that plays.
bool SensorInUse()
{
    return LoopRuns() || LineBusy() || LineWorkPending();
}

void ShowPosition()
{
    char text[48];
    std::snprintf(text, sizeof text, "row %zu of %zu", replay->shownRow(), replay->rows());
    SetCtrlVal(pHandle, "ReplayRow", text);
    // Also switches Play off when the replay ended or paused by itself.
    SetCtrlVal(pHandle, "ReplayPlay", replay->playing() ? 1 : 0);
}

double ChosenSpeed()
{
    int index = 0;
    GetCtrlVal(pHandle, "ReplaySpeed", &index);
    // The selector's entries must be in the order of SPEEDS: index 2 plays at 5.0. An index
    // outside the table plays at the recorded pace.
    return index >= 0 && index < int(std::size(SPEEDS)) ? SPEEDS[index] : 1.0;
}

void ReportOpened(const Recording &recording, std::size_t rows)
{
    char text[STATUS_LEN + 1];
    if (recording.linesLeftOut == 0)
        std::snprintf(text, sizeof text, "Recording opened: %zu rows", rows);
    else if (recording.linesLeftOut == 1)
        std::snprintf(text, sizeof text, "Opened, line %lld left out: %s",
                      recording.firstLeftOutLine, recording.firstLeftOutWhy.c_str());
    else
        std::snprintf(text, sizeof text, "Opened, line %lld left out: %s (+%lld more)",
                      recording.firstLeftOutLine, recording.firstLeftOutWhy.c_str(),
                      recording.linesLeftOut - 1);
    ShowStatus(text);
}

void Open()
{
    char path[MAX_PATHNAME_LEN];
    const int chosen = FileSelectPopup(RecordingFolder().c_str(), "", "*.csv", "Replay a recording",
                                       VAL_LOAD_BUTTON, 0, 0, 1, 0, path);
    if (chosen <= 0)
        return;
    Recording recording = ReadRecording(path);
    // A refused file leaves the recording opened before in place, paused where it was.
    if (!recording.refusal.empty()) {
        char text[STATUS_LEN + 1];
        std::snprintf(text, sizeof text, "Recording not opened: %s", recording.refusal.c_str());
        ShowStatus(text);
        return;
    }
    KeepRecordingFolderOf(path);
    if (!replay)
        replay =
            std::make_unique<RecordingReplay>(RecordingReplay::Events{ShowPosition, SensorInUse});
    // Counted before the rows are moved into the replay, for the report at the end.
    const std::size_t rows = recording.rows.size();
    replay->load(std::move(recording.rows));
    ShowPosition();
    for (ControlName control : ControlNames{"ReplayPlay", "ReplayStep"})
        SetCtrlAttribute(pHandle, control, ATTR_DIMMED, 0);
    ReportOpened(recording, rows);
}

// A replay starts only on a free sensor line; false, with the reason shown, when it is not.
bool MayStart()
{
    if (SensorInUse()) {
        ShowStatus(REFUSED);
        return false;
    }
    return true;
}

} // namespace

int CC_ReplayOpen(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT || !MayStart())
        return 0;
    // Paused before the dialog opens, and it stays paused when the dialog is cancelled.
    if (replay)
        replay->pause();
    Open();
    return 0;
}

int CC_ReplayPlay(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    int on = 0;
    GetCtrlVal(panel, control, &on);
    if (!replay || (on && !MayStart())) {
        // The click has already changed the switch, so it is set back to what the replay is really
        // doing.
        SetCtrlVal(panel, control, replay && replay->playing() ? 1 : 0);
        return 0;
    }
    if (on) {
        // The strip chart follows a replay as it follows the run loop.
        ShowStripChartInsteadOfVideo();
        // Set before play(), so that the pace starts at the chosen speed.
        replay->setSpeed(ChosenSpeed());
        replay->play();
    } else {
        replay->pause();
    }
    return 0;
}

int CC_ReplayStep(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT || !replay || !MayStart())
        return 0;
    ShowStripChartInsteadOfVideo();
    replay->step();
    return 0;
}

int CC_ReplaySpeed(int, int, int event, void *, int, int)
{
    // Without a replay nothing is lost: Play reads the selector again.
    if (event == EVENT_VAL_CHANGED && replay)
        replay->setSpeed(ChosenSpeed());
    return 0;
}

void CloseReplay()
{
    // Its timer goes with it, so no tick writes to the panel afterwards.
    replay.reset();
}

} // namespace dazov
