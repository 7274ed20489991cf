// ConfirmPopup: a modal Yes/No question.

#include "ui/UserInterface.h"

#include <QApplication>
#include <QMessageBox>

namespace dazov {

int ConfirmPopup(const char *title, const char *message)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return 0;
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(title ? title : ""),
                    QString::fromUtf8(message ? message : ""), QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    // A question that can lose work is answered No by Enter or Esc alone.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? 1 : 0;
}

} // namespace dazov
