#pragma once

#include "ProgramFixture.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The program against the simulated sensor, with helpers for page 2 and its wizard. Every
// test starts from the calibration state the program has when it is loaded.
class CalibTest : public ProgramTest
{
protected:
    void TearDown() override;

    // Runs body inside the run loop that Activate starts, then stops the loop. False when
    // the body never ran (no loop came up).
    bool insideActivation(const std::function<void()> &body);
    // The same inside a loop started with Run.
    bool insideRunLoop(const std::function<void()> &body);

public:
    // Clicks as an operator does, for tables of commands.
    static void clickMain(dazov::ControlName name);
    static void clickPopup(dazov::ControlName name);
    static void captureObject(int object, uint16_t pixels, uint16_t size);

    struct Stage
    {
        std::function<bool()> ready;
        std::function<void()> act;
    };

protected:
    // Runs each stage once its condition holds and what the stage before clicked has run,
    // from the waits of the run loop that Activate starts, as an operator's clicks come; then
    // stops the loop. False when a stage was not ready in time or the loop ended first.
    bool stagesInsideActivation(const std::vector<Stage> &stages, double timeLimit = 5.0);
    // The same in a loop started with Run, or with Video.
    bool stagesInsideRunLoop(const std::vector<Stage> &stages, double timeLimit = 5.0);
    bool stagesInsideVideoLoop(const std::vector<Stage> &stages, double timeLimit = 5.0);

    void showPage2();
    // The user's click on a check box's indicator.
    static void clickBox(dazov::ControlName name);
    // Ticks the object's box, lets the sensor measure `pixels`, types its size and accepts.
    static void capture(int object, uint16_t pixels, uint16_t size);
    // Shows a measurement of this many pixels as a loop would; the wizard captures it.
    static void showMeasured(uint16_t pixels);
    // The value in pixels the panels show last.
    static uint16_t measured();
    static void typeInto(int panel, dazov::ControlName name, const char *text);

    // CheckStep1, CheckStep2, ButtonAcceptObject1, ButtonAcceptObject2, ButtonDoFit,
    // ButtonSaveCalValues: 'E' enabled, '-' dimmed.
    static std::string wizardEnabled();
    // CheckStep1 and CheckStep2: 'x' ticked, '-' not.
    static std::string wizardTicks();
    static std::string stepFlags();
    static bool pageShown();
    static int value(int panel, dazov::ControlName name);
    static double number(int panel, dazov::ControlName name);

    int framesSent() const;
    int count(int order) const;
    // The frames of this order the sensor received, oldest first.
    std::vector<std::string> framesOf(int order) const;
    // Payload word `index` of a frame as the sensor's trace writes it.
    static int WordOf(const std::string &frame, int index);

private:
    bool insideLoopOf(int panel, dazov::ControlName button, const std::function<void()> &body);
    bool stagesInsideLoopOf(int panel, dazov::ControlName button, const std::vector<Stage> &stages,
                            double timeLimit);
};
