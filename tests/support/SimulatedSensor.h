#pragma once

#include <string>
#include <vector>

// The sensor simulator as a child process on its own pseudo-terminal.
class SimulatedSensor
{
public:
    // Unpaced unless the options say --paced or --deliver; every received frame is traced.
    explicit SimulatedSensor(std::vector<std::string> options = {});
    ~SimulatedSensor();
    SimulatedSensor(const SimulatedSensor &) = delete;
    SimulatedSensor &operator=(const SimulatedSensor &) = delete;

    const std::string &device() const { return m_device; }
    // The frames received so far, one line of hex bytes each ("00 55 00 05 ...").
    std::vector<std::string> receivedFrames() const;
    // The order word of every frame received so far.
    std::vector<int> receivedOrders() const;
    void stop();

private:
    std::string m_device;
    std::string m_traceFile;
    int m_pid = -1;
};
