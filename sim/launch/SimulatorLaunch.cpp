/*
 * Runs a program as a child with its standard output on a pipe and takes the first line it prints
 * as the device name.
 */
#include "SimulatorLaunch.h"

#include <spawn.h>
#include <unistd.h>

extern char **environ;

namespace vantrel::sim {

std::string SpawnSimulator(const std::string &program, const std::vector<std::string> &args,
                           int &pid)
{
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // argv points into the strings of words, so words must stay unchanged until posix_spawn has
    // returned.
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
    // With our write end closed, read reports end of file if the child exits before printing a
    // newline, instead of blocking for good.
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

} // namespace vantrel::sim
