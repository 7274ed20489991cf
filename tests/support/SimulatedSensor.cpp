/*
 * Starts the simulator as a child process that traces received frames to a temporary file, which
 * is read afresh on each query. The spawn yields the device path and the process id, and stop()
 * ends and reaps the child.
 */
#include "SimulatedSensor.h"

#include "SimulatorLaunch.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

SimulatedSensor::SimulatedSensor(std::vector<std::string> options)
{
    char traceTemplate[] = "/tmp/vantrel-trace-XXXXXX";
    const int traceFd = mkstemp(traceTemplate);
    if (traceFd < 0)
        throw std::runtime_error("no trace file");
    close(traceFd);
    m_traceFile = traceTemplate;

    std::vector<std::string> args = {"--trace", m_traceFile};
    // A delivery mode is a way of pacing the line.
    const bool delivered = std::find(options.begin(), options.end(), "--deliver") != options.end();
    const auto paced = std::find(options.begin(), options.end(), "--paced");
    if (paced != options.end())
        options.erase(paced);
    else if (!delivered)
        args.push_back("--unpaced");
    args.insert(args.end(), options.begin(), options.end());
    m_device = vantrel::sim::SpawnSimulator(VANTREL_SIM_PATH, args, m_pid);
    if (m_device.empty()) {
        // A constructor that throws gets no destructor call, so a child already started is ended
        // here.
        stop();
        throw std::runtime_error("the simulator did not start");
    }
}

SimulatedSensor::~SimulatedSensor()
{
    stop();
    std::remove(m_traceFile.c_str());
}

void SimulatedSensor::stop()
{
    // Makes a second stop() harmless: kill with -1 would signal every process it may.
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
    // Each byte takes three characters, so "00 55 00 05" yields "00" + "05", order 5.
    for (const std::string &frame : receivedFrames())
        orders.push_back(std::stoi(frame.substr(6, 2) + frame.substr(9, 2), nullptr, 16));
    return orders;
}
