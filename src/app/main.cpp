#include "app/CommandLine.h"
#include "app/SimulatorProcess.h"
#include "app/Startup.h"
#include "app/StatusLine.h"
#include "serial/SerialLine.h"

#include <cstdio>

using namespace dazov;

int main(int argc, char **argv)
{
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

    std::vector<std::string> ports = line.ports.empty() ? DefaultPortList() : line.ports;
    if (line.simulate) {
        const std::string device = StartSimulator(line.simulatorArgs);
        if (device.empty()) {
            std::fprintf(stderr, "vantrel-dazov: the sensor simulator could not be started\n");
            return 2;
        }
        ports.insert(ports.begin(), device);
    }
    SetPortList(ports);

    int toolkitArgc = int(line.toolkitArgs.size()) - 1;
    const int result = WinMain(toolkitArgc, line.toolkitArgs.data());
    StopSimulator();
    OpenStatusLog(nullptr);
    return result;
}
