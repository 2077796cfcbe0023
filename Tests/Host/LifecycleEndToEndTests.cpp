// jxhost ends as a host ends: on runs that write the general log, the module lets go of the host
// while the host still lives, also when its library cannot be unloaded, and the program ends
// cleanly.

#include "Host/CommandRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A host whose folders all lie in `folder`; the common data holds the packed dictionary when
// asked for, the user's Config.ini is damaged.
std::string WriteHostSettings(const TempFolder& folder, bool withDictionary) {
    const std::string bin = JX_BIN_DIR;
    fs::create_directories(folder.Path() / "Data/JXModule");
    if (withDictionary)
        fs::copy_file(bin + "/Data/JXModule/JXModule.dat",
                      folder.Path() / "Data/JXModule/JXModule.dat");
    // the user's settings hold no text: the module says so in the general log
    folder.Write("User/JXModule/Config.ini", std::string("[Config]\0", 9));
    return folder.Write("Host.ini", "[Folders]\n"
                                    "AppPath=" +
                                        bin +
                                        "\n"
                                        "CommonDataPath=Data\n"
                                        "UserDataPath=User\n"
                                        "ResourcePath=" +
                                        bin +
                                        "/Resource\n"
                                        "[Login]\nTraderID=T0001\nFirmID=F001\nPassword=888888\n"
                                        "AccountType=2\n"
                                        "[Values]\nJXSystemSta=0\nJXTradeSta=2\n");
}

} // namespace

TEST(LifecycleEndToEnd, TheModuleLetsGoOfTheHostWhileItLivesWhetherOrNotItUnloads) {
    struct Case {
        const char* module;
        bool withDictionary;
        const char* options;
    };
    const Case cases[] = {
        {"libJXModule.so", true, "--disconnect Trade"},
        {"libJXModule.so", false, ""},
        {"libJXModuleNoUnload.so", true, "--disconnect Trade"},
        {"libJXModuleNoUnload.so", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + (c.withDictionary ? "" : " without JXModule.dat") +
                     " " + c.options);
        TempFolder folder;
        const std::string settings = WriteHostSettings(folder, c.withDictionary);
        const CommandRun r =
            RunHost(std::string("--module ") + JX_BIN_DIR + "/" + c.module + " --settings " +
                    settings + " --offscreen --quit-after 0.5 " + c.options);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        for (const char* fault : {"Sanitizer", "runtime error", "references"})
            EXPECT_EQ(r.out.find(fault), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("SYS TSysLogManager ThreadID"), std::string::npos)
            << "the run queued log records: " << r.out;
    }
}
