/*
 * Copies an input's value to its indicator on the main panel. Both callbacks share Echo and differ
 * in the event they wait for.
 */
#include "calib/SetPointEcho.h"

#include "params/Panels.h"
#include "ui/UserInterface.h"

#include <cstdint>

namespace dazov {

static void Echo(int panel, int control, ControlName indicator)
{
    uint16_t value = 0;
    GetCtrlVal(panel, control, &value);
    SetCtrlVal(pHandle, indicator, unsigned(value));
}

int CC_NEDITTeach(int panel, int control, int event, void *, int, int)
{
    // The set-point is echoed on commit only, not on each value change.
    if (event == EVENT_COMMIT)
        Echo(panel, control, "ShowTVal");
    return 0;
}

// Every step of the tolerance shows, arrow clicks included.
int CC_NEDITTolerance(int panel, int control, int event, void *, int, int)
{
    if (event == EVENT_VAL_CHANGED)
        Echo(panel, control, "ShowTTol");
    return 0;
}

} // namespace dazov
