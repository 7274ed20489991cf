/*
 * Starts the program, settles the command line, then opens the port and runs one command. Help,
 * version and usage errors end it before any device is touched. The status log and its sink are
 * set up before the port is opened, so messages from opening it are logged too. The command's
 * result becomes the process's exit code.
 */
#include "cli/CliCommandLine.h"
#include "cli/Commands.h"

#include "link/Connection.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "link/StatusLog.h"
#include "params/ParameterTransfer.h"
#include "serial/SerialLine.h"
#include "serial/SimulatorProcess.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

using namespace dazov;
using namespace dazov::cli;

static int RunCommand(const CliCommandLine &line, const std::string &device)
{
    const std::string &c = line.command;
    // RAM is the default, also for commands that take no memory operand.
    const int target = !line.operands.empty() && line.operands[0] == "eeprom" ? EEPROM : RAM;
    if (c == "identify")
        return Identify();
    if (c == "get")
        return GetParameters(target, line.out);
    // The operand is indexed without a test, so send and diff need both operands present by now.
    if (c == "send")
        return SendParameters(target, line.operands[1], line.verify);
    if (c == "diff")
        return DiffParameters(target, line.operands[1]);
    if (c == "video")
        return ReadVideo(line.out);
    if (c == "teach")
        return TeachSetPoint();
    if (c == "reset-maxmin")
        return ResetMaxMin();
    // Whatever matched no name above runs as monitor, so a new command needs its own branch before
    // this.
    return Monitor(line, device);
}

static int OpenAndRun(const CliCommandLine &line)
{
    std::string device = line.port;
    // A simulator replaces the port given on the command line with its own device.
    if (line.simulate) {
        device = StartSimulator(line.simulatorArgs);
        if (device.empty())
            return Fail(EXIT_USAGE, "the sensor simulator could not be started");
    }
    // The list holds just this device, and port numbers count from 1, so com = 1 selects it.
    SetPortList({device});
    com = 1;
    const int opened = OpenSensorPort(com);
    int result = EXIT_USAGE;
    if (opened < 0) {
        ShowSzStatus();
        Fail(EXIT_USAGE, device + ": " + OpenErrorText(opened));
    } else {
        result = RunCommand(line, device);
        // The port is closed before the simulator behind it is stopped.
        CloseCom(com);
    }
    StopSimulator();
    return result;
}

static void WriteStatusToLog(const char *text)
{
    WriteToStatusLog(text);
}

int main(int argc, char **argv)
{
    // A reader of the output or the log that goes away ends neither the measuring nor the
    // program with a signal.
    std::signal(SIGPIPE, SIG_IGN);
    const CliCommandLine line = ParseCliCommandLine(argc, argv);
    // Help is tested before the error, so asking for it works even on a faulty command line.
    if (line.help) {
        std::fputs(CliHelp(line.command).c_str(), stdout);
        return EXIT_OK;
    }
    if (line.version) {
        std::printf("vantrel-cli %s\n", VANTREL_VERSION);
        return EXIT_OK;
    }
    if (!line.error.empty()) {
        std::fprintf(stderr, "vantrel-cli: %s\n\n%s", line.error.c_str(),
                     CliHelp(line.command).c_str());
        return EXIT_USAGE;
    }
    if (!line.statusLog.empty() && !OpenStatusLog(line.statusLog.c_str(), "vantrel-cli"))
        return Fail(EXIT_USAGE, "cannot write " + line.statusLog);
    SetStatusSink(WriteStatusToLog);

    // Qt Core's event loop is all the line needs: no display, no platform plugin.
    QCoreApplication application(argc, argv);
    const int result = OpenAndRun(line);
    OpenStatusLog(nullptr, "vantrel-cli");
    return result;
}
