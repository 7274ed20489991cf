// Measurement decode: a parameter set taken as a Get takes it, then measurement packets taken
// as a loop takes them (decoded and handed to the panels' subscription: indicators, line
// graph, and for the run loop the strip chart), and the main panel painted. The indicators
// show the decoded values exactly, the panels show the measurement the sensor sent, the
// sensor's set-point and tolerance become the parameter set's, the video loop leaves the
// strip chart alone, and the measured position's cursor stays on the sensor's pixel line.
//
// Input: a setup byte (pixel count, sensor type, strip-chart zoom, which loop), sixteen
// parameter words, then up to four sixteen-word measurement packets, all big-endian.

#include "support/FuzzProgram.h"
#include "support/LineScript.h"

#include "link/Frame.h"
#include "link/Identification.h"
#include "monitor/Measurement.h"
#include "monitor/MeasurementView.h"
#include "monitor/RunLoop.h"
#include "monitor/StripChart.h"
#include "params/PanelMapping.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/ParameterSet.h"
#include "ui/UserInterface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

using namespace dazov;
using namespace fuzzing;

namespace {

constexpr int MAX_PACKETS = 4;
constexpr uint8_t VIDEO_LOOP = 0x20;
constexpr uint16_t PIXEL_COUNTS[] = {256, 512, 768, 1024, 1280, 1536, 1024, 1280};

bool TakeWords(LineScript &input, Words &words)
{
    const std::vector<unsigned char> bytes = input.TakeBytes(2 * PNUM);
    if (bytes.size() < 2 * PNUM)
        return false;
    for (int i = 0; i < PNUM; ++i)
        words[std::size_t(i)] = WordAt(bytes.data(), 2 * i);
    return true;
}

void RequireShown(ControlName indicator, double expected)
{
    double shown = -1.0;
    GetCtrlVal(pHandle, indicator, &shown);
    Require(shown == expected, "%s shows %.0f, not %.0f", indicator.c_str(), shown, expected);
}

void CheckShown(const Words &packet, MeasuredBy loop,
                const double (&stripBefore)[std::size(arrayNORM)])
{
    const Measurement *shown = ShownMeasurement();
    Require(shown && *shown == DecodeMeasurement(packet), "the panels show another measurement");
    Require(tVal == packet[5] && tTol == packet[6], "set-point %u and tolerance %u taken as %u, %u",
            unsigned(packet[5]), unsigned(packet[6]), unsigned(tVal), unsigned(tTol));
    if (loop == MeasuredBy::VideoLoop) {
        Require(std::equal(std::begin(arrayNORM), std::end(arrayNORM), std::begin(stripBefore)),
                "a measurement of the video loop reached the strip chart");
    }

    RequireShown("ShowLedge", packet[0]);
    RequireShown("ShowRedge", packet[1]);
    RequireShown("ShowMvalue", packet[2]);
    RequireShown("ShowUmValue", double(uint32_t(packet[4]) << 16 | packet[3]));
    RequireShown("ShowAnaMax", packet[11]);
    // The sensor's 1023 stands for an empty minimum memory.
    RequireShown("ShowAnaMin", packet[12] == 1023 ? 1 : packet[12]);

    double x = 0.0;
    double y = 0.0;
    GetGraphCursor(pHandle, "LineGraph", 1, &x, &y);
    Require(x >= 1.0 && x <= ccdmaxpixel, "position cursor at %.1f of %u pixels", x,
            unsigned(ccdmaxpixel));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartProgram();
    DisplayPanel(pHandle);
    SetCtrlAttribute(pHandle, "VideoGraph", ATTR_VISIBLE, 0);
    SetCtrlAttribute(pHandle, "StripChart", ATTR_VISIBLE, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    LineScript input(data, size);
    RestoreStartValues();
    const uint8_t setup = input.TakeByte();
    ccdmaxpixel = PIXEL_COUNTS[setup & 0x07];
    ccdtype = setup & 0x08 ? RESTRICTED_SENSOR : 0;
    SetCtrlVal(pHandle, "StripZoom", setup & 0x10 ? 1 : 0);
    const MeasuredBy loop = setup & VIDEO_LOOP ? MeasuredBy::VideoLoop : MeasuredBy::RunLoop;

    Words words;
    if (!TakeWords(input, words))
        return 0;
    SetCurrentParameters({words});
    SetPanelValues();

    for (int packet = 0; packet < MAX_PACKETS && TakeWords(input, words); ++packet) {
        double stripBefore[std::size(arrayNORM)];
        std::copy(std::begin(arrayNORM), std::end(arrayNORM), stripBefore);
        TakeMeasurement(words, loop);
        CheckShown(words, loop, stripBefore);
        FinishInput();
    }
    return 0;
}
