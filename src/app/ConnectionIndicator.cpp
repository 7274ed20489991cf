/*
 * Writes the connection's state as one text into the control TextConnection and blanks the
 * measured values. The functions that report on a device each replace the whole text, so the last
 * call wins, and ConnectionIndicatorText reads it back from the control, since no copy is kept
 * here.
 */
#include "app/ConnectionIndicator.h"

#include "link/Identification.h"
#include "params/Panels.h"
#include "ui/UserInterface.h"

#include <cmath>

namespace dazov {

namespace {

constexpr ControlName MEASURED_VALUES[] = {"ShowLedge",   "ShowRedge",  "ShowMvalue", "ShowMvalue2",
                                           "ShowUmValue", "ShowAnaMax", "ShowAnaMin"};

void ShowConnection(const std::string &text)
{
    SetCtrlVal(pHandle, "TextConnection", text.c_str());
}

} // namespace

void ShowNoMeasuredValues()
{
    for (ControlName control : MEASURED_VALUES)
        SetCtrlVal(pHandle, control, std::nan(""));
}

void ShowConnectionChecking(const std::string &device)
{
    ShowConnection("Checking " + device + " ...");
}

void ShowConnectionNotOpened(const std::string &device)
{
    ShowConnection("Cannot open " + device);
}

void ShowNoSensorAnswered(const std::string &device)
{
    ShowConnection("no sensor answered on " + device);
}

// The type and pixel count come from the globals ccdtype and ccdmaxpixel, so the identification
// must have run first. The text then reads like "/dev/ttyUSB0: sensor type 3, 1024 pixels".
void ShowSensorAnswered(const std::string &device, bool identified, const std::string &firmware)
{
    // The firmware text, up to 72 characters, goes on a line of its own.
    std::string text = device + ": ";
    if (identified)
        text += "sensor type " + std::to_string(ccdtype) + ", " + std::to_string(ccdmaxpixel) +
                " pixels";
    else
        text += "a sensor answered, its type unknown";
    if (!firmware.empty())
        text += "\n" + firmware;
    ShowConnection(text);
}

void ShowConnectionLost(const std::string &device)
{
    ShowConnection(device + " lost - waiting for it to come back");
}

std::string ConnectionIndicatorText()
{
    // Zeroed, so that the result is an empty string if GetCtrlVal writes nothing.
    char text[512] = {};
    GetCtrlVal(pHandle, "TextConnection", text, sizeof text);
    return text;
}

} // namespace dazov
