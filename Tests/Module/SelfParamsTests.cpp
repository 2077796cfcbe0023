/*
 * Checks the module's settings object against real files in a temporary folder. The fixture
 * publishes a test host through ModuleHost, and the first SelfParams() call builds the one shared
 * object from the host's folders. Tests prepare files, call SelfParams(), save, call
 * FreeSelfParams() and then call again, since until then the same object is returned. A value
 * comes from the user's Config.ini, then the common one, then the built-in default, and saving
 * changes the user's file. The last test needs none of this and reads another Config.ini from the
 * build folder.
 */
#include "Host/HostStandIn.h"
#include "Module/uJXFormMain.h"
#include "Module/uLogsManager.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Module/uWordReplace.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Vcl/IniFiles.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string ShippedConfig = std::string(JX_SOURCE_DIR) + "/Data/JXModule/Config.ini";
const std::string PackedDictionary = std::string(JX_BIN_DIR) + "/Data/JXModule/JXModule.dat";

struct SelfParamsTest : ::testing::Test {
    TempFolder dir;
    HostStandIn host;

    // The common path is given without a closing slash and the user path with one; both have to
    // work. The dictionary must lie in the common root before SelfParams() first runs, or the host
    // gets an error box. The user root is left for the settings object or the test to create.
    void SetUp() override {
        host.commonDataPath = dir.File("common");
        host.userDataPath = dir.File("user") + "/";
        host.appPath = dir.File("app") + "/";
        fs::create_directories(CommonRoot());
        fs::copy_file(PackedDictionary, CommonRoot() + "JXModule.dat");
        ModuleHost = com::ComPtr<IModuleHost>(&host);
    }
    // The objects freed here live outside the fixture and would carry over into the next test.
    // They go before the members host and dir do; the settings hand out the address of
    // host.loginRecord, so they must not outlive it.
    void TearDown() override {
        FreeSelfParams();
        FreeParams();
        FreeWordReplace();
        LogManager().Flush();
        ReleaseShareInterfaces();
    }
    std::string CommonRoot() const { return dir.File("common") + "/JXModule/"; }
    std::string UserRoot() const { return dir.File("user") + "/JXModule/"; }
    void ShipConfig() const { fs::copy_file(ShippedConfig, CommonRoot() + "Config.ini"); }
    std::string UserConfig() const { return ReadFileBytes(UserRoot() + "Config.ini"); }

    // Each group of settings is saved on its own, so a test that compares a whole file has to save
    // all of them. The fixed order keeps two files written from nothing comparable byte for byte.
    static void SaveAll(TSelfParams& p) {
        for (TTacticClass* t : std::initializer_list<TTacticClass*>{
                 &p.Config(), &p.PriceNumTactic(), &p.NumTactic(), &p.ShortcutTactic(),
                 &p.SoundTactic(), &p.LogsTactic(), &p.DownOrderTactic()})
            t->Save();
    }
};

} // namespace

TEST_F(SelfParamsTest, BuildsBothRootsUnderTheHostsFoldersOnly) {
    TSelfParams& p = SelfParams();
    EXPECT_EQ(&p, &SelfParams());
    EXPECT_EQ(p.TacticFolders().CommonRoot, CommonRoot());
    EXPECT_EQ(p.TacticFolders().UserRoot, UserRoot());
    EXPECT_EQ(p.Config().CommonFileName(), CommonRoot() + "Config.ini");
    EXPECT_EQ(p.Config().UserFileName(), UserRoot() + "Config.ini");
    for (const char* sub : {"Bak", "Resource", "Report", "Lang", "Data", "Logs", "Temp"}) {
        EXPECT_TRUE(fs::is_directory(CommonRoot() + sub)) << sub;
        EXPECT_TRUE(fs::is_directory(UserRoot() + sub)) << sub;
    }
    for (const char* data : {"common", "user"}) {
        // The complete listing is compared, so a file or folder created beside JXModule fails the
        // test too.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.File(data)))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"JXModule"}) << data;
    }
    EXPECT_TRUE(p.HasDictionaries());
    // rfind() with start position 0 can match only at the front, so the answer 0 means that the
    // name begins with this folder.
    EXPECT_EQ(p.Logs().LogFileName.rfind(CommonRoot() + "Logs/", 0), 0u) << p.Logs().LogFileName;
    EXPECT_EQ(p.GetLoginRecord(), &host.loginRecord);
    EXPECT_EQ(p.Config().Owner(), &p);
}

// Compares a user file saved from the built-in defaults alone with one saved after the shipped
// file was read. Equal bytes mean that the shipped file changes no saved value, so a default
// altered in the code has to be altered in the shipped file as well.
TEST_F(SelfParamsTest, TheShippedCommonFileHoldsTheBuiltInDefaults) {
    SaveAll(SelfParams());
    const std::string withoutCommonFile = UserConfig();
    // The object has to go before the files are exchanged. While it lives, SelfParams() returns it
    // with the values it already has, and the second save would prove nothing.
    FreeSelfParams();
    fs::remove(UserRoot() + "Config.ini");
    ShipConfig();
    TSelfParams& p = SelfParams();
    SaveAll(p);
    EXPECT_EQ(UserConfig(), withoutCommonFile);
    EXPECT_EQ(p.ShortcutTactic().BehaviourSection(), "ShortcutNormallyTactic");
    text::TStringList names, values;
    p.Config().ReadCommonSection("InitShowFrames", names, values);
    EXPECT_EQ(names.Strings(), std::vector<std::string>{"0"});
    // A section missing from the shipped file would not disturb the comparison above, because the
    // defaults would fill the gap. That is why the sections are looked up by name.
    for (const char* section :
         {"Config", "PriceNumTactic", "NumTactic", "ShortcutTactic", "ShortcutNormallyTactic",
          "ShortCutFastTactic", "ShortcutBestTactic", "ShortcutCustomTactic", "LogsTactic",
          "DownOrderTactic", "InitShowFrames", "Custom"}) {
        vcl::TIniFile ini(CommonRoot() + "Config.ini");
        std::vector<std::string> sections;
        ini.ReadSections(sections);
        EXPECT_NE(std::find(sections.begin(), sections.end(), section), sections.end()) << section;
    }
    EXPECT_FALSE(vcl::TIniFile(CommonRoot() + "Config.ini").SectionExists("Sound"));
    // Keys that are only read are in the shipped file too.
    vcl::TIniFile ini(CommonRoot() + "Config.ini");
    // The empty default makes an absent key fail here.
    EXPECT_EQ(ini.ReadString("Config", "ModuleCaption", ""), "Zelqora");
    EXPECT_EQ(ini.ReadString("DownOrderTactic", "DisplayHoldTotalQuery", ""), "1");
    EXPECT_EQ(ini.ReadString("LogsTactic", "DisplayLogsTactic", ""), "0");
}

// The reference p ends with the inner block, so the checks after it can only look at the second
// object, which was built from the files.
TEST_F(SelfParamsTest, ChangedSettingsComeBackInAFreshObjectAndTheCommonFileStays) {
    ShipConfig();
    const std::string common = ReadFileBytes(CommonRoot() + "Config.ini");
    {
        TSelfParams& p = SelfParams();
        // A value proves the round trip only if it differs from the default, as with
        // RollTextSpeed, which is 10 by default and 3 here. A setting added to this list needs
        // such a value too.
        p.Config().FirstShowFrameID = 12;
        p.Config().AutoQueryWareIDLen = 8;
        p.Config().AutoQuery = false;
        p.Config().QueryToolFlag = true;
        p.Config().QueryTotalFlag = false;
        p.Config().CheckBankLogin = true;
        p.Config().BankWindowsMode = 1;
        p.Config().RollTextSpeed = 3;
        p.Config().ClickMarketToOrderFlag = false;
        p.Config().ClickHoldToOrderFlag = false;
        p.Config().DefaultDecimalDigits = 2;
        p.Config().MarketLinkageFlag = false;
        p.Config().DefaultMarketPage = "了结行情";
        p.Config().MarketScrollHint = false;
        p.PriceNumTactic().PriceTactic = true;
        p.PriceNumTactic().NumTactic = true;
        p.PriceNumTactic().BuyPriceUp = 0.5;
        p.PriceNumTactic().SalePriceDown = 1.75;
        p.PriceNumTactic().NumUp = 42;
        p.PriceNumTactic().BuyMinNumFlag = true;
        p.PriceNumTactic().SaleMinNumFlag = true;
        p.PriceNumTactic().BuyMinNum = 7;
        p.PriceNumTactic().SaleMinNum = 9;
        p.NumTactic().BuyNumTacticKind = 3;
        p.NumTactic().SaleNumTacticKind = 1;
        p.NumTactic().BuyNum = 5;
        p.NumTactic().SaleNum = 6;
        p.NumTactic().BuyOfMoney = 12345.5;
        p.ShortcutTactic().SetShortCutKind(3);
        p.ShortcutTactic().OrderSucceedCursorKind = 2;
        // Flipping spares a list of expected flags: after reading back, flag i has to differ from
        // flag i of an object that holds only defaults. This works because the shipped file agrees
        // with the built-in defaults.
        for (int i = 0; i < TShortcutTactic::FlagCount; ++i)
            p.ShortcutTactic().SetFlag(i, !p.ShortcutTactic().GetFlag(i));
        for (int i = 0; i < 10; ++i)
            p.LogsTactic().SetFlag(i, !p.LogsTactic().GetFlag(i));
        auto& down = p.DownOrderTactic();
        // The checks further down use fixed answers, so they also pin the starting values:
        // DisplayHoldQuery and DisplayContQuery start off and come back on, the other six start on
        // and come back off.
        for (bool* flag :
             {&down.SystemAutoBack, &down.DisplayHoldQuery, &down.DisplayContQuery,
              &down.DisplayOrderQuery, &down.DisplayNoContQuery, &down.DisplayContTotalQuery,
              &down.DisplayUnduePactQuery, &down.DisplayPactQuery})
            *flag = !*flag;
        down.OrderWayKind = 1;
        auto& sound = p.SoundTactic().PlaySound();
        sound.Enabled = false;
        sound.UsePCSpeaker = false;
        sound.SetWarningSoundFile("/sounds/warn.wav");
        SaveAll(p);
    }
    // Without this the next SelfParams() call would return the object still in memory, and the
    // checks would pass even if nothing had been saved.
    FreeSelfParams();
    TSelfParams& p = SelfParams();
    EXPECT_EQ(p.Config().FirstShowFrameID, 12);
    EXPECT_EQ(p.Config().AutoQueryWareIDLen, 8);
    EXPECT_FALSE(p.Config().AutoQuery);
    EXPECT_TRUE(p.Config().QueryToolFlag);
    EXPECT_FALSE(p.Config().QueryTotalFlag);
    EXPECT_TRUE(p.Config().CheckBankLogin);
    EXPECT_EQ(p.Config().BankWindowsMode, 1);
    EXPECT_EQ(p.Config().RollTextSpeed, 3);
    EXPECT_FALSE(p.Config().ClickMarketToOrderFlag);
    EXPECT_FALSE(p.Config().ClickHoldToOrderFlag);
    EXPECT_EQ(p.Config().DefaultDecimalDigits, 2);
    EXPECT_FALSE(p.Config().MarketLinkageFlag);
    EXPECT_EQ(p.Config().DefaultMarketPage, "了结行情");
    EXPECT_FALSE(p.Config().MarketScrollHint);
    EXPECT_TRUE(p.PriceNumTactic().PriceTactic);
    EXPECT_TRUE(p.PriceNumTactic().NumTactic);
    EXPECT_DOUBLE_EQ(p.PriceNumTactic().BuyPriceUp, 0.5);
    EXPECT_DOUBLE_EQ(p.PriceNumTactic().SalePriceDown, 1.75);
    EXPECT_EQ(p.PriceNumTactic().NumUp, 42);
    EXPECT_TRUE(p.PriceNumTactic().BuyMinNumFlag);
    EXPECT_TRUE(p.PriceNumTactic().SaleMinNumFlag);
    EXPECT_EQ(p.PriceNumTactic().BuyMinNum, 7);
    EXPECT_EQ(p.PriceNumTactic().SaleMinNum, 9);
    EXPECT_EQ(p.NumTactic().BuyNumTacticKind, 3);
    EXPECT_EQ(p.NumTactic().SaleNumTacticKind, 1);
    EXPECT_EQ(p.NumTactic().BuyNum, 5);
    EXPECT_EQ(p.NumTactic().SaleNum, 6);
    EXPECT_DOUBLE_EQ(p.NumTactic().BuyOfMoney, 12345.5);
    EXPECT_EQ(p.ShortcutTactic().ShortCutKind(), 3);
    EXPECT_EQ(p.ShortcutTactic().OrderSucceedCursorKind, 2);
    // The folder "none" is not created, so this object finds no Config.ini and keeps the built-in
    // flags. The same goes for logDefaults.
    TShortcutTactic defaults({dir.File("none") + "/", dir.File("none") + "/"}, nullptr);
    for (int i = 0; i < TShortcutTactic::FlagCount; ++i)
        EXPECT_NE(p.ShortcutTactic().GetFlag(i), defaults.GetFlag(i)) << i;
    TLogsTactic logDefaults({dir.File("none") + "/", dir.File("none") + "/"}, nullptr);
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(p.LogsTactic().GetFlag(i), logDefaults.GetFlag(i)) << i;
    const auto& down = p.DownOrderTactic();
    EXPECT_FALSE(down.SystemAutoBack);
    EXPECT_TRUE(down.DisplayHoldQuery);
    EXPECT_TRUE(down.DisplayContQuery);
    EXPECT_FALSE(down.DisplayOrderQuery);
    EXPECT_FALSE(down.DisplayNoContQuery);
    EXPECT_FALSE(down.DisplayContTotalQuery);
    EXPECT_FALSE(down.DisplayUnduePactQuery);
    EXPECT_FALSE(down.DisplayPactQuery);
    EXPECT_EQ(down.OrderWayKind, 1);
    const auto& sound = p.SoundTactic().PlaySound();
    EXPECT_FALSE(sound.Enabled);
    EXPECT_FALSE(sound.UsePCSpeaker);
    EXPECT_EQ(sound.WarningSoundFile(), "/sounds/warn.wav");
    EXPECT_EQ(ReadFileBytes(CommonRoot() + "Config.ini"), common);
}

// The user's caption wins over the shipped "Zelqora". The frame lives through both halves while
// the settings object is freed in between, so GetModuleCaption() has to ask the current object and
// must not keep an earlier answer.
TEST_F(SelfParamsTest, TheModuleObjectAnswersTheCaptionFromTheSettings) {
    ShipConfig();
    fs::create_directories(UserRoot());
    dir.Write("user/JXModule/Config.ini", "[Config]\r\nModuleCaption=Zelqora交易模式\r\n");
    TJXModuleFrame frame;
    std::string caption;
    frame.GetModuleCaption(caption);
    EXPECT_EQ(caption, "Zelqora交易模式");
    FreeSelfParams();
    dir.Write("user/JXModule/Config.ini", "[Config]\r\nModuleCaption=\r\n");
    frame.GetModuleCaption(caption);
    EXPECT_EQ(caption, "") << "an empty text in the user file is a value";
}

TEST_F(SelfParamsTest, ASettingsFileThatCannotBeReadIsLoggedOnceAndLeavesTheDefaults) {
    struct Case {
        const char* name;
        bool user;         // the user's file, else the common one
        std::string bytes; // empty: a folder of that name
        std::string reason;
    };
    // The reasons have no blanks because the log line is expected without them: the system's "Is a
    // directory" stands there as "Isadirectory". Three cases put an intact RollTextSpeed=3 in
    // front of the damage, to show that a damaged file is refused as a whole.
    const Case cases[] = {
        {"a user folder", true, "", "Isadirectory"},
        {"a common folder", false, "", "Isadirectory"},
        {"NUL bytes", true, std::string("[Config]\r\nRollTextSpeed=3\r\n") + std::string(2, '\0'),
         "holdsNULbytes"},
        {"neither UTF-8 nor the code page", true,
         "[Config]\r\nRollTextSpeed=3\r\nModuleCaption=\xFF\xFE\x80\r\n",
         "isneitherUTF-8nor" + text::SystemCodePage() + "text"},
        {"a damaged common file", false, "[Config]\r\nRollTextSpeed=3\r\n\xFF\r\n",
         "isneitherUTF-8nor" + text::SystemCodePage() + "text"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // "-" is a mark for the loop below, not content: it asks for a file that may not be read. The
    // case comes last, so the continue for systems without such files skips no other case.
    all.push_back({"a user file that cannot be read", true, "-", "Permissiondenied"});
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        // The files of the previous case would still count. On the common side only Config.ini
        // goes, because the dictionary lies in the same folder.
        fs::remove_all(UserRoot());
        fs::remove_all(CommonRoot() + "Config.ini");
        // the other file holds a value of its own, which must hold
        const std::string bad = (c.user ? UserRoot() : CommonRoot()) + "Config.ini";
        const std::string good = (c.user ? CommonRoot() : UserRoot()) + "Config.ini";
        fs::create_directories(UserRoot());
        dir.Write(fs::relative(good, dir.Path()).string(), "[Config]\r\nAutoQueryWareIDLen=9\r\n");
        if (c.bytes.empty())
            fs::create_directories(bad);
        else if (c.bytes == "-" &&
                 dir.WriteUnreadable(fs::relative(bad, dir.Path()).string()).empty())
            continue; // this system has no file that cannot be read
        else if (c.bytes != "-")
            dir.Write(fs::relative(bad, dir.Path()).string(), c.bytes);
        {
            TSelfParams& p = SelfParams();
            EXPECT_EQ(p.Config().RollTextSpeed, 10) << "the built-in default";
            EXPECT_EQ(p.Config().ModuleCaption, "Zelqora");
            EXPECT_EQ(p.Config().AutoQueryWareIDLen, 9) << "the other file's value";
            // After a failed read the object holds defaults, and saving them would replace what
            // the user's file still contains.
            if (c.user) {
                EXPECT_THROW(p.Config().Save(), std::exception) << "the file is not written";
            }
            // The lines have to be in the file before it is read. The log holds code-page bytes,
            // so it is converted before the search.
            LogManager().Flush();
            const std::string log = text::FromCodePage(ReadFileBytes(p.Logs().LogFileName));
            const std::string line = "配置文件[" + bad + "]读取失败,原因:" + c.reason;
            EXPECT_NE(log.find(line), std::string::npos) << log;
            // The first place of the full line must also be the last place where such a message
            // starts, so a repeated line fails.
            EXPECT_EQ(log.find(line), log.rfind("配置文件[")) << "one line";
            // The name comes from p, so the log is removed while the object still exists. The next
            // case then finds only its own lines.
            fs::remove(p.Logs().LogFileName);
            FreeSelfParams();
        }
        // This runs after FreeSelfParams(), so a write made while freeing would be noticed as
        // well. The folder and the unreadable file have no bytes to compare.
        if (!c.bytes.empty() && c.bytes != "-") {
            EXPECT_EQ(ReadFileBytes(bad), c.bytes) << "the file is never touched";
        }
    }
}

// The dictionary is removed before the first SelfParams() call, which is when it is looked for.
// Its absence costs one error box, not the settings.
TEST_F(SelfParamsTest, WithoutADictionaryTheSettingsAreStillThere) {
    fs::remove(CommonRoot() + "JXModule.dat");
    ShipConfig();
    TSelfParams& p = SelfParams();
    EXPECT_FALSE(p.HasDictionaries());
    EXPECT_EQ(host.errorBoxes.size(), 1u);
    EXPECT_EQ(p.Config().RollTextSpeed, 10);
    EXPECT_EQ(p.Config().ModuleCaption, "Zelqora");
}

// The paths are emptied after SetUp() but before the object is built. ModuleHost points at this
// same host, so the change still takes effect.
TEST_F(SelfParamsTest, WithoutHostFoldersTheFilesLieInTheModulesFolder) {
    host.commonDataPath.clear();
    host.userDataPath.clear();
    TSelfParams& p = SelfParams();
    EXPECT_EQ(p.TacticFolders().CommonRoot, IncludeTrailingSlash(p.Paths().AppFolder()));
    EXPECT_FALSE(fs::exists(dir.File("user")));
}

// The defaults passed in differ from the expected values (-1 against 0, false against true, 0
// against 24), so a missing key fails instead of passing as its default.
TEST(ModuleConfig, TheModulesOwnConfigHoldsTheQuoteDisplaySettings) {
    vcl::TIniFile ini(std::string(JX_BIN_DIR) + "/Config.ini");
    ASSERT_TRUE(ini.Exists());
    EXPECT_EQ(ini.ReadInteger("MarketSet", "MarketScrollKind", -1), 0);
    EXPECT_TRUE(ini.ReadBool("MarketSet", "MarketScrollBar", false));
    EXPECT_EQ(ini.ReadInteger("MarketSet", "DefaultRowHeight", 0), 24);
    EXPECT_TRUE(ini.ValueExists("MarketSet", "DefaultMarketPage"));
    EXPECT_FALSE(ini.ValueExists("MarketSet", "MarketScrollSpeed"))
        << "the login record's interval applies";
}
