/*
 * Starts the simulator found in the running program's own directory and remembers its process id,
 * with which StopSimulator ends it.
 */
#include "serial/SimulatorProcess.h"

#include "SimulatorLaunch.h"

#include <climits>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace dazov {

static pid_t simulatorPid = -1;

static std::string ProgramDirectory()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    path[length] = '\0';
    std::string directory(path);
    return directory.substr(0, directory.find_last_of('/'));
}

std::string StartSimulator(const std::vector<std::string> &args)
{
    int pid = -1;
    const std::string device =
        vantrel::sim::SpawnSimulator(ProgramDirectory() + "/" VANTREL_SIM_NAME, args, pid);
    // Stored before the device is checked, so that StopSimulator can also end a child that gave no
    // device.
    simulatorPid = pid;
    if (device.empty())
        StopSimulator();
    return device;
}

void StopSimulator()
{
    if (simulatorPid <= 0)
        return;
    kill(simulatorPid, SIGTERM);
    // Blocks until the child has ended and collects its status, so no zombie remains.
    waitpid(simulatorPid, nullptr, 0);
    simulatorPid = -1;
}

} // namespace dazov
