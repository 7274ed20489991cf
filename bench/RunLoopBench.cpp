// Runs the real run loop, with the real panels drawn on the offscreen platform, against the
// simulated sensor paced like a 19200-baud line, delivering its bytes as a UART does, in one
// burst per reply, and in USB packets; then unpaced. A bare blocking client on the same
// simulator, taking turns with the program, gives the most each one allows.

#include "BareClient.h"
#include "SimulatedSensor.h"

#include "app/Startup.h"
#include "link/Frame.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "monitor/Measurement.h"
#include "monitor/MeasurementRecorder.h"
#include "monitor/RunLoop.h"
#include "params/Panels.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

#include <QByteArray>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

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
// ends with the first after its time is up, so that no exchange is cut short; the request the
// loop may have sent meanwhile is not counted, nor the wait for it.
double stopAt = 0.0;
double stoppedAt = 0.0;
int measured = 0;
bool stoppedInTime = false;

void CountAndStopInTime(const Measurement &, MeasuredBy)
{
    // The answer to that request may still come before the loop ends.
    if (stoppedInTime)
        return;
    ++measured;
    if (Timer() >= stopAt) {
        stoppedInTime = true;
        stoppedAt = Timer();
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
    const double cpu = CpuSeconds() - cpuStart;
    const double wall = (stoppedInTime ? stoppedAt : Timer()) - wallStart;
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

struct Delivery
{
    const char *name;
    std::vector<std::string> options;
};

const Delivery deliveries[] = {
    {"byte by byte at the line's pace", {"--deliver", "bytes"}},
    {"each reply in one burst        ", {"--deliver", "burst"}},
    {"USB packets of 62, 16 ms       ", {"--deliver", "usb:62:16"}},
};

// The program lets go of the port and the bare client takes it.
double BareRate(const SimulatedSensor &sensor, double seconds)
{
    CloseCom(com);
    BareClient client(sensor.device());
    return client.isOpen() ? client.runRate(seconds) : 0.0;
}

void ConnectTo(int port)
{
    CloseCom(com);
    com = port;
    InitRS232(com);
}

// The program and the bare client take turns on the same simulator, a few times each, so
// that a change in the machine's load meanwhile falls on both alike.
constexpr int Turns = 4;

struct Comparison
{
    Run program;
    double bare;
};

bool Compare(const char *name, int port, const SimulatedSensor &sensor, double seconds,
             Comparison &result)
{
    const double turn = seconds / Turns;
    double wall = 0, cpu = 0, bareAnswered = 0;
    int answered = 0;
    for (int i = 0; i < Turns; ++i) {
        ConnectTo(port);
        const Run run = Measure(turn);
        if (!Complete(name, run))
            return false;
        const int counted = std::max(measured, 1);
        answered += counted;
        wall += counted / run.perSecond;
        cpu += counted * run.cpuPerMeasurement;
        bareAnswered += BareRate(sensor, turn) * turn;
    }
    result.program = {true, answered / wall, cpu / answered, cpu / wall};
    result.bare = bareAnswered / (turn * Turns);
    return true;
}

double Share(double program, double bare)
{
    return bare > 0 ? 100.0 * program / bare : 0.0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // --record FILE records every measurement, as the Record switch does.
    const char *recordTo = nullptr;
    std::vector<const char *> numbers;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--record") == 0 && i + 1 < argc)
            recordTo = argv[++i];
        else
            numbers.push_back(argv[i]);
    }
    const double pacedSeconds = numbers.size() > 0 ? std::atof(numbers[0]) : 10.0;
    const double unpacedSeconds = numbers.size() > 1 ? std::atof(numbers[1]) : 3.0;
    if (InitUserInterface(argc, argv) < 0)
        return 1;

    std::vector<std::unique_ptr<SimulatedSensor>> sensors;
    std::vector<std::string> ports;
    for (const Delivery &delivery : deliveries) {
        sensors.push_back(std::make_unique<SimulatedSensor>(delivery.options));
        ports.push_back(sensors.back()->device());
    }
    SimulatedSensor unpaced;
    ports.push_back(unpaced.device());
    SetPortList(ports);
    if (LoadPanels() < 0)
        return 1;
    PrepareMainPanel();
    // After the panels, which subscribe when they load: a measurement is counted once shown.
    SubscribeToMeasurements(CountAndStopInTime);
    MeasurementRecorder recorder;
    if (recordTo && !recorder.start(recordTo)) {
        std::printf("cannot record to %s: %s\n", recordTo, recorder.failure().c_str());
        return 1;
    }

    std::vector<std::string> lines;
    char text[256];
    Run line{};
    for (std::size_t i = 0; i < sensors.size(); ++i) {
        Comparison paced{};
        if (!Compare(deliveries[i].name, int(i) + 1, *sensors[i], pacedSeconds, paced))
            return 1;
        if (i == 0)
            line = paced.program;
        std::snprintf(text, sizeof text,
                      "%s: %.2f/s, bare client %.2f/s: %.1f%%; CPU %.1f%% of one core",
                      deliveries[i].name, paced.program.perSecond, paced.bare,
                      Share(paced.program.perSecond, paced.bare), 100.0 * paced.program.cpuShare);
        lines.push_back(text);
    }

    Comparison ceiling{};
    if (!Compare("unpaced", int(ports.size()), unpaced, unpacedSeconds, ceiling))
        return 1;

    if (recordTo && !recorder.stop()) {
        std::printf("the recording to %s failed: %s\n", recordTo, recorder.failure().c_str());
        return 1;
    }
    if (recordTo)
        std::printf("recorded %lld rows to %s\n", recorder.rowsWritten(), recordTo);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("run loop, paced, as a share of a bare blocking client on the same simulator:\n");
    for (const std::string &l : lines)
        std::printf("  %s\n", l.c_str());
    std::printf("paced line:   %.2f measurements/s = %.1f%% of the %.1f/s line limit\n",
                line.perSecond, 100.0 * line.perSecond / LINE_LIMIT, LINE_LIMIT);
    std::printf("unpaced:      %.0f measurements/s, bare client %.0f/s: %.1f%%; CPU %.1f us per "
                "measurement\n",
                ceiling.program.perSecond, ceiling.bare,
                Share(ceiling.program.perSecond, ceiling.bare),
                ceiling.program.cpuPerMeasurement * 1e6);
    std::printf("CPU, paced:   %.3f ms per measurement, %.1f%% of one core\n",
                line.cpuPerMeasurement * 1000.0, line.cpuShare * 100.0);
    std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
