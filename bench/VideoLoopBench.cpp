// Runs the real video loop, with the real panels drawn on the offscreen platform, against the
// simulated sensor paced like a 19200-baud line, for a board that sends the video line in four
// blocks and one that sends it in one, with the bytes delivered as a UART does, in one burst
// per reply, and in USB packets. A bare blocking client on the same simulator, right after the
// program, gives the most each one allows.

#include "BareClient.h"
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
#include <memory>
#include <string>
#include <vector>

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

struct Case
{
    const char *board;
    bool blocksOf64;
    int bytesPerPass;
    const char *delivery;
};

const Case cases[] = {
    {"100", true, FOUR_BLOCKS_BYTES, "bytes"},     {"100", true, FOUR_BLOCKS_BYTES, "burst"},
    {"100", true, FOUR_BLOCKS_BYTES, "usb:62:16"}, {"5", false, ONE_BLOCK_BYTES, "bytes"},
    {"5", false, ONE_BLOCK_BYTES, "burst"},        {"5", false, ONE_BLOCK_BYTES, "usb:62:16"},
};

void Report(const Case &c, const Run &run, double bare)
{
    const double limit = BYTES_PER_SECOND / c.bytesPerPass;
    std::printf("%-10s board %-3s: %3d passes, %.3f/s = %.1f%% of the %.2f/s line limit; "
                "bare client %.3f/s: %.1f%%; CPU %.1f%% of one core\n",
                c.delivery, c.board, run.passes, run.perSecond, 100.0 * run.perSecond / limit,
                limit, bare, bare > 0 ? 100.0 * run.perSecond / bare : 0.0, 100.0 * run.cpuShare);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    if (InitUserInterface(argc, argv) < 0)
        return 1;

    std::vector<std::unique_ptr<SimulatedSensor>> sensors;
    std::vector<std::string> ports;
    for (const Case &c : cases) {
        sensors.push_back(std::make_unique<SimulatedSensor>(
            std::vector<std::string>{"--deliver", c.delivery, "--board", c.board}));
        ports.push_back(sensors.back()->device());
    }
    SetPortList(ports);
    if (LoadPanels() < 0)
        return 1;
    PrepareMainPanel();

    std::printf("video loop, paced, as a share of the line and of a bare blocking client:\n");
    for (std::size_t i = 0; i < sensors.size(); ++i) {
        if (i > 0) {
            CloseCom(com);
            com = int(i) + 1;
            InitRS232(com);
        }
        const Run run = Measure(*sensors[i], seconds);
        // The program lets go of the port and the bare client takes it.
        CloseCom(com);
        BareClient client(sensors[i]->device());
        const double bare = client.isOpen() ? client.videoRate(seconds, cases[i].blocksOf64) : 0;
        Report(cases[i], run, bare);
    }
    return 0;
}
