/*
 * Fills the port selector with the ports now present and picks the port to open at start. Both
 * work on port numbers, which PortDevice and PortNumberOf translate to and from device names.
 */
#include "app/Startup.h"
#include "link/LinkState.h"
#include "params/Panels.h"
#include "serial/RememberedPort.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

#include <algorithm>
#include <string>

namespace dazov {

bool startOnRememberedPort = true;

void FillPortSelector()
{
    ClearListCtrl(pHandle, "DropDCom");
    std::vector<int> offered = PresentPorts();
    // The port in use stays on offer while it is away, so the selector still names it.
    if (com >= 1 && std::find(offered.begin(), offered.end(), com) == offered.end()) {
        offered.push_back(com);
        std::sort(offered.begin(), offered.end());
    }
    for (const int port : offered) {
        const std::string device = PortDevice(port);
        std::string label = std::to_string(port) + ": " + device;
        const std::string description = PortDescription(device);
        if (!description.empty())
            label += " (" + description + ")";
        InsertListItem(pHandle, "DropDCom", -1, label.c_str(), port);
    }
    // Selects by the item's value, the port number, not by its place in the list.
    SetCtrlVal(pHandle, "DropDCom", com);
}

int PortToOpenAtStart()
{
    const std::string remembered = startOnRememberedPort ? RememberedPort() : std::string();
    // 0 stands for no remembered port; the return below then falls back to port 1, as it does for
    // a remembered port that is not present.
    const int port = remembered.empty() ? 0 : PortNumberOf(remembered);
    const std::vector<int> present = PresentPorts();
    const bool there = std::find(present.begin(), present.end(), port) != present.end();
    return port > 0 && there ? port : 1;
}

} // namespace dazov
