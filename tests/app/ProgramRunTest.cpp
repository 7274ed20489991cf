// Runs the real program binary.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString program = QStringLiteral(VANTREL_PROGRAM_PATH);

// A copy of the program in a directory of its own, beside the panel file given.
struct ProgramCopy
{
    explicit ProgramCopy(const QByteArray *panelFile)
    {
        path = dir.filePath("vantrel-dazov");
        QFile::copy(program, path);
        if (panelFile) {
            QFile file(dir.filePath("VANTRELDazov21.uir"));
            file.open(QIODevice::WriteOnly);
            file.write(*panelFile);
        }
    }
    QTemporaryDir dir;
    QString path;
};

int RunToEnd(const QString &path, const QStringList &args, QByteArray *output = nullptr)
{
    QProcess process;
    process.setWorkingDirectory(QFileInfo(path).absolutePath());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, args);
    process.waitForFinished(30000);
    if (output)
        *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1000;
}

} // namespace

TEST(ProgramRun, BrokenOrMissingPanelFileEndsWithMinusOne)
{
    const QByteArray malformed = "<panels><panel resource=\"1\"><ui version=\"4.0\">";
    const QByteArray onlyMainPanel = [] {
        QFile real(QFileInfo(program).dir().filePath("VANTRELDazov21.uir"));
        real.open(QIODevice::ReadOnly);
        QByteArray text = real.readAll();
        const int second = text.indexOf("<panel resource=\"2\"");
        const int end = text.indexOf("</panel>", second) + int(strlen("</panel>"));
        return text.remove(second, end - second);
    }();
    const struct
    {
        const char *name;
        const QByteArray *file;
    } cases[] = {{"missing", nullptr}, {"malformed", &malformed}, {"no popup", &onlyMainPanel}};
    for (const auto &c : cases) {
        ProgramCopy copy(c.file);
        QByteArray output;
        EXPECT_EQ(RunToEnd(copy.path, {"--ports", "/dev/null"}, &output), 255)
            << c.name << ": " << output.toStdString();
    }
}

TEST(ProgramRun, WithoutAReachableDisplayEndsWithMinusOneAndOneLine)
{
    const QString unreachable = QStringLiteral(":9999");
    ASSERT_FALSE(QFile::exists(QStringLiteral("/tmp/.X11-unix/X9999"))) << "display :9999 exists";
    for (const QString &display : {QString(), unreachable}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, {"--ports", "/dev/null"});
        ASSERT_TRUE(process.waitForFinished(30000));
        const QByteArray errors = process.readAllStandardError();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << display.toStdString();
        EXPECT_EQ(process.exitCode(), 255) << display.toStdString();
        EXPECT_EQ(errors.count('\n'), 1) << errors.toStdString();
        EXPECT_TRUE(errors.endsWith('\n')) << errors.toStdString();
    }
}

TEST(ProgramRun, HelpVersionAndBadOptions)
{
    QByteArray output;
    EXPECT_EQ(RunToEnd(program, {"--help"}, &output), 0);
    EXPECT_TRUE(output.contains("--ports")) << output.toStdString();
    EXPECT_EQ(RunToEnd(program, {"--version"}, &output), 0);
    EXPECT_TRUE(output.contains("2.1"));
    EXPECT_EQ(RunToEnd(program, {"--no-such-option"}, &output), 2);
}
