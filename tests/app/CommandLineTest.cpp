/*
 * Checks which arguments ParseCommandLine takes as values. Parse builds the argc and argv a
 * program would receive, and the tests read only the returned CommandLine, so no fixture is
 * needed.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dazov;

namespace {

CommandLine Parse(std::vector<std::string> args)
{
    // The name goes in before pointers are taken, because an insertion moves the strings. For
    // {"--ports"} argc is 2 and argv has three entries, the last null.
    args.insert(args.begin(), "vantrel-dazov");
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return ParseCommandLine(int(args.size()), argv.data());
}

} // namespace

TEST(CommandLine, AnOptionIsNoValueOfTheOptionBeforeIt)
{
    const struct
    {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--ports", "--status-log", "log.txt"}, "--ports needs a value"},
        {{"--status-log", "--ports", "/dev/ttyS0"}, "--status-log needs a value"},
        {{"--status-log", "--simulate"}, "--status-log needs a value"},
        {{"--ports", "--", "--type", "103"}, "--ports needs a value"},
        {{"--ports"}, "--ports needs a value"},
        {{"--status-log"}, "--status-log needs a value"},
    };
    for (const auto &c : cases) {
        const CommandLine line = Parse(c.args);
        EXPECT_EQ(line.error, c.error) << c.args.front() << " " << c.args.back();
        // An error leaves both fields empty, even where a later option is complete: /dev/ttyS0 in
        // the second case is not kept.
        EXPECT_TRUE(line.ports.empty());
        EXPECT_TRUE(line.statusLog.empty());
    }
}

TEST(CommandLine, ValuesThatLookLikeNoOptionAreTaken)
{
    const CommandLine line =
        Parse({"--status-log", "-", "--ports", "/dev/ttyS0,-odd-name", "--simulate"});
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.statusLog, "-");
    EXPECT_EQ(line.ports, (std::vector<std::string>{"/dev/ttyS0", "-odd-name"}));
    EXPECT_TRUE(line.simulate);
}
