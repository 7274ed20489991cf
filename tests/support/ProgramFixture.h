#pragma once

#include "SimulatedSensor.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class QWidget;

// Runs the program's start-up in this process against a simulated sensor on port 1, with
// the real panels on the offscreen platform. Every status-line text is recorded.
class ProgramTest : public testing::Test
{
protected:
    void TearDown() override;

    // Starts the simulator with these options, loads the panels and runs the start-up.
    void StartProgram(std::vector<std::string> sensorOptions = {});
    // The same with the given port list and no simulator.
    void StartProgramOnPorts(const std::vector<std::string> &ports);
    // Loads the panels and assigns the start values without connecting.
    void LoadProgramPanels();

    static std::string statusText();
    std::vector<std::string> statusHistory() const;
    void clearStatusHistory();

    static void pumpFor(double seconds);
    static bool pumpUntil(const std::function<bool()> &done, double timeout = 5.0);

    static QWidget *widget(int panel, const char *name);
    static void click(int panel, const char *name);

    std::unique_ptr<SimulatedSensor> sensor;

private:
    std::string m_statusLog;
};
