#pragma once

// The serial line of the fuzzers, linked in place of the POSIX one (serial/SerialLine.h,
// serial/EventPump.h and the clock): what the sensor sends is scheduled by the harness, time
// is virtual and passes only while the program waits, and the receive notification is
// delivered by the event pump once enough bytes wait, as on the real line. A wait for a
// reply that never comes costs no real time.

#include <cstddef>
#include <functional>
#include <vector>

namespace fuzzing {

// Called with every frame the program writes, to schedule the sensor's answer; also once the
// line is lost, when the write fails.
using Responder = std::function<void(const unsigned char *bytes, int count)>;

// Closes the port, forgets every byte and installs the responder. The clock runs on.
void ResetLine(Responder responder);
// Bytes that reach the program from `start` on: one per character time, or all at once.
// The source tells senders apart in ArrivedSources.
void SendAt(double start, const unsigned char *bytes, int count, bool paced, int source);

// The sensor hangs up at this time: bytes due later never come, and from then on the line is
// lost (ComLineLost) and writes fail, until the port is opened again.
void HangUpAt(double time);
bool LineHungUp();
// The line hung up, whether or not the program has closed the port since.
bool LineWasLost();
// When the sensor hung up or will; infinity when it does not.
double HangUpTime();

double Now();
// Seconds one character takes on the line (19200 baud, 8N1).
double CharacterTime();

// Every byte that entered the input queue since ResetLine, in order, and who sent it.
const std::vector<unsigned char> &ArrivedBytes();
const std::vector<int> &ArrivedSources();
// How many of those had arrived when the input queue was last flushed.
std::size_t ArrivedBeforeLastFlush();

} // namespace fuzzing
