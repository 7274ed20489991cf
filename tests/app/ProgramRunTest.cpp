// Runs the real program binary.

#include "SimulatedSensor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include <climits>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable. The tests hand it to posix_spawn so
// that the child gets the same environment as the test.
extern char **environ;

namespace {

const QString program = QStringLiteral(VANTREL_PROGRAM_PATH);

// A copy of the program in a directory of its own, beside the panel file given.
struct ProgramCopy
{
    // A null panelFile leaves the copy without a panel file beside it, which is the "missing"
    // case. An empty array would instead give an existing file of zero bytes.
    explicit ProgramCopy(const QByteArray *panelFile)
    {
        path = dir.filePath("vantrel-dazov");
        // QFile::copy carries the permissions over as well, so the copy can be executed.
        QFile::copy(program, path);
        if (panelFile) {
            QFile file(dir.filePath("VANTRELDazov21.uir"));
            file.open(QIODevice::WriteOnly);
            // The file is flushed and closed when it goes out of scope at the end of this block,
            // before a caller can start the program.
            file.write(*panelFile);
        }
    }
    // Deletes the directory with its contents on destruction, so a ProgramCopy has to outlive the
    // run of its program.
    QTemporaryDir dir;
    QString path;
};

// Gives the exit code of a normal end, or -1000 after a crash. An exit code lies between 0 and 255
// here, so the two cannot be confused.
int RunToEnd(const QString &path, const QStringList &args, QByteArray *output = nullptr)
{
    QProcess process;
    process.setWorkingDirectory(QFileInfo(path).absolutePath());
    // Standard error is merged in, so a failing check can print what the program reported on
    // either stream.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, args);
    process.waitForFinished(30000);
    if (output)
        *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1000;
}

// Reads lines from fd until one that starts with `start`, the end, or the time given has
// passed; the line found, or empty.
std::string LineStartingWith(int fd, const std::string &start, int timeoutMs)
{
    std::string text;
    for (;;) {
        // Takes complete lines off the front and leaves an unfinished tail for the next chunk.
        // With "ab\ncd" in the buffer, "ab\n" is checked and removed, and "cd" waits for its
        // newline.
        for (std::string::size_type end; (end = text.find('\n')) != std::string::npos;) {
            const std::string line = text.substr(0, end + 1);
            text.erase(0, end + 1);
            // Searching backwards from position 0 can match at the very beginning and nowhere
            // else, which makes this a prefix test.
            if (line.rfind(start, 0) == 0)
                return line;
        }
        pollfd entry{fd, POLLIN, 0};
        char chunk[512];
        // The timeout applies to one wait for more bytes and starts anew after each chunk. Zero
        // means it ran out and a negative result is an error; both give the empty string.
        if (poll(&entry, 1, timeoutMs) <= 0)
            return {};
        const ssize_t got = read(fd, chunk, sizeof chunk);
        // Zero is the end of the pipe, reached once no process holds its write end any more. A
        // caller therefore has to close its own copy of that end first.
        if (got <= 0)
            return {};
        text.append(chunk, std::size_t(got));
    }
}

} // namespace

// The program ends with -1, of which the system keeps the low eight bits, so the parent sees 255.
TEST(ProgramRun, BrokenOrMissingPanelFileEndsWithMinusOne)
{
    const QByteArray malformed = "<panels><panel resource=\"1\"><ui version=\"4.0\">";
    // Cuts the element with resource 2 out of the real panel file. The rest stays well-formed, so
    // this case tests an absent panel and not a parse error.
    const QByteArray onlyMainPanel = [] {
        QFile real(QFileInfo(program).dir().filePath("VANTRELDazov21.uir"));
        real.open(QIODevice::ReadOnly);
        QByteArray text = real.readAll();
        const int second = text.indexOf("<panel resource=\"2\"");
        // The search begins at the element found above, and the tag's own length is added so that
        // the closing tag is removed too.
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
    // An X server for display N listens on the socket XN in this directory. If one existed for
    // 9999, the second case would not be unreachable.
    ASSERT_FALSE(QFile::exists(QStringLiteral("/tmp/.X11-unix/X9999"))) << "display :9999 exists";
    for (const QString &display : {QString(), unreachable}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Each of these could give Qt another way to start: a platform chosen by name, an X
        // display or a Wayland display. The empty string in the loop stands for having no DISPLAY
        // at all.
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
        // One newline in total, together with the check that the text ends in one, means exactly
        // one complete line.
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
    // A bad option has a code of its own, 2, distinct from the 255 of a failed start.
    EXPECT_EQ(RunToEnd(program, {"--no-such-option"}, &output), 2);
}

// As with `--status-log - | head -n1`: the reader of standard output leaves.
TEST(ProgramRun, AStatusLogReaderThatLeavesEndsTheLogNotTheProgram)
{
    // Spawning by hand gives the test both pipe ends, so it can close the reading end of standard
    // output while the child runs.
    int output[2];
    int errors[2];
    ASSERT_EQ(pipe(output), 0);
    ASSERT_EQ(pipe(errors), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    // The child must not inherit the reading end. If it held one itself, the pipe would still have
    // a reader and its writes would not fail with EPIPE.
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, errors[0]);
    const std::string path = program.toStdString();
    // The strings provide the writable storage that argv points into, so they have to live until
    // posix_spawn has returned.
    std::string args[] = {path, "--ports", "/dev/vantrel-no-such-port", "--status-log", "-"};
    char *argv[] = {args[0].data(), args[1].data(), args[2].data(),
                    args[3].data(), args[4].data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    // With the parent's copy closed, the end of the child also ends this pipe, and the wait below
    // does not have to run out.
    close(errors[1]);
    // The last reader of standard output leaves here. Whatever the child wrote before went into
    // the pipe's buffer; a write from now on fails.
    close(output[0]);

    // Waiting for the report before sending the signal makes sure that the program has already met
    // the closed pipe.
    const std::string report = LineStartingWith(errors[0], "vantrel-dazov:", 30000);
    close(errors[0]);
    // Still running, it ends by this signal and by no other.
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // An exit of its own would show as an exit code, and an end by the broken pipe as SIGPIPE.
    // SIGTERM in the status proves the program was still alive.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM) << strsignal(WTERMSIG(status));
    EXPECT_NE(report.find("standard output"), std::string::npos) << report;
    EXPECT_NE(report.find(std::strerror(EPIPE)), std::string::npos) << report;
}

// Closed at start, standard output and standard error keep their numbers from whatever the
// program opens later (the display connection, the serial port), which would otherwise get
// what is written to them.
TEST(ProgramRun, StandardStreamsClosedAtStartAreKeptFromOtherUse)
{
    SimulatedSensor sensor;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These closes take effect in the child. The system hands out the lowest free descriptor, so a
    // file opened there next could become number 1 or 2.
    posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, STDERR_FILENO);
    const std::string path = program.toStdString();
    std::string args[] = {path, "--ports", sensor.device()};
    char *argv[] = {args[0].data(), args[1].data(), args[2].data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Once the line check reaches the sensor, the program has opened all it opens at start.
    for (int wait = 0; wait < 3000 && sensor.receivedOrders().empty(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above waits at most 3000 times 10 ms, 30 seconds. This check does not abort the
    // test, so the child is still ended and reaped below.
    EXPECT_FALSE(sensor.receivedOrders().empty());
    for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        const std::string entry = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
        char target[PATH_MAX] = {};
        // readlink adds no terminator and returns -1 on failure. The length is clamped to zero, so
        // a descriptor that is not open compares as an empty string and fails the check.
        const ssize_t length = readlink(entry.c_str(), target, sizeof target - 1);
        EXPECT_EQ(std::string(target, std::size_t(std::max<ssize_t>(length, 0))), "/dev/null")
            << "descriptor " << fd;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}
