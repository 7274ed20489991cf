#include "serial/PortOrder.h"
#include "serial/SerialLine.h"

#include <QSerialPortInfo>

#include <map>
#include <optional>

namespace dazov {

namespace {

std::optional<std::vector<std::string>> replacementList;

} // namespace

void SetPortList(const std::vector<std::string> &devices)
{
    replacementList = devices;
}

std::vector<std::string> DefaultPortList()
{
    std::vector<std::string> devices;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        devices.push_back(info.systemLocation().toStdString());
    SortPorts(devices);
    return devices;
}

const std::vector<std::string> &PortList()
{
    if (replacementList)
        return *replacementList;
    // Scanning the system is slow and the numbering must not shift while the program runs.
    static const std::vector<std::string> defaultList = DefaultPortList();
    return defaultList;
}

std::string PortDescription(const std::string &device)
{
    // One look at the system serves every port, as it serves the default list.
    static const std::map<std::string, std::string> descriptions = [] {
        std::map<std::string, std::string> found;
        for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
            const QString text =
                info.description().isEmpty() ? info.manufacturer() : info.description();
            found.emplace(info.systemLocation().toStdString(), text.toStdString());
        }
        return found;
    }();
    const auto found = descriptions.find(device);
    return found == descriptions.end() ? std::string() : found->second;
}

} // namespace dazov
