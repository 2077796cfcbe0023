/*
 * Checks how a machine address is picked from a list of network interfaces, how that list is read
 * from a folder laid out like Linux's /sys/class/net, and which texts describe the host and
 * system. Hand-made rows go straight to ChooseMacAddress; a second test builds a fake tree, reads
 * it with ReadNetInterfaces and passes the rows on, which joins both steps. The last test runs on
 * the real machine and therefore mostly checks the shape of the values.
 */
#include "Module/uSystemInfoUnit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct MacCase {
    std::string Name;
    std::vector<TNetInterface> Rows;
    std::string Expected;
};

class ChooseMacAddressTest : public testing::TestWithParam<MacCase> {};

TEST_P(ChooseMacAddressTest, Chooses) {
    EXPECT_EQ(ChooseMacAddress(GetParam().Rows), GetParam().Expected) << GetParam().Name;
}

const Bytes Adapter = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
// Starts with the letters DEST; a row with this address is passed over although its type is 1.
const Bytes DialUp = {'D', 'E', 'S', 'T', 0, 1};
const Bytes Zero = {0, 0, 0, 0, 0, 0};

// The first row of type 1 with a usable six-byte address wins and is written as lower-case hex. If
// no row fits, a plain number is the answer: "3" for the three rows of the dial-up case, "0" for
// none.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseMacAddressTest,
    testing::Values(MacCase{"one adapter", {{1, 772, Zero}, {2, 1, Adapter}}, "001a2b3c4d5e"},
                    MacCase{"dial-up only", {{1, 1, DialUp}, {2, 1, DialUp}, {3, 772, Zero}}, "3"},
                    MacCase{"zero address passed over",
                            {{1, 1, Zero}, {2, 1, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}}},
                            "aabbccddeeff"},
                    MacCase{"first Ethernet row wins",
                            {{1, 1, {1, 2, 3, 4, 5, 6}}, {2, 1, Adapter}},
                            "010203040506"},
                    MacCase{"not Ethernet", {{1, 512, Adapter}}, "1"},
                    MacCase{"short address", {{1, 1, {1, 2, 3}}}, "1"},
                    MacCase{"no interfaces", {}, "0"}));

TEST(NetInterfacesTest, ReadsTheSystemTableInIndexOrder) {
    // The process id keeps parallel runs apart, and the folder is emptied first in case an earlier
    // run left it behind.
    const fs::path dir =
        fs::temp_directory_path() / ("jx_sysinfo_net_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const auto add = [&](const std::string& name, int index, int type, const std::string& address) {
        fs::create_directories(dir / name);
        std::ofstream(dir / name / "ifindex") << index << "\n";
        std::ofstream(dir / name / "type") << type << "\n";
        std::ofstream(dir / name / "address") << address << "\n";
    };
    // Added out of order on purpose: the rows must come back sorted by ifindex, so eth0 is second
    // and beats wlan0, which is also of type 1.
    add("wlan0", 3, 1, "aa:bb:cc:dd:ee:ff");
    add("lo", 1, 772, "00:00:00:00:00:00");
    add("eth0", 2, 1, "00:1a:2b:3c:4d:5e");
    // A blank address line leaves the address empty, but the row is still kept.
    add("ppp0", 4, 512, "");
    const std::vector<TNetInterface> rows = ReadNetInterfaces(dir);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Index, 1);
    EXPECT_EQ(rows[1].Address, Adapter);
    EXPECT_TRUE(rows[3].Address.empty());
    EXPECT_EQ(ChooseMacAddress(rows), "001a2b3c4d5e");
    EXPECT_TRUE(ReadNetInterfaces(dir / "missing").empty());
    fs::remove_all(dir);
}

TEST(SystemInfoTest, UnresolvableHostIsLoopback) {
    // Names under .invalid are reserved and never resolve.
    EXPECT_EQ(ResolveIpAddress("no-such-host.invalid"), "127.0.0.1");
    EXPECT_EQ(ResolveIpAddress(""), "127.0.0.1");
    EXPECT_EQ(ResolveIpAddress("127.0.0.1"), "127.0.0.1");
}

TEST(SystemInfoTest, VersionText) {
    // The first three numbers are used and the tail behind the dash is ignored; numbers that are
    // absent count as 0.
    EXPECT_EQ(OsVersionText("6.1.0-18-amd64"), "操作系统版本6,1版本序号:0");
    EXPECT_EQ(OsVersionText("5.15.133"), "操作系统版本5,15版本序号:133");
    EXPECT_EQ(OsVersionText(""), "操作系统版本0,0版本序号:0");
}

TEST(SystemInfoTest, CollectsThisMachine) {
    const TSystemInfo info;
    // Accepts both results of ChooseMacAddress: twelve hex digits, or the plain number given when
    // no adapter fits.
    EXPECT_TRUE(std::regex_match(info.MacAddress(), std::regex("[0-9a-f]{12}|[0-9]+")))
        << info.MacAddress();
    EXPECT_TRUE(std::regex_match(info.IpAddress(), std::regex(R"(\d+\.\d+\.\d+\.\d+)")))
        << info.IpAddress();
    EXPECT_FALSE(info.LoginComputerName().empty());
    EXPECT_LE(info.LoginComputerName().size(), 100u);
    EXPECT_FALSE(info.SystemLoginName().empty());
    EXPECT_EQ(info.OsVersion().rfind("操作系统版本", 0), 0u);
    EXPECT_GT(info.MemSize(), 0);
    EXPECT_EQ(info.OSBootMode(), 0);
    EXPECT_EQ(info.ScreenSize(), 0);
}

} // namespace
