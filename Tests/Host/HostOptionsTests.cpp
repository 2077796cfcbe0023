/*
 * Runs jxhost through RunHost with different command lines and checks its exit code and printed
 * text. An accepted option ends in 0 and an unknown service name in 2, while an unusable settings
 * file is only reported and the run still ends in 0.
 */
#include "Host/CommandRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(JxHostOptions, AServiceCanStartDisconnected) {
    for (const char* name : {"Trade", "Market", "FTP", "Operation"}) {
        const CommandRun r = RunHost(std::string("--probe --disconnect ") + name);
        EXPECT_EQ(r.exitCode, 0) << r.out;
    }
    // The option also takes its name after an equals sign and may be repeated, here for two
    // services in one run.
    const CommandRun r = RunHost("--probe --disconnect=Trade --disconnect=Market");
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

TEST(JxHostOptions, AnUnknownServiceNameIsRefusedInOneLine) {
    const CommandRun r = RunHost("--probe --disconnect Quote");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "jxhost: no connection service named Quote\n");
}

TEST(JxHostOptions, ASettingsFileThatCannotBeReadSaysWhyBeforeAnythingElse) {
    TempFolder dir;
    // A folder under the settings file's name exists but cannot be read as a file, which tells
    // this case from None.ini.
    std::filesystem::create_directories(dir.File("Host.ini"));
    // The byte 0xFF occurs in neither UTF-8 nor GBK, so the text fits neither.
    dir.Write("Garbled.ini", "[Folders]\nAppPath=\xFF\xFE\x80\n");
    struct Case {
        std::string file, line;
    };
    const Case cases[] = {
        {dir.File("Host.ini"),
         "jxhost: settings: cannot read " + dir.File("Host.ini") + ": Is a directory\n"},
        {dir.File("Garbled.ini"), "jxhost: settings: cannot read " + dir.File("Garbled.ini") +
                                      ": is neither UTF-8 nor GBK text\n"},
        {dir.File("None.ini"), "jxhost: settings: no file " + dir.File("None.ini") + "\n"},
    };
    for (const Case& c : cases) {
        const CommandRun r = RunHost("--offscreen --quit-after 0.2 --settings " + c.file);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        // said before the module misses the dictionary that the settings would have named
        const std::size_t at = r.out.find(c.line);
        EXPECT_NE(at, std::string::npos) << r.out;
        EXPECT_LT(at, r.out.find("文件没有找到")) << r.out;
    }
}
