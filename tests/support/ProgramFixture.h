#pragma once

#include "SimulatedSensor.h"
#include "ui/UserInterface.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class QWidget;

namespace dazov {
// Test messages name a control as the code writes it.
template <class Kind> std::ostream &operator<<(std::ostream &out, PanelFileName<Kind> name)
{
    return out << name.c_str();
}
} // namespace dazov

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

    static QWidget *widget(int panel, dazov::ControlName name);
    static void click(int panel, dazov::ControlName name);

    // A step taken inside a running loop once its condition holds.
    struct LoopStep
    {
        std::function<bool()> ready;
        std::function<void()> action;
    };
    // Presses the button that starts a loop and takes the steps inside it, each as soon as
    // its condition holds; the last should end the loop. The loop is stopped after `limit`
    // seconds. The polling ends with this call, so a loop that ends early leaves no step
    // behind to run later on what it refers to. Returns how long the loop ran.
    static double takeStepsInLoop(dazov::ControlName button, const std::vector<LoopStep> &steps,
                                  double limit);

    std::unique_ptr<SimulatedSensor> sensor;

private:
    std::string m_statusLog;
};
