/*
 * Runs monitor with --mqtt against a Mosquitto broker that the tests start themselves, and
 * compares the messages a subscriber gets with the rows the program prints. Broker and Subscriber
 * start the Mosquitto tools as child processes through SpawnQuietly and end them through Stop, and
 * Subscriber collects its messages in a file. A row and its message are matched by the ms value,
 * and MessageFor builds the expected JSON from the row. A Broker has to outlive its Subscriber,
 * which keeps a reference to it.
 */
#include "CliProcess.h"
#include "SimulatedSensor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// monitor --mqtt against a real Mosquitto broker on a free loopback port.

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

int FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, and getsockname tells which. The socket is closed
    // so that the broker can bind that port.
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

bool Accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // An accepted TCP connection is enough; no MQTT is spoken.
    const bool connected = connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

int SpawnQuietly(std::vector<std::string> args, const std::string &outPath = "/dev/null")
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = open("/dev/null", O_WRONLY);
    dup2(out, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char *> argv;
    // args is taken by value, so its strings can be handed to execvp as writable.
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

void Stop(int &pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    // Marks the process as gone, so a later call, such as the destructor's after Halt(), does
    // nothing.
    pid = -1;
}

// Mosquitto on loopback only, no persistence, started and stopped by its process id.
class Broker
{
public:
    Broker()
        : m_port(FreeLoopbackPort())
    {
        // The stream closes with this statement, so the configuration is complete before mosquitto
        // reads it.
        std::ofstream(m_config) << "listener " << m_port << " 127.0.0.1\n"
                                << "allow_anonymous true\npersistence false\n";
        Start();
    }
    ~Broker()
    {
        Stop(m_pid);
        std::remove(m_config.c_str());
    }
    // Also called after Halt(): port and configuration file stay the same, so clients can
    // reconnect to the same address. An ASSERT needs a function returning void, so the check has
    // its place here and not in the constructor.
    void Start()
    {
        m_pid = SpawnQuietly({"mosquitto", "-c", m_config});
        const auto deadline = Clock::now() + 10s;
        while (!Accepts(m_port) && Clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(Accepts(m_port)) << "mosquitto did not start";
    }
    void Halt() { Stop(m_pid); }
    int port() const { return m_port; }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    int m_port;
    std::string m_config = TemporaryPath("mosquitto.conf");
    int m_pid = -1;
};

// mosquitto_sub writing "topic payload" lines to a file; subscribed once a probe came back.
class Subscriber
{
public:
    Subscriber(const Broker &broker, const std::string &filter)
        : m_broker(broker)
    {
        m_pid = SpawnQuietly({"mosquitto_sub", "-h", "127.0.0.1", "-p",
                              std::to_string(broker.port()), "-t", filter, "-v"},
                             m_out);
        // The filter has to end in #: "plant/#" gives the probe topic "plant/probe". A message
        // published before the subscription stands is lost, so Hears() publishes again each round.
        if (!Hears(filter.substr(0, filter.find('#')) + "probe"))
            ADD_FAILURE() << "mosquitto_sub did not subscribe";
    }
    ~Subscriber()
    {
        Stop(m_pid);
        std::remove(m_out.c_str());
    }
    // Published until it comes back: also shows the subscriber is back after a restart.
    bool Hears(const std::string &topic)
    {
        const auto deadline = Clock::now() + 15s;
        while (Clock::now() < deadline) {
            int pub = SpawnQuietly({"mosquitto_pub", "-h", "127.0.0.1", "-p",
                                    std::to_string(m_broker.port()), "-t", topic, "-m", "x"});
            waitpid(pub, nullptr, 0);
            std::this_thread::sleep_for(100ms);
            if (ReadWholeFile(m_out).find(topic + " x") != std::string::npos)
                return true;
        }
        return false;
    }
    // Payloads of the messages on this topic, by their "ms" value.
    std::map<long, std::string> Messages(const std::string &topic) const
    {
        std::map<long, std::string> messages;
        for (const std::string &line : Lines(ReadWholeFile(m_out))) {
            if (line.rfind(topic + " ", 0) != 0)
                continue;
            const std::string payload = line.substr(topic.size() + 1);
            // 5 is the length of "ms": with its quotes and colon, and stol stops at the comma
            // after the number. Messages with the same ms count once, the later one replacing the
            // earlier.
            messages[std::stol(payload.substr(payload.find("\"ms\":") + 5))] = payload;
        }
        return messages;
    }
    bool WaitFor(const std::string &topic, std::size_t count) const
    {
        const auto deadline = Clock::now() + 20s;
        while (Messages(topic).size() < count && Clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        // Counted again, so messages that came just before the deadline still count.
        return Messages(topic).size() >= count;
    }

private:
    const Broker &m_broker;
    std::string m_out = TemporaryPath("sub");
    int m_pid = -1;
};

std::vector<std::string> Fields(const std::string &row)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = row.find(',', start)) != std::string::npos; start = comma + 1)
        fields.push_back(row.substr(start, comma - start));
    // The rest after the last comma, even if empty, is a field too.
    fields.push_back(row.substr(start));
    return fields;
}

// The message a CSV row of monitor's output stands for.
std::string MessageFor(const std::string &row)
{
    // Needs at least 11 fields. A row has 13, and the last two are not part of the message.
    const std::vector<std::string> f = Fields(row);
    return "{\"ms\":" + f[0] + ",\"time\":\"" + f[1] + "\",\"left_edge_px\":" + f[2] +
           ",\"right_edge_px\":" + f[3] + ",\"value_px\":" + f[4] + ",\"value_um\":" + f[5] +
           ",\"set_point_px\":" + f[6] + ",\"tolerance_px\":" + f[7] + ",\"edge_count\":" + f[8] +
           ",\"analog_max\":" + f[9] + ",\"analog_min\":" + f[10] + "}";
}

// The sensor on a device whose name holds characters a topic level cannot.
class MqttTest : public testing::Test
{
protected:
    MqttTest() { symlink(sensor.device().c_str(), device.c_str()); }
    ~MqttTest() override { unlink(device.c_str()); }

    SimulatedSensor sensor{{"--paced"}};
    // The 13 in topic is 5 characters for /tmp/ and 8 for line+1#a. From
    // /tmp/vantrel-cli-test-77-0-line+1#a it leaves vantrel-cli-test-77-0-, to which the name with
    // underscores is added. A change to this name or to TemporaryPath's directory has to change
    // the 13 as well.
    std::string device = TemporaryPath("line+1#a");
    // The port's file name with + and # as _.
    std::string topic = "plant/" + device.substr(device.rfind('/') + 1, device.size() - 13) +
                        "line_1_a/measurement";
};

} // namespace

TEST_F(MqttTest, EveryMeasurementReachesTheSubscriber)
{
    Broker broker;
    Subscriber subscriber(broker, "plant/#");
    const CliRun run = RunCli({"--port", device, "monitor", "--count", "50", "--mqtt",
                               broker.address(), "--topic", "plant"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> rows = Lines(run.out);
    ASSERT_EQ(rows.size(), 51u);
    // The program may end before mosquitto_sub has written the last message, so give it time.
    ASSERT_TRUE(subscriber.WaitFor(topic, 50)) << subscriber.Messages(topic).size();
    const std::map<long, std::string> messages = subscriber.Messages(topic);
    EXPECT_EQ(messages.size(), 50u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto message = messages.find(std::stol(rows[i]));
        ASSERT_NE(message, messages.end()) << rows[i];
        EXPECT_EQ(message->second, MessageFor(rows[i]));
    }
}

TEST_F(MqttTest, ABrokerGoneAwayCostsOnlyTheOutagesMessagesAndMeasuringGoesOn)
{
    Broker broker;
    Subscriber subscriber(broker, "plant/#");
    CliProcess monitor(
        {"--port", device, "monitor", "--mqtt", broker.address(), "--topic", "plant"});
    ASSERT_TRUE(subscriber.WaitFor(topic, 20));

    broker.Halt();
    const auto outage = Clock::now();
    std::this_thread::sleep_for(1500ms);
    broker.Start();
    ASSERT_TRUE(subscriber.Hears("plant/probe"));
    const double down = std::chrono::duration<double>(Clock::now() - outage).count();
    const std::size_t before = subscriber.Messages(topic).size();
    ASSERT_TRUE(subscriber.WaitFor(topic, before + 20));
    monitor.interrupt();
    ASSERT_EQ(monitor.wait(), 0);

    // Measuring went on: no pause in the rows near the time limit of one exchange.
    std::vector<std::string> rows = Lines(monitor.out());
    // Drop the header, which has no ms value for stol.
    rows.erase(rows.begin());
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT(std::stol(rows[i]) - std::stol(rows[i - 1]), 1000) << rows[i];

    // What was lost is one stretch of rows, no longer than the outage with the reconnect's
    // back-off; everything before and after it came, unchanged.
    const std::map<long, std::string> messages = subscriber.Messages(topic);
    // first and last enclose the missing rows. Starting first at rows.size() means that nothing is
    // missing; with rows 40 to 55 lost they end as 40 and 55.
    std::size_t first = rows.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto message = messages.find(std::stol(rows[i]));
        if (message == messages.end()) {
            first = std::min(first, i);
            last = i;
        } else {
            EXPECT_EQ(message->second, MessageFor(rows[i]));
        }
    }
    ASSERT_LT(first, rows.size()) << "nothing was lost while the broker was away";
    // A row in between that did arrive would mean two gaps.
    for (std::size_t i = first; i <= last; ++i)
        EXPECT_EQ(messages.count(std::stol(rows[i])), 0u) << "a second gap at " << rows[i];
    const double lostSeconds = (std::stol(rows[last]) - std::stol(rows[first])) / 1000.0;
    EXPECT_LT(lostSeconds, down + 8.0);
    // Rows after the gap: with 100 rows and last at 55 there are 44.
    EXPECT_GE(rows.size() - 1 - last, 20u) << "publishing did not come back";
}

TEST_F(MqttTest, WithRetainALateSubscriberGetsTheLastMeasurement)
{
    Broker broker;
    const CliRun run = RunCli({"--port", device, "monitor", "--count", "5", "--mqtt",
                               broker.address(), "--topic", "plant", "--retain"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string out = TemporaryPath("late");
    // Started after the run is over, so the only message it can get is the one the broker kept. -C
    // 1 ends it after one message and -W 10 after ten seconds at the latest.
    int late = SpawnQuietly({"mosquitto_sub", "-h", "127.0.0.1", "-p",
                             std::to_string(broker.port()), "-t", topic, "-C", "1", "-W", "10"},
                            out);
    waitpid(late, nullptr, 0);
    // Without -v mosquitto_sub prints the payload alone, with a newline.
    EXPECT_EQ(ReadWholeFile(out), MessageFor(Lines(run.out).back()) + "\n");
    std::remove(out.c_str());
}
