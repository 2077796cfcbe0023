#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct HostRun {
    std::string out;
    int exitCode = -1;
};

HostRun RunHost(const std::string& args) {
    HostRun r;
    const std::string command = std::string(JX_BIN_DIR) + "/jxhost " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    std::array<char, 512> buf;
    while (std::fgets(buf.data(), buf.size(), pipe))
        r.out += buf.data();
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace

TEST(JxHostOptions, AServiceCanStartDisconnected) {
    for (const char* name : {"Trade", "Market", "FTP", "Operation"}) {
        const HostRun r = RunHost(std::string("--probe --disconnect ") + name);
        EXPECT_EQ(r.exitCode, 0) << r.out;
    }
    const HostRun r = RunHost("--probe --disconnect=Trade --disconnect=Market");
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

TEST(JxHostOptions, AnUnknownServiceNameIsRefusedInOneLine) {
    const HostRun r = RunHost("--probe --disconnect Quote");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "jxhost: no connection service named Quote\n");
}
