/*
 * Runs a simulated sensor behind a pseudo-terminal until its line loop ends. main parses the
 * options, installs the shutdown handling and hands over to simulate, which opens the pty and the
 * optional link and traces, prints the pty's path and then serves the line. The exit code is 2 for
 * bad options, 1 for a line failure or an exception from simulate, and 0 otherwise.
 */
#include "LineLoop.h"
#include "Options.h"
#include "Pty.h"
#include "Sensor.h"
#include "Shutdown.h"
#include "SlaveLink.h"
#include "Trace.h"

#include <exception>
#include <iostream>
#include <optional>
#include <sys/prctl.h>

using namespace vantrel::sim;

namespace {

// Paced replies need sub-millisecond wake-ups; the default 50 us slack adds up.
void tightenTimerSlack()
{
    // The unit is nanoseconds, and 0 would restore the default rather than ask for none.
    prctl(PR_SET_TIMERSLACK, 1UL);
}

int simulate(const Options &options)
{
    Pty pty;
    std::optional<SlaveLink> link;
    if (!options.linkPath.empty())
        link.emplace(options.linkPath, pty.slavePath());
    std::optional<Trace> trace;
    if (!options.tracePath.empty())
        trace.emplace(options.tracePath);
    std::optional<Trace> replyTrace;
    if (!options.replyTracePath.empty())
        replyTrace.emplace(options.replyTracePath);

    // A parent such as SpawnSimulator waits for this line, so it is flushed at once, and a
    // requested link is set up before it appears.
    std::cout << pty.slavePath() << std::endl;

    Sensor sensor(options.hardware);
    LineLoop loop(pty.master(), sensor, options.loop, trace ? &*trace : nullptr,
                  replyTrace ? &*replyTrace : nullptr);
    switch (loop.run()) {
    case LoopEnd::Shutdown:
        return 0;
    case LoopEnd::Hangup:
        pty.hangUpOnceRead(std::chrono::seconds(1));
        return 0;
    case LoopEnd::LineFailure:
        std::cerr << "vantrel-sim: the pty failed\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    std::string error;
    const auto options = parseOptions(std::span(argv + 1, std::size_t(argc - 1)), error);
    if (!options) {
        std::cerr << "vantrel-sim: " << error << "\n\n" << usageText();
        return 2;
    }
    if (options->showHelp) {
        std::cout << usageText();
        return 0;
    }

    installShutdownHandling();
    tightenTimerSlack();
    try {
        return simulate(*options);
    } catch (const std::exception &failure) {
        std::cerr << "vantrel-sim: " << failure.what() << '\n';
        return 1;
    }
}
