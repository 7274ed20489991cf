// Runs the real run loop, with the real panels drawn on the offscreen platform, against the
// unpaced simulated sensor for a long stretch and follows the resident memory; then alternates
// the run loop with the video loop and a Get, to see memory across the modes as well.

#include "EventPump.h"
#include "SimulatedSensor.h"

#include "app/Startup.h"
#include "link/Frame.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "monitor/Measurement.h"
#include "monitor/RunLoop.h"
#include "monitor/VideoLoop.h"
#include "params/Panels.h"
#include "params/Transfer.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

#include <QByteArray>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace dazov;

namespace {

constexpr int SAMPLE_EVERY = 1000;
constexpr int REPORT_EVERY = 10000;
// What the status line says after a Get the sensor answered.
constexpr const char *GET_ANSWERED = "Parameter-frame received! - Line Ok!";

// A field of /proc/self/status in kB, read into a fixed buffer that leaves nothing behind.
long StatusKb(const char *field)
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kb = std::atol(line + length + 1);
            break;
        }
    }
    std::fclose(status);
    return kb;
}

long ResidentKb()
{
    return StatusKb("VmRSS");
}

// The soak's measurements are counted from the end of its warm-up. Their times and memory
// samples go into storage made before it starts, so that keeping them costs nothing on the way.
struct Soak
{
    int warmUp = 5000;
    std::vector<double> arrivals;
    std::vector<long> checkpointsKb;
    long peakKb = 0;
};

Soak soak;
bool soaking = false;
int measured = 0;
int stopAfter = 0;

void NoteSoakMeasurement()
{
    const int n = measured - soak.warmUp;
    if (n < 0)
        return;
    soak.arrivals[n] = Timer();
    const bool last = measured == stopAfter;
    if (n % SAMPLE_EVERY != 0 && !last)
        return;
    const long kb = ResidentKb();
    soak.peakKb = std::max(soak.peakKb, kb);
    if (n % REPORT_EVERY == 0 || last)
        soak.checkpointsKb.push_back(kb);
}

// Every measurement of the run loop counts; the loop ends with the one that reaches the count.
// The video loop's measurements come to the subscribers as well, and are not the soak's.
void CountMeasurement(const Measurement &, MeasuredBy loop)
{
    if (loop != MeasuredBy::RunLoop)
        return;
    ++measured;
    if (soaking)
        NoteSoakMeasurement();
    if (measured >= stopAfter)
        StopLoops();
}

// False when the loop ended before the count, on a time-out.
bool RunFor(int measurements)
{
    measured = 0;
    stopAfter = measurements;
    PushRUN();
    return measured >= measurements;
}

// False when the loop ended before its time, on a time-out.
bool VideoFor(double seconds)
{
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, [] { StopLoops(); });
    stop.start(int(seconds * 1000));
    PushVIDEO();
    return !stop.isActive();
}

// What the status line shows: a loop reports its time-out there, not in szStatus.
const char *StatusLine()
{
    static char text[STATUS_LEN + 1];
    GetCtrlVal(pHandle, "StatusText", text, int(sizeof text));
    return text;
}

struct Pace
{
    int fewestInOneSecond;
    double longestGap;
};

// The window that holds the fewest measurements starts just after one of them.
Pace SlowestSecond(const std::vector<double> &times)
{
    Pace pace{int(times.size()), 0.0};
    size_t end = 0;
    for (size_t i = 0; i < times.size(); ++i) {
        if (i > 0)
            pace.longestGap = std::max(pace.longestGap, times[i] - times[i - 1]);
        if (times[i] + 1.0 > times.back())
            continue;
        end = std::max(end, i + 1);
        while (end < times.size() && times[end] <= times[i] + 1.0)
            ++end;
        pace.fewestInOneSecond = std::min(pace.fewestInOneSecond, int(end - i - 1));
    }
    return pace;
}

double MegaBytes(long kb)
{
    return kb / 1024.0;
}

void PrintCheckpoints(const char *what, const std::vector<long> &kb)
{
    std::printf("%s:", what);
    for (long value : kb)
        std::printf(" %.2f", MegaBytes(value));
    std::printf(" MB\n");
}

double GrowthPer10k(long startKb, long endKb, int measurements)
{
    return (endKb - startKb) * 10000.0 / measurements;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int soakCount = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int cycles = argc > 2 ? std::atoi(argv[2]) : 10;
    const double videoSeconds = 2.0;
    if (soakCount < REPORT_EVERY || cycles < 0)
        return 2;
    if (InitUserInterface(argc, argv) < 0)
        return 1;

    SimulatedSensor sensor;
    SetPortList({sensor.device()});
    if (LoadPanels() < 0)
        return 1;
    PrepareMainPanel();
    // After the panels, which subscribe when they load: a measurement is counted once shown.
    SubscribeToMeasurements(CountMeasurement);

    // Phase one: the run loop alone, in one go.
    soak.arrivals.assign(soakCount + 1, 0.0);
    soak.checkpointsKb.reserve(soakCount / REPORT_EVERY + 2);
    soaking = true;
    const bool soaked = RunFor(soak.warmUp + soakCount);
    soaking = false;
    if (!soaked) {
        std::printf("the run loop ended after %d measurements: %s\n", measured, StatusLine());
        return 1;
    }
    const double soakSeconds = soak.arrivals[soakCount] - soak.arrivals[0];
    const Pace pace = SlowestSecond(soak.arrivals);

    // Phase two: run loop, video loop and a Get in turn.
    std::vector<long> cycleKb;
    cycleKb.reserve(cycles + 1);
    cycleKb.push_back(ResidentKb());
    const int runPerCycle = REPORT_EVERY;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        if (!RunFor(runPerCycle) || !VideoFor(videoSeconds)) {
            std::printf("cycle %d: a loop ended early: %s\n", cycle + 1, StatusLine());
            return 1;
        }
        PushGET(RAM);
        if (std::strcmp(szStatus, GET_ANSWERED) != 0) {
            std::printf("cycle %d: the Get went unanswered: %s\n", cycle + 1, StatusLine());
            return 1;
        }
        testsupport::PumpEventsFor(0.05);
        cycleKb.push_back(ResidentKb());
    }
    const long highWaterKb = StatusKb("VmHWM");

    const auto orders = sensor.receivedOrders();
    const int videoBlocks = int(std::count(orders.begin(), orders.end(), ORD_VIDEO64));

    std::printf("run loop: %d measurements after a warm-up of %d, in %.1f s (%.0f/s)\n", soakCount,
                soak.warmUp, soakSeconds, soakCount / soakSeconds);
    const std::vector<long> &soakKb = soak.checkpointsKb;
    PrintCheckpoints("resident memory every 10,000", soakKb);
    std::printf("resident memory: start %.1f MB, end %.1f MB, peak %.1f MB (sampled every "
                "%d)\n",
                MegaBytes(soakKb.front()), MegaBytes(soakKb.back()), MegaBytes(soak.peakKb),
                SAMPLE_EVERY);
    std::printf("growth: %+.1f kB per 10,000 measurements\n",
                GrowthPer10k(soakKb.front(), soakKb.back(), soakCount));
    std::printf("slowest second: %d measurements; longest gap between two: %.1f ms\n",
                pace.fewestInOneSecond, pace.longestGap * 1000.0);
    if (cycles > 0) {
        std::printf("alternating: %d cycles of %d run-loop measurements, %.0f s of video "
                    "loop (%d passes in all) and a Get\n",
                    cycles, runPerCycle, videoSeconds, videoBlocks / 4);
        PrintCheckpoints("resident memory after each cycle", cycleKb);
        // The first cycle is the video loop's warm-up: its curve is drawn for the first time.
        if (cycles > 1)
            std::printf("growth after the first cycle: %+.1f kB per cycle\n",
                        double(cycleKb.back() - cycleKb[1]) / (cycles - 1));
    }
    std::printf("peak resident memory of the process: %.1f MB\n", MegaBytes(highWaterKb));
    return 0;
}
