#include "cli/MqttPublisher.h"

#include <mosquitto.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace dazov::cli {

namespace {

constexpr int DEFAULT_PORT = 1883;
constexpr int KEEPALIVE_SECONDS = 30;
// First retry after 1 s, doubling up to 8 s: a broker back after a restart is found soon,
// one that stays away is not hammered.
constexpr unsigned RECONNECT_FIRST_SECONDS = 1;
constexpr unsigned RECONNECT_MAX_SECONDS = 8;
// At the end, queued messages get this long to leave before the client is stopped.
constexpr auto FLUSH_LIMIT = std::chrono::seconds(2);

struct Disconnection
{
    std::mutex mutex;
    std::condition_variable done;
    bool disconnected = false;
};

void Disconnected(struct mosquitto *, void *data, int)
{
    auto *state = static_cast<Disconnection *>(data);
    std::lock_guard lock(state->mutex);
    state->disconnected = true;
    state->done.notify_all();
}

// HOST, HOST:PORT or [IPv6]:PORT.
bool SplitBroker(const std::string &broker, std::string &host, int &port)
{
    port = DEFAULT_PORT;
    std::string rest;
    if (!broker.empty() && broker[0] == '[') {
        const auto close = broker.find(']');
        if (close == std::string::npos)
            return false;
        host = broker.substr(1, close - 1);
        rest = broker.substr(close + 1);
    } else {
        const auto colon = broker.find(':');
        host = broker.substr(0, colon);
        rest = colon == std::string::npos ? "" : broker.substr(colon);
    }
    if (!rest.empty()) {
        char *end = nullptr;
        const long number = std::strtol(rest.c_str() + 1, &end, 10);
        if (rest[0] != ':' || rest.size() < 2 || *end != '\0' || number < 1 || number > 65535)
            return false;
        port = int(number);
    }
    return !host.empty();
}

Disconnection disconnection;

} // namespace

std::string SensorId(const std::string &device)
{
    std::string id = device.substr(device.find_last_of('/') + 1);
    for (char &c : id) {
        if (c == '+' || c == '#' || c == '/')
            c = '_';
    }
    return id.empty() ? "_" : id;
}

MqttPublisher::MqttPublisher(const std::string &broker, std::string topic, bool retain)
    : m_topic(std::move(topic))
    , m_retain(retain)
{
    std::string host;
    int port = DEFAULT_PORT;
    if (!SplitBroker(broker, host, port)) {
        m_error = "--mqtt takes HOST or HOST:PORT, not " + broker;
        return;
    }
    mosquitto_lib_init();
    m_client = mosquitto_new(nullptr, true, &disconnection);
    if (!m_client) {
        m_error = "the MQTT client could not be made";
        return;
    }
    mosquitto_disconnect_callback_set(m_client, Disconnected);
    mosquitto_reconnect_delay_set(m_client, RECONNECT_FIRST_SECONDS, RECONNECT_MAX_SECONDS, true);
    // A broker not there yet is tried again by the thread, like one that went away.
    mosquitto_connect_async(m_client, host.c_str(), port, KEEPALIVE_SECONDS);
    if (mosquitto_loop_start(m_client) != MOSQ_ERR_SUCCESS)
        m_error = "the MQTT client's thread could not start";
}

MqttPublisher::~MqttPublisher()
{
    if (!m_client)
        return;
    {
        std::unique_lock lock(disconnection.mutex);
        disconnection.disconnected = false;
    }
    // The disconnect queues behind the messages still waiting, so they leave first.
    if (mosquitto_disconnect(m_client) == MOSQ_ERR_SUCCESS) {
        std::unique_lock lock(disconnection.mutex);
        disconnection.done.wait_for(lock, FLUSH_LIMIT, [] { return disconnection.disconnected; });
    }
    mosquitto_loop_stop(m_client, true);
    mosquitto_destroy(m_client);
    mosquitto_lib_cleanup();
}

void MqttPublisher::Publish(const std::string &payload)
{
    if (m_client && m_error.empty())
        mosquitto_publish(m_client, nullptr, m_topic.c_str(), int(payload.size()), payload.data(),
                          0, m_retain);
}

} // namespace dazov::cli
