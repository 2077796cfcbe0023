#include "Host/CommandRun.h"

#include <gtest/gtest.h>

#include <string>

TEST(JxHostOptions, AServiceCanStartDisconnected) {
    for (const char* name : {"Trade", "Market", "FTP", "Operation"}) {
        const CommandRun r = RunHost(std::string("--probe --disconnect ") + name);
        EXPECT_EQ(r.exitCode, 0) << r.out;
    }
    const CommandRun r = RunHost("--probe --disconnect=Trade --disconnect=Market");
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

TEST(JxHostOptions, AnUnknownServiceNameIsRefusedInOneLine) {
    const CommandRun r = RunHost("--probe --disconnect Quote");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "jxhost: no connection service named Quote\n");
}
