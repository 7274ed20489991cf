// NewCtrl, pictures, the file dialog, the program's directory and initialisation without a
// display.

#include "ModalQuestion.h"
#include "UiTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>

using namespace dazov;
using namespace uitest;

namespace {

// Exercises functions that reach beyond a loaded panel: controls made at run time, image files,
// the program's directory, modal dialogs and start-up without a display. The tests that need a
// panel use this fixture, the others are plain tests. A modal call blocks its caller, so its
// answer is arranged beforehand: AnswerDialog() sets a timer that fires while the dialog is open,
// and a ModalQuestion object is created before the popup. The start-up test runs this same
// executable again as a child process.
class Misc : public PanelsTest
{
};

TEST_F(Misc, NewTextControlIsPlacedSizedAndAddressable)
{
    const int id = NewCtrl(main, CTRL_TEXT_MSG, "VANTREL-Dazov", 35, 300);
    ASSERT_GT(id, 0);
    auto *label = qobject_cast<QLabel *>(ControlWidget(main, id));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("VANTREL-Dazov"));
    // NewCtrl() takes the top before the left, so 35, 300 becomes the point x 300, y 35.
    EXPECT_EQ(label->pos(), QPoint(300, 35));
    EXPECT_FALSE(label->isHidden());
    // Kept to show that the attribute calls alone make the label grow, before its text is changed.
    const int width = label->width();
    EXPECT_EQ(SetCtrlAttribute(main, id, ATTR_TEXT_FONT, "NIApp"), 0);
    EXPECT_EQ(SetCtrlAttribute(main, id, ATTR_TEXT_POINT_SIZE, 24), 0);
    EXPECT_GT(label->width(), width); // resized to its content
    EXPECT_EQ(SetCtrlVal(main, id, "Version 2.1 and more text"), 0);
    EXPECT_GE(label->width(), label->sizeHint().width());
    EXPECT_NE(NewCtrl(main, CTRL_TEXT_MSG, "second", 0, 0), id);
    EXPECT_EQ(NewCtrl(main, 99, "x", 0, 0), UIE_NOT_SUPPORTED);
}

TEST_F(Misc, DisplayImageFileScalesIntoThePicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The picture control is 100 wide and 50 high. Width is the tighter limit for a 200 by 50
    // image, so it is halved to 100 by 25.
    QImage image(200, 50, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString path = dir.filePath(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(image.save(path));
    auto *picture = Widget<QLabel>("PICTURE"); // 100 x 50
    EXPECT_EQ(DisplayImageFile(main, "PICTURE"_fixture, path.toLocal8Bit().constData()), 0);
    EXPECT_EQ(picture->pixmap().size(), QSize(100, 25)); // aspect ratio kept

    // A failed load must also clear the control, so that the previous image is not taken for the
    // requested one.
    EXPECT_LT(DisplayImageFile(main, "PICTURE"_fixture, "no_such_logo.bmp"), 0);
    EXPECT_TRUE(picture->pixmap().isNull());
    EXPECT_EQ(DisplayImageFile(main, "NUM"_fixture, path.toLocal8Bit().constData()),
              UIE_NOT_SUPPORTED);
}

TEST_F(Misc, RelativeImageFileIsFoundBesideTheProgram)
{
    // The name carries no directory. The file is written next to the executable, where the lookup
    // under test has to find it, and is removed again at the end.
    const QString name = QStringLiteral("ui_tests_logo.bmp");
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));
    EXPECT_EQ(DisplayImageFile(main, "PICTURE"_fixture, name.toLocal8Bit().constData()), 0);
    EXPECT_FALSE(Widget<QLabel>("PICTURE")->pixmap().isNull());
    QFile::remove(path);
}

TEST(ProjectDir, IsTheProgramsDirectory)
{
    char dir[MAX_PATHNAME_LEN];
    EXPECT_EQ(GetProjectDir(dir), 0);
    EXPECT_EQ(QString::fromLocal8Bit(dir), QCoreApplication::applicationDirPath());
    EXPECT_LT(GetProjectDir(nullptr), 0);
}

// Takes the place of the file dialog: it checks that its arguments arrive unchanged, writes the
// path itself and returns a code that the popup must pass on.
int ScriptedSelect(const char *dir, const char *name, const char *filter, const char *title,
                   int button, char *pathOut)
{
    EXPECT_STREQ(dir, "/tmp");
    EXPECT_STREQ(name, "a.par");
    EXPECT_STREQ(filter, "*.par");
    EXPECT_STREQ(title, "Save");
    EXPECT_EQ(button, VAL_SAVE_BUTTON);
    std::strcpy(pathOut, "/tmp/a.par");
    return VAL_NEW_FILE_SELECTED;
}

TEST(FileSelect, ReplacementFunctionIsUsedAsIs)
{
    SetFileSelectFunction(ScriptedSelect);
    char path[MAX_PATHNAME_LEN] = "";
    EXPECT_EQ(FileSelectPopup("/tmp", "a.par", "*.par", "Save", VAL_SAVE_BUTTON, 0, 0, 1, 0, path),
              VAL_NEW_FILE_SELECTED);
    EXPECT_STREQ(path, "/tmp/a.par");
    // The replacement is a process-wide setting. Left in place, it would also answer the calls in
    // the test of the real dialog below.
    SetFileSelectFunction(nullptr);
}

// Drives the real dialog: types `file` once it is open and accepts it (or cancels).
void AnswerDialog(const QString &file)
{
    // Must be called before the popup, which blocks; the timer then fires in the dialog's own
    // event loop. If no file dialog is active after 50 ms, the function arms itself again. The
    // name is captured by value because the caller's string may be gone by then.
    QTimer::singleShot(50, [file] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            AnswerDialog(file);
            return;
        }
        // An empty name means cancel.
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        // selectFile() leaves the name field alone while it has the focus: type into it.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(file);
        // QFileDialog declares accept() protected, but it is public in QDialog; as it is virtual,
        // the file dialog's own version still runs.
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept()
        // Never hang: whatever is still modal after a while (the dialog refusing the name,
        // a message box) is cancelled, which fails the test instead.
        QTimer::singleShot(3000, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                QMetaObject::invokeMethod(modal, "reject");
        });
    });
}

TEST(FileSelect, RealDialogReportsNewExistingOrNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // This file really exists on disk, though empty. That alone separates the "existing" result
    // from the "new" one for new.par.
    const QString existing = dir.filePath(QStringLiteral("old.par"));
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QByteArray d = dir.path().toLocal8Bit();
    char path[MAX_PATHNAME_LEN];

    AnswerDialog(dir.filePath(QStringLiteral("new.par")));
    EXPECT_EQ(FileSelectPopup(d.constData(), "new.par", "*.par", "Save parameters", VAL_SAVE_BUTTON,
                              0, 0, 1, 1, path),
              VAL_NEW_FILE_SELECTED);
    EXPECT_EQ(QString::fromLocal8Bit(path), dir.filePath(QStringLiteral("new.par")));

    AnswerDialog(existing);
    EXPECT_EQ(FileSelectPopup(d.constData(), "", "*.par", "Load parameters", VAL_LOAD_BUTTON, 0, 0,
                              1, 0, path),
              VAL_EXISTING_FILE_SELECTED);
    EXPECT_EQ(QString::fromLocal8Bit(path), existing);

    // A null QString is empty, so the dialog is cancelled. The buffer still holds the previous
    // path and must come back as an empty string.
    AnswerDialog(QString());
    EXPECT_EQ(
        FileSelectPopup(d.constData(), "", "*.par", "Load", VAL_LOAD_BUTTON, 0, 0, 1, 0, path),
        VAL_NO_FILE_SELECTED);
    EXPECT_STREQ(path, "");

    // A path as long as the system takes comes whole; a longer one is refused, never cut.
    const QString longPath = dir.filePath(QString(200, QLatin1Char('d'))) + QStringLiteral("/") +
                             QString(100, QLatin1Char('n'));
    // The directory part of 200 characters and the name of 100 make a path of over 300, while each
    // part stays below the 255 bytes that common file systems allow for one name.
    AnswerDialog(longPath);
    EXPECT_EQ(FileSelectPopup(d.constData(), "", "*.par", "Save", VAL_OK_BUTTON, 0, 0, 1, 1, path),
              VAL_NEW_FILE_SELECTED);
    EXPECT_EQ(QString::fromLocal8Bit(path), longPath);
    // Each round adds 201 characters until the directory alone reaches MAX_PATHNAME_LEN, so the
    // path is too long for the buffer whatever the temporary directory is called.
    QString tooLong = dir.path();
    while (tooLong.size() < MAX_PATHNAME_LEN)
        tooLong += QStringLiteral("/") + QString(200, QLatin1Char('d'));
    AnswerDialog(tooLong + QStringLiteral("/n.par"));
    EXPECT_EQ(FileSelectPopup(d.constData(), "", "*.par", "Save", VAL_OK_BUTTON, 0, 0, 1, 1, path),
              UIE_BAD_VALUE);
    EXPECT_STREQ(path, "");
}

TEST(ConfirmPopup, AsksYesOrNoWithNoAsTheDefault)
{
    const struct
    {
        QMessageBox::StandardButton answer;
        // Escape presses no button at all and must count as No.
        int result;
    } cases[] = {{QMessageBox::Yes, 1}, {QMessageBox::No, 0}, {QMessageBox::Escape, 0}};
    for (const auto &c : cases) {
        // Has to exist before ConfirmPopup() is called, since that returns only once the question
        // is answered. A new one for each case keeps timesAsked() at 1.
        testsupport::ModalQuestion question(c.answer);
        EXPECT_EQ(ConfirmPopup("VANTREL-Dazov", "Quit anyway?"), c.result) << c.answer;
        EXPECT_EQ(question.timesAsked(), 1);
        EXPECT_EQ(question.lastTitle(), "VANTREL-Dazov");
        EXPECT_EQ(question.lastText(), "Quit anyway?");
        EXPECT_EQ(question.lastDefault(), QMessageBox::No);
    }
}

TEST(Init, WithoutADisplayReturnsNegativeWithoutAborting)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All three must go: QT_QPA_PLATFORM could select a platform that needs no display, and either
    // of the others could lead the child to a real one.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    child.setProcessEnvironment(env);
    // Running the test program again as a child means that an abort during initialisation ends
    // only the child and shows up as a crash exit instead of stopping the whole run.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--init-without-display")});
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 3) << child.readAllStandardOutput().constData();
    const QByteArray err = child.readAllStandardError();
    EXPECT_TRUE(err.contains("no display")) << err.constData();
    // Exactly one line on standard error: the message must not come with further output from Qt.
    EXPECT_EQ(err.count('\n'), 1);
}

} // namespace
