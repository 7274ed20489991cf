/*
 * Checks how serial devices are sorted and how the port list numbers them. Sorting is tested on
 * plain lists of names, while the list itself is replaced through SetPortList and then queried by
 * number, by device and by presence. That list is shared by the whole process, so the tests that
 * replace it leave it empty at the end.
 */
#include "serial/PortOrder.h"
#include "serial/SerialLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

namespace dazov::serialtest {
namespace {

// The name becomes the suffix of the generated test's name, so it may hold only letters, digits
// and underscores.
struct OrderCase
{
    const char *name;
    std::vector<std::string> devices;
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const OrderCase &value, std::ostream *out)
{
    *out << value.name;
}

class PortOrder : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P(PortOrder, SortsByKindThenNumber)
{
    std::vector<std::string> devices = GetParam().devices;
    SortPorts(devices);
    EXPECT_EQ(devices, GetParam().expected);
}

// Kind goes before number, and numbers compare by value: ttyS12 precedes ttyUSB9, and ttyUSB9
// precedes ttyUSB10 although a text comparison would swap them.
INSTANTIATE_TEST_SUITE_P(
    Ports, PortOrder,
    ::testing::Values(OrderCase{"NumbersByValue",
                                {"/dev/ttyS10", "/dev/ttyS2", "/dev/ttyS1"},
                                {"/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS10"}},
                      OrderCase{"KindsInOrder",
                                {"/dev/rfcomm0", "/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyS0"},
                                {"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyACM0", "/dev/rfcomm0"}},
                      OrderCase{"Mixed",
                                {"/dev/ttyUSB10", "/dev/ttyAMA1", "/dev/ttyS3", "/dev/ttyUSB9",
                                 "/dev/ttyACM1", "/dev/ttyAMA0", "/dev/ttyS12"},
                                {"/dev/ttyS3", "/dev/ttyS12", "/dev/ttyUSB9", "/dev/ttyUSB10",
                                 "/dev/ttyACM1", "/dev/ttyAMA0", "/dev/ttyAMA1"}},
                      OrderCase{"OthersByNameThenNumber",
                                {"/dev/ttyXR2", "/dev/ttyAMA10", "/dev/ttyAMA9"},
                                {"/dev/ttyAMA9", "/dev/ttyAMA10", "/dev/ttyXR2"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PortList, ReplacementIsTheList)
{
    const std::vector<std::string> devices = {"/dev/ttyUSB3", "/dev/ttyS0"};
    // The list keeps the order it is given; sorted, ttyS0 would come first.
    SetPortList(devices);
    EXPECT_EQ(PortList(), devices);
    SetPortList({});
    EXPECT_TRUE(PortList().empty());
}

TEST(PortList, DefaultListHoldsDevicePathsInPortOrder)
{
    const std::vector<std::string> devices = DefaultPortList();
    // Comparing with a sorted copy holds on any machine, also on one without serial ports, where
    // both lists are empty.
    std::vector<std::string> sorted = devices;
    SortPorts(sorted);
    EXPECT_EQ(devices, sorted);
    for (const std::string &device : devices)
        EXPECT_EQ(device.rfind("/dev/", 0), 0u) << device;
}

TEST(PortList, PatternsAreLookedAtAgainAndNumbersNeverShift)
{
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char folder[] = "/tmp/vantrel-ports-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string dir = folder;
    const auto make = [&](const char *name) { std::ofstream(dir + "/" + name).put('x'); };
    make("ttyUSB1");
    SetPortList({"/dev/fixed", dir + "/tty*"});
    EXPECT_EQ(PortList(), (std::vector<std::string>{"/dev/fixed", dir + "/ttyUSB1"}));

    make("ttyUSB0");
    // The vanished ttyUSB1 keeps number 2 and the new ttyUSB0 is appended as 3, although it would
    // sort first, so a number once given still means the same device.
    std::remove((dir + "/ttyUSB1").c_str());
    RefreshPortList();
    EXPECT_EQ(PortList(),
              (std::vector<std::string>{"/dev/fixed", dir + "/ttyUSB1", dir + "/ttyUSB0"}));
    // A given path is always offered; a matched one only while it is there.
    EXPECT_EQ(PresentPorts(), (std::vector<int>{1, 3}));
    EXPECT_EQ(PortNumberOf(dir + "/ttyUSB0"), 3);
    // Port numbers start at 1, which leaves 0 to mean that the device is not in the list.
    EXPECT_EQ(PortNumberOf("/dev/vantrel-no-such-device"), 0);
    EXPECT_EQ(PortDevice(2), dir + "/ttyUSB1");
    EXPECT_EQ(PortDevice(4), "");

    // rmdir removes only an empty folder, so the last file has to go first.
    std::remove((dir + "/ttyUSB0").c_str());
    rmdir(folder);
    SetPortList({});
}

TEST(PortList, UnknownDeviceHasNoDescription)
{
    EXPECT_EQ(PortDescription("/dev/vantrel-no-such-device"), "");
}

} // namespace
} // namespace dazov::serialtest
