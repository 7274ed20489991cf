#include "calib/Wizard.h"

#include "calib/LineFit.h"
#include "link/Status.h"
#include "monitor/MeasurementView.h"
#include "params/Panels.h"
#include "ui/UserInterface.h"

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
    uint16_t &flag;
    int index;
};

const Step steps[] = {
    {"CheckStep1", "ButtonAcceptObject1", "SetUmeter1", flagstep1, 0},
    {"CheckStep2", "ButtonAcceptObject2", "SetUmeter2", flagstep2, 1},
};

void Dim(ControlName control, int dimmed)
{
    SetCtrlAttribute(pPopup, control, ATTR_DIMMED, dimmed);
}

// At most one box is ticked; only the ticked step's object can be accepted.
void SelectStep(const Step &step, const Step &other)
{
    int ticked = 0;
    GetCtrlVal(pPopup, step.checkBox, &ticked);
    if (ticked)
        SetCtrlVal(pPopup, other.checkBox, 0);
    Dim(step.acceptButton, !ticked);
    Dim(other.acceptButton, 1);
}

void AcceptObject(const Step &step)
{
    step.flag = 1;
    uint16_t size = 0;
    GetCtrlVal(pPopup, step.sizeInput, &size);
    const Measurement *shown = ShownMeasurement();
    pixel[step.index] = shown ? shown->Mvalue : 0;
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
