/*
 * Puts the program's variables and header into their starting state, before a sensor has been
 * identified: parameters, port 1, RAM as target, loops stopped and an assumed pixel count of 1024.
 */
#include "app/AppState.h"
#include "app/Branding.h"
#include "app/Startup.h"
#include "link/Frame.h"
#include "link/Identification.h"
#include "link/LinkState.h"
#include "link/Status.h"
#include "monitor/LineGraph.h"
#include "monitor/RunLoop.h"
#include "params/PanelMapping.h"
#include "params/ParamVars.h"
#include "params/Transfer.h"
#include "params/VideoArrays.h"

#include <cstdio>

namespace dazov {

constexpr int START_BRANDING = 2;

void InitVars()
{
    AssignStartParameters();
    com = 1;
    SelectRamTarget();
    StopLoops();
    ccdmaxpixel = 1024;
    pcbtype = 0;

    SetSzStatus("InitVars");
    ShowSzStatus();
    // ShowLogo draws both texts, so they must be filled first.
    std::snprintf(szSoftVersion, sizeof szSoftVersion, "Version 2.1");
    std::snprintf(szSoftName, sizeof szSoftName, "VANTREL-Dazov");
    ShowLogo(START_BRANDING);

    GetPanelValues();

    DrawInitialLineGraph();

    // Four pixels per sample fit the 1024 assumed above; FillSamplePositions recomputes the
    // positions once a sensor is identified.
    for (int i = 0; i < VIDEO_SAMPLES; ++i)
        xArray[i] = 4.0 * i;
    FillThreshold(vThd);
}

} // namespace dazov
