#include "SimulatedSensor.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

SimulatedSensor::SimulatedSensor(std::vector<std::string> options)
{
    char traceTemplate[] = "/tmp/vantrel-trace-XXXXXX";
    const int traceFd = mkstemp(traceTemplate);
    if (traceFd < 0)
        throw std::runtime_error("no trace file");
    close(traceFd);
    m_traceFile = traceTemplate;

    std::vector<std::string> words = {VANTREL_SIM_PATH, "--trace", m_traceFile};
    const auto paced = std::find(options.begin(), options.end(), "--paced");
    if (paced != options.end())
        options.erase(paced);
    else
        words.push_back("--unpaced");
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const int spawned =
        posix_spawn(&m_pid, VANTREL_SIM_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0)
        throw std::runtime_error("the simulator did not start");
    char c;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
        m_device += c;
    close(pipeFds[0]);
    if (m_device.empty())
        throw std::runtime_error("the simulator named no device");
}

SimulatedSensor::~SimulatedSensor()
{
    stop();
    std::remove(m_traceFile.c_str());
}

void SimulatedSensor::stop()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

std::vector<std::string> SimulatedSensor::receivedFrames() const
{
    std::vector<std::string> frames;
    std::ifstream trace(m_traceFile);
    for (std::string line; std::getline(trace, line);)
        if (!line.empty())
            frames.push_back(line);
    return frames;
}

std::vector<int> SimulatedSensor::receivedOrders() const
{
    std::vector<int> orders;
    for (const std::string &frame : receivedFrames())
        orders.push_back(std::stoi(frame.substr(6, 2) + frame.substr(9, 2), nullptr, 16));
    return orders;
}
