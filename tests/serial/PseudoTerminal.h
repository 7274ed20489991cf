#pragma once

// A pseudo-terminal standing in for the sensor's serial line: the test plays the sensor on
// the master side, the layer opens the slave path. A slave descriptor stays open here so
// that the master does not see a hang-up when the layer closes its side.

#include <string>

namespace dazov::serialtest {

class PseudoTerminal
{
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    const std::string &slavePath() const { return m_slavePath; }
    int slaveDescriptor() const { return m_slave; }

    // Writes every byte to the layer's side; false if the line did not take them in time.
    bool send(const std::string &bytes, double timeLimit = 2.0);
    // Reads from the layer's side until count bytes came or the time limit passed.
    std::string receive(std::size_t count, double timeLimit);
    // True once at least count bytes wait on the slave side, without taking them.
    bool slaveHasInput(double timeLimit, int count = 1) const;
    // Closes the master, as a sensor that goes away would.
    void hangUp();

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

} // namespace dazov::serialtest
