#include "calib/PixelWindow.h"

#include "params/Panels.h"
#include "params/ParamVars.h"
#include "ui/UserInterface.h"

#include <cstdint>

namespace dazov {

constexpr double WINDOW_CURSOR_HEIGHT = 1.0;

// Moves one bound of the window: the variable, its input on the main panel and its cursor.
static void MoveBound(uint16_t &bound, uint16_t value, ControlName input, int cursor)
{
    bound = value;
    SetCtrlVal(pHandle, input, unsigned(value));
    SetGraphCursor(pHandle, "LineGraph", cursor, value, WINDOW_CURSOR_HEIGHT);
}

int CC_NEDITPixBeg(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    uint16_t v = 0;
    GetCtrlVal(panel, control, &v);
    if (v > eBeg)
        MoveBound(eBeg, v, "NEDITEdgeLeft", 2);
    return 0;
}

int CC_NEDITPixEnd(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    uint16_t v = 0;
    GetCtrlVal(panel, control, &v);
    if (v < eEnd)
        MoveBound(eEnd, v, "NEDITEdgeRight", 3);
    return 0;
}

} // namespace dazov
