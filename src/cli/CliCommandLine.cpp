/*
 * Reads the arguments of the command-line tool into a CliCommandLine and produces its help texts.
 * ParseCliCommandLine walks the arguments once, then checks that the options fit together, and
 * leaves what depends on the command to CheckOperands. Nothing is printed here: a problem comes
 * back as text in line.error, which is empty when the line can be used. The command table serves
 * all of it, since it decides which names are known and supplies the usage for both errors and
 * help.
 */
#include "cli/CliCommandLine.h"

#include <cstdlib>
#include <cstring>

namespace dazov::cli {

namespace {

struct CommandHelp
{
    const char *name;
    const char *usage;
    const char *text;
};

// A new command needs its entry here and, if it takes operands, its count in CheckOperands, which
// otherwise expects none.
const CommandHelp commands[] = {
    {"identify", "identify",
     "Prints the sensor's hardware reply (type, pixels, optics code, board type), the two\n"
     "lines that describe the sensor and its firmware text.\n"},
    {"get", "get ram|eeprom [--out FILE]",
     "Prints the sensor's parameter set from RAM or EEPROM in the parameter-file format,\n"
     "or writes it into FILE.\n"
     "  --out FILE    write the set into FILE instead of standard output\n"},
    {"send", "send ram|eeprom FILE [--verify]",
     "Sends the parameter set of FILE to the sensor's RAM or EEPROM. Values the panels would\n"
     "not take are limited as the panels limit them; each change is named on standard error.\n"
     "  --verify      read the set back; exit code 3 when it differs from what was sent\n"},
    {"diff", "diff ram|eeprom FILE",
     "Prints the parameters that differ between the sensor's RAM or EEPROM and FILE, one\n"
     "line each: name, unit, the sensor's value and the file's. Exit code 0 either way.\n"},
    {"monitor",
     "monitor [--count N | --seconds S] [--format csv|json] [--mqtt HOST[:PORT]\n"
     "                          [--topic PREFIX] [--retain]]",
     "Measures continuously and prints one row per measurement: milliseconds since start,\n"
     "wall time (ISO 8601, UTC), left edge, right edge, value in px and in µm, set-point,\n"
     "tolerance, edge count, analog max and analog min. Runs until N rows, S seconds or an\n"
     "interrupt (Ctrl+C), which ends it after the measurement under way.\n"
     "  --count N          stop after N measurements\n"
     "  --seconds S        stop after S seconds\n"
     "  --format csv|json  CSV with a header row (default), or one JSON object per line\n"
     "  --mqtt HOST[:PORT] also publish each measurement as JSON to this MQTT broker\n"
     "                     (port 1883 by default), QoS 0, to PREFIX/<sensor id>/measurement;\n"
     "                     the sensor id is the port's file name with +, # and / as _\n"
     "  --topic PREFIX     the topic's first part (default vantrel)\n"
     "  --retain           the broker keeps the last measurement for new subscribers\n"},
    {"video", "video [--out FILE]",
     "Reads one video line of the CCD and prints it as CSV: sample, pixel, value (0..1023).\n"
     "  --out FILE    write it into FILE instead of standard output\n"},
    {"teach", "teach", "Teaches the current value as the set-point and prints the new one.\n"},
    {"reset-maxmin", "reset-maxmin", "Resets the analog output's max/min memory.\n"},
};

// The pointer leads into the constant table and stays valid for the whole run; nullptr means the
// name is unknown.
const CommandHelp *FindCommand(const std::string &name)
{
    for (const CommandHelp &command : commands) {
        if (name == command.name)
            return &command;
    }
    return nullptr;
}

const char *const commonHelp =
    "Options for every command:\n"
    "  --port DEV           the sensor's serial device, e.g. /dev/ttyUSB0\n"
    "  --simulate           start the bundled sensor simulator and use it instead of a\n"
    "                       port; options after -- go to the simulator\n"
    "  --status-log FILE    write every status text to FILE ('-' for standard output):\n"
    "                       milliseconds since start, a tab, the text\n"
    "  --help               show this help, or the command's with a command\n"
    "\n"
    "Exit codes: 0 success, 1 the sensor did not answer in time, 2 a wrong command line,\n"
    "a file or port that cannot be used, 3 an answer that failed its check.\n";

// The whole text must be a number: "12x" leaves end at the x and is refused. Empty text also
// leaves end at a terminator, hence the separate test. The range is left to the caller.
bool ParseNumber(const std::string &text, long &number)
{
    char *end = nullptr;
    number = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0';
}

bool ParseSeconds(const std::string &text, double &seconds)
{
    char *end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0';
}

} // namespace

CliCommandLine ParseCliCommandLine(int argc, char **argv)
{
    CliCommandLine line;
    // The loop ends at the first error, so that is the one reported and no later argument replaces
    // it.
    for (int i = 1; i < argc && line.error.empty(); ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it again as a
        // command or operand. An argument starting with "--" is not taken: "--out --verify"
        // reports that --out needs a value. A single "-" is accepted, which --status-log uses for
        // standard output.
        auto value = [&](const char *option) -> std::string {
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0)
                return argv[++i];
            line.error = std::string(option) + " needs a value";
            return {};
        };
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--port") {
            line.port = value("--port");
        } else if (arg == "--simulate") {
            line.simulate = true;
        } else if (arg == "--status-log") {
            line.statusLog = value("--status-log");
        } else if (arg == "--out") {
            line.out = value("--out");
        } else if (arg == "--verify") {
            line.verify = true;
        } else if (arg == "--count") {
            long count = 0;
            const std::string text = value("--count");
            // An error already set by value() is kept, so a missing value is not reported as a
            // wrong number.
            if (line.error.empty() && (!ParseNumber(text, count) || count < 1))
                line.error = "--count needs a whole number of at least 1";
            line.count = count;
        } else if (arg == "--seconds") {
            double seconds = 0;
            const std::string text = value("--seconds");
            // Written as !(seconds > 0) so that "nan", which strtod accepts, is refused too;
            // seconds <= 0 would let it through.
            if (line.error.empty() && (!ParseSeconds(text, seconds) || !(seconds > 0)))
                line.error = "--seconds needs a number above 0";
            line.seconds = seconds;
        } else if (arg == "--format") {
            line.format = value("--format");
            if (line.error.empty() && line.format != "csv" && line.format != "json")
                line.error = "--format is csv or json";
        } else if (arg == "--mqtt") {
            line.mqtt = value("--mqtt");
        } else if (arg == "--topic") {
            line.topic = value("--topic");
        } else if (arg == "--retain") {
            line.retain = true;
        } else if (arg == "--") {
            // Everything after "--" goes to the simulator unread, even words that are options
            // here.
            line.simulatorArgs.assign(argv + i + 1, argv + argc);
            break;
        } else if (arg.rfind("--", 0) == 0) {
            // Only options not matched above get here. A word with one dash, such as -x, is
            // instead taken as the command or an operand.
            line.error = "unknown option " + arg;
        } else if (line.command.empty()) {
            line.command = arg;
            if (!FindCommand(arg))
                line.error = "unknown command " + arg;
        } else {
            line.operands.push_back(arg);
        }
    }
    // Help and version need neither port nor command, so "get --help" passes without the checks
    // below. An error met while reading is still returned with them.
    if (!line.error.empty() || line.help || line.version)
        return line;
    // The port test compares two truths: with neither option both sides are true, with both
    // options both are false, and either case is an error. CheckOperands comes last because it
    // relies on a known command.
    if (!line.simulatorArgs.empty() && !line.simulate)
        line.error = "simulator options after -- need --simulate";
    else if (line.command.empty())
        line.error = "a command is needed";
    else if (line.port.empty() == !line.simulate)
        line.error = "give either --port DEV or --simulate";
    else if (line.count && line.seconds)
        line.error = "--count and --seconds exclude each other";
    else
        line.error = CheckOperands(line);
    return line;
}

// The command must be one from the table, as the FindCommand result is used without a test. An
// empty result means the line fits the command.
std::string CheckOperands(const CliCommandLine &line)
{
    const std::string &c = line.command;
    const bool takesTarget = c == "get" || c == "send" || c == "diff";
    // "get ram" has one operand, "send ram FILE" and "diff ram FILE" have two, and other commands
    // have none.
    const std::size_t wanted = c == "get" ? 1 : (c == "send" || c == "diff") ? 2 : 0;
    if (line.operands.size() != wanted)
        return std::string(c) + ": usage: vantrel-cli " + FindCommand(c)->usage;
    // The count was checked above, so operands[0] exists here.
    if (takesTarget && line.operands[0] != "ram" && line.operands[0] != "eeprom")
        return c + ": the target is ram or eeprom, not " + line.operands[0];
    // Options are recognised by differing from their defaults, so "get ram --format csv" passes
    // while "--format json" is refused.
    const bool monitorOnly = line.count || line.seconds || line.format != "csv" ||
                             !line.mqtt.empty() || line.topic != "vantrel" || line.retain;
    if (monitorOnly && c != "monitor")
        return c + " takes none of --count, --seconds, --format, --mqtt, --topic, --retain";
    if ((line.topic != "vantrel" || line.retain) && line.mqtt.empty())
        return "--topic and --retain need --mqtt";
    if (!line.out.empty() && c != "get" && c != "video")
        return c + " takes no --out";
    if (line.verify && c != "send")
        return c + " takes no --verify";
    return {};
}

// An empty or unknown command gives the general help with the list of usages; both forms end with
// the common options and exit codes.
std::string CliHelp(const std::string &command)
{
    if (const CommandHelp *help = FindCommand(command)) {
        return std::string("Usage: vantrel-cli (--port DEV | --simulate) ") + help->usage +
               " [-- simulator options]\n\n" + help->text + "\n" + commonHelp;
    }
    std::string text = "Usage: vantrel-cli (--port DEV | --simulate) COMMAND [options]"
                       " [-- simulator options]\n"
                       "Sets up and reads a VANTREL CCD-line sensor from scripts.\n\nCommands:\n";
    for (const CommandHelp &c : commands)
        text += std::string("  ") + c.usage + "\n";
    text += "\n'vantrel-cli COMMAND --help' describes a command.\n\n";
    return text + commonHelp;
}

} // namespace dazov::cli
