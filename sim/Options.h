#pragma once

#include "HardwareProfile.h"
#include "LineLoop.h"

#include <optional>
#include <span>
#include <string>

namespace vantrel::sim {

struct Options
{
    HardwareProfile hardware;
    LoopSettings loop;
    std::string tracePath;
    std::string replyTracePath;
    std::string linkPath;
    bool showHelp = false;
};

// Returns nothing and fills in error when the command line is wrong.
std::optional<Options> parseOptions(std::span<char *const> arguments, std::string &error);

const char *usageText();

} // namespace vantrel::sim
