#include "SimulatedSensor.h"

#include "link/Connection.h"
#include "link/Exchange.h"
#include "link/LinkState.h"
#include "monitor/Measurement.h"
#include "params/ParameterSet.h"
#include "params/ParameterTransfer.h"
#include "serial/SerialLine.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Reading and writing the parameter set and taking measurements need no panel: this program
// links neither the widgets nor the panels, and runs on a plain Qt Core event loop.

using namespace dazov;

namespace {

class HeadlessTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetPortList({sensor.device()});
        com = 1;
        ASSERT_GE(OpenSensorPort(com), 0);
    }
    void TearDown() override { CloseCom(com); }

    SimulatedSensor sensor;
};

} // namespace

TEST_F(HeadlessTest, GetSendAndMeasureAgainstTheSensor)
{
    ASSERT_FALSE(QCoreApplication::instance()->inherits("QGuiApplication"));

    const ParameterRead before = ReadSensorParameters(RAM, ParameterSet{});
    ASSERT_EQ(before.outcome, Outcome::Answered);
    EXPECT_GT(before.set[W_PIXE], 0);

    ParameterSet changed = before.set;
    changed[W_POWER] = uint16_t(before.set[W_POWER] == 700 ? 600 : 700);
    changed[W_TVAL] = 333;
    ASSERT_TRUE(WriteSensorParameters(RAM, changed));
    const ParameterRead after = ReadSensorParameters(RAM, ParameterSet{});
    ASSERT_EQ(after.outcome, Outcome::Answered);
    EXPECT_EQ(after.set, changed);
    // The EEPROM keeps its own set.
    const ParameterRead eeprom = ReadSensorParameters(EEPROM, ParameterSet{});
    ASSERT_EQ(eeprom.outcome, Outcome::Answered);
    EXPECT_NE(eeprom.set[W_POWER], changed[W_POWER]);

    Request run;
    run.order = ORD_RUN;
    run.words = changed.words;
    for (int i = 0; i < 5; ++i) {
        const Reply reply = Exchange(run);
        ASSERT_TRUE(reply.Answered());
        const Measurement m = DecodeMeasurement(reply.frame.words);
        EXPECT_GT(m.Mvalue, 0);
        EXPECT_EQ(m.tVal, 333); // the sensor reports the set-point it was sent
    }
}

TEST_F(HeadlessTest, ASilentSensorTimesOutWithinItsLimit)
{
    sensor.stop();
    const double start = Timer();
    const ParameterRead read = ReadSensorParameters(RAM, ParameterSet{});
    const double took = Timer() - start;
    EXPECT_NE(read.outcome, Outcome::Answered);
    EXPECT_LT(took, TIMEOUT + 0.5);
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
