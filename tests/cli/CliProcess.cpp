/*
 * Starts the command-line program as a child process and hands its exit code and output back to
 * the tests. Both RunCli, which blocks until the end, and CliProcess, which leaves the child
 * running, go through Spawn and catch stdout and stderr in temporary files that are deleted
 * afterwards. With CliProcess, interrupt() has to come before wait(), since wait() gives up the
 * process id.
 */
#include "CliProcess.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

std::string TemporaryPath(const std::string &name)
{
    static std::atomic<int> counter{0};
    return "/tmp/vantrel-cli-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) +
           "-" + name;
}

std::string ReadWholeFile(const std::string &path)
{
    // A file that is missing or empty gives an empty string.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // A closing newline adds no empty line, but an unfinished last line counts as one.
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

static int Spawn(const std::vector<std::string> &args, const std::string &outPath,
                 const std::string &errPath)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // The program needs no display of any kind.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    std::vector<char *> argv{const_cast<char *>(VANTREL_CLI_PATH)};
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    execv(VANTREL_CLI_PATH, argv.data());
    // Reached only when execv fails; _exit keeps the child from running the test program's exit
    // handlers and flushing its copied buffers.
    _exit(127);
}

static int ExitCodeOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CliRun RunCli(const std::vector<std::string> &args)
{
    const std::string outPath = TemporaryPath("out");
    const std::string errPath = TemporaryPath("err");
    const auto start = std::chrono::steady_clock::now();
    const int pid = Spawn(args, outPath, errPath);
    int status = 0;
    // Wait first, so the files are complete when read.
    waitpid(pid, &status, 0);
    CliRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.exitCode = ExitCodeOf(status);
    run.out = ReadWholeFile(outPath);
    run.err = ReadWholeFile(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return run;
}

CliProcess::CliProcess(const std::vector<std::string> &args)
    : m_outPath(TemporaryPath("out"))
    , m_errPath(TemporaryPath("err"))
    , m_pid(Spawn(args, m_outPath, m_errPath))
{}

CliProcess::~CliProcess()
{
    // After wait() the id is -1 and only the files are left to remove.
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    unlink(m_outPath.c_str());
    unlink(m_errPath.c_str());
}

std::string CliProcess::out() const
{
    return ReadWholeFile(m_outPath);
}

void CliProcess::interrupt()
{
    kill(m_pid, SIGINT);
}

int CliProcess::wait()
{
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return ExitCodeOf(status);
}
