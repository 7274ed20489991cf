// Runs the real run loop, with the real panels drawn on the offscreen platform, against the
// simulated sensor: first paced like a 19200-baud line, then unpaced.

#include "SimulatedSensor.h"

#include "app/Startup.h"
#include "link/Frame.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "monitor/Measurement.h"
#include "monitor/RunLoop.h"
#include "params/Panels.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

#include <QByteArray>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

using namespace dazov;

namespace {

// One 36-byte request and one 36-byte reply, 10 bits a byte at 19200 baud.
constexpr double LINE_LIMIT = 19200.0 / (10.0 * 2 * FRAME_LEN);

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// A measurement is an answered request: the loop hands each one to its subscribers. The run
// ends with the first after its time is up, so that no exchange is cut short.
double stopAt = 0.0;
int measured = 0;
bool stoppedInTime = false;

void CountAndStopInTime(const Measurement &, MeasuredBy)
{
    ++measured;
    if (Timer() >= stopAt) {
        stoppedInTime = true;
        StopLoops();
    }
}

struct Run
{
    bool complete;
    double perSecond;
    double cpuPerMeasurement;
    double cpuShare;
};

Run Measure(double seconds)
{
    measured = 0;
    stoppedInTime = false;
    const double wallStart = Timer();
    stopAt = wallStart + seconds;
    const double cpuStart = CpuSeconds();
    PushRUN();
    const double wall = Timer() - wallStart;
    const double cpu = CpuSeconds() - cpuStart;
    const int counted = std::max(measured, 1);
    return {stoppedInTime, counted / wall, cpu / counted, cpu / wall};
}

// What the status line shows: a loop reports its time-out there, not in szStatus.
const char *StatusLine()
{
    static char text[STATUS_LEN + 1];
    GetCtrlVal(pHandle, "StatusText", text, int(sizeof text));
    return text;
}

// A loop that ended on a time-out measured the wait, not the line.
bool Complete(const char *name, const Run &run)
{
    if (!run.complete)
        std::printf("%s: the run loop ended after %d measurements: %s\n", name, measured,
                    StatusLine());
    return run.complete;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const double pacedSeconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const double unpacedSeconds = argc > 2 ? std::atof(argv[2]) : 3.0;
    if (InitUserInterface(argc, argv) < 0)
        return 1;

    SimulatedSensor paced({"--paced"});
    SimulatedSensor unpaced;
    SetPortList({paced.device(), unpaced.device()});
    if (LoadPanels() < 0)
        return 1;
    PrepareMainPanel();
    // After the panels, which subscribe when they load: a measurement is counted once shown.
    SubscribeToMeasurements(CountAndStopInTime);
    const Run line = Measure(pacedSeconds);
    if (!Complete("paced line", line))
        return 1;

    CloseCom(com);
    com = 2;
    InitRS232(com);
    const Run ceiling = Measure(unpacedSeconds);
    if (!Complete("unpaced", ceiling))
        return 1;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("paced line:   %.2f measurements/s = %.1f%% of the %.1f/s line limit\n",
                line.perSecond, 100.0 * line.perSecond / LINE_LIMIT, LINE_LIMIT);
    std::printf("unpaced:      %.0f measurements/s (the program's own ceiling)\n",
                ceiling.perSecond);
    std::printf("CPU, paced:   %.3f ms per measurement, %.1f%% of one core\n",
                line.cpuPerMeasurement * 1000.0, line.cpuShare * 100.0);
    std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
