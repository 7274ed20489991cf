/*
 * Stores one device path in the user's native settings. Reading and writing must use the same
 * scope, organization, application and key, or the stored path is not found again.
 */
#include "serial/RememberedPort.h"

#include <QSettings>

namespace dazov {

namespace {

constexpr const char *LAST_PORT_KEY = "connection/lastPort";

constexpr const char *ORGANIZATION = "VANTREL";
constexpr const char *APPLICATION = "Dazov";

} // namespace

std::string RememberedPort()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, ORGANIZATION,
                             APPLICATION);
    return settings.value(LAST_PORT_KEY).toString().toStdString();
}

void RememberPort(const std::string &device)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, ORGANIZATION, APPLICATION);
    settings.setValue(LAST_PORT_KEY, QString::fromStdString(device));
}

} // namespace dazov
