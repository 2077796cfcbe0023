// jxhost starts on an installation in which one of the files read at start-up is not a regular
// file (a FIFO, or a folder): it never waits on it, says which file it is, and goes on without it.

#include "Host/CommandRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The module's folder (the module and the platform library linked there, with Host.ini), the
// host's common data, user and resource folders, and the sample data of the simulated exchange.
class Installation {
public:
    Installation() {
        const fs::path bin = JX_BIN_DIR;
        fs::create_directories(Module());
        for (const char* library : {"libJXModule.so", "libJXPlatform.so"})
            fs::create_symlink(bin / library, Module() / library);
        fs::copy(bin / "Data", root_.Path() / "Data", fs::copy_options::recursive);
        fs::copy(bin / "Resource", root_.Path() / "Resource", fs::copy_options::recursive);
        fs::copy(fs::path(JX_SOURCE_DIR) / "Data", root_.Path() / "Exchange",
                 fs::copy_options::recursive);
        fs::create_directories(root_.Path() / "User/JXModule");
        fs::copy_file(root_.Path() / "Data/JXModule/Config.ini",
                      root_.Path() / "User/JXModule/Config.ini");
        root_.Write("Module/Host.ini", "[Folders]\nAppPath=.\nCommonDataPath=../Data\n"
                                       "UserDataPath=../User\nResourcePath=../Resource\n"
                                       "[Login]\nTraderID=T0001\nFirmID=F001\nPassword=888888\n"
                                       "AccountType=2\n[Values]\nJXSystemSta=0\nJXTradeSta=2\n");
    }

    fs::path Module() const { return root_.Path() / "Module"; }
    fs::path File(const std::string& relative) const { return root_.Path() / relative; }

    CommandRun Run() const {
        return RunCommand("timeout 60 " + std::string(JX_BIN_DIR) + "/jxhost --module " +
                          (Module() / "libJXModule.so").string() + " --data " +
                          File("Exchange").string() + " --offscreen --quit-after 0.5");
    }

private:
    TempFolder root_;
};

} // namespace

TEST(StartupFilesEndToEnd, AFileThatIsNotARegularFileIsNamedAndNeverWaitedOn) {
    struct Case {
        const char* file; // below the installation
        bool fifo;        // else a folder
        bool named;       // the run names the file
    };
    const Case cases[] = {
        {"Data/JXModule/Config.ini", true, false},
        {"User/JXModule/Config.ini", true, false},
        {"Data/JXModule/JXModule.dat", true, true},
        {"Resource/FileList.ini", true, true},
        {"Resource/WareInfo.Dat", true, true},
        {"Module/WordList.ini", true, false}, // looked for as regular files only
        {"Module/WordData.ini", true, false},
        {"Exchange/Skin.ini", true, true},
        {"Exchange/JXModule.xml", true, true},
        {"Exchange/Resource/WareInfo.tbl", true, true},
        {"Exchange/Resource/SysConfig.tbl", false, true},
        {"Exchange/Exchange/TB_TRADER.txt", true, true},
        {"Exchange/Exchange/TB_TRADETIME.txt", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.fifo ? " as a FIFO" : " as a folder"));
        const Installation installation;
        const fs::path path = installation.File(c.file);
        fs::remove(path);
        if (c.fifo)
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        else
            fs::create_directory(path);
        const CommandRun r = installation.Run();
        EXPECT_EQ(r.exitCode, 0) << r.out;
        if (c.named) {
            EXPECT_NE(r.out.find(path.string()), std::string::npos) << r.out;
        }
        EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << r.out;
    }
}
