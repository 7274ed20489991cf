// FileSelectPopup: the modal file dialog, replaceable for tests and scripted use.

#include "ui/UserInterface.h"

#include "ui/TextCopy.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace dazov {

namespace {

// Returning a reference lets one function both store and read the pointer. Null, the initial
// state, means the real dialog is used.
FileSelectFunction &Replacement()
{
    static FileSelectFunction function = nullptr;
    return function;
}

// "*.par" or "*.par;*.txt" becomes "Files (*.par *.txt)"; a Qt filter string stays as is.
QStringList NameFilters(const QString &filter)
{
    const QString trimmed = filter.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("*") || trimmed == QLatin1String("*.*"))
        return {QStringLiteral("All files (*)")};
    // Parentheses mark a string already in Qt's form: "A (*.a);;B (*.b)" gives two entries.
    if (trimmed.contains(QLatin1Char('(')))
        return trimmed.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    // Semicolons, commas and spaces all separate patterns, in any mix, and empty pieces are
    // dropped, so "*.par; *.txt;" yields two.
    QStringList patterns =
        trimmed.split(QRegularExpression(QStringLiteral("[;,\\s]+")), Qt::SkipEmptyParts);
    // The order matters: with a restricted extension only the first entry is offered.
    return {QStringLiteral("Files (%1)").arg(patterns.join(QLatin1Char(' '))),
            QStringLiteral("All files (*)")};
}

} // namespace

// Passing null brings the dialog back.
void SetFileSelectFunction(FileSelectFunction function)
{
    Replacement() = function;
}

int FileSelectPopup(const char *defaultDirectory, const char *defaultFileName, const char *filter,
                    const char *title, int buttonLabel, int /*restrictDirectory*/,
                    int restrictExtension, int /*allowCancel*/, int allowMakeDirectory,
                    char *pathOut)
{
    if (!pathOut)
        return VAL_NO_FILE_SELECTED;
    // Set before anything can fail, so a cancelled selection leaves an empty path and not the
    // buffer's old content.
    pathOut[0] = '\0';
    // Comes before the application check, so a replacement also works without a QApplication. It
    // alone decides the result and the path.
    if (FileSelectFunction replacement = Replacement())
        return replacement(defaultDirectory, defaultFileName, filter, title, buttonLabel, pathOut);
    // Widgets need a QApplication; a plain QCoreApplication is not enough to show a dialog.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return VAL_NO_FILE_SELECTED;

    // The title is read as UTF-8, but the directory and file name are in the local 8-bit encoding.
    QFileDialog dialog(QApplication::activeWindow(), QString::fromUtf8(title ? title : ""),
                       QString::fromLocal8Bit(defaultDirectory ? defaultDirectory : ""));
    const bool load = buttonLabel == VAL_LOAD_BUTTON;
    // OK and Save may name a new file; Load opens an existing one.
    dialog.setAcceptMode(load ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(load ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::Accept, buttonLabel == VAL_SAVE_BUTTON ? QObject::tr("Save")
                                             : load                         ? QObject::tr("Load")
                                                                            : QObject::tr("OK"));
    const QStringList filters = NameFilters(QString::fromUtf8(filter ? filter : ""));
    // For "*.par" this leaves "Files (*.par)" and removes the "All files" entry.
    dialog.setNameFilters(restrictExtension ? filters.mid(0, 1) : filters);
    // In QFileDialog, read-only means that folders cannot be created or changed from the dialog.
    dialog.setOption(QFileDialog::ReadOnly, !allowMakeDirectory);
    if (defaultFileName && *defaultFileName)
        dialog.selectFile(QString::fromLocal8Bit(defaultFileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return VAL_NO_FILE_SELECTED;

    const QString path = dialog.selectedFiles().constFirst();
    // Tells the two success codes apart: an existing file, or a new name typed under OK or Save.
    const bool exists = QFileInfo::exists(path);
    if (uiimpl::CopyPath(path, pathOut) != 0)
        return UIE_BAD_VALUE; // a file was chosen, but no file can be opened by that path
    return exists ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED;
}

} // namespace dazov
