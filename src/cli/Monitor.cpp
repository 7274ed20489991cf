/*
 * Measures in a loop until a signal, a limit, a lost output or a missing answer ends it. The
 * sensor's RAM set is read first and becomes the current set that the run requests carry. Each
 * reply is decoded and published to two subscribers: one takes over the sensor's set-point and
 * tolerance, the other prints the row and passes it to the MQTT publisher if there is one.
 */
#include "cli/Commands.h"
#include "cli/MeasurementRows.h"
#include "cli/MqttPublisher.h"

#include "link/Exchange.h"
#include "link/Status.h"
#include "monitor/Measurement.h"
#include "monitor/RunRequest.h"
#include "params/ParamVars.h"
#include "params/ParameterSet.h"
#include "params/ParameterTransfer.h"
#include "serial/SerialLine.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>

namespace dazov::cli {

// Set in the signal handler and read by the loop, hence the type that a handler may write. Nothing
// sets it back.
static volatile std::sig_atomic_t interrupted = 0;

static void Interrupt(int)
{
    interrupted = 1;
}

// An interrupt lets the measurement under way finish, so the last row is complete.
static void EndOnInterrupt()
{
    struct sigaction action
    {
    };
    action.sa_handler = Interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int Monitor(const CliCommandLine &line, const std::string &device)
{
    EndOnInterrupt();
    std::unique_ptr<MqttPublisher> publisher;
    if (!line.mqtt.empty()) {
        publisher = std::make_unique<MqttPublisher>(
            line.mqtt, line.topic + "/" + SensorId(device) + "/measurement", line.retain);
        // A broker that is merely away is not an error here, since the client goes on trying to
        // connect.
        if (!publisher->Error().empty())
            return Fail(EXIT_USAGE, publisher->Error());
    }
    // The requests carry the sensor's own set, as the panel's run loop does once connected.
    const ParameterRead read = ReadSensorParameters(RAM, ParameterSet{});
    if (read.outcome != Outcome::Answered) {
        ShowStatus("Timeout RS232-Line!");
        return Fail(EXIT_NO_ANSWER, "Timeout RS232-Line!");
    }
    SetCurrentParameters(read.set);

    const RowFormat format = line.format == "json" ? RowFormat::Json : RowFormat::Csv;
    std::fputs(HeaderRow(format).c_str(), stdout);
    // Both the row times and the --seconds limit count from here, after the parameters were read.
    const double start = Timer();
    long rows = 0;
    // A reader that went away (monitor | head) ends the measuring, as it would end by SIGPIPE.
    bool outputLost = false;
    const SubscriptionId echo = SubscribeToMeasurements(
        [](const Measurement &m, MeasuredBy) { TakeSensorSetPoint(m.tVal, m.tTol); });
    // The lambda refers to locals of this function, so it must be unsubscribed before they go out
    // of scope.
    const SubscriptionId printer = SubscribeToMeasurements([&](const Measurement &m, MeasuredBy) {
        const RowTime time{std::llround((Timer() - start) * 1000.0),
                           std::chrono::system_clock::now()};
        if (std::fputs(MeasurementRow(format, time, m).c_str(), stdout) < 0 ||
            std::fflush(stdout) != 0)
            outputLost = true;
        ++rows;
        if (publisher) {
            std::string message = MeasurementRow(RowFormat::Json, time, m);
            message.pop_back(); // the line's end
            publisher->Publish(message);
        }
    });

    int result = EXIT_OK;
    bool first = true;
    // Limits are tested only between measurements. A count of 0 prints just the header, and with
    // --seconds 2.5 a measurement begun at 2.4 s still completes.
    while (!interrupted && !outputLost && !(line.count && rows >= *line.count) &&
           !(line.seconds && Timer() - start >= *line.seconds)) {
        // Built anew on each pass, so a change to the current set goes out with the next request.
        Request run = RunRequest(CurrentParameters().words);
        if (first) {
            run.onWritten = [](bool written) {
                if (written)
                    ShowStatus("Line Ok!");
            };
            first = false;
        }
        const Reply reply = Exchange(run);
        if (!reply.Answered()) {
            ShowStatus("Timeout RS232-Line!");
            result = Fail(EXIT_NO_ANSWER, "Timeout RS232-Line!");
            break;
        }
        PublishMeasurement(DecodeMeasurement(reply.frame.words), MeasuredBy::RunLoop);
    }
    // An earlier failure keeps its own code and message.
    if (outputLost && result == EXIT_OK)
        result = Fail(EXIT_USAGE, "standard output cannot be written");
    UnsubscribeFromMeasurements(printer);
    UnsubscribeFromMeasurements(echo);
    return result;
}

} // namespace dazov::cli
