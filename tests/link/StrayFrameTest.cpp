#include "ProgramFixture.h"

#include "link/Identification.h"
#include "serial/SerialLine.h"

using namespace dazov;

TEST_F(ProgramTest, AFrameAlreadyOnItsWayDoesNotAnswerTheHardwareRequest)
{
    // Measurement frames back to back: one is always on its way when a request goes out, and
    // the next begins before the sensor has heard the request.
    StartProgram({"--paced", "--unsolicited", "10"});
    constexpr int REQUESTS = 20;
    int answered = 0;
    for (int i = 0; i < REQUESTS; ++i) {
        // Requests at different points of the frames going by.
        Delay(0.003 * (i % 7));
        if (GetHARDWAREInfo() == 1 && ccdmaxpixel == 1024)
            ++answered;
    }
    // Only a frame begun within about a byte time of the request's end passes for its answer.
    EXPECT_GE(answered, REQUESTS * 3 / 4);
}
