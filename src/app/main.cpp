#include "app/CommandLine.h"
#include "app/Startup.h"
#include "app/StatusLine.h"
#include "serial/SerialLine.h"
#include "serial/SimulatorProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

using namespace dazov;

// Standard streams closed at start are opened on /dev/null, so that no descriptor opened
// later (the display connection, a serial port) takes their number and gets what is meant
// for them.
static void KeepStandardStreamsOpen()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF)
            open("/dev/null", O_RDWR); // the lowest free number: fd
}

int main(int argc, char **argv)
{
    // A reader of the status log that goes away ends the log, not the program.
    std::signal(SIGPIPE, SIG_IGN);
    CommandLine line = ParseCommandLine(argc, argv);
    if (!line.error.empty()) {
        std::fprintf(stderr, "vantrel-dazov: %s\n\n%s", line.error.c_str(), CommandLineHelp());
        return 2;
    }
    if (line.help) {
        std::fputs(CommandLineHelp(), stdout);
        return 0;
    }
    if (line.version) {
        std::printf("VANTREL-Dazov %s\n", VANTREL_VERSION);
        return 0;
    }
    if (!line.statusLog.empty() && !OpenStatusLog(line.statusLog.c_str())) {
        std::fprintf(stderr, "vantrel-dazov: cannot write %s\n", line.statusLog.c_str());
        return 2;
    }
    // After the status log, which must see standard output as it was given.
    KeepStandardStreamsOpen();

    std::vector<std::string> ports = line.ports;
    if (line.simulate) {
        const std::string device = StartSimulator(line.simulatorArgs);
        if (device.empty()) {
            std::fprintf(stderr, "vantrel-dazov: the sensor simulator could not be started\n");
            return 2;
        }
        ports.insert(ports.begin(), device);
        // ./run shows the simulated sensor, whatever port was used last.
        startOnRememberedPort = false;
    }
    SetPortList(ports, line.ports.empty());

    int toolkitArgc = int(line.toolkitArgs.size()) - 1;
    const int result = WinMain(toolkitArgc, line.toolkitArgs.data());
    StopSimulator();
    OpenStatusLog(nullptr);
    return result;
}
