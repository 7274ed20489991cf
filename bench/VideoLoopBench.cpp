// Runs the real video loop, with the real panels drawn on the offscreen platform, against the
// simulated sensor paced like a 19200-baud line: first a board that sends the video line in
// four blocks, then one that sends it in one.

#include "SimulatedSensor.h"

#include "app/Startup.h"
#include "link/Frame.h"
#include "link/LinkState.h"
#include "monitor/RunLoop.h"
#include "monitor/VideoLoop.h"
#include "params/Panels.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

#include <QByteArray>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace dazov;

namespace {

constexpr double BYTES_PER_SECOND = 19200.0 / 10.0;
// A measurement request and its reply, then each block request and its block.
constexpr int FOUR_BLOCKS_BYTES = 2 * FRAME_LEN + 4 * (FRAME_LEN + 128);
constexpr int ONE_BLOCK_BYTES = 2 * FRAME_LEN + FRAME_LEN + 512;

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

struct Run
{
    int passes;
    double perSecond;
    double cpuShare;
};

// A Stop ends the loop at the end of its pass, so the time covers whole passes only.
Run Measure(SimulatedSensor &sensor, double seconds)
{
    const auto passes = [&] {
        const auto all = sensor.receivedOrders();
        return int(std::count(all.begin(), all.end(), ORD_RUN));
    };
    const int before = passes();
    QTimer::singleShot(int(seconds * 1000), [] { StopLoops(); });
    const double wallStart = Timer();
    const double cpuStart = CpuSeconds();
    PushVIDEO();
    const double wall = Timer() - wallStart;
    const double cpu = CpuSeconds() - cpuStart;
    const int measured = passes() - before;
    return {measured, measured / wall, cpu / wall};
}

void Report(const char *name, const Run &run, int bytesPerPass)
{
    const double limit = BYTES_PER_SECOND / bytesPerPass;
    std::printf("%s: %d passes, %.3f passes/s = %.1f%% of the %.2f/s line limit, "
                "CPU %.1f%% of one core\n",
                name, run.passes, run.perSecond, 100.0 * run.perSecond / limit, limit,
                100.0 * run.cpuShare);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const double seconds = argc > 1 ? std::atof(argv[1]) : 15.0;
    if (InitUserInterface(argc, argv) < 0)
        return 1;

    SimulatedSensor fourBlocks({"--paced", "--board", "100"});
    SimulatedSensor oneBlock({"--paced", "--board", "5"});
    SetPortList({fourBlocks.device(), oneBlock.device()});
    if (LoadPanels() < 0)
        return 1;
    PrepareMainPanel();
    const Run four = Measure(fourBlocks, seconds);

    CloseCom(com);
    com = 2;
    InitRS232(com);
    const Run one = Measure(oneBlock, seconds);

    Report("four blocks (board 100)", four, FOUR_BLOCKS_BYTES);
    Report("one block (board 5)    ", one, ONE_BLOCK_BYTES);
    return 0;
}
