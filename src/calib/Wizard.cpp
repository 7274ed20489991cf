#include "calib/Wizard.h"

#include "calib/LineFit.h"
#include "link/Status.h"
#include "monitor/Measurement.h"
#include "params/Panels.h"
#include "ui/UserInterface.h"

#include <cmath>
#include <initializer_list>

namespace dazov {

double pixel[2] = {241.0, 662.0};
double umeter[2] = {7960.0, 21960.0};
uint16_t flagstep1;
uint16_t flagstep2;
double slopeval;
double interval;
double zarray[2];
double mse;

namespace {

struct Step
{
    ControlName checkBox;
    ControlName acceptButton;
    ControlName sizeInput;
    ControlName pixelDisplay;
    uint16_t &flag;
    int index;
};

const Step steps[] = {
    {"CheckStep1", "ButtonAcceptObject1", "SetUmeter1", "ShowPixObject1", flagstep1, 0},
    {"CheckStep2", "ButtonAcceptObject2", "SetUmeter2", "ShowPixObject2", flagstep2, 1},
};

SubscriptionId followingMeasurements = 0;

void Dim(ControlName control, int dimmed)
{
    SetCtrlAttribute(pPopup, control, ATTR_DIMMED, dimmed);
}

bool Ticked(const Step &step)
{
    int ticked = 0;
    GetCtrlVal(pPopup, step.checkBox, &ticked);
    return ticked != 0;
}

// At most one box is ticked; only the ticked step's object can be accepted, and only once a
// measurement has shown its pixel count: what the display held before belongs to something
// else.
void SelectStep(const Step &step, const Step &other)
{
    if (Ticked(step))
        SetCtrlVal(pPopup, other.checkBox, 0);
    Dim(step.acceptButton, 1);
    Dim(other.acceptButton, 1);
}

// The display of the ticked step follows every measurement; from the first on, it may be
// accepted. A replayed one shows a pixel count of another time: until the sensor measures
// again, there is nothing to accept.
void EnableAcceptOnceMeasured(const Measurement &, MeasuredBy by)
{
    for (const Step &step : steps) {
        if (Ticked(step))
            Dim(step.acceptButton, by == MeasuredBy::Replay ? 1 : 0);
    }
}

void ClearFit()
{
    SetCtrlVal(pPopup, "ShowSlopeval", std::nan(""));
    SetCtrlVal(pPopup, "ShowInterval", std::nan(""));
    Dim("ButtonSaveCalValues", 1);
}

// The pixel count the operator sees is the one captured.
void AcceptObject(const Step &step)
{
    step.flag = 1;
    uint16_t size = 0;
    GetCtrlVal(pPopup, step.sizeInput, &size);
    double shown = 0.0;
    GetCtrlVal(pPopup, step.pixelDisplay, &shown);
    pixel[step.index] = shown;
    umeter[step.index] = size;
    if (flagstep1 == 1 && flagstep2 == 1)
        Dim("ButtonDoFit", 0);
    Dim(step.checkBox, 1);
    Dim(step.acceptButton, 1);
    SetCtrlVal(pPopup, step.checkBox, 0);
}

} // namespace

void OpenWizard()
{
    if (followingMeasurements == 0)
        followingMeasurements = SubscribeToMeasurements(EnableAcceptOnceMeasured);
    // A fit from before may not be stored by a new calibration.
    ClearFit();
    Dim("CheckStep1", 0);
    Dim("CheckStep2", 0);
}

void CloseWizard()
{
    for (ControlName control :
         ControlNames{"CheckStep1", "CheckStep2", "ButtonAcceptObject1", "ButtonAcceptObject2",
                      "ButtonDoFit", "ButtonSaveCalValues"})
        Dim(control, 1);
    SetCtrlVal(pPopup, "CheckStep1", 0);
    SetCtrlVal(pPopup, "CheckStep2", 0);
    flagstep1 = 0;
    flagstep2 = 0;
    UnsubscribeFromMeasurements(followingMeasurements);
    followingMeasurements = 0;
}

int CC_CheckStep1(int, int, int event, void *, int, int)
{
    if (event == EVENT_VAL_CHANGED)
        SelectStep(steps[0], steps[1]);
    return 0;
}

int CC_CheckStep2(int, int, int event, void *, int, int)
{
    if (event == EVENT_VAL_CHANGED)
        SelectStep(steps[1], steps[0]);
    return 0;
}

int CC_ButtonAcceptObject1(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT)
        AcceptObject(steps[0]);
    return 0;
}

int CC_ButtonAcceptObject2(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT)
        AcceptObject(steps[1]);
    return 0;
}

int CC_ButtonDoFit(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    // Two points at one pixel count give no line: the fit would divide by zero.
    if (pixel[0] == pixel[1]) {
        SetSzStatus("No fit: both objects have the same pixel count - capture them again!");
        ShowSzStatus();
        ClearFit();
        return 0;
    }
    LinFit(pixel, umeter, 2, zarray, &slopeval, &interval, &mse);
    SetCtrlVal(pPopup, "ShowSlopeval", slopeval);
    SetCtrlVal(pPopup, "ShowInterval", interval);
    Dim("ButtonSaveCalValues", 0);
    Dim("ButtonDoFit", 1);
    return 0;
}

} // namespace dazov
