#pragma once

#include <string>
#include <vector>

// vantrel-cli run as a child process with no display, its output caught in files.
struct CliRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
    double seconds = 0.0;
};

CliRun RunCli(const std::vector<std::string> &args);

// A vantrel-cli that runs until told to end.
class CliProcess
{
public:
    explicit CliProcess(const std::vector<std::string> &args);
    ~CliProcess();
    CliProcess(const CliProcess &) = delete;
    CliProcess &operator=(const CliProcess &) = delete;

    std::string out() const;
    void interrupt();
    // Waits for the end; the exit code, or -1 when it ended by a signal.
    int wait();

private:
    std::string m_outPath;
    std::string m_errPath;
    int m_pid = -1;
};

std::string ReadWholeFile(const std::string &path);
std::string TemporaryPath(const std::string &name);
std::vector<std::string> Lines(const std::string &text);
