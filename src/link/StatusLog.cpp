#include "link/StatusLog.h"

#include "serial/SerialLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace dazov {

static int statusLog = -1;
static std::string logName;
static std::string programName;
static double logStart;

static void EndStatusLog()
{
    if (statusLog >= 0)
        close(statusLog);
    statusLog = -1;
}

static void ReportUnwritableLog(int error)
{
    std::fprintf(stderr, "%s: the status log %s cannot be written (%s); going on without it\n",
                 programName.c_str(), logName.c_str(), std::strerror(error));
    EndStatusLog();
}

void WriteToStatusLog(const char *text)
{
    if (statusLog < 0)
        return;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.0f\t", (Timer() - logStart) * 1000.0);
    const std::string line = stamp + std::string(text) + '\n';
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t written = write(statusLog, line.data() + done, line.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            ReportUnwritableLog(written < 0 ? errno : EIO);
            return;
        }
        done += std::size_t(written);
    }
}

// The log's own descriptor, numbered above the standard streams so that it stays the log's
// whatever becomes of them. A file opens non-blocking: a FIFO without a reader, or one whose
// reader stops reading, fails at once instead of holding up the program.
static int OpenLogDescriptor(const char *path)
{
    if (std::strcmp(path, "-") == 0)
        return fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int fd =
        open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    return moved;
}

bool OpenStatusLog(const char *path, const char *program)
{
    EndStatusLog();
    if (!path)
        return true;
    logStart = Timer();
    programName = program;
    logName = std::strcmp(path, "-") == 0 ? "on standard output" : path;
    statusLog = OpenLogDescriptor(path);
    if (statusLog >= 0)
        return true;
    const int error = errno;
    // With no one to read it, the log is left out; a file that cannot be made is an error.
    if (error == ENXIO || error == EBADF) {
        ReportUnwritableLog(error);
        return true;
    }
    return false;
}

} // namespace dazov
