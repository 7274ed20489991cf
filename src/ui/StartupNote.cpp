// ShowStartupNote: what the program does while no panel is shown yet.

#include "ui/UserInterface.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace dazov {

namespace {

// Becomes null by itself when the label is deleted, so a later call with text builds a new label.
QPointer<QLabel> note;

} // namespace

int ShowStartupNote(const char *text)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return 0;
    if (!text || !*text) {
        delete note.data();
        return 0;
    }
    if (!note) {
        note = new QLabel;
        note->setWindowFlags(Qt::SplashScreen | Qt::WindowStaysOnTopHint);
        note->setMargin(16);
        note->setFrameShape(QFrame::Box);
    }
    note->setText(QString::fromUtf8(text));
    note->adjustSize();
    // Centre minus half the label's size gives its top left corner, so the size must be adjusted
    // first: centre (960, 540) puts a 200 by 40 label near (860, 520).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        note->move(screen->availableGeometry().center() - note->rect().center());
    note->show();
    note->raise();
    return 0;
}

} // namespace dazov
