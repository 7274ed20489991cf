/*
 * Drives the program's panels and variables within one process, input after input. StartProgram
 * has to run first, because it takes the snapshot that RestoreStartValues writes back. StartInput
 * then gives the input's script a newly opened port, and FinishInput lets Qt paint and delete what
 * the input left behind. Failed checks go through Require, which ends the process.
 */
#include "FuzzProgram.h"

#include "ScriptedLine.h"

#include "app/Startup.h"
#include "link/CarriedPacket.h"
#include "link/Connection.h"
#include "link/Frame.h"
#include "link/Identification.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "monitor/LineGraph.h"
#include "monitor/RunLoop.h"
#include "params/PanelMapping.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/ParameterSet.h"
#include "params/Transfer.h"
#include "params/VideoArrays.h"
#include "serial/SerialLine.h"
#include "ui/QtPanels.h"
#include "ui/UserInterface.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace fuzzing {

using namespace dazov;

namespace {

// What the program's start values set, kept to be set again before each input. The start
// itself runs once: it also adds the branding texts to the panel.
struct StartState
{
    ParameterSet parameters;
    Words carried;
    uint16_t pix1, pix2, para15, para16;
    uint16_t ccdtype, ccdmaxpixel, ccdresolution, pcbtype;
    int target;
    double xArray[VIDEO_SAMPLES], xSArray[VIDEO_SAMPLES];
};
StartState start;

// Installed as the status sink, so a bad text ends the run before it reaches the panel.
void ShowCheckedStatus(const char *text)
{
    Require(IsPrintableText(text, STATUS_LEN), "status text not printable or too long: \"%s\"",
            text);
    SetCtrlVal(pHandle, "StatusText", text);
}

} // namespace

void StartProgram()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object keeps referring to these.
    static int argc = 1;
    static char name[] = "vantrel-fuzz";
    static char *argv[] = {name, nullptr};
    // A list of one entry leaves 1 as the only valid port number, the one StartInput opens.
    SetPortList({"scripted"});
    Require(InitUserInterface(argc, argv) == 0, "no user interface");
    Require(LoadPanels() == 0, "the panels did not load");
    // Set before InitVars, so a status text sent while the start values are assigned is checked
    // too.
    SetStatusSink(ShowCheckedStatus);
    InitVars();
    // Braces cannot copy one array into another, so both array members begin zeroed and are filled
    // just below.
    start = {CurrentParameters(), CarriedPacket(), pix1,    pix2,   para15, para16, ccdtype,
             ccdmaxpixel,         ccdresolution,   pcbtype, target, {},     {}};
    std::copy(std::begin(xArray), std::end(xArray), start.xArray);
    std::copy(std::begin(xSArray), std::end(xSArray), start.xSArray);
}

void StartInput(LineScript &script)
{
    // The responder holds the script by reference, so the script must outlive all writes to the
    // port until the next ResetLine.
    ResetLine([&script](const unsigned char *bytes, int count) { script.Answer(bytes, count); });
    com = 1;
    Require(OpenSensorPort(com) == 0, "the scripted port did not open");
    // No reply is awaited on a fresh line, whatever the input before left outstanding.
    ForgetAwaitedReply();
}

void RestoreStartValues()
{
    pix1 = start.pix1;
    pix2 = start.pix2;
    para15 = start.para15;
    para16 = start.para16;
    ccdtype = start.ccdtype;
    ccdmaxpixel = start.ccdmaxpixel;
    ccdresolution = start.ccdresolution;
    pcbtype = start.pcbtype;
    target = start.target;
    std::copy(std::begin(start.xArray), std::end(start.xArray), xArray);
    std::copy(std::begin(start.xSArray), std::end(start.xSArray), xSArray);
    SetCurrentParameters(start.parameters);
    CarryPacket(start.carried);
    // Comes after the assignments above, so whatever it reads of them is a start value and not the
    // previous input's.
    SetPanelValues();
    DrawInitialLineGraph();
    StopLoops();
}

void FinishInput()
{
    FlushPendingReplots();
    QCoreApplication::processEvents();
    // Without a running event loop, nothing else deletes them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Require(bool condition, const char *format, ...)
{
    // The message arguments are evaluated by the caller even when the condition holds.
    if (condition)
        return;
    std::va_list arguments;
    va_start(arguments, format);
    std::fputs("Finding: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    va_end(arguments);
    std::abort();
}

bool IsPrintableText(const char *text, std::size_t maxLength)
{
    // Looking one character past the limit is enough to tell a text that is too long: with
    // maxLength 3, "abcd" gives 4 and fails below, while an empty text passes.
    const std::size_t length = strnlen(text, maxLength + 1);
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] < 0x20 || text[i] > 0x7E)
            return false;
    }
    return length <= maxLength;
}

} // namespace fuzzing
