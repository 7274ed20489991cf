/*
 * Turns the command line into a CommandLine and supplies the help text. ParseCommandLine walks the
 * arguments once, keeps its own options, passes other words on to the toolkit and takes everything
 * after a bare -- for the simulator. It stops at the first error and leaves its text in error, so
 * a caller must look there before relying on the other fields.
 */
#include "app/CommandLine.h"

#include <cstring>

namespace dazov {

// Splits at commas and drops empty items: "a,,b" gives a and b, while an empty list or "," gives
// nothing.
static std::vector<std::string> SplitList(const std::string &list)
{
    std::vector<std::string> items;
    std::string::size_type start = 0;
    while (start <= list.size()) {
        const auto comma = list.find(',', start);
        const auto end = comma == std::string::npos ? list.size() : comma;
        if (end > start)
            items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

CommandLine ParseCommandLine(int argc, char **argv)
{
    CommandLine line;
    // The pointers lead into the caller's argv, which must outlive the result.
    line.toolkitArgs.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The next argument, unless it is the next option.
        auto value = [&](const char *option) -> std::string {
            // Advancing i here consumes the value, so the main loop does not see it again. Only a
            // leading -- is refused, so the single - of --status-log passes.
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0)
                return argv[++i];
            line.error = std::string(option) + " needs a value";
            return {};
        };
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--simulate") {
            line.simulate = true;
        } else if (arg == "--ports") {
            line.ports = SplitList(value("--ports"));
            // A missing value has set its own error already; this one is for a list such as ",".
            if (line.ports.empty() && line.error.empty())
                line.error = "--ports needs at least one device";
        } else if (arg == "--status-log") {
            line.statusLog = value("--status-log");
        } else if (arg == "--") {
            line.simulatorArgs.assign(argv + i + 1, argv + argc);
            break;
        } else if (arg.rfind("--", 0) == 0) {
            line.error = "unknown option " + arg;
        } else {
            line.toolkitArgs.push_back(argv[i]);
        }
        if (!line.error.empty())
            break;
    }
    // Checked after the loop, because --simulate may stand anywhere before the bare --.
    if (line.error.empty() && !line.simulatorArgs.empty() && !line.simulate)
        line.error = "simulator options after -- need --simulate";
    line.toolkitArgs.push_back(nullptr);
    return line;
}

const char *CommandLineHelp()
{
    return "Usage: vantrel-dazov [options] [-- simulator options]\n"
           "Configures and monitors a VANTREL CCD-line sensor on a serial port.\n"
           "\n"
           "  --ports DEV,DEV,...  the serial ports offered; port 1 is the first\n"
           "                       (default: the system's serial ports); a DEV with * ? or\n"
           "                       [...] is matched anew whenever the port list opens\n"
           "  --simulate           start the bundled sensor simulator and make it port 1;\n"
           "                       options after -- go to the simulator\n"
           "                       (see vantrel-sim --help)\n"
           "  --status-log FILE    write every status-line text to FILE ('-' for standard\n"
           "                       output): milliseconds since start, a tab, the text\n"
           "  --help               show this help\n"
           "  --version            show the version\n";
}

} // namespace dazov
