/*
 * Takes the wizard through activate, capture, fit, store and discard in the running program, and
 * compares what the sensor receives with what the panels, the status texts and the globals slope,
 * intersect and eMode show. Most tests act from inside a live measuring loop. There a click that
 * needs the sensor takes effect between two passes of the loop, so its result is checked in a
 * later stage or after the loop has ended.
 */
#include "CalibFixture.h"

#include "calib/Calibration.h"
#include "calib/Wizard.h"
#include "link/Frame.h"
#include "link/LinkState.h"
#include "monitor/RunLoop.h"
#include "params/Panels.h"
#include "params/ParamVars.h"
#include "params/ParameterLimits.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

#include <vector>

using namespace dazov;

namespace {

using CalibrationTest = CalibTest;
using Texts = std::vector<std::string>;

const char *const waiting = "Reset Max/Min values...";

Texts From(const Texts &texts, size_t first)
{
    // Clamped, so a history shorter than first gives an empty list instead of an iterator past the
    // end.
    return {texts.begin() + std::min(first, texts.size()), texts.end()};
}

} // namespace

TEST_F(CalibrationTest, StoreSendsTheTruncatedLineAndShowsTheSensorsEcho)
{
    StartProgram();
    showPage2();
    size_t shown = 0;
    ASSERT_TRUE(insideActivation([&] {
        capture(1, 241, 7960);
        capture(2, 662, 21960);
        click(pPopup, "ButtonDoFit");
        // Taken here so that the texts of the activation stay out of the comparison.
        shown = statusHistory().size();
        click(pPopup, "ButtonSaveCalValues");
    }));
    // A run request may still have been on its way when Store was clicked.
    ASSERT_TRUE(pumpUntil([&] { return count(ORD_CALIB) >= 2; }));
    // The fit gives slope 14000 / 421 = 33.254 and intercept -54.252. As words, 33.254 * 128 =
    // 4256.5 is cut to 4256 (10 A0) and -54.252 + 10000 = 9945.7 to 9945 (26 D9). Turned back,
    // they are the 33.25 and -55 expected in the controls.
    const std::vector<std::string> calib = framesOf(ORD_CALIB);
    // Sub-command 2, slope word 4256, intercept word 9945.
    EXPECT_EQ(calib.back().substr(0, 29), "00 55 00 0C 00 02 10 A0 26 D9");
    EXPECT_EQ(From(statusHistory(), shown),
              (Texts{waiting, "New Calibration values in activated in RAM!"}));
    EXPECT_EQ(slope, 4256);
    EXPECT_EQ(intersect, 9945);
    EXPECT_EQ(number(pPopup, "SetSlope"), 33.25);
    EXPECT_EQ(number(pPopup, "SetIntersect"), -55.0);

    // The line the sensor holds is nothing left to send; an edit of the operator's still is.
    typeInto(pHandle, "SetPower", "700");
    const auto marked = [](int panel, ControlName name) {
        int mark = -1;
        GetCtrlAttribute(panel, name, ATTR_MARKED, &mark);
        return mark;
    };
    EXPECT_EQ(marked(pHandle, "SetPower"), 1);
    EXPECT_EQ(marked(pPopup, "SetSlope"), 0);
    EXPECT_EQ(marked(pPopup, "SetIntersect"), 0);

    // The sensor keeps it in its RAM set.
    slope = intersect = 0;
    // Both globals were just cleared, so the values below can only come from the sensor's answer.
    click(pHandle, "BTNGet");
    EXPECT_EQ(slope, 4256);
    EXPECT_EQ(intersect, 9945);
}

TEST_F(CalibrationTest, StoreLeavesPage2OpenAndTheLoopRunning)
{
    StartProgram();
    showPage2();
    int runsAfterStore = 0;
    const bool done = stagesInsideActivation({
        {[] { return true; },
         [&] {
             // 3 differs from the mode 1 saved at activation, so the checks after the loop can
             // tell which of the two Store brings back.
             eMode = 3; // as if the panel had been read during the calibration
             capture(1, 241, 7960);
             capture(2, 662, 21960);
             click(pPopup, "ButtonDoFit");
             click(pPopup, "ButtonSaveCalValues");
         }},
        {[] { return true; },
         [&] {
             // The work of the stage before is finished when this runs, so the count starts after
             // Store, and the next stage waits for at least four further run requests.
             runsAfterStore = count(ORD_RUN);
             EXPECT_EQ(statusText(), "New Calibration values in activated in RAM!");
         }},
        {[&] { return count(ORD_RUN) > runsAfterStore + 3; },
         [] {
             EXPECT_EQ(stop_flag, 0);
             EXPECT_TRUE(pageShown());
         }},
    });
    EXPECT_TRUE(done);
    EXPECT_TRUE(pageShown());
    EXPECT_EQ(value(pHandle, "TOGGBTN_ParaII"), 1);
    // The mode saved at activation, in the control and in the requests alike.
    EXPECT_EQ(value(pHandle, "SetEMode"), 1);
    EXPECT_EQ(eMode, 1);
}

// The sensor evaluates by the mode the run requests carry; the control must show that one.
TEST_F(CalibrationTest, TheModeShownIsTheModeTheRequestsCarryAndTheSensorsModeComesBack)
{
    StartProgram();
    showPage2();
    ASSERT_EQ(eMode, 1);
    int runs = 0;
    // At least three run requests beyond the last count, so the newest frame is not one from
    // before the change being checked.
    const auto runsGoOn = [&] { return count(ORD_RUN) > runs + 2; };
    // Compares the control, the global and the newest run frame, then restarts the count so that
    // runsGoOn waits for fresh requests again.
    const auto expectMode = [&](int mode) {
        EXPECT_EQ(value(pHandle, "SetEMode"), mode);
        EXPECT_EQ(eMode, mode);
        EXPECT_EQ(WordOf(framesOf(ORD_RUN).back(), W_EMODE), mode);
        runs = count(ORD_RUN);
    };
    // The mode goes to 2 while calibrating, 1 after Store, 2 when activated again and stays 2 on a
    // repeated activation. The two short stages take a new count once the activation or the Store
    // has run, so that older requests do not satisfy runsGoOn.
    const bool done = stagesInsideActivation({
        {[] { return true; }, [&] { runs = count(ORD_RUN); }},
        {runsGoOn,
         [&] {
             SCOPED_TRACE("calibrating");
             expectMode(2);
             capture(1, 241, 7960);
             capture(2, 662, 21960);
             click(pPopup, "ButtonDoFit");
             click(pPopup, "ButtonSaveCalValues");
         }},
        {[] { return true; }, [&] { runs = count(ORD_RUN); }},
        {runsGoOn,
         [&] {
             SCOPED_TRACE("stored");
             expectMode(1);
             click(pPopup, "ActivateCalibration");
         }},
        {runsGoOn,
         [&] {
             SCOPED_TRACE("activated again");
             expectMode(2);
             // Activating while already calibrating must not save mode 2 as the one to return to;
             // the 1 expected after the loop would show it.
             click(pPopup, "ActivateCalibration");
         }},
        {runsGoOn,
         [&] {
             SCOPED_TRACE("a third time");
             expectMode(2);
             click(pPopup, "DiscardCalibration");
         }},
    });
    EXPECT_TRUE(done);
    // The mode from before the first activation, not the calibration's.
    EXPECT_EQ(value(pHandle, "SetEMode"), 1);
    EXPECT_EQ(eMode, 1);
}

// A stored line must come back unchanged from the next Get and Send, whose limits are 500 um/px
// and 10000 um.
TEST_F(CalibrationTest, LinesTheParameterSetCannotHoldAreNotStored)
{
    StartProgram();
    showPage2();
    // The first three fail by slope: 512 * 128 = 65536 exceeds 16 bits, 500.5 * 128 = 64064 fits
    // them but passes the limit of 64000, and -10 is negative. The others have valid slopes and
    // fail by intercept: 31000 - 10 * 100 = 30000, 100 - 60 * 500 = -29900 and 60000 - 1 * 10 =
    // 59990.
    const struct
    {
        uint16_t pixels1, size1, pixels2, size2;
        const char *text;
    } lines[] = {
        {1, 1000, 2, 1512, "Not stored: slope 512.00 um/px is outside 0 to 500 um/px!"},
        {1, 1000, 3, 2001, "Not stored: slope 500.50 um/px is outside 0 to 500 um/px!"},
        {100, 5000, 200, 4000, "Not stored: slope -10.00 um/px is outside 0 to 500 um/px!"},
        {100, 31000, 200, 32000, "Not stored: intercept 30000 um is outside -10000 to 10000 um!"},
        {500, 100, 1000, 30100, "Not stored: intercept -29900 um is outside -10000 to 10000 um!"},
        {10, 60000, 20, 60010, "Not stored: intercept 59990 um is outside -10000 to 10000 um!"},
    };
    uint16_t slopeBefore = 0;
    uint16_t interceptBefore = 0;
    double shownSlope = 0.0;
    double shownIntercept = 0.0;
    int calibBefore = 0;
    std::vector<Stage> stages;
    // Each line takes three stages: activate, fit and store, check the refusal. They run after
    // this loop has ended; their captures by reference hold because lines and the variables above
    // outlive the call that runs them.
    for (const auto &line : lines) {
        const auto always = [] { return true; };
        stages.push_back({always, [] { click(pPopup, "ActivateCalibration"); }});
        stages.push_back({always, [&] {
                              SCOPED_TRACE(line.text);
                              capture(1, line.pixels1, line.size1);
                              capture(2, line.pixels2, line.size2);
                              click(pPopup, "ButtonDoFit");
                              // After the fit only Store is enabled. A failed assertion leaves
                              // just this stage, not the test.
                              ASSERT_EQ(wizardEnabled(), "-----E");
                              slopeBefore = slope;
                              interceptBefore = intersect;
                              shownSlope = number(pPopup, "SetSlope");
                              shownIntercept = number(pPopup, "SetIntersect");
                              calibBefore = count(ORD_CALIB);
                              click(pPopup, "ButtonSaveCalValues");
                          }});
        stages.push_back({always, [&] {
                              SCOPED_TRACE(line.text);
                              EXPECT_EQ(statusText(), line.text);
                              // An unchanged count shows that the refused line was not sent.
                              EXPECT_EQ(count(ORD_CALIB), calibBefore);
                              EXPECT_EQ(wizardEnabled(), "------");
                              EXPECT_EQ(stepFlags(), "11");
                              EXPECT_EQ(slope, slopeBefore);
                              EXPECT_EQ(intersect, interceptBefore);
                              EXPECT_EQ(number(pPopup, "SetSlope"), shownSlope);
                              EXPECT_EQ(number(pPopup, "SetIntersect"), shownIntercept);
                          }});
    }
    // The operator can still leave.
    stages.push_back({[] { return true; }, [] { click(pPopup, "DiscardCalibration"); }});
    // Nineteen stages, three for each of six lines and one to leave, share this one limit, hence
    // more than the default 5 seconds.
    EXPECT_TRUE(stagesInsideActivation(stages, 20.0));
    EXPECT_EQ(statusText(), "Calibration stopped successfully!");
    EXPECT_EQ(wizardEnabled(), "------");
    EXPECT_FALSE(pageShown());
}

TEST_F(CalibrationTest, ActivateStartsOneLoopAndNoSecondWhileItRuns)
{
    StartProgram();
    showPage2();
    clearStatusHistory();
    int runsAfterSecond = 0;
    size_t shown = 0;
    double start = 0.0;
    double secondTook = -1;
    const bool done = stagesInsideActivation({
        {[] { return true; },
         [&] {
             EXPECT_EQ(value(pHandle, "SetEMode"), 2);
             EXPECT_EQ(wizardEnabled(), "EE----");
             // The second click's work runs after this stage has returned, so the next stage
             // compares texts and time from here.
             shown = statusHistory().size();
             start = Timer();
             click(pPopup, "ActivateCalibration");
         }},
        {[] { return true; },
         [&] {
             secondTook = Timer() - start;
             // A second loop would have shown its "Line Ok!" and kept the loop below busy.
             EXPECT_EQ(From(statusHistory(), shown), (Texts{waiting, "Calibration activated!"}));
             runsAfterSecond = count(ORD_RUN);
         }},
        {[&] { return count(ORD_RUN) > runsAfterSecond + 3; }, [] {}},
    });
    EXPECT_TRUE(done);
    EXPECT_LT(secondTook, 1.0);
    const Texts history = statusHistory();
    ASSERT_GE(history.size(), 3u);
    EXPECT_EQ(Texts(history.begin(), history.begin() + 3),
              (Texts{waiting, "Calibration activated!", "Line Ok!"}));
    // One calibration frame for each activation: the second click did reach the sensor, it just
    // started no loop.
    EXPECT_EQ(count(ORD_CALIB), 2);
    EXPECT_EQ(stop_flag, 1);
}

TEST_F(CalibrationTest, UnansweredActivationChangesNothing)
{
    StartProgram({"--silent"});
    showPage2();
    clearStatusHistory();
    const double start = Timer();
    // No loop comes up here, so the click needs no stage helper and returns after the timeout.
    click(pPopup, "ActivateCalibration");
    const double took = Timer() - start;
    // Gives a loop or run request that starts late the chance to show up before the checks.
    pumpFor(0.2);
    EXPECT_GE(took, TIMEOUT);
    EXPECT_LT(took, TIMEOUT + 1.0);
    EXPECT_EQ(statusHistory(), (Texts{waiting, "Timeout-RS-232..."}));
    EXPECT_EQ(value(pHandle, "SetEMode"), 1);
    EXPECT_EQ(wizardEnabled(), "------");
    EXPECT_EQ(stop_flag, 1);
    EXPECT_EQ(count(ORD_RUN), 0);
    EXPECT_TRUE(pageShown());
}

// With no calibration to end, there is no mode to go back to: the operator's stays.
TEST_F(CalibrationTest, DiscardBeforeAnyActivationKeepsTheMode)
{
    StartProgram();
    showPage2();
    ASSERT_EQ(eMode, 1);
    clearStatusHistory();
    // The number of frames so far is the index of the first frame Discard sends. That frame
    // carries sub-command 0, where Store's carries 2.
    const int before = framesSent();
    click(pPopup, "DiscardCalibration");
    ASSERT_TRUE(pumpUntil([&] { return framesSent() > before; }));
    EXPECT_EQ(sensor->receivedFrames()[before].substr(0, 17), "00 55 00 0C 00 00");
    EXPECT_EQ(statusHistory(), (Texts{waiting, "Calibration stopped successfully!"}));
    EXPECT_EQ(eMode, 1);
    EXPECT_EQ(value(pHandle, "SetEMode"), 1);
    EXPECT_FALSE(pageShown());
    EXPECT_EQ(value(pHandle, "TOGGBTN_ParaII"), 0);
    EXPECT_EQ(number(pPopup, "SetSlope"), 32.8125);
    EXPECT_EQ(number(pPopup, "SetIntersect"), -50.0);
}

TEST_F(CalibrationTest, DiscardWithASilentSensorStillClosesPage2)
{
    StartProgram({"--silent"});
    showPage2();
    clearStatusHistory();
    const double start = Timer();
    // Without an answer the click waits for one timeout and then closes the page, without the
    // success text.
    click(pPopup, "DiscardCalibration");
    const double took = Timer() - start;
    EXPECT_GE(took, TIMEOUT);
    EXPECT_LT(took, TIMEOUT + 1.0);
    EXPECT_EQ(statusHistory(), (Texts{waiting, "Timeout-RS-232..."}));
    EXPECT_FALSE(pageShown());
    EXPECT_EQ(value(pHandle, "TOGGBTN_ParaII"), 0);
    EXPECT_EQ(wizardEnabled(), "------");
    EXPECT_EQ(eMode, 1);
    EXPECT_EQ(value(pHandle, "SetEMode"), 1);
}
