/*
 * Starts the simulator beside the program, remembers its process id and ends it again.
 * StartSimulator finds the directory, spawns the child through SpawnSimulator and keeps the id in
 * simulatorPid, which StopSimulator uses and clears. Only one id is kept, so StopSimulator must
 * come before a second StartSimulator.
 */
#include "app/SimulatorProcess.h"

#include <climits>
#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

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
    // /opt/bin/prog gives /opt/bin; /prog gives an empty text, and the slash added by
    // StartSimulator still makes a valid path.
    return directory.substr(0, directory.find_last_of('/'));
}

std::string SpawnSimulator(const std::string &program, const std::vector<std::string> &args,
                           int &pid)
{
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t child = -1;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child holds its own copy; ours must go, or the read below would never see the end of the
    // output.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return {};
    }
    pid = child;
    std::string device;
    char c;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
        device += c;
    close(pipeFds[0]);
    return device;
}

std::string StartSimulator(const std::vector<std::string> &args)
{
    int pid = -1;
    const std::string device = SpawnSimulator(ProgramDirectory() + "/" VANTREL_SIM_NAME, args, pid);
    simulatorPid = pid;
    // A child that started but named no device is ended here; if none started, the id is still -1
    // and nothing happens.
    if (device.empty())
        StopSimulator();
    return device;
}

void StopSimulator()
{
    // Also keeps -1 away from kill, where it would address every process we may signal.
    if (simulatorPid <= 0)
        return;
    kill(simulatorPid, SIGTERM);
    waitpid(simulatorPid, nullptr, 0);
    simulatorPid = -1;
}

} // namespace dazov
