#pragma once

// Measurements to an MQTT broker. Publishing never waits for the broker: the client library's
// own thread does the network work, and reconnects with back-off to a broker that went away,
// so the measuring goes on whatever the broker does.

#include <string>

struct mosquitto;

namespace dazov::cli {

// The port's file name with the characters a topic level cannot hold (+, #, /) as '_'.
std::string SensorId(const std::string &device);

class MqttPublisher
{
public:
    // broker: HOST or HOST:PORT (1883 by default).
    MqttPublisher(const std::string &broker, std::string topic, bool retain);
    ~MqttPublisher();
    MqttPublisher(const MqttPublisher &) = delete;
    MqttPublisher &operator=(const MqttPublisher &) = delete;

    // Empty when the client runs; otherwise why it could not start.
    const std::string &Error() const { return m_error; }
    // QoS 0; a message published while the broker is away is lost.
    void Publish(const std::string &payload);

private:
    struct mosquitto *m_client = nullptr;
    std::string m_topic;
    bool m_retain = false;
    std::string m_error;
};

} // namespace dazov::cli
