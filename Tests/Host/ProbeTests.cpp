/*
 * Runs the built jxhost as a child process to check what a probe prints and how it fails on a
 * library that is missing or exports nothing to call, and lists the module's exported symbols with
 * nm.
 */
#include "Host/CommandRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string Host = std::string(JX_BIN_DIR) + "/jxhost";

} // namespace

TEST(JxHost, ProbePrintsWhatTheModuleAnswers) {
    const CommandRun r = RunCommand(Host + " --probe");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "InterfaceVersion: 1.0.20\n"
                     "ModuleID: JXModule.Main\n"
                     "ModuleCode: JX\n"
                     "QueryFlagA: true\n"
                     "QueryFlagB: true\n");
}

TEST(JxHost, ALibraryThatCannotServeGivesOneLineAndExitCode2) {
    const std::string missing = "/nonexistent/libJXModule.so";
    const std::string foreign = std::string(JX_BIN_DIR) + "/libJXPlatform.so"; // no exports
    for (const std::string& path : {missing, foreign}) {
        const CommandRun r = RunCommand(Host + " --probe --module " + path);
        EXPECT_EQ(r.exitCode, 2) << r.out;
        EXPECT_NE(r.out.find(path), std::string::npos) << r.out;
        // The first line break must be the last character, so exactly one line was printed.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
    }
}

TEST(JxHost, TheModuleExportsOnlyItsTwoEntryPoints) {
    // The filter keeps code and weak symbols, so exported data does not count, and sorting makes
    // the order of the names fixed.
    const CommandRun r = RunCommand("nm -D --defined-only " + std::string(JX_BIN_DIR) +
                                    "/libJXModule.so | awk '$2 ~ /^[TtWwiI]$/ {print $3}' | sort");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "InitModule\nInterfaceVersion\n");
}
