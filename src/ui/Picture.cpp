// DisplayImageFile: a bitmap in a picture control (a QLabel), scaled to fit.

#include "ui/UserInterface.h"

#include "ui/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

namespace dazov {

using namespace uiimpl;

int DisplayImageFile(int panel, Ctrl ctrl, const char *fileName)
{
    int error = 0;
    Control *c = FindControl(panel, ctrl, &error);
    if (!c)
        return error;
    if (c->kind != Kind::Label)
        return UIE_NOT_SUPPORTED;
    auto *label = static_cast<QLabel *>(c->widget.data());
    QString path = QString::fromLocal8Bit(fileName ? fileName : "");
    if (!path.isEmpty() && QFileInfo(path).isRelative())
        path = QDir(QCoreApplication::applicationDirPath()).filePath(path);
    const QPixmap image = path.isEmpty() ? QPixmap() : QPixmap(path);
    if (image.isNull()) {
        label->clear();
        return UIE_BAD_FILE;
    }
    const QSize box = label->contentsRect().size();
    label->setPixmap(
        box.isEmpty() ? image : image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // A picture placed over a decoration must not end up behind it.
    label->raise();
    return 0;
}

} // namespace dazov
