#include "serial/PortOrder.h"
#include "serial/SerialLine.h"

#include <QSerialPortInfo>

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
    const QString location = QString::fromStdString(device);
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        if (info.systemLocation() != location)
            continue;
        const QString text =
            info.description().isEmpty() ? info.manufacturer() : info.description();
        return text.toStdString();
    }
    return {};
}

} // namespace dazov
