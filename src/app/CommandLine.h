#pragma once

#include <string>
#include <vector>

namespace dazov {

struct CommandLine
{
    bool help = false;
    bool version = false;
    bool simulate = false;
    std::vector<std::string> ports; // empty: the system's ports
    std::vector<std::string> simulatorArgs;
    std::string statusLog;
    std::vector<char *> toolkitArgs; // argv[0] and what the toolkit may take
    std::string error;
};

CommandLine ParseCommandLine(int argc, char **argv);
const char *CommandLineHelp();

} // namespace dazov
