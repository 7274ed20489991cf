#include "app/Startup.h"
#include "params/Panels.h"
#include "serial/SerialLine.h"
#include "ui/UserInterface.h"

#include <string>

namespace dazov {

void FillPortSelector()
{
    ClearListCtrl(pHandle, "DropDCom");
    const auto &ports = PortList();
    for (int i = 0; i < int(ports.size()); ++i) {
        std::string label = std::to_string(i + 1) + ": " + ports[i];
        const std::string description = PortDescription(ports[i]);
        if (!description.empty())
            label += " (" + description + ")";
        InsertListItem(pHandle, "DropDCom", -1, label.c_str(), i + 1);
    }
    SetCtrlVal(pHandle, "DropDCom", 1);
}

} // namespace dazov
