// The drawing step of the run loop alone, without the line: decode a measurement, draw it
// into the line graph, the indicators and the strip chart, and paint the main panel, as a
// paced run does once per measurement. Prints the CPU time of one such frame.

#include "app/Startup.h"
#include "link/Frame.h"
#include "monitor/Measurement.h"
#include "params/Panels.h"
#include "ui/QtPanels.h"
#include "ui/UserInterface.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace dazov;

namespace {

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// A measurement whose edges wander, so every frame changes what is shown.
Words FakeReply(int frame)
{
    Words w{};
    w[0] = uint16_t(300 + frame % 97);  // left edge
    w[1] = uint16_t(700 - frame % 89);  // right edge
    w[2] = uint16_t(w[1] - w[0]);       // value in pixels
    w[3] = uint16_t(frame * 7);         // micrometres, low half
    w[5] = 400;                         // teach value
    w[6] = 20;                          // tolerance
    w[7] = 2;                           // edges found
    w[9] = 1;                           // covered side
    w[11] = uint16_t(900 + frame % 50); // analog maximum
    w[12] = uint16_t(100 + frame % 30); // analog minimum
    return w;
}

// The run loop's measurements reach the panels through the feed they subscribed to.
void DrawAndPaint(int frame)
{
    PublishMeasurement(DecodeMeasurement(FakeReply(frame)), MeasuredBy::RunLoop);
    FlushPendingReplots();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int frames = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 500;
    constexpr int rounds = 5;
    if (InitUserInterface(argc, argv) < 0 || LoadPanels() < 0)
        return 1;
    InitVars();
    DisplayPanel(pHandle);
    SetCtrlAttribute(pHandle, "VideoGraph", ATTR_VISIBLE, 0);
    SetCtrlAttribute(pHandle, "StripChart", ATTR_VISIBLE, 1);
    for (int i = 0; i < 50; ++i) // fonts, caches and the strip chart's history warm up
        DrawAndPaint(i);

    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        const double start = CpuSeconds();
        for (int i = 0; i < frames; ++i)
            DrawAndPaint(i);
        best = std::min(best, (CpuSeconds() - start) / frames);
    }
    std::printf("drawing step and paint: %.3f ms CPU per measurement (best of %d x %d)\n",
                best * 1000.0, rounds, frames);
    return 0;
}
