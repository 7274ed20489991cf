#pragma once

// The command line of vantrel-cli: the port, one command and its options.

#include <optional>
#include <string>
#include <vector>

namespace dazov::cli {

enum ExitCode {
    EXIT_OK = 0,
    EXIT_NO_ANSWER = 1, // the sensor did not answer in time
    EXIT_USAGE = 2,     // a wrong command line, a file or a port that cannot be used
    EXIT_CHECK = 3,     // an answer that failed its check
};

struct CliCommandLine
{
    std::string port;
    bool simulate = false;
    std::vector<std::string> simulatorArgs;
    std::string statusLog;
    bool help = false;
    bool version = false;

    std::string command;
    std::vector<std::string> operands; // after the command: ram|eeprom, FILE
    std::string out;
    bool verify = false;
    std::optional<long> count;
    std::optional<double> seconds;
    std::string format = "csv";
    std::string mqtt;
    std::string topic = "vantrel";
    bool retain = false;

    std::string error;
};

CliCommandLine ParseCliCommandLine(int argc, char **argv);
// The program's usage, or the command's when it names one.
std::string CliHelp(const std::string &command);
// Empty when the command and its operands fit together; otherwise what is wrong.
std::string CheckOperands(const CliCommandLine &line);

} // namespace dazov::cli
