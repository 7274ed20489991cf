/*
 * Keeps a baseline of what each parameter control showed when the panel and the sensor last
 * agreed, and compares the controls with it. Taking values renews the baseline and clears marks;
 * MarkUnsentParameters sets marks by comparison; ParametersUnsent only reads the marks. The
 * baseline comes from the controls, so they must show the new values before it is taken.
 */
#include "params/UnsentEdits.h"

#include "params/Panels.h"
#include "ui/UserInterface.h"

#include <cstddef>
#include <cstring>
#include <iterator>

namespace dazov {

namespace {

struct ParameterControl
{
    // A flag rather than a handle, because the table is constant while the handles are assigned at
    // run time.
    bool onPopup;
    ControlName name;
};

// Every control whose value travels in the parameter set; para11 has one of two, by sensor.
constexpr ParameterControl PARAMETER_CONTROLS[] = {
    {false, "SetPower"},       {false, "SetRs232Mode"},   {false, "NUMVideoThreshold"},
    {false, "SetAnaMode"},     {false, "SetPolarity"},    {false, "SetEMode"},
    {false, "NEDITEdgeLeft"},  {false, "NEDITEdgeRight"}, {false, "NEDITTeach"},
    {false, "NEDITTolerance"}, {false, "SetEHardware"},   {true, "SetSlope"},
    {true, "SetIntersect"},    {true, "SetPara11"},       {true, "SetPara11B"},
};
constexpr std::size_t PARAMETER_CONTROL_COUNT = std::size(PARAMETER_CONTROLS);

// Runs parallel to PARAMETER_CONTROLS: entry i belongs to control i. It holds zeros until values
// are first taken.
double unedited[PARAMETER_CONTROL_COUNT];

int PanelOf(const ParameterControl &control)
{
    return control.onPopup ? pPopup : pHandle;
}

double ShownValue(const ParameterControl &control)
{
    double value = 0.0;
    GetCtrlVal(PanelOf(control), control.name, &value);
    return value;
}

} // namespace

void TakeShownParametersAsUnedited()
{
    for (std::size_t i = 0; i < PARAMETER_CONTROL_COUNT; ++i) {
        unedited[i] = ShownValue(PARAMETER_CONTROLS[i]);
        SetCtrlAttribute(PanelOf(PARAMETER_CONTROLS[i]), PARAMETER_CONTROLS[i].name, ATTR_MARKED,
                         0);
    }
}

// Panel and name must both match; for a control outside the table nothing happens.
void TakeShownValueAsUnedited(int panel, ControlName name)
{
    for (std::size_t i = 0; i < PARAMETER_CONTROL_COUNT; ++i) {
        const ParameterControl &control = PARAMETER_CONTROLS[i];
        if (PanelOf(control) == panel && std::strcmp(control.name.c_str(), name.c_str()) == 0) {
            unedited[i] = ShownValue(control);
            SetCtrlAttribute(panel, name, ATTR_MARKED, 0);
        }
    }
}

void MarkUnsentParameters()
{
    for (std::size_t i = 0; i < PARAMETER_CONTROL_COUNT; ++i) {
        const ParameterControl &control = PARAMETER_CONTROLS[i];
        // With 512 unedited, typing 600 sets the mark and typing 512 again removes it.
        SetCtrlAttribute(PanelOf(control), control.name, ATTR_MARKED,
                         ShownValue(control) != unedited[i]);
    }
}

// Relies on the marks being current: a value changed since the last MarkUnsentParameters is not
// noticed here.
bool ParametersUnsent()
{
    for (const ParameterControl &control : PARAMETER_CONTROLS) {
        int marked = 0;
        GetCtrlAttribute(PanelOf(control), control.name, ATTR_MARKED, &marked);
        if (marked)
            return true;
    }
    return false;
}

} // namespace dazov
