/*
 * Runs the simulator program as a child process and checks what it sends over a pseudo-terminal
 * under many command lines. A test packs an order and sixteen words into a command frame, sends it
 * through Simulator and reads back a frame, a raw block or line noise within a time limit. Checks
 * of option values go through the shell with --help and look at the exit code instead. Many
 * expected bytes come from a second simulator given the same commands, so those tests need equal
 * command sequences to give equal replies.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;
using Words = std::array<std::uint16_t, 16>;

// Two sync bytes, two order bytes and sixteen words of two bytes each: 2 + 2 + 32 = 36. Command
// and reply frames share this size.
constexpr std::size_t FrameSize = 36;
// Replies start with 00 AA and commands with 00 55, so a reply header is junk to the simulator and
// a command is no reply to the tests.
constexpr std::uint16_t ReplySync = 0x00AA;
constexpr auto ReplyTimeout = 2s;
// receiveAll takes the line as finished after a window of this length without a byte. It must stay
// longer than the pauses inside a paced reply, such as the 36 byte times, about 19 ms, after a cut
// reply.
constexpr auto Quiet = 120ms;
// Slept after an unfinished frame, so that the simulator has dropped the partial bytes before the
// next command arrives.
constexpr auto LongerThanPartialFrameIdle = 250ms;

// These numbers go over the line in bytes 2 and 3 of a frame. They count up from 1, so a new
// enumerator in the middle would shift those behind it. The last is 12, which is why the tests use
// 13 as an unknown order.
enum Order : std::uint16_t {
    OrdSendRam = 1,
    OrdGetRam,
    OrdSendEeprom,
    OrdGetEeprom,
    OrdEcho,
    OrdTeach,
    OrdVersion,
    OrdRun,
    OrdVideo64,
    OrdHardware,
    OrdVideo256,
    OrdCalibrate,
};

// Indexes into the sixteen words of a RAM or EEPROM parameter set. Word i sits at byte 4 + 2 * i
// of the frame, so PixelEnd, word 15, fills bytes 34 and 35.
enum ParamWord : std::size_t {
    VideoThreshold = 2,
    EvalMode = 5,
    EvalBegin = 6,
    EvalEnd = 7,
    TeachValue = 8,
    Tolerance = 9,
    Slope = 12,
    Intersect = 13,
    PixelEnd = 15,
};

// Indexes into the words of an OrdRun reply, counted from 0. They are not interchangeable with
// ParamWord: the teach value is word 8 of a parameter set but word 5 of a result.
enum ResultWord : std::size_t {
    LeftEdge,
    RightEdge,
    Mvalue,
    UmLow,
    UmHigh,
    ResultTeachValue,
    ResultTolerance,
    EdgeCount,
    MvStart,
    MvEnd,
    PixDelta,
    AnaMax,
    AnaMin,
};

// What one read() returned, and how long after the command went out.
struct Chunk
{
    Bytes bytes;
    Clock::duration after;
};

// The first bytes followed by the second on the line.
Bytes operator+(Bytes first, const Bytes &second)
{
    // first is the function's own copy, so reply + reply inserts from the untouched original and
    // not from the vector that is growing.
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Drops the timing, so that content can be compared whatever pieces the reads returned.
Bytes joined(const std::vector<Chunk> &chunks)
{
    Bytes all;
    for (const Chunk &chunk : chunks)
        all.insert(all.end(), chunk.bytes.begin(), chunk.bytes.end());
    return all;
}

// The high byte comes first: 00 AA reads as 0x00AA. The at() calls throw when fewer than two bytes
// remain at offset, so callers check the length of a reply before they look into it.
std::uint16_t wordAt(const Bytes &bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes.at(offset) << 8 | bytes.at(offset + 1));
}

// Words that are not given are zero, since the array is filled up by its initialiser.
// commandFrame(OrdEcho, {7}) thus gives 00 55 00 05 00 07 followed by 30 zero bytes, a full frame
// of 36.
Bytes commandFrame(std::uint16_t order, const Words &words = {})
{
    Bytes frame{0x00, 0x55, std::uint8_t(order >> 8), std::uint8_t(order & 0xFF)};
    for (const std::uint16_t word : words) {
        frame.push_back(std::uint8_t(word >> 8));
        frame.push_back(std::uint8_t(word & 0xFF));
    }
    return frame;
}

// Needs at least FrameSize bytes, since the last word is read at offset 34 and a shorter frame
// would throw. The sync and order words are skipped without a check.
Words payloadOf(const Bytes &frame)
{
    Words words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = wordAt(frame, 4 + 2 * i);
    return words;
}

std::vector<std::uint16_t> samplesOf(const Bytes &block)
{
    std::vector<std::uint16_t> samples;
    // The bound i + 1 drops an odd last byte instead of reading past the end. A block of 128 bytes
    // gives 64 samples, and a short block simply gives fewer, so callers check the count.
    for (std::size_t i = 0; i + 1 < block.size(); i += 2)
        samples.push_back(wordAt(block, i));
    return samples;
}

std::uint32_t micrometres(const Words &result)
{
    // The cast comes before the shift, so the high word moves up in 32 unsigned bits. A high word
    // of 1 and a low word of 2 give 65538.
    return std::uint32_t(result[UmHigh]) << 16 | result[UmLow];
}

// The model the simulator's length is compared with. For 300 pixels, slope 4200 and intersect 9950
// it gives 1260000 / 128 = 9843, plus 9950, minus 10000, so 9793. The sum is signed and 64 bits
// wide because it can fall below zero: one pixel gives 32 - 50 = -18, which is clamped to 0.
std::uint32_t expectedMicrometres(std::uint16_t pixels, std::uint16_t slope,
                                  std::uint16_t intersect)
{
    return std::uint32_t(
        std::max<std::int64_t>(0, std::int64_t(slope) * pixels / 128 + intersect - 10000));
}

// The object moves a few pixels from one frame to the next.
bool near(int actual, int expected)
{
    return std::abs(actual - expected) <= 6;
}

// Scales a pixel position to the range 0 to 1023, rounding down: 512 of 1024 pixels gives 511.
// Positions beyond pixelCount are held at 1023, and pixelCount must not be zero.
std::uint16_t analogOf(std::uint16_t pixels, std::uint16_t pixelCount)
{
    return std::uint16_t(std::min(1023u, unsigned(pixels) * 1023u / pixelCount));
}

// The real simulator as a child process, talked to through its pty slave.
class Simulator
{
public:
    // Options passed in replace the default list, they do not add to it. A test that names its own
    // options runs at line speed unless it repeats --unpaced.
    explicit Simulator(std::vector<std::string> options = {"--unpaced"})
    {
        // execv wants a null-terminated array of non-const pointers. They point into
        // VANTREL_SIM_PATH and the strings of options, which stay alive until the child has been
        // replaced.
        std::vector<char *> argv{const_cast<char *>(VANTREL_SIM_PATH)};
        for (std::string &option : options)
            argv.push_back(option.data());
        argv.push_back(nullptr);

        int output[2];
        // O_CLOEXEC closes both pipe ends in the child at exec. The copy that dup2 makes as
        // standard output does not inherit the flag, so that one stays open for the simulator.
        if (pipe2(output, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        m_pid = fork();
        if (m_pid == 0) {
            dup2(output[1], STDOUT_FILENO);
            execv(VANTREL_SIM_PATH, argv.data());
            // Reached only when execv fails. _exit ends the child without running the exit
            // handlers it copied from the test program.
            _exit(127);
        }
        // The parent must give up its writing end before it reads. Otherwise a child that dies
        // early would leave the pipe open, and readLine would wait for its poll timeout instead of
        // seeing the end of the file.
        close(output[1]);
        // The first line the simulator prints is the path of its pty slave. If the child ends
        // without printing one, the path is empty and openSlave throws.
        m_slavePath = readLine(output[0]);
        close(output[0]);
        openSlave();
    }

    // A copy would own the same descriptor and process, and both destructors would close and
    // signal them.
    Simulator(const Simulator &) = delete;
    Simulator &operator=(const Simulator &) = delete;

    ~Simulator()
    {
        if (m_fd >= 0)
            close(m_fd);
        // waitForExit sets m_pid to -1 once the child is collected. A test that already waited for
        // the end therefore sends no signal to a process number that may since belong to another
        // process.
        if (m_pid > 0)
            terminate(SIGTERM);
    }

    const std::string &slavePath() const { return m_slavePath; }

    void send(const Bytes &bytes)
    {
        // The slave is non-blocking, so write may take only part of the data; that counts as a
        // failure here. The ASSERT leaves only this method, and the calling test goes on.
        ASSERT_EQ(write(m_fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    // Up to count bytes, whatever has arrived when the timeout ends.
    Bytes receive(std::size_t count, std::chrono::milliseconds timeout = ReplyTimeout)
    {
        Bytes received;
        // One deadline covers all the reads, so bytes that trickle in cannot stretch the wait. A
        // call takes no more than count bytes and leaves the rest in the line for the next call.
        const auto giveUp = Clock::now() + timeout;
        while (received.size() < count && Clock::now() < giveUp) {
            const Bytes more = readOnce(count - received.size(), giveUp);
            if (more.empty())
                break;
            received.insert(received.end(), more.begin(), more.end());
        }
        return received;
    }

    // Up to count bytes, read by read, timed from sent.
    std::vector<Chunk> receiveChunks(std::size_t count, Clock::time_point sent)
    {
        std::vector<Chunk> chunks;
        const auto giveUp = Clock::now() + ReplyTimeout;
        for (std::size_t received = 0; received < count;) {
            Bytes bytes = readOnce(count - received, giveUp);
            if (bytes.empty())
                break;
            // The size must be added before the vector is moved into the chunk on the next line.
            // The time is taken after the read returned, so it tells when the test saw the bytes.
            received += bytes.size();
            chunks.push_back({std::move(bytes), Clock::now() - sent});
        }
        return chunks;
    }

    // The expected bytes and whatever follows them before the line falls quiet.
    Bytes receiveAll(std::size_t expected = 0)
    {
        // This first wait may last the full ReplyTimeout, which lets a slow reply begin. With
        // expected at 0 it returns at once, and a command without an answer costs just one Quiet
        // window.
        Bytes received = receive(expected);
        // Each round collects what arrives within one Quiet window and only an empty window ends
        // the loop. Bytes beyond the expected ones are therefore returned too, and a test sees
        // them as a wrong length.
        for (Bytes more = receive(4096, Quiet); !more.empty(); more = receive(4096, Quiet))
            received.insert(received.end(), more.begin(), more.end());
        return received;
    }

    // For orders that are answered by one 36-byte frame. The reply must be the next thing on the
    // line, as bytes left over from earlier would be taken for its start.
    Words request(std::uint16_t order, const Words &words = {})
    {
        send(commandFrame(order, words));
        const Bytes reply = receive(FrameSize);
        EXPECT_EQ(reply.size(), FrameSize) << "order " << order;
        // Zero words are returned after a failed exchange, so the caller can index the result
        // without the exception that decoding a short reply would raise.
        if (reply.size() != FrameSize)
            return {};
        EXPECT_EQ(wordAt(reply, 0), ReplySync);
        EXPECT_EQ(wordAt(reply, 2), order);
        return payloadOf(reply);
    }

    // False means that the time ran out or that a byte was waiting. Such a byte is consumed by the
    // check, so a test reads what it expects before it calls this.
    bool hungUp(std::chrono::milliseconds timeout)
    {
        pollfd watched{m_fd, POLLIN, 0};
        if (poll(&watched, 1, int(timeout.count())) <= 0)
            return false;
        std::uint8_t byte = 0;
        // poll reports POLLHUP without being asked for it. A readable line that then gives no
        // byte, or an error, counts as hung up as well.
        return (watched.revents & POLLHUP) || read(m_fd, &byte, 1) <= 0;
    }

    // With WNOHANG, waitpid does not block: it gives 0 while the child is alive and something else
    // once it has ended.
    bool running() { return waitpid(m_pid, nullptr, WNOHANG) == 0; }

    // Exit code, or -1 when the simulator did not exit normally within a few seconds.
    int terminate(int signal)
    {
        kill(m_pid, signal);
        return waitForExit(3s);
    }

    // Looks every 5 ms whether the child has ended. After the deadline it kills the child and
    // waits for it, so no zombie process is left, and returns -1. An end by a signal also gives
    // -1, so it cannot be mistaken for exit code 0.
    int waitForExit(std::chrono::milliseconds timeout)
    {
        const auto giveUp = Clock::now() + timeout;
        int status = 0;
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (Clock::now() > giveUp) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                m_pid = -1;
                return -1;
            }
            usleep(5000);
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static std::string readLine(int fd)
    {
        std::string line;
        char c = 0;
        pollfd watched{fd, POLLIN, 0};
        // Reads single bytes, so nothing behind the newline is taken. The 5 seconds apply to each
        // byte. At a timeout or the end of the file, the characters read so far are returned.
        while (poll(&watched, 1, 5000) > 0 && read(fd, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    void openSlave()
    {
        // O_NOCTTY keeps the pty from becoming the test program's controlling terminal, where a
        // hangup could end the tests with a signal. O_CLOEXEC keeps the descriptor out of
        // simulators started later, which would otherwise hold this slave open.
        m_fd = open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            throw std::runtime_error("cannot open slave '" + m_slavePath + "'");
        termios settings{};
        tcgetattr(m_fd, &settings);
        // Without raw mode the terminal layer would echo bytes, translate line ends and act on
        // control characters, and binary frames would not survive.
        cfmakeraw(&settings);
        cfsetspeed(&settings, B19200);
        tcsetattr(m_fd, TCSANOW, &settings);
    }

    // One read of up to limit bytes; empty when nothing comes in time.
    Bytes readOnce(std::size_t limit, Clock::time_point giveUp)
    {
        if (!waitReadable(giveUp))
            return {};
        // One read returns at most 1024 bytes, whatever the limit, so longer replies take several
        // rounds in the callers.
        std::array<std::uint8_t, 1024> buffer{};
        const ssize_t n = read(m_fd, buffer.data(), std::min(buffer.size(), limit));
        // A hangup and a read error look the same as a timeout to the callers: no bytes, which
        // ends their loops.
        if (n <= 0)
            return {};
        return Bytes(buffer.begin(), buffer.begin() + n);
    }

    bool waitReadable(Clock::time_point giveUp)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now());
        pollfd watched{m_fd, POLLIN, 0};
        // A passed deadline is raised to 0, which polls once without waiting; a negative timeout
        // would make poll wait for ever. A hangup without readable data counts as not readable.
        return poll(&watched, 1, int(std::max<std::int64_t>(left.count(), 0))) > 0 &&
               (watched.revents & POLLIN);
    }

    // Above zero while there is a child to signal and collect, -1 before the start and after it
    // has been waited for.
    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_slavePath;
};

// Only builds a name, made distinct by the process number and the clock. It creates nothing, so
// the simulator can make the link or the trace file itself.
std::filesystem::path temporaryPath(const std::string &name)
{
    return std::filesystem::temp_directory_path() /
           (name + "-" + std::to_string(getpid()) + "-" +
            std::to_string(Clock::now().time_since_epoch().count()));
}

// The first payload word serves as a tag that tells echo replies apart. Empty for any other frame
// and for a wrong length, and an empty optional equals no number, so comparing the result with a
// tag checks the header at the same time.
std::optional<std::uint16_t> echoTag(const Bytes &reply)
{
    if (reply.size() != FrameSize || wordAt(reply, 0) != ReplySync || wordAt(reply, 2) != OrdEcho)
        return std::nullopt;
    return wordAt(reply, 4);
}

// Splits what the simulator sends into frames and the noise between them. Noise
// never holds 0xAA, so the first 00 AA after a frame starts the next one.
class LineReader
{
public:
    explicit LineReader(Simulator &sim)
        : m_sim(sim)
    {}

    // Empty when nothing more arrives.
    Bytes nextFrame()
    {
        const Bytes header{0x00, 0xAA};
        for (;;) {
            // Without a header in m_pending, start is its size, so the test below fails and 36
            // more bytes are asked for. With a header at offset 5 and 20 bytes pending, 5 + 36 -
            // 20 = 21 bytes are still needed.
            const auto start = std::size_t(
                std::search(m_pending.begin(), m_pending.end(), header.begin(), header.end()) -
                m_pending.begin());
            if (m_pending.size() >= start + FrameSize) {
                const auto frameBegin = m_pending.begin() + long(start);
                // Checks the rule the splitting relies on: an 0xAA in front of the header would
                // mean that noise could be taken for a frame.
                EXPECT_EQ(std::count(m_pending.begin(), frameBegin, 0xAA), 0);
                m_noiseBytes += start;
                const Bytes frame(frameBegin, frameBegin + FrameSize);
                m_pending.erase(m_pending.begin(), frameBegin + FrameSize);
                return frame;
            }
            // A partial delivery is appended and searched again. Only a wait of ReplyTimeout
            // without a byte, or a hangup, ends the method with an empty frame.
            const Bytes more = m_sim.receive(start + FrameSize - m_pending.size());
            if (more.empty())
                return {};
            m_pending.insert(m_pending.end(), more.begin(), more.end());
        }
    }

    std::size_t noiseBytes() const { return m_noiseBytes; }

private:
    // The reader keeps only a reference, so the simulator must outlive it. Bytes it has read ahead
    // are in m_pending, where a direct receive on the simulator would not find them.
    Simulator &m_sim;
    Bytes m_pending;
    std::size_t m_noiseBytes = 0;
};

TEST(SimulatorProcess, LinksTheSlaveAndLeavesCleanlyOnEachSignal)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const auto link = temporaryPath("vantrel-link");
        Simulator sim({"--unpaced", "--link", link.string()});
        ASSERT_TRUE(sim.slavePath().starts_with("/dev/"));
        EXPECT_EQ(std::filesystem::read_symlink(link), sim.slavePath());
        // An answered echo shows that the simulator has finished starting before the signal is
        // sent.
        sim.request(OrdEcho);
        EXPECT_EQ(sim.terminate(signal), 0);
        // symlink_status looks at the link itself. A plain exists would follow it to the slave,
        // which is gone after the exit, and would miss a dangling link.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    }
}

TEST(SimulatorProcess, FaultTimingValuesAreCheckedAtStart)
{
    struct Case
    {
        const char *arguments;
        int exitCode;
    };
    // A late reply is given as a time, or as an exchange number and a time. Exchange numbers start
    // at 1, so 0:250 is refused with exit code 2, while a time of 0 is accepted. Periods of
    // chatter must be above zero, and numbers may be hexadecimal.
    const Case cases[] = {
        {"--late-reply 250", 0},   {"--late-reply 3:250", 0}, {"--late-reply=0x3:0", 0},
        {"--unsolicited 1", 0},    {"--noise=0x10", 0},       {"--late-reply 0:250", 2},
        {"--late-reply 3:", 2},    {"--late-reply :250", 2},  {"--late-reply 3:-1", 2},
        {"--late-reply 1:2:3", 2}, {"--unsolicited 0", 2},    {"--noise 5ms", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        // --help makes an accepted command line end at once.
        const std::string command =
            std::string("'") + VANTREL_SIM_PATH + "' " + c.arguments + " --help >/dev/null 2>&1";
        // std::system returns a wait status and not the exit code, so it has to be unpacked with
        // the macros below.
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    }
}

// The exit code of a command line that ends at once when accepted, since --help ends it.
int exitCodeWith(const std::string &arguments)
{
    // The path is quoted so that spaces in it survive. The arguments are left to the shell, which
    // splits them and turns '' into an empty argument.
    const std::string command =
        std::string("'") + VANTREL_SIM_PATH + "' " + arguments + " --help >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // A shell ended by a signal gives -1, which matches neither of the exit codes the cases
    // expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SimulatorProcess, LineFaultValuesAreCheckedAtStart)
{
    struct Case
    {
        const char *arguments;
        int exitCode;
    };
    // Some rules that the pairs of cases pin down: a packet size of 0 is refused but a packet
    // timeout of 0 is not, burst and usb delivery exclude --unpaced in either order, and prefix
    // bytes are plain pairs of hex digits without 0x. --duplicate may stand alone, and an option
    // behind it is not taken as its value.
    const Case cases[] = {
        {"--deliver bytes", 0},
        {"--deliver=burst", 0},
        {"--deliver usb:62:16", 0},
        {"--deliver usb:0x3E:0", 0},
        {"--deliver usb:0:16", 2},
        {"--deliver usb:62", 2},
        {"--deliver usb:62:", 2},
        {"--deliver usb::16", 2},
        {"--deliver usb:62:16:1", 2},
        {"--deliver bursts", 2},
        {"--deliver ''", 2},
        {"--unpaced --deliver bytes", 0},
        {"--unpaced --deliver burst", 2},
        {"--deliver usb:62:16 --unpaced", 2},
        {"--prefix 00AA0002EEEE", 0},
        {"--prefix '00 AA 00 02'", 0},
        {"--prefix 2:0x00", 2},
        {"--prefix 2:00", 0},
        {"--prefix 0:00", 2},
        {"--prefix :00", 2},
        {"--prefix 2:", 2},
        {"--prefix 0AA", 2},
        {"--prefix '0 A'", 2},
        {"--prefix 0G", 2},
        {"--prefix ''", 2},
        {"--cut-reply 10", 0},
        {"--cut-reply 3:1", 0},
        {"--cut-reply 0", 2},
        {"--cut-reply 0:10", 2},
        {"--cut-reply 3:", 2},
        {"--duplicate", 0},
        {"--duplicate 3", 0},
        {"--duplicate=0x2", 0},
        {"--duplicate --unpaced", 0},
        {"--duplicate 0", 2},
        {"--duplicate=", 2},
        {"--duplicate ''", 2},
        {"--duplicate x", 2},
        {"--duplicate 2:3", 2},
        {"--local-echo", 0},
        {"--local-echo=1", 2},
        {"--sync-noise 1", 0},
        {"--sync-noise=0x10 --noise 5", 0},
        {"--sync-noise 0", 2},
        {"--sync-noise 5ms", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(exitCodeWith(c.arguments), c.exitCode);
    }
}

TEST(SimulatorProcess, HelpNamesTheLineOptions)
{
    const std::string command = std::string("'") + VANTREL_SIM_PATH + "' --help";
    FILE *output = popen(command.c_str(), "r");
    ASSERT_NE(output, nullptr);
    std::string help;
    std::array<char, 256> buffer{};
    // Reading up to the end of the output before pclose keeps the simulator from being cut off
    // while it still prints. pclose then returns its wait status, where 0 means exit code 0.
    while (fgets(buffer.data(), int(buffer.size()), output))
        help += buffer.data();
    EXPECT_EQ(pclose(output), 0);
    for (const char *option :
         {"--deliver MODE", "--prefix [N:]HEX", "--cut-reply [N:]K", "--duplicate [N]"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(SimulatorProtocol, EachOrderGetsItsReplyShape)
{
    enum Shape { NoReply, Frame, RawBlock };
    struct Case
    {
        const char *board;
        std::uint16_t order;
        Shape shape;
        std::size_t length;
    };
    // The board changes the reply to OrdVideo256: board 5 sends the raw line of 512 bytes, while
    // boards 0 and 100 answer with a frame. Orders 0, 13 and 0xFF are outside the known range and
    // must stay unanswered.
    const Case cases[] = {
        {"100", OrdSendRam, NoReply, 0},
        {"100", OrdGetRam, Frame, 36},
        {"100", OrdSendEeprom, NoReply, 0},
        {"100", OrdGetEeprom, Frame, 36},
        {"100", OrdEcho, Frame, 36},
        {"100", OrdTeach, Frame, 36},
        {"100", OrdVersion, RawBlock, 72},
        {"100", OrdRun, Frame, 36},
        {"100", OrdVideo64, RawBlock, 128},
        {"100", OrdHardware, Frame, 36},
        {"100", OrdVideo256, Frame, 36},
        {"100", OrdCalibrate, Frame, 36},
        {"100", 0, NoReply, 0},
        {"100", 13, NoReply, 0},
        {"100", 0xFF, NoReply, 0},
        {"0", OrdVideo256, Frame, 36},
        {"0", OrdVersion, RawBlock, 72},
        {"5", OrdVideo256, RawBlock, 512},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "board " << c.board << " order " << c.order);
        // Every case gets a new simulator, so words stored by one order cannot change the answer
        // to the next.
        Simulator sim({"--unpaced", "--board", c.board});
        sim.send(commandFrame(c.order, {500, 0, 512}));
        // receiveAll also collects surplus bytes, so the length check catches replies that are too
        // long as well as too short. For NoReply it returns after one quiet window.
        const Bytes reply = sim.receiveAll(c.length);
        ASSERT_EQ(reply.size(), c.length);
        // A raw block starts straight with data and has no sync or order word to check.
        if (c.shape == Frame) {
            EXPECT_EQ(wordAt(reply, 0), ReplySync);
            EXPECT_EQ(wordAt(reply, 2), c.order);
        }
    }
}

TEST(SimulatorProtocol, HardwareAndDefaultsFollowTheOptions)
{
    struct Case
    {
        std::vector<std::string> options;
        Words expected; // type, pixels, optics, board
    };
    // The sensor type sets the pixel count, for example 512 for types 3 and 4, and the unlisted
    // type 77 gets 1024. --pixels overrides what the type gives: type 3 then reports 2048. 0x68 is
    // 104 in decimal.
    const Case cases[] = {
        {{}, {1, 1024, 30, 100}},
        {{"--type", "2", "--optics", "750"}, {2, 1024, 750, 100}},
        {{"--type", "3"}, {3, 512, 30, 100}},
        {{"--type", "4"}, {4, 512, 30, 100}},
        {{"--type", "101", "--board", "0"}, {101, 256, 30, 0}},
        {{"--type", "102"}, {102, 768, 30, 100}},
        {{"--type", "103"}, {103, 1280, 30, 100}},
        {{"--type", "0x68", "--board", "0x7"}, {104, 1536, 30, 7}},
        {{"--type", "77"}, {77, 1024, 30, 100}},
        {{"--type", "3", "--pixels", "2048"}, {3, 2048, 30, 100}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> options = c.options;
        options.push_back("--unpaced");
        Simulator sim(options);
        const Words hardware = sim.request(OrdHardware);
        EXPECT_TRUE(std::equal(hardware.begin(), hardware.begin() + 4, c.expected.begin()));
        EXPECT_TRUE(
            std::all_of(hardware.begin() + 4, hardware.end(), [](auto w) { return w == 0; }));

        const Words eeprom = sim.request(OrdGetEeprom);
        // A freshly started simulator holds the same words in RAM and EEPROM. The evaluation
        // window and the active pixels both end at the pixel count just reported.
        EXPECT_EQ(sim.request(OrdGetRam), eeprom);
        const std::uint16_t pixels = c.expected[1];
        EXPECT_EQ(eeprom[EvalEnd], pixels);
        EXPECT_EQ(eeprom[PixelEnd], pixels);
        EXPECT_EQ(eeprom[VideoThreshold], 512);
        EXPECT_EQ(eeprom[Slope], 4200);
        EXPECT_EQ(eeprom[Intersect], 9950);
    }
}

TEST(SimulatorProtocol, RamEepromAndEchoKeepWhatWasSent)
{
    Simulator sim;
    const Words defaults = sim.request(OrdGetEeprom);
    const Words ramSet{700, 1, 400, 2, 0, 2, 10, 900, 450, 30, 0, 3, 3900, 10100, 5, 1000};
    const Words eepromSet{100, 0, 600, 1, 1, 0, 1, 1024, 300, 20, 0, 2, 4100, 9900, 1, 1024};

    // A store order has no reply to wait for. The get that follows is handled after it, so its
    // answer already shows the stored words, and reading the other memory shows that it was left
    // alone.
    sim.send(commandFrame(OrdSendRam, ramSet));
    EXPECT_EQ(sim.request(OrdGetRam), ramSet);
    EXPECT_EQ(sim.request(OrdGetEeprom), defaults);
    sim.send(commandFrame(OrdSendEeprom, eepromSet));
    EXPECT_EQ(sim.request(OrdGetEeprom), eepromSet);
    EXPECT_EQ(sim.request(OrdGetRam), ramSet);

    // The payload holds the sync values of both directions and the word 0x5500. An echo that comes
    // back whole shows that a frame is taken by its length and is not restarted at a 00 55 inside
    // it.
    const Words unusual{0xFFFF, 0x0055, 0x00AA, 0, 0x5500, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x8000};
    EXPECT_EQ(sim.request(OrdEcho, unusual), unusual);
}

Words withMode(Words set, std::uint16_t mode)
{
    set[EvalMode] = mode;
    return set;
}

TEST(SimulatorMeasurement, ValueAndMicrometresFollowTheRamSet)
{
    struct Case
    {
        std::uint16_t mode;
        std::uint16_t (*expected)(std::uint16_t left, std::uint16_t right);
    };
    // Modes 0 and 1 report one edge; modes 2 and 4 both give the midpoint, rounded down, so edges
    // 301 and 400 give 350. The sum is an int and cannot overflow with two 16-bit edges.
    const Case cases[] = {
        {0, [](std::uint16_t l, std::uint16_t) { return l; }},
        {1, [](std::uint16_t, std::uint16_t r) { return r; }},
        {2, [](std::uint16_t l, std::uint16_t r) { return std::uint16_t((l + r) / 2); }},
        {4, [](std::uint16_t l, std::uint16_t r) { return std::uint16_t((l + r) / 2); }},
    };
    Simulator sim;
    Words set = sim.request(OrdGetRam);
    set[TeachValue] = 321;
    set[Tolerance] = 45;
    set[Slope] = 3000;
    set[Intersect] = 10500;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        sim.send(commandFrame(OrdSendRam, withMode(set, c.mode)));
        // The run command carries set, which still has the mode read at the start. Where the case
        // asks for another mode, a matching result shows that the stored RAM set decides and not
        // the payload of the run order.
        const Words result = sim.request(OrdRun, set);
        const std::uint16_t left = result[LeftEdge];
        const std::uint16_t right = result[RightEdge];
        EXPECT_EQ(result[EdgeCount], 2);
        EXPECT_GE(left, 1);
        EXPECT_LT(left, right);
        EXPECT_LE(right, 1024);
        EXPECT_EQ(result[MvStart], left);
        EXPECT_EQ(result[MvEnd], right);
        EXPECT_EQ(result[PixDelta], right - left);
        EXPECT_EQ(result[Mvalue], c.expected(left, right));
        // With slope 3000 and intersect 10500, a value of 400 gives 9375 + 500 = 9875 micrometres.
        EXPECT_EQ(micrometres(result), expectedMicrometres(result[Mvalue], 3000, 10500));
        EXPECT_EQ(result[ResultTeachValue], 321);
        EXPECT_EQ(result[ResultTolerance], 45);
    }
}

TEST(SimulatorMeasurement, ObjectDriftsSmoothlyAndRepeatably)
{
    Simulator first;
    Simulator second;
    std::set<std::uint16_t> leftEdges;
    std::optional<Words> previous;
    for (int frame = 0; frame < 80; ++frame) {
        const Words result = first.request(OrdRun);
        // Both simulators have had the same number of run orders, so the complete results must
        // agree. A run order given to just one of them would break the lockstep.
        EXPECT_EQ(second.request(OrdRun), result);
        if (previous) {
            EXPECT_LE(std::abs(result[LeftEdge] - (*previous)[LeftEdge]), 6);
            EXPECT_LE(std::abs(result[RightEdge] - (*previous)[RightEdge]), 6);
        }
        leftEdges.insert(result[LeftEdge]);
        previous = result;
    }
    // The steps are limited to 6 pixels above; this makes sure that the object does move, since a
    // fixed one would pass those checks too.
    EXPECT_GT(leftEdges.size(), 10u);
}

TEST(SimulatorMeasurement, WindowAndThresholdDecideWhichEdgesAreFound)
{
    enum Expect { BothEdges, RightEdgeOnly, LeftEdgeOnly, NoEdge };
    using Pixel = std::uint16_t;
    struct Case
    {
        const char *name;
        void (*narrow)(Words &set, Pixel middle);
        Expect expect;
    };
    // The object is dark on a bright background, so an edge is where the line crosses the
    // threshold. A threshold of 950 lies above the background and 50 lies below the object:
    // neither is crossed, and no edge is found.
    const Case cases[] = {
        {"defaults", [](Words &, Pixel) {}, BothEdges},
        {"window starts in object", [](Words &s, Pixel m) { s[EvalBegin] = m; }, RightEdgeOnly},
        {"window ends in object", [](Words &s, Pixel m) { s[EvalEnd] = m; }, LeftEdgeOnly},
        {"active pixels end in object", [](Words &s, Pixel m) { s[PixelEnd] = m; }, LeftEdgeOnly},
        {"empty window", [](Words &s, Pixel m) { s[EvalBegin] = m, s[EvalEnd] = m - 1; }, NoEdge},
        {"threshold above background", [](Words &s, Pixel) { s[VideoThreshold] = 950; }, NoEdge},
        {"threshold below object", [](Words &s, Pixel) { s[VideoThreshold] = 50; }, NoEdge},
    };
    Simulator sim;
    const Words defaults = sim.request(OrdGetRam);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The RAM set of the previous case is still active, so the defaults must be restored
        // before the object is located.
        sim.send(commandFrame(OrdSendRam, defaults));
        const Words before = sim.request(OrdRun);
        Words narrowed = defaults;
        // The middle of the object is worked out anew for each case, because the object drifts.
        // Edges at 301 and 500 give 400, far enough from both that the move until the next run
        // does not matter.
        c.narrow(narrowed, Pixel((before[LeftEdge] + before[RightEdge]) / 2));
        sim.send(commandFrame(OrdSendRam, narrowed));
        const Words result = sim.request(OrdRun);

        switch (c.expect) {
        case BothEdges:
            EXPECT_EQ(result[EdgeCount], 2);
            break;
        case RightEdgeOnly:
            EXPECT_EQ(result[EdgeCount], 1);
            EXPECT_EQ(result[LeftEdge], 0);
            EXPECT_TRUE(near(result[RightEdge], before[RightEdge]));
            EXPECT_EQ(result[Mvalue], result[RightEdge]);
            // With one edge the order of MvStart and MvEnd tells which side was found: start above
            // end for the right edge, start below end for the left. The value is then that edge
            // itself, and the missing edge reads 0.
            EXPECT_GT(result[MvStart], result[MvEnd]);
            break;
        case LeftEdgeOnly:
            EXPECT_EQ(result[EdgeCount], 1);
            EXPECT_EQ(result[RightEdge], 0);
            EXPECT_TRUE(near(result[LeftEdge], before[LeftEdge]));
            EXPECT_EQ(result[Mvalue], result[LeftEdge]);
            EXPECT_LT(result[MvStart], result[MvEnd]);
            break;
        case NoEdge:
            EXPECT_EQ(result[EdgeCount], 0);
            EXPECT_EQ(result[Mvalue], 0);
            break;
        }
    }
}

TEST(SimulatorMeasurement, TeachTakesTheCurrentValue)
{
    Simulator sim;
    sim.request(OrdRun);
    const Words last = sim.request(OrdRun);
    // Teaching stores the value of the last run and does not measure again, so the drift cannot
    // change it. The reply is the whole parameter set as RAM holds it afterwards, and later
    // results repeat the new teach value.
    const Words taught = sim.request(OrdTeach);
    EXPECT_EQ(taught[TeachValue], last[Mvalue]);
    EXPECT_EQ(sim.request(OrdGetRam), taught);
    EXPECT_EQ(sim.request(OrdRun)[ResultTeachValue], last[Mvalue]);
}

TEST(SimulatorMeasurement, AnalogMemorySpansTheValuesSinceReset)
{
    for (const char *board : {"0", "100"}) {
        SCOPED_TRACE(board);
        Simulator sim({"--unpaced", "--board", board});
        // The search starts from the opposite ends of the analog range, so the first frame sets
        // both limits.
        std::uint16_t lowest = 1023;
        std::uint16_t highest = 0;
        Words result;
        for (int frame = 0; frame < 40; ++frame) {
            result = sim.request(OrdRun);
            lowest = std::min(lowest, analogOf(result[Mvalue], 1024));
            highest = std::max(highest, analogOf(result[Mvalue], 1024));
        }
        EXPECT_EQ(result[AnaMin], lowest);
        EXPECT_EQ(result[AnaMax], highest);
        EXPECT_LT(lowest, highest);

        // On these boards the order answers with the RAM set and clears the analog memory. Nothing
        // else may run before the next OrdRun, whose single value must then be both the minimum
        // and the maximum.
        EXPECT_EQ(sim.request(OrdVideo256), sim.request(OrdGetRam));
        result = sim.request(OrdRun);
        EXPECT_EQ(result[AnaMin], analogOf(result[Mvalue], 1024));
        EXPECT_EQ(result[AnaMax], result[AnaMin]);
    }
}

TEST(SimulatorMeasurement, CalibrationStoreReplacesTheLine)
{
    struct Step
    {
        Words command;
        std::uint16_t slope;
        std::uint16_t intersect;
    };
    // Only a first word of 2 stores the line that follows it. With 1 or 0 the numbers are ignored
    // and the reply gives the line in force, so the third step still reports 5000 and 10200.
    const Step steps[] = {
        {{1, 9999, 9999}, 4200, 9950},
        {{2, 5000, 10200}, 5000, 10200},
        {{0, 1, 1}, 5000, 10200},
        {{2, 640, 9000}, 640, 9000},
    };
    Simulator sim;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.command[0]);
        const Words reply = sim.request(OrdCalibrate, step.command);
        EXPECT_EQ(reply[0], step.slope);
        EXPECT_EQ(reply[1], step.intersect);
        const Words ram = sim.request(OrdGetRam);
        EXPECT_EQ(ram[Slope], step.slope);
        EXPECT_EQ(ram[Intersect], step.intersect);
        const Words result = sim.request(OrdRun);
        // The new line must also be used for measuring. Slope 640 is 5 micrometres per pixel, so
        // with intersect 9000 a value of 300 gives 1500 - 1000 = 500, and values up to 200 give 0.
        EXPECT_EQ(micrometres(result),
                  expectedMicrometres(result[Mvalue], step.slope, step.intersect));
    }
}

TEST(SimulatorVideo, LineShowsTheMeasuredObject)
{
    // The pixel count has to match the type: the sensor's pixels are spread over 256 samples, one
    // to one for type 101 and six to one for type 104.
    for (const auto &[type, pixels] :
         {std::pair{"1", 1024}, std::pair{"101", 256}, std::pair{"104", 1536}}) {
        SCOPED_TRACE(type);
        Simulator sim({"--unpaced", "--board", "5", "--type", type});
        const std::uint16_t threshold = 512;
        const Words result = sim.request(OrdRun);

        Bytes blocks;
        for (std::uint16_t first : {0, 64, 128, 192}) {
            // Four blocks of 64 samples make up the line. The second word is 1 with the last block
            // and 0 before it, and the whole line read afterwards must equal the four blocks.
            sim.send(commandFrame(OrdVideo64, {first, first == 192}));
            const Bytes block = sim.receive(128);
            ASSERT_EQ(block.size(), 128u);
            blocks.insert(blocks.end(), block.begin(), block.end());
        }
        sim.send(commandFrame(OrdVideo256));
        EXPECT_EQ(sim.receive(512), blocks);

        const auto samples = samplesOf(blocks);
        const auto dark = [&](std::uint16_t sample) { return sample < threshold; };
        const long firstDark = std::ranges::find_if(samples, dark) - samples.begin();
        // Counts back from the end to get an ordinary index. If the very last of 256 samples is
        // dark, the search stops at once and 256 - 1 = 255.
        const long lastDark =
            samples.rend() - std::find_if(samples.rbegin(), samples.rend(), dark) - 1;
        // Edges are counted from 1 in sensor pixels and samples from 0. Edge 401 of 1024 pixels
        // gives 400 * 256 / 1024 = 100; rounding may move the first dark sample by one.
        EXPECT_LE(std::abs(firstDark - (result[LeftEdge] - 1) * 256 / pixels), 1);
        EXPECT_LE(std::abs(lastDark - (result[RightEdge] - 1) * 256 / pixels), 1);
        for (long i = 0; i < long(samples.size()); ++i) {
            // Edges are blurred over a few pixels, so skip the samples right next to them.
            const bool inside = i > firstDark + 1 && i < lastDark - 1;
            const bool outside = i < firstDark - 2 || i > lastDark + 2;
            if (inside) {
                EXPECT_LT(samples[i], 200) << i;
            }
            if (outside) {
                EXPECT_GT(samples[i], 780) << i;
            }
        }
    }
}

TEST(SimulatorVideo, GivenSamplesStartTheLine)
{
    // The three values replace the first samples only. 0x1FF arrives as 511, and sample 3 comes
    // from the scene again.
    Simulator sim({"--unpaced", "--board", "5", "--video-start", "0x1FF,16,1023"});
    sim.send(commandFrame(OrdVideo64, {0, 0}));
    const auto first = samplesOf(sim.receive(128));
    ASSERT_EQ(first.size(), 64u);
    EXPECT_EQ(std::vector(first.begin(), first.begin() + 3),
              (std::vector<std::uint16_t>{511, 16, 1023}));
    EXPECT_GT(first[3], 780); // the scene's bright background goes on

    sim.send(commandFrame(OrdVideo64, {192, 1}));
    const auto last = samplesOf(sim.receive(128));
    sim.send(commandFrame(OrdVideo256));
    const auto line = samplesOf(sim.receive(512));
    ASSERT_EQ(line.size(), 256u);
    // The separate blocks are compared with both ends of the full line, so the given samples must
    // show up the same way in either order.
    EXPECT_EQ(std::vector(line.begin(), line.begin() + 64), first);
    EXPECT_EQ(std::vector(line.begin() + 192, line.end()), last);
}

TEST(SimulatorVideo, GivenSamplesAreCheckedAtStart)
{
    // One value and 255 more make exactly 256, the length of a line. That is accepted, and the
    // 257th is refused. A sample must fit in 16 bits, and an empty entry between or after commas
    // is an error.
    std::string fullLine = "--video-start 1";
    for (int i = 1; i < 256; ++i)
        fullLine += ",1";
    const std::string tooMany = fullLine + ",1";
    const struct
    {
        std::string arguments;
        int exitCode;
    } cases[] = {
        {"--video-start 0", 0},
        {"--video-start 0xFFFF,1,2", 0},
        {"--video-start 0x10000", 2},
        {"--video-start 1,,2", 2},
        {"--video-start 1,", 2},
        {"--video-start ''", 2},
        {fullLine, 0},
        {tooMany, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments);
        const std::string command =
            std::string("'") + VANTREL_SIM_PATH + "' " + c.arguments + " --help >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    }
}

TEST(SimulatorVersion, FirmwareTextIsEncodedPerBoard)
{
    const std::string longText(80, 'x');
    struct Case
    {
        std::vector<std::string> options;
        std::size_t length;
        std::string characters; // as they appear in the block
        std::size_t bytesPerCharacter;
    };
    // Board 0 spends two bytes on a character, so a block of 72 bytes holds 36 of them; the other
    // boards here fit 72. Longer text is cut off, and the last case shows the text used when none
    // is given.
    const Case cases[] = {
        {{"--board", "0", "--firmware", "AB 1.0"}, 72, "AB 1.0", 2},
        {{"--board", "100", "--firmware", "AB 1.0"}, 72, "AB 1.0", 1},
        {{"--board", "0", "--firmware", longText}, 72, longText.substr(0, 36), 2},
        {{"--board", "3", "--firmware", longText}, 72, longText.substr(0, 72), 1},
        {{"--board", "100", "--version-bytes", "80", "--firmware", longText}, 80, longText, 1},
        {{"--board", "100"}, 72, "VANTREL-SIM V2.3", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.back());
        std::vector<std::string> options = c.options;
        options.push_back("--unpaced");
        Simulator sim(options);
        sim.send(commandFrame(OrdVersion));
        const Bytes block = sim.receiveAll(c.length);
        ASSERT_EQ(block.size(), c.length);
        Bytes expected(c.length, 0);
        // Puts the character into the last byte of its cell. With two bytes per character, A and B
        // land at offsets 1 and 3 behind a zero byte; with one byte they land at 0 and 1. Bytes
        // that are not written stay zero, as the padding must.
        for (std::size_t i = 0; i < c.characters.size(); ++i)
            expected[(i + 1) * c.bytesPerCharacter - 1] = std::uint8_t(c.characters[i]);
        EXPECT_EQ(block, expected);
    }
}

TEST(SimulatorFaults, RepliesAreBentAsAsked)
{
    struct Case
    {
        std::vector<std::string> options;
        std::uint16_t order;
        std::size_t length;
        // An empty value here or in orderWord means that the word is not checked: raw blocks have
        // no header and a silent simulator sends nothing. length counts the extra bytes too, so an
        // echo with 3 of them is 39.
        std::optional<std::uint16_t> sync = {};
        std::optional<std::uint16_t> orderWord = {};
        std::size_t extraBytes = 0;
    };
    // Several options are tried twice to show how far they reach. --echo-sync leaves other orders
    // alone, --hw-order changes just the hardware reply, and --short-blocks cuts raw blocks but
    // not frames.
    const Case cases[] = {
        {{"--silent"}, OrdEcho, 0},
        {{"--silent"}, OrdHardware, 0},
        {{"--echo-sync", "0x00AB"}, OrdEcho, 36, 0x00AB, OrdEcho},
        {{"--echo-sync", "0x00AB"}, OrdGetRam, 36, ReplySync, OrdGetRam},
        {{"--hw-order", "11"}, OrdHardware, 36, ReplySync, 11},
        {{"--hw-order", "11"}, OrdEcho, 36, ReplySync, OrdEcho},
        {{"--extra", "3"}, OrdEcho, 39, ReplySync, OrdEcho, 3},
        {{"--extra", "2"}, OrdVersion, 74, {}, {}, 2},
        {{"--short-blocks", "10"}, OrdVersion, 10},
        {{"--short-blocks", "10"}, OrdVideo64, 10},
        {{"--short-blocks", "10", "--board", "5"}, OrdVideo256, 10},
        {{"--short-blocks", "10"}, OrdGetRam, 36, ReplySync, OrdGetRam},
        {{"--version-bytes", "80"}, OrdVersion, 80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.options.front() << " order " << c.order);
        std::vector<std::string> options = c.options;
        options.push_back("--unpaced");
        Simulator sim(options);
        sim.send(commandFrame(c.order));
        const Bytes reply = sim.receiveAll(c.length);
        ASSERT_EQ(reply.size(), c.length);
        if (c.sync) {
            EXPECT_EQ(wordAt(reply, 0), *c.sync);
        }
        if (c.orderWord) {
            EXPECT_EQ(wordAt(reply, 2), *c.orderWord);
        }
        // With no extra bytes both sides are empty, so this line holds for the other cases as
        // well, even when there was no reply.
        EXPECT_EQ(Bytes(reply.end() - c.extraBytes, reply.end()), Bytes(c.extraBytes, 0xEE));
    }
}

TEST(SimulatorFaults, DelayHoldsBackTheReply)
{
    Simulator sim({"--unpaced", "--delay", "300"});
    sim.send(commandFrame(OrdEcho, {42}));
    // Listens for half of the delay and must hear nothing. The second receive has the full timeout
    // and picks up the held reply.
    EXPECT_TRUE(sim.receive(FrameSize, 150ms).empty());
    const Bytes reply = sim.receive(FrameSize);
    ASSERT_EQ(reply.size(), FrameSize);
    EXPECT_EQ(payloadOf(reply)[0], 42);
}

TEST(SimulatorFaults, LateReplyHoldsBackOneExchangeOnly)
{
    struct Case
    {
        const char *value;
        std::uint16_t lateExchange;
    };
    const Case cases[] = {{"500", 1}, {"3:500", 3}, {"0x2:500", 2}};
    // Far below the 500 ms a late reply is held back, far above an unpaced reply's time.
    constexpr auto OnTime = 250ms;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        Simulator sim({"--unpaced", "--late-reply", c.value});
        // For 3:500, exchanges 1 and 2 are answered in time and 3 is not. Exchange 4 is then sent
        // while 3 is still held back, tags 3 and 4 arrive in that order, and 5 is on time again.
        // The loop therefore ends with a normal exchange.
        for (std::uint16_t exchange = 1; exchange <= 5; ++exchange) {
            sim.send(commandFrame(OrdEcho, {exchange}));
            if (exchange == c.lateExchange) {
                EXPECT_TRUE(sim.receive(FrameSize, OnTime).empty());
                // The program gives up and goes on; the late reply still comes first.
                ++exchange;
                sim.send(commandFrame(OrdEcho, {exchange}));
                EXPECT_EQ(echoTag(sim.receive(FrameSize)), exchange - 1);
            }
            EXPECT_EQ(echoTag(sim.receive(FrameSize, OnTime)), exchange);
        }
    }
}

TEST(SimulatorFaults, ChatterFallsBetweenRepliesAndLeavesTheSensorAlone)
{
    struct Case
    {
        std::vector<std::string> options;
        bool unsolicited;
        bool noise;
    };
    const Case cases[] = {
        {{"--unsolicited", "15"}, true, false},
        {{"--noise", "5"}, false, true},
        {{"--noise", "7", "--unsolicited", "15"}, true, true},
    };
    constexpr std::uint16_t Exchanges = 6;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.front() + " " + c.options.back());
        Simulator sim(c.options); // paced, so chatter and replies share the line's time
        Simulator reference;
        LineReader line(sim);
        std::size_t measurementFrames = 0;
        std::optional<Words> previous;
        for (std::uint16_t tag = 1; tag <= Exchanges; ++tag) {
            // The reference gets one run order for each one sent to sim, so it predicts the
            // measurement. If unasked frames moved the object on, the two would drift apart.
            const Words latest = reference.request(OrdRun);
            sim.send(commandFrame(OrdRun));
            // The tagged echo marks the end of the exchange: frames read before it are the run's
            // result or unasked repeats.
            sim.send(commandFrame(OrdEcho, {tag}));
            std::optional<Words> lastMeasured;
            // If the line goes silent, the frame is empty and has no tag. The size check inside
            // the loop then ends the test instead of letting it loop for ever.
            for (Bytes frame = line.nextFrame(); echoTag(frame) != tag; frame = line.nextFrame()) {
                ASSERT_EQ(frame.size(), FrameSize);
                ASSERT_EQ(wordAt(frame, 2), OrdRun);
                lastMeasured = payloadOf(frame);
                // Unasked frames repeat the last measurement: the one before this
                // exchange's ORD_RUN, or its result.
                EXPECT_TRUE(lastMeasured == latest || !previous || lastMeasured == previous);
                ++measurementFrames;
            }
            EXPECT_EQ(lastMeasured, latest);
            previous = latest;
        }
        // Six runs give six measurement frames. More than that can only come from unasked ones, so
        // the comparison must match the option in both directions.
        EXPECT_EQ(measurementFrames > Exchanges, c.unsolicited) << measurementFrames;
        EXPECT_EQ(line.noiseBytes() > 0, c.noise) << line.noiseBytes();
    }
}

TEST(SimulatorFaults, ChatterDoesNotPileUpBehindALongReply)
{
    // A whole video line takes 267 ms on the line, nearly two periods.
    Simulator sim({"--board", "5", "--unsolicited", "150"});
    // The first unasked frame marks the beat of the period, so the long reply starts shortly after
    // one and covers the next.
    ASSERT_EQ(sim.receive(FrameSize).size(), FrameSize);
    sim.send(commandFrame(OrdVideo256));
    EXPECT_EQ(sim.receive(512).size(), 512u);
    // One frame stands for the missed periods; the next one is a period away.
    EXPECT_EQ(sim.receive(3 * FrameSize, 80ms).size(), FrameSize);
}

TEST(SimulatorFaults, ChatterKeepsItsPeriod)
{
    struct Case
    {
        const char *option;
        std::size_t fewestBytes; // in one piece
        std::size_t mostBytes;
    };
    const Case cases[] = {{"--unsolicited", 36, 36}, {"--noise", 4, 40}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        Simulator sim({"--unpaced", c.option, "100"});
        // The byte count is never reached, so this collects for the full 1050 ms. The bounds below
        // are then 180 to 432 bytes for unasked frames and 20 to 480 for noise.
        const Bytes received = sim.receive(1 << 20, 1050ms);
        // Ten pieces are due; the bounds only tell a period from silence or a flood.
        EXPECT_GE(received.size(), 5 * c.fewestBytes);
        EXPECT_LE(received.size(), 12 * c.mostBytes);
    }
}

TEST(SimulatorFaults, NoiseIsRepeatableGarbageWithoutSyncByte)
{
    Simulator first({"--unpaced", "--noise", "2"});
    Simulator second({"--unpaced", "--noise", "3"});
    const Bytes noise = first.receive(600, 5s);
    ASSERT_EQ(noise.size(), 600u);
    // The two periods differ, so equal bytes show that the noise does not depend on when it is
    // sent.
    EXPECT_EQ(second.receive(600, 5s), noise);
    EXPECT_EQ(std::ranges::count(noise, 0xAA), 0);
    EXPECT_GT(std::set<std::uint8_t>(noise.begin(), noise.end()).size(), 128u);
}

// Sync noise bursts from a stretch of line that holds nothing else. Each starts
// at its 00 AA, since the garbage behind a header never holds 0xAA; the last one
// may still be growing and is left out.
std::vector<Bytes> completeSyncNoiseBursts(const Bytes &line)
{
    std::vector<Bytes> bursts;
    auto sync = std::ranges::find(line, 0xAA);
    // sync points at 0xAA and the burst starts one byte earlier, at its 00. An 0xAA at the very
    // beginning has no such byte in front, so nothing is taken from that line.
    while (sync != line.end() && sync != line.begin()) {
        const auto next = std::find(sync + 1, line.end(), 0xAA);
        if (next == line.end())
            break;
        // The end is the 00 of the next header, which belongs to the next burst. In 00 AA 00 08
        // and four garbage bytes followed by 00 AA, the first burst is exactly the first eight
        // bytes.
        bursts.emplace_back(sync - 1, next - 1);
        sync = next;
    }
    return bursts;
}

TEST(SimulatorFaults, SyncNoiseIsTheUsualGarbageBehindAReplyHeader)
{
    Simulator sync({"--unpaced", "--sync-noise", "2"});
    Simulator plain({"--unpaced", "--noise", "3"});
    const auto bursts = completeSyncNoiseBursts(sync.receive(800, 5s));
    ASSERT_GE(bursts.size(), 10u);
    Bytes garbage;
    for (const Bytes &burst : bursts) {
        // A header of 4 bytes and then 4 to 40 bytes of garbage, the same sizes as a piece of
        // plain noise.
        ASSERT_GE(burst.size(), 4u + 4u);
        ASSERT_LE(burst.size(), 4u + 40u);
        // No command answered yet.
        EXPECT_EQ(Bytes(burst.begin(), burst.begin() + 4), (Bytes{0x00, 0xAA, 0x00, OrdRun}));
        garbage.insert(garbage.end(), burst.begin() + 4, burst.end());
    }
    // The garbage of the bursts, joined without the headers, must be the plain noise from its very
    // first byte, although the periods differ. A skipped burst would break the comparison.
    EXPECT_EQ(plain.receive(garbage.size(), 5s), garbage);
}

TEST(SimulatorFaults, SyncNoiseNamesTheLastAnsweredOrder)
{
    struct Step
    {
        std::optional<Bytes> command;
        std::uint16_t named;
    };
    // Only an answered command changes the order that the noise names. OrdSendRam and the unknown
    // 13 get no reply, so the earlier name stays, and before any answer it is OrdRun.
    const Step steps[] = {
        {std::nullopt, OrdRun},
        {commandFrame(OrdEcho, {7}), OrdEcho},
        {commandFrame(OrdSendRam, {600}), OrdEcho},
        {commandFrame(OrdGetRam), OrdGetRam},
        {commandFrame(13, {9}), OrdGetRam},
        {commandFrame(OrdHardware), OrdHardware},
    };
    constexpr auto Listen = 100ms; // ten periods
    Simulator sim({"--unpaced", "--sync-noise", "10"});
    Simulator reference;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.named);
        Bytes line;
        if (step.command) {
            reference.send(*step.command);
            // The reference has no noise, so its answer shows what to look for in the noisy line.
            // An empty answer means there is nothing to wait for.
            const Bytes reply = reference.receiveAll();
            sim.send(*step.command);
            // Only what follows the reply is sure to know of the command.
            while (!reply.empty()) {
                const Bytes more = sim.receive(4096, 100ms);
                ASSERT_FALSE(more.empty()) << "no reply";
                line.insert(line.end(), more.begin(), more.end());
                // The reply may arrive in pieces and behind bursts that still name the earlier
                // order. Everything up to its end is thrown away, including noise that piled up
                // during the reference's exchange.
                const auto found =
                    std::search(line.begin(), line.end(), reply.begin(), reply.end());
                if (found != line.end()) {
                    line.erase(line.begin(), found + long(reply.size()));
                    break;
                }
            }
        }
        line = line + sim.receive(1 << 16, Listen);
        const auto bursts = completeSyncNoiseBursts(line);
        // About ten bursts are due in the listening time. Asking for three keeps the loop below
        // from passing on an empty list without depending on exact timing.
        EXPECT_GE(bursts.size(), 3u);
        for (const Bytes &burst : bursts)
            EXPECT_EQ(wordAt(burst, 2), step.named);
    }
}

TEST(SimulatorFaults, HangupWaitsForTheWholeLastReply)
{
    struct Case
    {
        const char *name;
        const char *board;
        std::vector<Bytes> commands; // sent in one go, as a program running ahead would
        unsigned hangupAfter;
    };
    const auto video64 = [](std::uint16_t first) { return commandFrame(OrdVideo64, {first}); };
    const Case cases[] = {
        {"video blocks", "100", {video64(0), video64(64), video64(128), video64(192)}, 2},
        {"whole video line", "5", {commandFrame(OrdVideo256), commandFrame(OrdVideo256)}, 1},
        {"parameter get",
         "100",
         {commandFrame(OrdSendRam, {600}), commandFrame(OrdGetRam), commandFrame(OrdGetEeprom),
          commandFrame(OrdHardware)},
         2},
        {"firmware text",
         "100",
         {commandFrame(OrdGetRam), commandFrame(OrdVersion), commandFrame(OrdGetEeprom)},
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Simulator reference({"--unpaced", "--board", c.board});
        Bytes expected;
        unsigned answered = 0;
        for (const Bytes &command : c.commands) {
            reference.send(command);
            const Bytes reply = reference.receiveAll();
            // answered grows only for commands that got a reply, because && stops at an empty one.
            // In the parameter case OrdSendRam does not count, so the two expected replies are
            // those to OrdGetRam and OrdGetEeprom.
            if (!reply.empty() && answered++ < c.hangupAfter)
                expected.insert(expected.end(), reply.begin(), reply.end());
        }

        // Runs at line speed, so the last counted reply is still on its way when the limit is
        // reached and further commands are waiting.
        Simulator sim({"--board", c.board, "--hangup-after", std::to_string(c.hangupAfter)});
        Bytes all;
        for (const Bytes &command : c.commands)
            all.insert(all.end(), command.begin(), command.end());
        sim.send(all);
        // Asks for one byte more than expected, so the start of a further reply would show up. The
        // hangup ends the wait early.
        EXPECT_EQ(sim.receive(expected.size() + 1, 3s), expected);
        EXPECT_TRUE(sim.hungUp(2000ms));
        EXPECT_EQ(sim.waitForExit(2s), 0);
    }
}

TEST(SimulatorFaults, HangsUpAfterAnsweringEnough)
{
    Simulator sim({"--unpaced", "--hangup-after", "2"});
    const Words ram = sim.request(OrdGetRam);
    EXPECT_FALSE(sim.hungUp(100ms));
    // This store is not answered and must not count. The echo is then the second answer, and it
    // still has to arrive before the line closes.
    sim.send(commandFrame(OrdSendRam, ram));
    EXPECT_EQ(sim.request(OrdEcho, {7})[0], 7);
    EXPECT_TRUE(sim.hungUp(2000ms));
    EXPECT_EQ(sim.waitForExit(2s), 0);
}

TEST(SimulatorTrace, RecordsEveryReceivedFrame)
{
    const auto tracePath = temporaryPath("vantrel-trace");
    Simulator sim({"--unpaced", "--trace", tracePath.string()});
    const std::vector<Bytes> frames{commandFrame(OrdSendRam, {500, 1, 0x1AB}),
                                    commandFrame(13, {9}), commandFrame(OrdEcho, {0xBEEF})};
    for (const Bytes &frame : frames)
        sim.send(frame);
    // Only the last command gets a reply, so its arrival shows that the simulator has worked
    // through the earlier ones before the file is read.
    sim.receive(FrameSize);

    std::ifstream trace(tracePath);
    for (const Bytes &frame : frames) {
        std::string expected;
        for (const std::uint8_t byte : frame) {
            // Room for a space, two hex digits and the terminating zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, expected.empty() ? "%02X" : " %02X", byte);
            expected += hex;
        }
        std::string line;
        ASSERT_TRUE(std::getline(trace, line));
        EXPECT_EQ(line, expected);
    }
    std::filesystem::remove(tracePath);
}

// Gives two upper-case digits per byte with single spaces between them, so 00 AA becomes "00 AA"
// without a space at either end. No bytes give an empty line.
std::string hexLine(const Bytes &bytes)
{
    std::string line;
    for (const std::uint8_t byte : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, line.empty() ? "%02X" : " %02X", byte);
        line += hex;
    }
    return line;
}

TEST(SimulatorTrace, RecordsEveryReplyGiven)
{
    const auto tracePath = temporaryPath("vantrel-reply-trace");
    Simulator sim({"--unpaced", "--reply-trace", tracePath.string()});
    sim.send(commandFrame(OrdSendRam, {600, 1, 0x1AB}));
    std::vector<Bytes> replies;
    // Together with the store above these are four commands but three replies, so the trace must
    // have three lines in this order and then end.
    for (const std::uint16_t order : {OrdGetRam, OrdRun, OrdRun}) {
        sim.send(commandFrame(order));
        replies.push_back(sim.receive(FrameSize));
    }

    std::ifstream trace(tracePath);
    for (const Bytes &reply : replies) {
        std::string line;
        ASSERT_TRUE(std::getline(trace, line));
        EXPECT_EQ(line, hexLine(reply));
    }
    std::string more;
    EXPECT_FALSE(std::getline(trace, more)) << "a command without reply left a line: " << more;
    std::filesystem::remove(tracePath);
}

TEST(SimulatorProtocol, AMisstoringSensorKeepsPowerOneHigher)
{
    Simulator sim({"--misstore"});
    const Words ramSet{700, 1, 400, 2, 0, 2, 10, 900, 450, 30, 0, 3, 3900, 10100, 5, 1000};
    // The sensor changes 700 to 701 on storing and keeps the other fifteen words. The same is
    // expected of both memories.
    Words kept = ramSet;
    kept[0] = 701;
    sim.send(commandFrame(OrdSendRam, ramSet));
    EXPECT_EQ(sim.request(OrdGetRam), kept);
    sim.send(commandFrame(OrdSendEeprom, ramSet));
    EXPECT_EQ(sim.request(OrdGetEeprom), kept);
}

TEST(SimulatorResync, FindsTheNextFrameAfterJunk)
{
    struct Case
    {
        const char *name;
        Bytes junk;
        bool pauseAfterJunk;
    };
    const Bytes wholeFrame = commandFrame(OrdGetRam);
    const Bytes halfFrame(wholeFrame.begin(), wholeFrame.begin() + 18);
    // A reply header is junk here because commands start with 00 55. The lone zero is followed by
    // the 00 of the real frame, so the simulator must accept the second zero as a start.
    const Case cases[] = {
        {"stray bytes", {0x12, 0x34, 0x56}, false},
        {"lone zero", {0x00}, false},
        {"swapped sync", {0x55, 0x00}, false},
        {"reply header", {0x00, 0xAA, 0x00, 0x05}, false},
        {"abandoned half frame", halfFrame, true},
        {"abandoned sync", {0x00, 0x55}, true},
    };
    Simulator sim;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim.send(c.junk);
        // Without the pause the first 18 bytes of the next command would complete the half frame,
        // and that command would be lost. Waiting lets the simulator discard the unfinished start.
        if (c.pauseAfterJunk)
            std::this_thread::sleep_for(LongerThanPartialFrameIdle);
        EXPECT_EQ(sim.request(OrdEcho, {0x1234, 0x5678})[1], 0x5678);
        // Nothing may follow the echo, which shows that the junk itself was not answered. It also
        // leaves an empty line for the next case on the same simulator.
        EXPECT_TRUE(sim.receiveAll().empty());
    }
}

TEST(SimulatorResync, SurvivesRandomGarbage)
{
    Simulator sim;
    // The seed is fixed and the generator's sequence is laid down by the C++ standard, so every
    // run sends the same garbage.
    std::mt19937 random(20240611);
    Bytes garbage(4000);
    for (std::uint8_t &byte : garbage)
        byte = std::uint8_t(random());
    sim.send(garbage);
    std::this_thread::sleep_for(LongerThanPartialFrameIdle);
    // The garbage might contain something that is answered. Those bytes are thrown away so that
    // the echo below starts on a quiet line.
    sim.receiveAll();
    EXPECT_TRUE(sim.running());
    EXPECT_EQ(sim.request(OrdEcho, {0xCAFE})[0], 0xCAFE);
}

TEST(SimulatorPacing, ExchangeTakesLineTime)
{
    // The explicit empty list switches off the default --unpaced, so this simulator keeps to line
    // speed.
    Simulator sim(std::vector<std::string>{});
    const auto start = Clock::now();
    EXPECT_EQ(sim.request(OrdEcho, {99})[0], 99);
    // 72 bytes at 19200 baud, 8N1, take 37.5 ms.
    EXPECT_GE(Clock::now() - start, 30ms);
}

TEST(SimulatorPacing, ExtraBytesFollowAtLineSpeed)
{
    constexpr std::size_t Extra = 72;
    Simulator sim({"--extra", std::to_string(Extra)});
    const auto start = Clock::now();
    // The clock starts before the command is sent, so its 36 byte times count towards the time
    // measured below.
    sim.send(commandFrame(OrdEcho, {3}));
    const Bytes reply = sim.receive(FrameSize + Extra);
    const auto took = Clock::now() - start;
    ASSERT_EQ(reply.size(), FrameSize + Extra);
    EXPECT_EQ(echoTag(Bytes(reply.begin(), reply.begin() + FrameSize)), 3);
    EXPECT_EQ(Bytes(reply.begin() + FrameSize, reply.end()), Bytes(Extra, 0xEE));
    // 36 + 36 + 72 bytes take 75 ms; sent in one write the extra bytes would take no time.
    EXPECT_GE(took, 70ms);
}

TEST(SimulatorDelivery, BurstWritesTheReplyWholeWhenItsLastByteArrives)
{
    Simulator sim({"--board", "5", "--deliver", "burst"});
    const auto sent = Clock::now();
    sim.send(commandFrame(OrdVideo256));
    // The reply might still reach the test in several reads, so the timing is judged by the first
    // and last piece and not by their number.
    const auto chunks = sim.receiveChunks(512, sent);
    ASSERT_EQ(joined(chunks).size(), 512u);
    // The command and the reply take 548 byte times, 285 ms, on the line.
    EXPECT_GE(chunks.front().after, 280ms);
    // At line pace the reply alone would take 267 ms.
    EXPECT_LE(chunks.back().after - chunks.front().after, 30ms);
}

TEST(SimulatorDelivery, UsbPacketsLeaveWhenFullOrWhenTheirTimeoutEnds)
{
    Simulator sim({"--deliver", "usb:32:150"});
    const auto sent = Clock::now();
    // The reply has 72 bytes: two packets of 32 and a rest of 8.
    sim.send(commandFrame(OrdVersion));
    const auto chunks = sim.receiveChunks(72, sent);
    ASSERT_EQ(joined(chunks).size(), 72u);
    ASSERT_GE(chunks.size(), 2u);
    const Chunk &tail = chunks.back();
    const Chunk &beforeTail = chunks[chunks.size() - 2];
    // Two full packets fill up within 56 ms, well before their timeout.
    EXPECT_LE(beforeTail.after, 120ms);
    // A read may return one packet or two joined together, so its size must be a multiple of 32.
    // Any other size would mean that a packet left before it was full.
    for (auto chunk = chunks.begin(); chunk != chunks.end() - 1; ++chunk)
        EXPECT_EQ(chunk->bytes.size() % 32, 0u) << chunk->bytes.size();
    // The last 8 bytes never fill a packet: they wait out the 150 ms.
    EXPECT_EQ(tail.bytes.size(), 8u);
    // The command and 64 reply bytes take 100 byte times, about 52 ms. The timeout of 150 ms makes
    // that about 202 ms, and the bound leaves some slack.
    EXPECT_GE(tail.after, 190ms);
    EXPECT_GE(tail.after - beforeTail.after, 100ms);
}

TEST(SimulatorDelivery, EveryModeCarriesTheSameBytes)
{
    const std::vector<Bytes> commands{
        commandFrame(OrdGetRam),  commandFrame(OrdSendRam, {600}),
        commandFrame(OrdRun),     commandFrame(OrdVideo64, {64}),
        commandFrame(OrdVersion), commandFrame(OrdEcho, {0x1234}),
    };
    // Five of the commands are answered, and the numbered faults hit different ones: the prefix
    // goes to OrdRun as exchange 2, the cut to OrdVideo64 as 3 and the duplicate to OrdVersion as
    // 4.
    const std::vector<std::string> faults{"--extra",  "2",           "--local-echo",
                                          "--prefix", "2:00AA",      "--cut-reply",
                                          "3:10",     "--duplicate", "4"};
    std::vector<std::string> unpaced = faults;
    unpaced.push_back("--unpaced");
    Simulator reference(unpaced);
    Bytes expected;
    Bytes allCommands;
    for (const Bytes &command : commands) {
        reference.send(command);
        // The reference receives its commands one at a time and finishes each before the next. The
        // tested modes get them together and must still produce the same sequence.
        expected = expected + reference.receiveAll();
        allCommands = allCommands + command;
    }

    for (const char *mode : {"bytes", "burst", "usb:62:16", "usb:1:0", "usb:7:2"}) {
        SCOPED_TRACE(mode);
        std::vector<std::string> options = faults;
        options.insert(options.end(), {"--deliver", mode});
        Simulator sim(options);
        // Back to back, so that replies queue up behind each other.
        sim.send(allCommands);
        EXPECT_EQ(sim.receiveAll(expected.size()), expected);
    }
}

TEST(SimulatorLineFaults, RepliesGoOutAsTheFaultsSay)
{
    // What the line should carry for one command, given its plain reply (empty
    // when it gets none) and, for an answered command, its number.
    using OnTheLine = Bytes (*)(const Bytes &command, const Bytes &reply, unsigned exchange);
    struct Case
    {
        std::vector<std::string> options;
        OnTheLine expected;
    };
    // exchange is 0 for a command without reply. With the list below, the two stores and unknown
    // orders are skipped in the numbering: OrdEcho takes 1 and 2, OrdGetRam 3, OrdRun 4 and
    // OrdVersion 5.
    const Case cases[] = {
        {{"--prefix", "00AA0002EEEE"},
         [](const Bytes &, const Bytes &reply, unsigned exchange) {
             return exchange ? Bytes{0x00, 0xAA, 0x00, 0x02, 0xEE, 0xEE} + reply : reply;
         }},
        {{"--prefix", "3:00 AA 00 02"},
         [](const Bytes &, const Bytes &reply, unsigned exchange) {
             return exchange == 3 ? Bytes{0x00, 0xAA, 0x00, 0x02} + reply : reply;
         }},
        {{"--prefix=1:000000", "--extra", "1"},
         [](const Bytes &, const Bytes &reply, unsigned exchange) {
             const Bytes extended = reply.empty() ? reply : reply + Bytes{0xEE};
             return exchange == 1 ? Bytes(3, 0x00) + extended : extended;
         }},
        {{"--cut-reply", "10"},
         [](const Bytes &, const Bytes &reply, unsigned exchange) {
             return exchange ? Bytes(reply.begin(), reply.begin() + 10) + reply : reply;
         }},
        {{"--cut-reply", "2:100"},
         [](const Bytes &, const Bytes &reply, unsigned exchange) {
             // The reply has 36 bytes, fewer than the 100 asked for. The cut part is then the
             // whole reply, which goes out twice.
             return exchange == 2 ? reply + reply : reply;
         }},
        {{"--cut-reply", "5:40", "--prefix", "5:00AA", "--extra", "2"},
         [](const Bytes &, const Bytes &reply, unsigned exchange) {
             const Bytes extended = reply.empty() ? reply : reply + Bytes{0xEE, 0xEE};
             if (exchange != 5)
                 return extended;
             // Fixes the order of combined faults: the prefix, then the first 40 bytes, then the
             // whole reply. The extra bytes belong to the reply, so they are counted before the
             // cut.
             return Bytes{0x00, 0xAA} + Bytes(extended.begin(), extended.begin() + 40) + extended;
         }},
        {{"--duplicate"},
         [](const Bytes &, const Bytes &reply, unsigned) { return reply + reply; }},
        {{"--duplicate", "4"},
         [](const Bytes &, const Bytes &reply, unsigned exchange) {
             return exchange == 4 ? reply + reply : reply;
         }},
        {{"--duplicate", "--cut-reply", "2:10", "--prefix", "2:0000"},
         [](const Bytes &, const Bytes &reply, unsigned exchange) {
             if (exchange != 2)
                 return reply + reply;
             // The prefix and the cut part come once, in front of the first full copy. The
             // duplicate repeats only the complete reply.
             return Bytes{0x00, 0x00} + Bytes(reply.begin(), reply.begin() + 10) + reply + reply;
         }},
        {{"--local-echo"},
         [](const Bytes &command, const Bytes &reply, unsigned) { return command + reply; }},
        {{"--local-echo", "--silent"},
         [](const Bytes &command, const Bytes &, unsigned) { return command; }},
        {{"--local-echo", "--prefix", "3:00AA", "--duplicate", "3", "--extra", "1"},
         [](const Bytes &command, const Bytes &reply, unsigned exchange) {
             const Bytes extended = reply.empty() ? reply : reply + Bytes{0xEE};
             if (exchange != 3)
                 return command + extended;
             return command + Bytes{0x00, 0xAA} + extended + extended;
         }},
    };
    const std::vector<Bytes> commands{
        commandFrame(OrdEcho, {1}), commandFrame(OrdSendRam, {600}), commandFrame(OrdEcho, {2}),
        commandFrame(OrdGetRam),    commandFrame(13, {9}),           commandFrame(OrdRun),
        commandFrame(OrdVersion),
    };
    Simulator reference;
    std::vector<Bytes> replies;
    for (const Bytes &command : commands) {
        reference.send(command);
        replies.push_back(reference.receiveAll());
    }

    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.front() + " " + c.options.back());
        Bytes allCommands;
        Bytes expected;
        unsigned answered = 0;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            // Numbers the answered commands from 1 by their plain replies, which is the count the
            // N in the options refers to.
            const unsigned exchange = replies[i].empty() ? 0 : ++answered;
            allCommands = allCommands + commands[i];
            expected = expected + c.expected(commands[i], replies[i], exchange);
        }
        std::vector<std::string> options = c.options;
        options.push_back("--unpaced");
        Simulator sim(options);
        // In one go: the replies queue up behind each other as they do for a
        // program that sends ahead.
        sim.send(allCommands);
        EXPECT_EQ(sim.receiveAll(expected.size()), expected);
    }
}

TEST(SimulatorLineFaults, AddedBytesTakeTheirTimeOnTheLine)
{
    // A byte takes ten bits on the line, with its start and stop bit: 10 / 19200 s is 520833 ns.
    const auto byteTimes = [](int count) { return count * 520833ns; };
    struct Case
    {
        std::vector<std::string> options;
        std::size_t length; // of all the line carries for one echo command
        std::chrono::nanoseconds earliestEnd;
    };
    // A cut after 10 bytes gives 10 + 36 = 46 bytes and a pause of 36 byte times. The paced case
    // then adds up to 118 byte times, about 61 ms. The prefix of 72 hex digits is 36 bytes long.
    const Case cases[] = {
        // The pause alone, as --unpaced takes no line time.
        {{"--unpaced", "--cut-reply", "10"}, 46, byteTimes(36)},
        // Command, cut reply, pause, whole reply.
        {{"--cut-reply", "10"}, 46, byteTimes(36 + 10 + 36 + 36)},
        {{"--deliver", "burst", "--cut-reply", "10"}, 46, byteTimes(36 + 10 + 36 + 36)},
        {{"--prefix", std::string(72, 'E')}, 72, byteTimes(36 + 36 + 36)},
        {{"--duplicate"}, 72, byteTimes(36 + 36 + 36)},
        {{"--deliver", "burst", "--duplicate"}, 72, byteTimes(36 + 36 + 36)},
        // The echo comes back as the command crosses the line; the reply follows it.
        {{"--local-echo"}, 72, byteTimes(36 + 36)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.front() + " " + c.options.back());
        Simulator sim(c.options);
        const auto sent = Clock::now();
        sim.send(commandFrame(OrdEcho, {7}));
        const auto chunks = sim.receiveChunks(c.length, sent);
        ASSERT_EQ(joined(chunks).size(), c.length);
        // The last piece may not come before the line could have carried it. One millisecond is
        // allowed for rounding and timers; lateness is not checked here.
        EXPECT_GE(chunks.back().after, c.earliestEnd - 1ms);
    }
}

TEST(SimulatorLineFaults, EchoComesAtOnceWhileTheDelayHoldsBackThePrefixedReply)
{
    Simulator sim({"--unpaced", "--local-echo", "--prefix", "0000", "--delay", "300"});
    const Bytes command = commandFrame(OrdEcho, {5});
    const auto sent = Clock::now();
    sim.send(command);
    // The echo of 36 bytes, the prefix of 2 and the reply of 36 make 74.
    const auto chunks = sim.receiveChunks(2 * FrameSize + 2, sent);
    const Bytes all = joined(chunks);
    ASSERT_EQ(all.size(), 2 * FrameSize + 2);
    EXPECT_EQ(Bytes(all.begin(), all.begin() + FrameSize), command);
    EXPECT_EQ(Bytes(all.begin() + FrameSize, all.begin() + FrameSize + 2), Bytes(2, 0x00));
    EXPECT_EQ(echoTag(Bytes(all.begin() + FrameSize + 2, all.end())), 5);
    // Far below the delay: the echo does not wait for the reply.
    EXPECT_LE(chunks.front().after, 150ms);
    // The first read holds the echo and nothing more, so the prefix was held back together with
    // the reply and did not leave early.
    EXPECT_EQ(chunks.front().bytes.size(), FrameSize);
    EXPECT_GE(chunks.back().after, 300ms);
}

TEST(SimulatorLineFaults, HangupCountsAnswersNotTheBytesAddedToThem)
{
    Simulator reference;
    const Bytes first = commandFrame(OrdEcho, {1});
    const Bytes second = commandFrame(OrdEcho, {2});
    const auto replyTo = [&reference](const Bytes &command) {
        reference.send(command);
        return reference.receive(FrameSize);
    };
    const Bytes firstReply = replyTo(first);
    const Bytes secondReply = replyTo(second);
    // Per exchange: the echoed command, one prefix byte and the reply twice, with 5 cut bytes
    // before the second pair. That is 109 + 114 = 223 bytes, yet only two answers towards the
    // limit.
    const Bytes expected = first + Bytes{0x00} + firstReply + firstReply + second + Bytes{0x00} +
                           Bytes(secondReply.begin(), secondReply.begin() + 5) + secondReply +
                           secondReply;

    Simulator sim({"--local-echo", "--duplicate", "--prefix", "00", "--cut-reply", "2:5",
                   "--hangup-after", "2"});
    // Sent in one go: the third command is neither echoed nor answered.
    sim.send(first + second + commandFrame(OrdEcho, {3}));
    EXPECT_EQ(sim.receive(expected.size() + 1, 3s), expected);
    EXPECT_TRUE(sim.hungUp(2000ms));
    EXPECT_EQ(sim.waitForExit(2s), 0);
}

} // namespace
