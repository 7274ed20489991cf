#include "ProgramFixture.h"

#include "link/Identification.h"
#include "serial/SerialLine.h"

using namespace dazov;

// Measurement frames back to back: one is always on its way when a request goes out, and the
// next begins before the sensor has heard the request. None of them is the hardware reply, nor
// becomes the sensor's identity.
TEST_F(ProgramTest, StrayFramesDoNotAnswerTheHardwareRequest)
{
    StartProgram({"--paced", "--unsolicited", "10", "--type", "3"});
    constexpr int REQUESTS = 20;
    for (int i = 0; i < REQUESTS; ++i) {
        // Requests at different points of the frames going by.
        Delay(0.003 * (i % 7));
        ccdtype = ccdmaxpixel = pcbtype = 0;
        ASSERT_EQ(GetHARDWAREInfo(), 1) << "request " << i;
        EXPECT_EQ(ccdtype, 3);
        EXPECT_EQ(ccdmaxpixel, 512);
        EXPECT_EQ(pcbtype, 100);
    }
}
