#pragma once

#include "FileDescriptor.h"

#include <chrono>
#include <string>

namespace vantrel::sim {

// The sensor's end of a pseudo-terminal. One slave descriptor stays open for the
// simulator's lifetime so the master never sees a hangup when the program closes
// and reopens the port.
class Pty
{
public:
    Pty();

    int master() const { return m_master.get(); }
    const std::string &slavePath() const { return m_slavePath; }

    // Closing the master hangs up the slave side and throws away what the program
    // has not read yet, so give it a moment to read the last reply.
    void hangUpOnceRead(std::chrono::milliseconds patience);

private:
    FileDescriptor m_master;
    FileDescriptor m_slave;
    std::string m_slavePath;
};

} // namespace vantrel::sim
