#pragma once

// Port 1 open on a fresh pseudo-terminal at the program's settings.

#include "PseudoTerminal.h"

#include "link/SerialLine.h"

#include <gtest/gtest.h>

namespace dazov::linktest {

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

} // namespace dazov::linktest
