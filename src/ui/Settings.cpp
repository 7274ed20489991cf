// Settings kept between runs of the program: QSettings in the user's configuration folder.

#include "ui/UserInterface.h"

#include "ui/TextCopy.h"

#include <QSettings>

namespace dazov {

namespace {

QSettings &Kept()
{
    static QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("VANTREL"),
                              QStringLiteral("VANTREL-Dazov"));
    return settings;
}

} // namespace

int GetKeptSetting(const char *key, char *value, int size)
{
    return uiimpl::CopyBounded(Kept().value(QString::fromUtf8(key)).toString(), value, size);
}

int KeepSetting(const char *key, const char *value)
{
    Kept().setValue(QString::fromUtf8(key), QString::fromUtf8(value));
    return 0;
}

} // namespace dazov
