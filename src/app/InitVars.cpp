#include "app/AppState.h"
#include "app/Branding.h"
#include "app/Startup.h"
#include "app/StatusLine.h"
#include "link/Frame.h"
#include "link/Identification.h"
#include "link/LinkState.h"
#include "monitor/VideoArrays.h"
#include "params/PanelMapping.h"
#include "params/ParamVars.h"
#include "params/Transfer.h"

#include <cstdio>

namespace dazov {

constexpr int START_BRANDING = 2;
constexpr int TEACH_GREEN = VAL_GREEN;

void InitVars()
{
    power = 500;
    rs232Mode = 0;
    vThd = 512;
    anaMode = 0;
    polarity = 1;
    eMode = 1;
    eBeg = 1;
    eEnd = 1024;
    tVal = 512;
    tTol = 100;
    eHardware = 1;
    slope = 4200;
    intersect = 9950;
    pixB = 1;
    pixE = 1024;
    com = 1;
    sync = 0x55;
    order = 1;
    target = RAM;
    rx_flag = 0;
    stop_flag = 1;
    ccdmaxpixel = 1024;
    pcbtype = 0;

    SetSzStatus("InitVars");
    ShowSzStatus();
    std::snprintf(szSoftVersion, sizeof szSoftVersion, "Version 2.1");
    std::snprintf(szSoftName, sizeof szSoftName, "VANTREL-Dazov");
    ShowLogo(START_BRANDING);

    GetPanelValues();

    DeleteGraphPlot(pHandle, "LineGraph", -1, VAL_DELAYED_DRAW);
    SetGraphCursor(pHandle, "LineGraph", 1, tVal, 1.0);
    SetGraphCursor(pHandle, "LineGraph", 2, eBeg, 1.0);
    SetGraphCursor(pHandle, "LineGraph", 3, eEnd, 1.0);
    PlotRectangle(pHandle, "LineGraph", int(tVal) - int(tTol), 0.0, int(tVal) + int(tTol), 0.25,
                  TEACH_GREEN, TEACH_GREEN);

    for (int i = 0; i < VIDEO_SAMPLES; ++i) {
        xArray[i] = 4.0 * i;
        thdArray[i] = vThd;
    }
}

} // namespace dazov
