#pragma once

// Port 1 open on a fresh pseudo-terminal at the program's settings.

#include "PseudoTerminal.h"

#include "serial/SerialLine.h"

#include <gtest/gtest.h>

namespace dazov::serialtest {

// Polls the input queue without pumping events; true once count bytes wait.
inline bool InQLenReaches(int port, int count, double timeLimit)
{
    const double deadline = Timer() + timeLimit;
    while (GetInQLen(port) < count) {
        if (Timer() >= deadline)
            return false;
        Delay(0.001);
    }
    return true;
}

class OpenPortFixture : public ::testing::Test
{
protected:
    static constexpr int port = 1;
    static constexpr double ioTimeLimit = 2.0;

    void SetUp() override
    {
        SetPortList({pty.slavePath()});
        ASSERT_EQ(OpenComConfig(port, "", 19200, 0, 8, 1, 4096, 4096), 0);
        ASSERT_EQ(SetComTime(port, ioTimeLimit), 0);
    }

    void TearDown() override { CloseCom(port); }

    PseudoTerminal pty;
};

} // namespace dazov::serialtest
