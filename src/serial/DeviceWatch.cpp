#include "serial/DeviceWatch.h"

#include "serial/SerialLine.h"

#include <QSerialPortInfo>
#include <QTimer>

#include <memory>

#include <sys/stat.h>

namespace dazov {

namespace {

constexpr int LOOK_INTERVAL_MS = 250;

struct Watch
{
    std::string device;
    std::string serialNumber;
    DeviceBack back;
    std::unique_ptr<QTimer> timer;
};

std::unique_ptr<Watch> watch;
HangUpListener hangUpListener;
// Tells a watch from the one that replaced it.
unsigned watchesStarted = 0;

// A watch may end from its own timer's signal: the timer goes once that has returned.
void EndWatch()
{
    if (!watch)
        return;
    watch->timer->stop();
    watch->timer.release()->deleteLater();
    watch.reset();
}

// The path of the device now, empty while it is away.
std::string WhereIsIt(const Watch &watched)
{
    if (!watched.serialNumber.empty()) {
        for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
            if (info.serialNumber().toStdString() == watched.serialNumber)
                return info.systemLocation().toStdString();
        return {};
    }
    struct stat status
    {
    };
    return stat(watched.device.c_str(), &status) == 0 ? watched.device : std::string();
}

void Look()
{
    if (!watch)
        return;
    const std::string device = WhereIsIt(*watch);
    if (device.empty())
        return;
    // The callback may start another watch or end this one.
    const DeviceBack back = watch->back;
    const unsigned looked = watchesStarted;
    if (back(device) && watchesStarted == looked)
        EndWatch();
}

} // namespace

void SetHangUpListener(HangUpListener listener)
{
    hangUpListener = std::move(listener);
}

void ReportHangUp(int port)
{
    if (hangUpListener)
        hangUpListener(port);
}

void WatchForReturn(const std::string &device, const std::string &serialNumber, DeviceBack back)
{
    EndWatch();
    ++watchesStarted;
    watch = std::make_unique<Watch>();
    watch->device = device;
    watch->serialNumber = serialNumber;
    watch->back = std::move(back);
    watch->timer = std::make_unique<QTimer>();
    QObject::connect(watch->timer.get(), &QTimer::timeout, watch->timer.get(), Look);
    watch->timer->start(LOOK_INTERVAL_MS);
}

void StopWatchingForReturn()
{
    EndWatch();
}

bool WatchingForReturn()
{
    return watch != nullptr;
}

} // namespace dazov
