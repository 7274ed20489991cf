/*
 * Runs the whole program inside the test process to check its status log: one that cannot be
 * written costs a single line on standard error and does not stop the program, and a writable one
 * gets the texts shown. A test opens a log with OpenStatusLog, lets RunUntilShown start and close
 * the program, then reads the captured standard error or the log file. Descriptors, SIGPIPE
 * handling and the open log belong to the process, so they are put back afterwards.
 */
#include "app/StatusLine.h"
#include "app/Startup.h"
#include "link/Status.h"
#include "params/Panels.h"
#include "serial/SerialLine.h"
#include "ui/QtPanels.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dazov;

namespace {

// What the program writes to standard error while this lives.
class CapturedErrors
{
public:
    CapturedErrors()
    {
        // Text still in the stdio buffer belongs to the old target, so it is flushed before the
        // descriptor is switched. The member initializers have already opened file by now.
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        dup2(fileno(file), STDERR_FILENO);
    }
    ~CapturedErrors()
    {
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        std::fclose(file);
    }
    CapturedErrors(const CapturedErrors &) = delete;
    CapturedErrors &operator=(const CapturedErrors &) = delete;

    // The lines the program wrote itself, not the toolkit's warnings.
    std::vector<std::string> programLines() const
    {
        std::fflush(stderr);
        std::vector<std::string> lines;
        // Descriptor 2 shares its offset with this file, so rewinding also moves the place where
        // the program writes. Reading on to the end brings it back, and later output is appended.
        std::rewind(file);
        char line[1024];
        while (std::fgets(line, sizeof line, file))
            if (std::strncmp(line, "vantrel-dazov:", 14) == 0)
                lines.emplace_back(line);
        return lines;
    }

private:
    FILE *file = std::tmpfile();
    int saved = -1;
};

class StatusLogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // As the program's main does: a reader that goes away must not end the process.
        std::signal(SIGPIPE, SIG_IGN);
        // No such device exists, so startup fails to open the port and shows a text the last test
        // can foretell.
        SetPortList({"/dev/vantrel-no-such-port"});
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        OpenStatusLog(nullptr);
        std::signal(SIGPIPE, SIG_DFL);
    }

    // Starts the program, and once its main panel shows, shows two more texts and closes it.
    // True when the panel was shown.
    static bool RunUntilShown()
    {
        bool shown = false;
        // Queued before WinMain is entered, the callback runs from the program's event loop. It
        // may write to shown by reference because WinMain returns before this function does.
        QTimer::singleShot(0, [&shown] {
            shown = PanelWidget(pHandle)->isVisible();
            // If a failed log were reported for each text, these two would add lines and break the
            // count in ExpectOneReport.
            ShowStatus("one more text");
            ShowStatus("and another");
            PanelWidget(pHandle)->close();
        });
        char name[] = "vantrel-dazov";
        char *argv[] = {name, nullptr};
        int argc = 1;
        EXPECT_EQ(WinMain(argc, argv), 0);
        return shown;
    }

    // One line names the log and says why it cannot be written.
    static void ExpectOneReport(const CapturedErrors &errors, const std::string &name, int cause)
    {
        const std::vector<std::string> lines = errors.programLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(name), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(std::strerror(cause)), std::string::npos) << lines[0];
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(StatusLogTest, ALogThatCannotBeWrittenIsReportedOnceAndTheProgramGoesOn)
{
    const std::string unread = folder.filePath("unread").toStdString();
    const std::string deserted = folder.filePath("deserted").toStdString();
    for (const std::string &fifo : {unread, deserted})
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The device opens but refuses the write, the unread FIFO already fails at a non-blocking open
    // for writing, and the deserted one opens but fails at the first write after its reader
    // closed.
    const struct
    {
        const char *name;
        std::string path;
        bool readerLeaves; // a reader is there at the open and leaves after it
        int cause;
    } cases[] = {
        {"a full device", "/dev/full", false, ENOSPC},
        {"a FIFO no one reads", unread, false, ENXIO},
        {"a FIFO whose reader went away", deserted, true, EPIPE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CapturedErrors errors;
        const int reader = c.readerLeaves ? open(c.path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        // An open that waits for a reader is freed after a while, failing the test instead
        // of hanging it.
        std::mutex mutex;
        std::condition_variable opened;
        bool done = false;
        std::atomic<bool> rescued = false;
        std::thread rescuer([&] {
            std::unique_lock<std::mutex> lock(mutex);
            // The predicate is tested before waiting, so a done set before this thread got here is
            // not missed. After five seconds without it, opening the read end releases a writer
            // stuck in open.
            if (opened.wait_for(lock, std::chrono::seconds(5), [&] { return done; }))
                return;
            const int fd = open(c.path.c_str(), O_RDONLY | O_NONBLOCK);
            rescued = fd >= 0;
            if (fd >= 0)
                close(fd);
        });
        const bool goesOn = OpenStatusLog(c.path.c_str());
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        opened.notify_one();
        rescuer.join();
        // Closed after the log was opened but before the program runs, so its first text meets a
        // FIFO without a reader.
        if (reader >= 0)
            close(reader);
        EXPECT_FALSE(rescued);
        EXPECT_TRUE(goesOn);
        EXPECT_TRUE(RunUntilShown());
        ExpectOneReport(errors, c.path, c.cause);
    }
}

TEST_F(StatusLogTest, WithStandardOutputClosedNoTextGoesWhereItsNumberIsTaken)
{
    CapturedErrors errors;
    // Buffered output must leave now; flushed later it would land in the reused file and spoil the
    // size check.
    std::fflush(stdout);
    const int standardOutput = dup(STDOUT_FILENO);
    close(STDOUT_FILENO);
    EXPECT_TRUE(OpenStatusLog("-"));
    // The next file opened takes the number standard output had.
    const std::string reusedPath = folder.filePath("reused").toStdString();
    const int reused = open(reusedPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const bool shown = reused >= 0 && RunUntilShown();
    if (reused >= 0)
        close(reused);
    dup2(standardOutput, STDOUT_FILENO);
    close(standardOutput);
    // Checked once standard output is back, since the test framework prints there. With any other
    // number the empty file would prove nothing.
    EXPECT_EQ(reused, STDOUT_FILENO);
    EXPECT_TRUE(shown);
    struct stat written;
    ASSERT_EQ(stat(reusedPath.c_str(), &written), 0);
    EXPECT_EQ(written.st_size, 0);
    ExpectOneReport(errors, "standard output", EBADF);
}

TEST_F(StatusLogTest, AWritableLogGetsEveryTextAndNoReport)
{
    const std::string path = folder.filePath("status.log").toStdString();
    CapturedErrors errors;
    ASSERT_TRUE(OpenStatusLog(path.c_str()));
    EXPECT_TRUE(RunUntilShown());
    OpenStatusLog(nullptr);
    EXPECT_TRUE(errors.programLines().empty());
    FILE *log = std::fopen(path.c_str(), "r");
    ASSERT_NE(log, nullptr);
    std::vector<std::string> texts;
    char line[256];
    // The text begins after the line's first tab; what stands before it is not compared. fgets
    // keeps the newline, hence the line ends in the expected texts.
    while (std::fgets(line, sizeof line, log))
        texts.emplace_back(std::strchr(line, '\t') + 1);
    std::fclose(log);
    EXPECT_EQ(texts, (std::vector<std::string>{"InitVars\n",
                                               "Cannot open port: /dev/vantrel-no-such-port is "
                                               "not there - plug in the adapter or choose "
                                               "another port\n",
                                               "one more text\n", "and another\n"}));
}
