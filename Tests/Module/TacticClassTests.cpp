/*
 * Checks, with Google Test, classes that load settings from a shared INI file and a user INI file,
 * with built-in defaults beneath both. A test writes the files into a temporary folder, constructs
 * the objects, and then checks their members, or saves them and compares the bytes on disk. Files
 * have to be written before the objects are built, because construction is when values are loaded.
 * Changes live in memory until Save, which writes to the user file and leaves the common one
 * alone. The later tests cover log file naming, log writing and a full save-and-reload round trip.
 */
#include "Module/uLogsManager.h"
#include "Module/uTacticClass.h"
#include "Platform/Text/CodePage.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using tactics::TConfig;

namespace {

// Swallows each play request, so sound tactics can be built without making any noise.
struct NoPlayer : media::ISoundPlayer {
    void Play(const std::string&) override {}
};

// Google Test builds a new fixture object for each test, so files and settings from one test do
// not reach the next.
struct TacticTest : ::testing::Test {
    TempFolder dir;
    NoPlayer player;
    TTacticFolders folders;

    void SetUp() override {
        std::filesystem::create_directories(dir.File("common"));
        std::filesystem::create_directories(dir.File("user"));
        // The roots end in a slash because names are appended to them directly, as in UserRoot +
        // "Logs/".
        folders = {dir.File("common") + "/", dir.File("user") + "/"};
    }
    // The loops that call Common and User once per case count on each call replacing the whole
    // file.
    void Common(std::string_view text) const { dir.Write("common/Config.ini", text); }
    void User(std::string_view text) const { dir.Write("user/Config.ini", text); }
    // Returns the raw bytes, so comparisons cover line endings, key order and key spelling, and
    // not just the parsed values.
    std::string UserText() const { return ReadFileBytes(dir.File("user/Config.ini")); }
    std::string CommonText() const { return ReadFileBytes(dir.File("common/Config.ini")); }
    bool UserExists() const { return std::filesystem::exists(dir.File("user/Config.ini")); }
};

// A key line, or no line at all.
std::string KeyFile(const char* value) {
    // Null leaves the section without the key, while "" still writes "K=", a key with an empty
    // value. The table below needs that difference: a missing user key lets the common text
    // through, an empty one hides it.
    return value ? std::string("[T]\r\nK=") + value + "\r\n" : std::string("[T]\r\n");
}

} // namespace

TEST_F(TacticTest, TheUserFileOverridesTheCommonFileKeyByKey) {
    // Each row gives both file values and what the four typed reads return. A numeric read skips
    // text it cannot parse and tries the next source: user, then common, then default. With "3"
    // and "abc" the integer is 3, but the string read takes the user's "abc" as it stands.
    struct Case {
        const char *common, *user;
        int integer;
        // In each row the flag is true exactly when the integer result is non-zero, so -2 gives
        // true. It does not follow the float: "2" with "0.0" gives true although the float is 0.0.
        bool flag;
        // Integer and float reads can settle on different files. For "2" with "0.0" the integer
        // rejects "0.0" and falls back to 2, while the float accepts it.
        double number;
        // An empty user value counts as present here, so "3" with "" gives "" and not "3". Outer
        // blanks are dropped: " 7 " comes back as "7".
        std::string text;
    };
    // Defaults: 6, true, 2.5, "def"; nullptr is a key that is not there.
    const Case cases[] = {
        {nullptr, nullptr, 6, true, 2.5, "def"},
        {"3", nullptr, 3, true, 3.0, "3"},
        {nullptr, "4", 4, true, 4.0, "4"},
        {"3", "4", 4, true, 4.0, "4"},
        {"0", nullptr, 0, false, 0.0, "0"},
        {"0", "1", 1, true, 1.0, "1"},
        {"3", "", 3, true, 3.0, ""},
        {"3", "abc", 3, true, 3.0, "abc"},
        {"", nullptr, 6, true, 2.5, ""},
        {"x", "", 6, true, 2.5, ""},
        {"1.5", nullptr, 6, true, 1.5, "1.5"},
        {"1,5", "-2", -2, true, -2.0, "-2"},
        {"2", "0.0", 2, true, 0.0, "0.0"},
        {nullptr, " 7 ", 7, true, 7.0, "7"},
    };
    for (const auto& c : cases) {
        Common(KeyFile(c.common));
        User(KeyFile(c.user));
        // A new object per row, built after both files are written, so nothing read for an earlier
        // row can linger in it.
        TConfig t(folders, nullptr);
        const std::string label =
            std::string(c.common ? c.common : "<none>") + " / " + (c.user ? c.user : "<none>");
        EXPECT_EQ(t.ReadInteger("T", "K", 6), c.integer) << label;
        // Lower-case names are used on purpose: section and key must match whatever their case.
        EXPECT_EQ(t.ReadBool("t", "k", true), c.flag) << label;
        EXPECT_DOUBLE_EQ(t.ReadFloat("T", "K", 2.5), c.number) << label;
        EXPECT_EQ(t.ReadString("T", "K", "def"), c.text) << label;
    }
}

// SetUp creates the two folders but no Config.ini, so the values checked here come from the code's
// own defaults.
TEST_F(TacticTest, MissingFilesGiveTheBuiltInDefaultsAndTheFirstSaveMakesTheUserFile) {
    TConfig config(folders, nullptr);
    TPriceNumTactic price(folders, nullptr);
    TNumTactic num(folders, nullptr);
    TShortcutTactic shortcut(folders, nullptr);
    TLogsTactic logs(folders, nullptr);
    TDownOrderTactic down(folders, nullptr);
    TSoundTactic sound(folders, nullptr, player);
    EXPECT_EQ(config.AutoQueryWareIDLen, 6);
    EXPECT_TRUE(config.QueryTotalFlag);
    EXPECT_EQ(config.RollTextSpeed, 10);
    EXPECT_EQ(config.ModuleID, "JXModule.Main");
    EXPECT_EQ(config.ModuleCaption, "Zelqora");
    EXPECT_EQ(config.OperationTCPManagerMask, "Operation");
    EXPECT_EQ(config.DaysOfYear, 360);
    EXPECT_DOUBLE_EQ(price.BuyPriceUp, 5.0);
    EXPECT_EQ(price.NumUp, 100000);
    EXPECT_EQ(num.BuyNum, 100);
    EXPECT_DOUBLE_EQ(num.BuyOfMoney, 100000.0);
    EXPECT_EQ(shortcut.ShortCutKind(), 0);
    EXPECT_EQ(shortcut.BehaviourSection(), "ShortcutNormallyTactic");
    EXPECT_TRUE(shortcut.GetFlag(0));
    EXPECT_FALSE(shortcut.GetFlag(4));
    EXPECT_TRUE(shortcut.GetFlag(17));
    EXPECT_TRUE(logs.GetFlag(0));
    EXPECT_FALSE(logs.GetFlag(3));
    EXPECT_TRUE(logs.GetFlag(7));
    EXPECT_TRUE(down.DisplayOrderQuery);
    EXPECT_FALSE(down.DisplayHoldQuery);
    EXPECT_TRUE(sound.PlaySound().Enabled);
    // Has to come before Save: it shows that building seven tactics reads settings without
    // creating the user file.
    EXPECT_FALSE(UserExists());
    config.Save();
    EXPECT_TRUE(UserExists());
}

TEST_F(TacticTest, ShortCutKindSelectsTheBehaviourSection) {
    // Each section has its own cursor number, 9 to 13, so the number read back tells which section
    // was used. OrderMsgBoxFlag=0 stands in only two of them; the others fall back to the default,
    // true.
    const std::string sections =
        "[ShortcutTactic]\r\nOrderSucceedCursorKind=9\r\nOrderMsgBoxFlag=0\r\n"
        "[ShortcutNormallyTactic]\r\nOrderSucceedCursorKind=10\r\n"
        "[ShortCutFastTactic]\r\nOrderSucceedCursorKind=11\r\n"
        "OrderMsgBoxFlag=0\r\n"
        "[ShortcutBestTactic]\r\nOrderSucceedCursorKind=12\r\n"
        "[ShortcutCustomTactic]\r\nOrderSucceedCursorKind=13\r\n"
        "ShowShortcutToolsFlag=1\r\n";
    struct Case {
        const char* kind;
        int readKind;
        const char* section;
        int cursor;
        bool msgBox, tools;
    };
    // Kinds 0 to 3 each have a section. At construction any other number, such as 7 or -1, is kept
    // as the kind but reads [ShortcutTactic]. Text that is no number, "abc", gives the default
    // kind 0.
    const Case cases[] = {
        {"0", 0, "ShortcutNormallyTactic", 10, true, false},
        {"1", 1, "ShortCutFastTactic", 11, false, false},
        {"2", 2, "ShortcutBestTactic", 12, true, false},
        {"3", 3, "ShortcutCustomTactic", 13, true, true},
        {"7", 7, "ShortcutTactic", 9, false, false},
        {"-1", -1, "ShortcutTactic", 9, false, false},
        {"abc", 0, "ShortcutNormallyTactic", 10, true, false},
    };
    for (const auto& c : cases) {
        Common(sections);
        // The kind comes from the user file and the behaviour keys from the common file, so one
        // load has to combine both.
        User(std::string("[ShortcutTactic]\r\nShortCutKind=") + c.kind + "\r\n");
        TShortcutTactic t(folders, nullptr);
        EXPECT_EQ(t.ShortCutKind(), c.readKind) << c.kind;
        EXPECT_EQ(t.BehaviourSection(), c.section) << c.kind;
        EXPECT_EQ(t.OrderSucceedCursorKind, c.cursor) << c.kind;
        // Flags are addressed by index: 0 is OrderMsgBoxFlag and 19, checked below, is
        // ShowShortcutToolsFlag.
        EXPECT_EQ(t.GetFlag(0), c.msgBox) << c.kind;
        EXPECT_EQ(t.GetFlag(19), c.tools) << c.kind;
    }

    TShortcutTactic t(folders, nullptr); // kind -1, from the last case
    // Changing the kind loads the new section at once, so the cursor becomes 11 without building a
    // new object.
    t.SetShortCutKind(1);
    EXPECT_EQ(t.BehaviourSection(), "ShortCutFastTactic");
    EXPECT_EQ(t.OrderSucceedCursorKind, 11);
    // The file holds 0 for this flag in the fast section, so the value true exists only in memory
    // and would be lost by a second read.
    t.SetFlag(0, true);
    t.SetShortCutKind(1);
    EXPECT_TRUE(t.GetFlag(0)) << "the same kind reads nothing again";
    // Differs from construction, where an unknown kind selects [ShortcutTactic]. Here the current
    // section stays, but because the kind changed from 1 to 5 it is read again, and the unsaved
    // true gives way to the file's 0.
    t.SetShortCutKind(5);
    EXPECT_EQ(t.ShortCutKind(), 5);
    EXPECT_EQ(t.BehaviourSection(), "ShortCutFastTactic") << "an unknown kind keeps the section";
    EXPECT_FALSE(t.GetFlag(0)) << "but reads it again";
}

TEST_F(TacticTest, FlagsOutsideTheirRangeReadFalseAndWriteNothing) {
    TShortcutTactic shortcut(folders, nullptr);
    TLogsTactic logs(folders, nullptr);
    // Valid shortcut flags run from 0 to 19, so -1 and 20 are the nearest indexes outside on
    // either side.
    for (const int i : {-1, 20, 100}) {
        shortcut.SetFlag(i, true);
        EXPECT_FALSE(shortcut.GetFlag(i)) << i;
    }
    // Log flags run from 0 to 10, which makes 11 the first index past the end.
    for (const int i : {-1, 11}) {
        logs.SetFlag(i, true);
        EXPECT_FALSE(logs.GetFlag(i)) << i;
    }
    // The alternating pattern changes flags both ways: index 4 starts false and is set to true,
    // index 17 starts true and is set to false.
    for (int i = 0; i < 20; ++i) {
        shortcut.SetFlag(i, i % 2 == 0);
        EXPECT_EQ(shortcut.GetFlag(i), i % 2 == 0);
    }
    EXPECT_EQ(TShortcutTactic::FlagName(13), "NoChangeBSFlag");
    // An index outside the range gives an empty name, not an error.
    EXPECT_EQ(TShortcutTactic::FlagName(20), "");
    EXPECT_EQ(TLogsTactic::FlagName(10), "DisplayLogsTactic");
}

TEST_F(TacticTest, FlagsAreSavedOnlyForTheCustomKind) {
    // The flag is 0 in the common file and is then set to true in memory, so a save that wrote
    // flags for kind 1 would show up in the user file.
    const std::string common = "[ShortCutFastTactic]\r\nOrderMsgBoxFlag=0\r\n";
    Common(common);
    {
        TShortcutTactic t(folders, nullptr);
        t.SetShortCutKind(1);
        t.SetFlag(0, true);
        t.Save();
    }
    // Only the kind is saved. The changed flag is dropped, because kinds other than 3 take their
    // behaviour from the files.
    EXPECT_EQ(UserText(), "[ShortcutTactic]\r\nShortCutKind=1\r\n");
    EXPECT_EQ(CommonText(), common);
    {
        TShortcutTactic t(folders, nullptr);
        // A kind without a section of its own is still saved as its number, replacing the 1 left
        // by the block above.
        t.SetShortCutKind(7);
        t.Save();
    }
    EXPECT_EQ(UserText(), "[ShortcutTactic]\r\nShortCutKind=7\r\n");
    {
        TShortcutTactic t(folders, nullptr);
        // The kind is set first, since changing it reads the section again and would overwrite a
        // cursor or flag set earlier.
        t.SetShortCutKind(3);
        t.OrderSucceedCursorKind = 2;
        for (int i = 0; i < 20; ++i)
            t.SetFlag(i, i < 2);
        t.Save();
    }
    // Saving kind 3 writes the kind to its own section, then the cursor and the twenty flags to
    // the custom section, in index order.
    std::string expected = "[ShortcutTactic]\r\nShortCutKind=3\r\n"
                           "[ShortcutCustomTactic]\r\nOrderSucceedCursorKind=2\r\n";
    // Names come from FlagName, which ties each index to its key. Only flags 0 and 1 are expected
    // as 1, matching the loop above.
    for (int i = 0; i < 20; ++i)
        expected += std::string(TShortcutTactic::FlagName(i)) + (i < 2 ? "=1\r\n" : "=0\r\n");
    EXPECT_EQ(UserText(), expected);
}

TEST_F(TacticTest, AFreshUserFileGetsTheSavedKeysInTheirOrder) {
    TConfig config(folders, nullptr);
    TPriceNumTactic price(folders, nullptr);
    TNumTactic num(folders, nullptr);
    TLogsTactic logs(folders, nullptr);
    TDownOrderTactic down(folders, nullptr);
    // The order of these calls fixes the order of the sections in the new file.
    config.Save();
    price.Save();
    num.Save();
    logs.Save();
    down.Save();
    // Pins the written form as well as the order: flags are 1 or 0, the whole-number float 5.0 is
    // written as 5, and an empty string still gets its line, "DefaultMarketPage=". Log flag 10 is
    // absent, since only indexes 0 to 9 are saved.
    EXPECT_EQ(UserText(), "[Config]\r\n"
                          "FirstShowFrameID=0\r\n"
                          "AutoQueryWareIDLen=6\r\n"
                          "AutoQuery=1\r\n"
                          "QueryToolFlag=0\r\n"
                          "QueryTotalFlag=1\r\n"
                          "CheckBankLogin=0\r\n"
                          "BankWindowsMode=0\r\n"
                          "RollTextSpeed=10\r\n"
                          "ClickMarketToOrderFlag=1\r\n"
                          "ClickHoldToOrderFlag=1\r\n"
                          "DefaultDecimalDigits=0\r\n"
                          "MarketLinkageFlag=1\r\n"
                          "DefaultMarketPage=\r\n"
                          "MarketScrollHint=1\r\n"
                          "[PriceNumTactic]\r\n"
                          "PriceTactic=0\r\n"
                          "NumTactic=0\r\n"
                          "BuyPriceUp=5\r\n"
                          "SalePriceDown=5\r\n"
                          "NumUp=100000\r\n"
                          "BuyMinNumFlag=0\r\n"
                          "SaleMinNumFlag=0\r\n"
                          "BuyMinNum=100\r\n"
                          "SaleMinNum=100\r\n"
                          "[NumTactic]\r\n"
                          "BuyNumTacticKind=0\r\n"
                          "SaleNumTacticKind=0\r\n"
                          "BuyNum=100\r\n"
                          "SaleNum=100\r\n"
                          "BuyOfMoney=100000\r\n"
                          "[LogsTactic]\r\n"
                          "OrderLogFlag=1\r\n"
                          "CancelLogFlag=1\r\n"
                          "ModiPassLogFlag=1\r\n"
                          "MarketLogFlag=0\r\n"
                          "LoginLogFlag=1\r\n"
                          "ReportLogFlag=0\r\n"
                          "AutoBackLogFlag=1\r\n"
                          "ClearLogFileFlag=0\r\n"
                          "DepotLogFlag=0\r\n"
                          "JSLogFlag=0\r\n"
                          "[DownOrderTactic]\r\n"
                          "SystemAutoBack=1\r\n"
                          "DisplayHoldQuery=0\r\n"
                          "DisplayContQuery=0\r\n"
                          "DisplayOrderQuery=1\r\n"
                          "DisplayContTotalQuery=1\r\n"
                          "DisplayNoContQuery=1\r\n"
                          "DisplayUnduePactQuery=1\r\n"
                          "DisplayPactQuery=1\r\n"
                          "OrderWayKind=0\r\n");
}

TEST_F(TacticTest, KeysThatAreOnlyReadAreNeverWritten) {
    // These three keys are loaded but are not among the keys Save writes. They differ from the
    // values set below, so a stray write would be noticed.
    User("[Config]\r\nSplitterPercent=40\r\n[DownOrderTactic]\r\nDisplayHoldTotalQuery=1\r\n"
         "[LogsTactic]\r\nDisplayLogsTactic=1\r\n");
    const std::string before = UserText();
    TConfig config(folders, nullptr);
    TDownOrderTactic down(folders, nullptr);
    TLogsTactic logs(folders, nullptr);
    EXPECT_EQ(config.SplitterPercent, 40);
    EXPECT_TRUE(logs.GetFlag(10));
    // These changes stay in memory. If Save wrote the splitter, the fresh object below would read
    // 10 and not 40.
    config.SplitterPercent = 10;
    config.MarketIndexFlag = true;
    config.ModuleCaption = "changed";
    config.FlatMarketFilter = true;
    down.DisplayHoldTotalQuery = false;
    logs.SetFlag(10, false);
    config.Save();
    down.Save();
    logs.Save();
    // New objects are needed to see what the files hold, as the first three still carry the
    // changed members.
    TConfig config2(folders, nullptr);
    TDownOrderTactic down2(folders, nullptr);
    TLogsTactic logs2(folders, nullptr);
    EXPECT_EQ(config2.SplitterPercent, 40);
    EXPECT_FALSE(config2.MarketIndexFlag);
    EXPECT_EQ(config2.ModuleCaption, "Zelqora");
    EXPECT_TRUE(down2.DisplayHoldTotalQuery);
    EXPECT_TRUE(logs2.GetFlag(10));
    // Saving into an existing section keeps the line already there and adds new keys after it, so
    // SplitterPercent stays ahead of FirstShowFrameID.
    const std::string after = UserText();
    EXPECT_TRUE(after.starts_with("[Config]\r\nSplitterPercent=40\r\nFirstShowFrameID=0\r\n"))
        << after;
}

TEST_F(TacticTest, TheModuleCaptionPassesThroughTheWordReplacement) {
    Common("[Config]\r\nModuleCaption=Zelqora\r\n");
    // The optional third argument is a function applied to the caption after it is read. This one
    // replaces a single exact word and returns other text unchanged.
    TConfig config(folders, nullptr, [](std::string_view s) {
        return s == "Zelqora" ? std::string("Zelqora交易模式") : std::string(s);
    });
    EXPECT_EQ(config.ModuleCaption, "Zelqora交易模式");
}

TEST_F(TacticTest, SectionHelpers) {
    // The blanks around "1001" and its value check trimming. The common [Custom] entry is a decoy:
    // its "x" must not appear when the user section is read.
    Common("[InitShowFrames]\r\n 1001 = 项目行情 \r\n1002=了结行情\r\n[Custom]\r\nValues0=x\r\n");
    User("[Custom]\r\nValues0 = A1 "
         "\r\nValues1=B2\r\nValues2=C3\r\nValues3=D4\r\n[Other]\r\nK=1\r\n");
    TConfig config(folders, nullptr);
    text::TStringList names, values;
    // A leftover entry shows that the read clears the list before filling it.
    names.Add("old");
    // Fills two parallel lists, so the name at an index belongs to the value at the same index.
    config.ReadCommonSection("InitShowFrames", names, values);
    EXPECT_EQ(names.Strings(), (std::vector<std::string>{"1001", "1002"}));
    EXPECT_EQ(values.Strings(), (std::vector<std::string>{"项目行情", "了结行情"}));
    text::TStringList list;
    config.ReadUserSectionValues("Custom", list);
    EXPECT_EQ(list.Strings(), (std::vector<std::string>{"A1", "B2", "C3", "D4"}));

    text::TStringList items;
    items.Add("W1");
    items.Add("W2");
    items.Add("W3");
    // The section is replaced, not merged. It is found despite the different case, removed, and
    // written again at the end under the new spelling. Four old values become three, so a leftover
    // Values3 would be an error.
    config.WriteValueList("CUSTOM", items);
    EXPECT_EQ(UserText(),
              "[Other]\r\nK=1\r\n[CUSTOM]\r\nValues0=W1\r\nValues1=W2\r\nValues2=W3\r\n");
    config.ReadUserSectionValues("Custom", list);
    EXPECT_EQ(list.Strings(), items.Strings());
    // An empty list also clears the stored values; the next read must then empty a list that still
    // holds three items.
    config.WriteValueList("Custom", text::TStringList());
    config.ReadUserSectionValues("Custom", list);
    EXPECT_TRUE(list.Empty());
}

TEST_F(TacticTest, TheSoundSectionIsReadFromTheUserFileOnly) {
    // Unlike the other tactics, sound ignores the common file: OFF=1 here must neither disable
    // sound nor supply a hint file.
    Common("[Sound]\r\nOFF=1\r\nHintSoundFile=/common.wav\r\n");
    {
        TSoundTactic t(folders, nullptr, player);
        EXPECT_TRUE(t.PlaySound().Enabled);
        EXPECT_EQ(t.PlaySound().HintSoundFile(), "");
    }
    // The stored keys read against the members' sense: OFF=1 gives Enabled false, and Box=1 gives
    // UsePCSpeaker false.
    User("[Sound]\r\nOFF=1\r\nBox=1\r\nHintSoundFile=/user.wav\r\n");
    TSoundTactic t(folders, nullptr, player);
    EXPECT_FALSE(t.PlaySound().Enabled);
    EXPECT_FALSE(t.PlaySound().UsePCSpeaker);
    EXPECT_EQ(t.PlaySound().HintSoundFile(), "/user.wav");
    EXPECT_EQ(t.PlaySound().FileName(), dir.File("user/Config.ini"));
    // The setter alone changes memory; Save then keeps the three existing lines in place and
    // appends the remaining keys, including those whose value is empty.
    t.PlaySound().SetErrorSoundFile("/error.wav");
    t.Save();
    EXPECT_EQ(UserText(), "[Sound]\r\nOFF=1\r\nBox=1\r\nHintSoundFile=/user.wav\r\n"
                          "ErrorSoundFile=/error.wav\r\nWarningSoundFile=\r\n"
                          "OrderSucceedSoundFile=\r\nOrderUnSucceedSoundFile=\r\n"
                          "RemoveSucceedSoundFile=\r\nRemoveUnSucceedSoundFile=\r\n"
                          "DataChangingSoundFile=\r\n");
}

TEST_F(TacticTest, LogKindFilesLieInTheUserLogsFolder) {
    TLogsTactic logs(folders, nullptr);
    // Kinds 0 to 10 map to a file in the user's Logs folder. A kind outside that range gives an
    // empty string, with no folder part either.
    const std::pair<int, std::string> cases[] = {{0, "OrderLog.Log"},
                                                 {2, "PassWordLog.Log"},
                                                 {6, "IOMoneyLog.Log"},
                                                 {10, "JXModule.Log"},
                                                 {11, ""},
                                                 {-1, ""}};
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(logs.GetLogFileName(kind), name.empty() ? "" : folders.UserRoot + "Logs/" + name)
            << kind;
}

TEST_F(TacticTest, PerKindLogsGoToTheKindsFile) {
    // SetUp makes only the common and user folders, so the log folder is created here before
    // anything is logged.
    std::filesystem::create_directories(folders.UserRoot + "Logs");
    TLogsTactic logs(folders, nullptr);
    logs.WriteInfoLog("<B>下单成功</B>", 0);
    logs.WriteErrorLog("撤单失败", 1);
    // Kind 11 has no file name, so this message must disappear without creating a file.
    logs.WriteInfoLog("dropped", 11);
    // The files are read straight afterwards, so lines still held by the log manager have to reach
    // the disk first.
    LogManager().Flush();
    const std::string order = ReadFileBytes(folders.UserRoot + "Logs/OrderLog.Log");
    const std::string cancel = ReadFileBytes(folders.UserRoot + "Logs/CancelLog.Log");
    // Log text is stored in a code page, so the expected text is converted before searching for
    // its bytes.
    EXPECT_NE(order.find(text::ToCodePage("下单成功")), std::string::npos) << order;
    EXPECT_EQ(order.find("<B>"), std::string::npos) << "tags are stripped";
    EXPECT_NE(cancel.find(text::ToCodePage("撤单失败")), std::string::npos) << cancel;
    // Counts the files to show that just the order and cancel logs exist and the dropped message
    // made no third one.
    int files = 0;
    for ([[maybe_unused]] const auto& e :
         std::filesystem::directory_iterator(folders.UserRoot + "Logs"))
        ++files;
    EXPECT_EQ(files, 2);
}

TEST_F(TacticTest, ChangedTacticsComeBackAfterSavingAndTheCommonFileStaysAsItWas) {
    // Includes a comment line as well as settings, so the final comparison would also catch a
    // rewrite that kept the values but lost the comment.
    const std::string common = "; shared settings\r\n[Config]\r\nRollTextSpeed=20\r\n"
                               "ModuleCaption=Zelqora\r\n[PriceNumTactic]\r\nBuyPriceUp=2.5\r\n"
                               "[ShortcutCustomTactic]\r\nOrderMsgBoxFlag=0\r\n";
    Common(common);
    {
        TConfig config(folders, nullptr);
        TPriceNumTactic price(folders, nullptr);
        TNumTactic num(folders, nullptr);
        TShortcutTactic shortcut(folders, nullptr);
        TLogsTactic logs(folders, nullptr);
        TDownOrderTactic down(folders, nullptr);
        TSoundTactic sound(folders, nullptr, player);
        // Before anything is changed, the common value is in force; after saving, the user's 30
        // must win over this 20.
        EXPECT_EQ(config.RollTextSpeed, 20);
        EXPECT_DOUBLE_EQ(price.BuyPriceUp, 2.5);
        config.RollTextSpeed = 30;
        config.DefaultMarketPage = "项目行情";
        config.QueryToolFlag = true;
        price.BuyPriceUp = 1.25;
        price.NumUp = 500;
        num.SaleNumTacticKind = 2;
        num.BuyOfMoney = 2500.5;
        // Kind 3 must come before the flags: switching reads the custom section, where the common
        // file has OrderMsgBoxFlag=0, and would undo a flag set earlier. It is also the kind whose
        // flags are saved.
        shortcut.SetShortCutKind(3);
        shortcut.SetFlag(0, true);
        shortcut.SetFlag(19, true);
        shortcut.OrderSucceedCursorKind = 1;
        logs.SetFlag(3, true);
        logs.SetFlag(0, false);
        down.OrderWayKind = 1;
        down.DisplayHoldQuery = true;
        sound.PlaySound().Enabled = false;
        sound.PlaySound().SetDataChangingSoundFile("/s/d.wav");
        // Seven objects save in turn to one user file through the base class, so each save has to
        // leave the others' sections intact. The list type is spelled out because the pointers
        // have different derived types.
        for (TTacticClass* t : std::initializer_list<TTacticClass*>{
                 &config, &price, &num, &shortcut, &logs, &down, &sound})
            t->Save();
    }
    // The first set of objects is gone by now, so these values can only come from the files.
    TConfig config(folders, nullptr);
    TPriceNumTactic price(folders, nullptr);
    TNumTactic num(folders, nullptr);
    TShortcutTactic shortcut(folders, nullptr);
    TLogsTactic logs(folders, nullptr);
    TDownOrderTactic down(folders, nullptr);
    TSoundTactic sound(folders, nullptr, player);
    EXPECT_EQ(config.RollTextSpeed, 30);
    EXPECT_EQ(config.DefaultMarketPage, "项目行情");
    EXPECT_TRUE(config.QueryToolFlag);
    EXPECT_DOUBLE_EQ(price.BuyPriceUp, 1.25);
    EXPECT_EQ(price.NumUp, 500);
    EXPECT_EQ(num.SaleNumTacticKind, 2);
    EXPECT_DOUBLE_EQ(num.BuyOfMoney, 2500.5);
    EXPECT_EQ(shortcut.ShortCutKind(), 3);
    EXPECT_TRUE(shortcut.GetFlag(0));
    EXPECT_TRUE(shortcut.GetFlag(19));
    EXPECT_EQ(shortcut.OrderSucceedCursorKind, 1);
    EXPECT_TRUE(logs.GetFlag(3));
    EXPECT_FALSE(logs.GetFlag(0));
    EXPECT_EQ(down.OrderWayKind, 1);
    EXPECT_TRUE(down.DisplayHoldQuery);
    EXPECT_FALSE(sound.PlaySound().Enabled);
    EXPECT_EQ(sound.PlaySound().DataChangingSoundFile(), "/s/d.wav");
    // Checks byte for byte that no Save touched the shared file.
    EXPECT_EQ(CommonText(), common);
}
