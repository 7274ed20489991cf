#pragma once

// The most a simulated sensor allows: a client that does nothing but write a request and block
// until its reply's bytes are read, on the same kind of port the program uses. The benchmarks
// give the program's rate as a share of this one's, measured in the same run on the same
// simulator.

#include <string>

class BareClient
{
public:
    // Opens the port raw at 19200 baud, 8N1.
    explicit BareClient(const std::string &device);
    ~BareClient();
    BareClient(const BareClient &) = delete;
    BareClient &operator=(const BareClient &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Measurement exchanges a second over `seconds`; 0 when the sensor stopped answering.
    double runRate(double seconds);
    // Video passes a second: a measurement, then the line in four blocks of 64 samples or in
    // one of 256.
    double videoRate(double seconds, bool blocksOf64);

private:
    bool exchange(int order, int word0, int word1, int replyBytes);

    int m_fd = -1;
};
