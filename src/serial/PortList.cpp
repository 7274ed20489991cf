/*
 * Builds one numbered list of devices from given paths, glob patterns and the system's serial
 * ports. SetPortList stores the entries; RefreshPortList looks at the system, replaces the present
 * devices and their facts, and appends unseen devices to the numbered list, where a port's number
 * is its index plus one. The queries look by themselves only while no look has been made, so their
 * answers may be older than the hardware's state. The lists are shared without a lock, so calls
 * must not overlap between threads.
 */
#include "serial/PortOrder.h"
#include "serial/SerialLine.h"

#include <QSerialPortInfo>

#include <algorithm>
#include <map>

#include <glob.h>

namespace dazov {

namespace {

struct PortFacts
{
    std::string description;
    std::string serialNumber;
};

// Where the list comes from: paths given as they are, patterns expanded at every look, and
// the system's serial ports.
std::vector<std::string> givenEntries;
bool withSystemPorts = true;

// Every device ever listed keeps its number while the program runs, so the port in use is
// never renumbered under a loop; the selector offers the ones present at the last look.
std::vector<std::string> numberedDevices;
std::vector<std::string> presentDevices;
// Keyed by device path and filled for system ports even when those are not listed, so a given path
// can still find its description.
std::map<std::string, PortFacts> facts;
bool looked = false;

bool IsPattern(const std::string &entry)
{
    return entry.find_first_of("*?[") != std::string::npos;
}

std::vector<std::string> Expand(const std::string &pattern)
{
    std::vector<std::string> found;
    glob_t matches{};
    if (glob(pattern.c_str(), 0, nullptr, &matches) == 0) {
        for (std::size_t i = 0; i < matches.gl_pathc; ++i)
            found.emplace_back(matches.gl_pathv[i]);
    }
    globfree(&matches);
    // By name alone ttyUSB10 would come before ttyUSB2.
    SortPorts(found);
    return found;
}

std::string Describe(const QSerialPortInfo &info)
{
    QString text = info.description().isEmpty() ? info.manufacturer() : info.description();
    // A description "USB UART" with serial number 0001 gives "USB UART, serial 0001"; with neither
    // description nor manufacturer it gives "serial 0001".
    if (!info.serialNumber().isEmpty())
        text += (text.isEmpty() ? QStringLiteral("serial ") : QStringLiteral(", serial ")) +
                info.serialNumber();
    return text.toStdString();
}

// The first occurrence keeps its place, so a device both given as a path and matched by a pattern
// gets one number.
void AddIfNew(std::vector<std::string> &devices, const std::string &device)
{
    if (std::find(devices.begin(), devices.end(), device) == devices.end())
        devices.push_back(device);
}

// What is there now, in port order: given paths first, then each pattern's matches, then the
// system's ports.
std::vector<std::string> LookAtTheSystem()
{
    facts.clear();
    std::vector<std::string> devices;
    for (const std::string &entry : givenEntries) {
        if (!IsPattern(entry)) {
            // Listed without checking that the path exists.
            AddIfNew(devices, entry);
            continue;
        }
        for (const std::string &match : Expand(entry))
            AddIfNew(devices, match);
    }
    const QList<QSerialPortInfo> system = QSerialPortInfo::availablePorts();
    std::vector<std::string> systemDevices;
    for (const QSerialPortInfo &info : system) {
        const std::string device = info.systemLocation().toStdString();
        facts[device] = {Describe(info), info.serialNumber().toStdString()};
        systemDevices.push_back(device);
    }
    if (withSystemPorts) {
        SortPorts(systemDevices);
        for (const std::string &device : systemDevices)
            AddIfNew(devices, device);
    }
    looked = true;
    return devices;
}

// Plain paths fill the list while no look has been made; the first question about a description or
// serial number then makes it.
void LookIfNeverLooked()
{
    if (!looked)
        RefreshPortList();
}

} // namespace

void SetPortList(const std::vector<std::string> &entries, bool systemPortsToo)
{
    givenEntries = entries;
    withSystemPorts = systemPortsToo;
    // Numbers handed out before this call no longer hold.
    numberedDevices.clear();
    looked = false;
    // Plain paths name their ports at once, without a look at the system.
    if (!systemPortsToo && std::none_of(entries.begin(), entries.end(), IsPattern)) {
        numberedDevices = entries;
        presentDevices = entries;
    }
}

std::vector<std::string> DefaultPortList()
{
    std::vector<std::string> devices;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        devices.push_back(info.systemLocation().toStdString());
    SortPorts(devices);
    return devices;
}

// Devices that have gone keep their entries. With A as 1 and B as 2, if A goes and C appears, C
// becomes 3, and A is 1 again when it returns.
void RefreshPortList()
{
    presentDevices = LookAtTheSystem();
    for (const std::string &device : presentDevices)
        AddIfNew(numberedDevices, device);
}

const std::vector<std::string> &PortList()
{
    // The second condition keeps a look that found nothing from being repeated at each call.
    if (numberedDevices.empty() && !looked)
        RefreshPortList();
    return numberedDevices;
}

std::vector<int> PresentPorts()
{
    // Called for its effect: the first look fills both lists compared below.
    PortList();
    std::vector<int> ports;
    for (int i = 0; i < int(numberedDevices.size()); ++i) {
        const std::string &device = numberedDevices[std::size_t(i)];
        if (std::find(presentDevices.begin(), presentDevices.end(), device) != presentDevices.end())
            ports.push_back(i + 1);
    }
    return ports;
}

int PortNumberOf(const std::string &device)
{
    const std::vector<std::string> &devices = PortList();
    const auto found = std::find(devices.begin(), devices.end(), device);
    return found == devices.end() ? 0 : int(found - devices.begin()) + 1;
}

std::string PortDevice(int port)
{
    const std::vector<std::string> &devices = PortList();
    return port >= 1 && port <= int(devices.size()) ? devices[std::size_t(port - 1)]
                                                    : std::string();
}

std::string PortDescription(const std::string &device)
{
    LookIfNeverLooked();
    const auto found = facts.find(device);
    return found == facts.end() ? std::string() : found->second.description;
}

std::string PortSerialNumber(const std::string &device)
{
    LookIfNeverLooked();
    const auto found = facts.find(device);
    return found == facts.end() ? std::string() : found->second.serialNumber;
}

} // namespace dazov
