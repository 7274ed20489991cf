/*
 * Stamps each status text with the local wall-clock time and appends it to the history window's
 * text box. The two callbacks show and hide that window and keep the History button in step with
 * it.
 */
#include "app/StatusHistory.h"

#include "params/Panels.h"
#include "ui/UserInterface.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace dazov {

int pHistory = -1;

// "18:58:00.123  text": the wall-clock time, to set beside what happened at the sensor.
void AddToStatusHistory(const char *text)
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
    // strftime returns the 8 characters it wrote, so the milliseconds follow directly: 58:00 and 7
    // ms end in "58:00.007".
    std::snprintf(stamp + length, sizeof stamp - length, ".%03d  ",
                  int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000));
    AppendTextBoxLine(pHistory, "StatusHistory", (stamp + std::string(text)).c_str());
}

int CC_HISTORY(int panel, int event, void *, int, int)
{
    if (event == EVENT_CLOSE) {
        HidePanel(panel);
        // The panel is only hidden, not discarded; releasing the button lets its next click show
        // it again.
        SetCtrlVal(pHandle, "TOGGBTN_History", 0);
    }
    return 0;
}

int CC_TOGGBTN_History(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    int shown = 0;
    GetCtrlVal(panel, control, &shown);
    if (shown)
        DisplayPanel(pHistory);
    else
        HidePanel(pHistory);
    return 0;
}

} // namespace dazov
