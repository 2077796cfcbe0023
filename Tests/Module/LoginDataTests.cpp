#include "Host/HostStandIn.h"
#include "Host/TableSource.h"
#include "Module/uJXLoginData.h"
#include "Module/uLogsManager.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Text/StringList.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using data::TFieldType;

namespace {

// Both lie under JX_BIN_DIR, so the dictionary and the sample tables must be there before the
// tests run.
const std::string PackedDictionary = std::string(JX_BIN_DIR) + "/Data/JXModule/JXModule.dat";
const std::string SampleResource = std::string(JX_BIN_DIR) + "/Resource/";

// The login answer of a firm, `size` bytes long.
std::vector<std::uint8_t> LoginAnswer(std::size_t size) {
    // The block is laid out at its full 300 bytes and cut to size only at the end, so a short
    // answer loses its tail and the field offsets stay put. put has no bounds check: offset plus
    // text must stay within the 300.
    std::vector<std::uint8_t> block(300, ' ');
    const auto put = [&](TLoginAnswerField f, std::string_view utf8) {
        const std::string bytes = text::ToCodePage(utf8);
        std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<long>(f.Offset));
    };
    put(LoginFirmID, "F001");
    put(LoginFirmName, "华东钢贸有限公司");
    put(LoginIP, "10.0.0.8");
    block.resize(size);
    return block;
}

struct LoginDataTest : ::testing::Test {
    TempFolder dir;
    HostStandIn host;

    void SetUp() override {
        // Given without a closing slash, unlike the other paths; the settings test still expects
        // the root to be this path plus "/JXModule/".
        host.commonDataPath = dir.File("common");
        host.userDataPath = dir.File("user") + "/";
        host.appPath = dir.File("app") + "/";
        host.resourcePath = SampleResource;
        fs::create_directories(dir.File("common") + "/JXModule");
        fs::copy_file(PackedDictionary, dir.File("common") + "/JXModule/JXModule.dat");
        host.values["Trade.TraderID"] = "T0001";
        host.values["Trade.Password"] = "secret";
        host.loginAnswer = LoginAnswer(300);
        // The global points at a member of the fixture, so it is good only while the test lives.
        // It is set last, once the host's folders and values are filled in.
        ModuleHost = com::ComPtr<IModuleHost>(&host);
    }
    void TearDown() override {
        // This also runs when a test never began a login or has already ended it, so EndLogin must
        // bear having nothing to end. The log is flushed while dir still lives.
        EndLogin();
        LogManager().Flush();
        ReleaseShareInterfaces();
    }

    // A resource folder of one table file holding `blocks`.
    void UseTables(const std::string& blocks) {
        // Call this before BeginLogin, which reads the tables from resourcePath. The days test
        // calls it again in each round to put new content into the same T.Dat.
        host.resourcePath = dir.Dir() + "res/";
        fs::create_directories(host.resourcePath);
        dir.Write("res/FileList.ini", "[FileList]\r\nT.Dat=1\r\n");
        dir.Write("res/T.Dat", blocks);
    }
};

// Pairs are set off by the byte 1, which is hard to see in a failure message, so '|' stands in for
// it here.
std::string Pairs(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\x01')
            c = '|';
    return out;
}

} // namespace

TEST_F(LoginDataTest, LookupsBeforeTheStartAnswerNothing) {
    EXPECT_EQ(FindBlock("B01"), nullptr);
    // Unlike the other lookups, this one falls back to the ID it was given when the block is
    // unknown.
    EXPECT_EQ(GetBlockName("B01"), "B01");
    EXPECT_EQ(FindWareInfo("A1001"), nullptr);
    EXPECT_EQ(GetWareInfoText("A1001"), "");
    EXPECT_EQ(GetWareInfoValue("A1001", "MINTRADE"), "");
}

TEST_F(LoginDataTest, TheLoginTakesTheUserTheServicesAndTheSampleTables) {
    BeginLogin();
    const TUserClass& user = Params().User();
    EXPECT_EQ(user.TraderID, "T0001");
    EXPECT_EQ(user.FirmID, "F001");
    EXPECT_EQ(user.FirmName, "华东钢贸有限公司");
    EXPECT_EQ(user.IP, "10.0.0.8");
    EXPECT_EQ(user.LoginBlock.size(), 300u);
    EXPECT_EQ(&SelfParams().User(), &Params().User()) << "one record for both";
    EXPECT_TRUE(TradeService && MarketService && FTPService && OperationService);

    ASSERT_NE(DataResourceManager, nullptr);
    EXPECT_NE(DataResourceManager->FindTable("tb_jx_ware"), nullptr);
    ASSERT_TRUE(SharedQueryData && SharedQueryData2 && AutoBackData);

    // blocks of the mode only: " jx " in lower case with blanks is one, "XH" is not
    ASSERT_EQ(BlockList->Count(), 6u);
    EXPECT_EQ(BlockList->Key(1), "B02");
    // The record keeps the type trimmed but in its own lower case, and the lookup ignores the case
    // of the ID.
    EXPECT_EQ(FindBlock("b02")->TRADETYPE, "jx");
    EXPECT_EQ(FindBlock("B09"), nullptr);
    EXPECT_EQ(GetBlockName("B01"), "钢材板块");

    ASSERT_EQ(WareInfoList->Count(), 18u);
    const TWareInfoRcd* ware = FindWareInfo("a1001");
    ASSERT_NE(ware, nullptr);
    EXPECT_EQ(ware->WARENAME, "螺纹钢一号");
    // A ware points at the record of the block list and holds no copy, so the pointer is good only
    // as long as that record.
    EXPECT_EQ(ware->Block, FindBlock("B01"));
    EXPECT_EQ(FindWareInfo("A9001")->Block, nullptr) << "a ware of a foreign block";
    EXPECT_TRUE(GetWareInfoText("A1001").starts_with("WAREID=A1001\x01WARENAME=螺纹钢一号\x01"));
    EXPECT_EQ(GetWareInfoValue("A1001", "MINTRADE"), "1000");
    EXPECT_EQ(GetWareInfoValue("A1001", "highprice"), "5.5");
    EXPECT_EQ(SelfParams().Config().DaysOfYear, 360);

    EndLogin();
    EXPECT_EQ(DataResourceManager, nullptr);
    // After the end the lookup must answer null, as before a login, and not reach for a record of
    // the lists that are gone.
    EXPECT_EQ(FindWareInfo("A1001"), nullptr);
}

TEST_F(LoginDataTest, TheLoginAnswerIsReadWithinItsSize) {
    struct Case {
        std::size_t size;
        std::string firmID, firmName, ip;
    };
    // The sizes cut the answer inside a field. At 240 the IP, which begins at byte 233, loses its
    // eighth character. At 120 the third character of the firm name is just complete; one byte
    // less and it is dropped whole. At 50 only two of the four bytes of the firm ID are left. A
    // field that begins past the end is empty.
    const Case cases[] = {
        {300, "F001", "华东钢贸有限公司", "10.0.0.8"},
        {240, "F001", "华东钢贸有限公司", "10.0.0."},
        {120, "F001", "华东钢", ""},
        {119, "F001", "华东", ""}, // the block ends within a character
        {50, "F0", "", ""},
        {0, "", "", ""},
    };
    for (const auto& c : cases) {
        const auto block = LoginAnswer(c.size);
        EXPECT_EQ(LoginAnswerText(block, LoginFirmID), c.firmID) << c.size;
        EXPECT_EQ(LoginAnswerText(block, LoginFirmName), c.firmName) << c.size;
        EXPECT_EQ(LoginAnswerText(block, LoginIP), c.ip) << c.size;
    }
}

TEST_F(LoginDataTest, WithoutALoginAnswerTheUserStaysEmptyAndTheTablesLoad) {
    host.loginAnswer.clear();
    BeginLogin();
    // The host still has a Trade.TraderID, yet the user record takes nothing from it without a
    // login answer.
    EXPECT_EQ(Params().User().TraderID, "");
    EXPECT_EQ(Params().User().FirmID, "");
    EXPECT_EQ(&SelfParams().User(), &Params().User());
    EXPECT_EQ(WareInfoList->Count(), 18u);
}

TEST_F(LoginDataTest, ResolvesTheWellKnownFieldNames) {
    host.countDate = "20261226";
    // A day count from 1899-12-30, as in a Delphi TDateTime: 46023 is 2026-01-01, and 360 days
    // more give 12-27. It differs from countDate by a day, so a mix-up of the two shows.
    host.sysDate = 46383; // 2026-12-27
    BeginLogin();
    struct Case {
        std::string names, record, result;
    };
    // Names are parted by commas or blanks and may be quoted. A name the record already holds is
    // not added again, so FIRMID=F9 leaves only TRADERID. A name that is unknown or has no value
    // is left out, and the result keeps the spelling asked for. ISSELF compares the record's
    // FIRMID with the user's F001 regardless of case: f001 gives Y, F002 gives N, and no FIRMID
    // gives nothing. In the last case TRADERID stands inside the value of MEMO, which does not
    // count as holding it.
    const Case cases[] = {
        {"TRADERID,FIRMID",
         "\x01"
         "FIRMID=F9",
         "|TRADERID=T0001"},
        {"TRADERID FIRMNAME", "", "|TRADERID=T0001|FIRMNAME=华东钢贸有限公司"},
        {" ", "", ""},
        {"BLOCKID", "WAREID=A9001", ""},
        {"BLOCKID,WARENAME", "WAREID=A1001", "|BLOCKID=B01|WARENAME=螺纹钢一号"},
        {"WARENAME", "WAREID=ZZ", ""},
        {"WARENAME", "", ""},
        {"BLOCKNAME", "BLOCKID=B77", "|BLOCKNAME=B77"},
        {"blockname", "BLOCKID=B03", "|blockname=有色金属"},
        {"ISSELF", "FIRMID=f001", "|ISSELF=Y"},
        {"ISSELF", "FIRMID=F002", "|ISSELF=N"},
        {"ISSELF", "WAREID=A1001", ""},
        {"SUBNO,IP,TRADPWD", "", "|SUBNO=00000|IP=10.0.0.8|TRADPWD=secret"},
        {"SYSDATE,COUNTDATE", "", "|SYSDATE=20261227|COUNTDATE=20261226"},
        {"WAREKINDID,WAREKINDNAME,UNITNAME,NOSUCH", "WAREID=A1001", ""},
        {"\"TRADERID\",,FIRMID", "", "|TRADERID=T0001|FIRMID=F001"},
        // an item without "=" names no pair
        {"TRADERID,ISSELF",
         "MEMO=pay TRADERID\x01"
         "FIRMID",
         "|TRADERID=T0001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pairs(ResolveFieldValues(c.names, c.record)), c.result) << c.names;
    // Checked apart from the table because the path depends on the folder of this run.
    EXPECT_EQ(ResolveFieldValues("APPPATH", ""), "\x01"
                                                 "APPPATH=" +
                                                     host.appPath);
}

TEST_F(LoginDataTest, SettingsMadeBeforeTheLoginAreMadeAgainForIt) {
    // A quote object asking for its log flag before the login, of a host that has no folders yet.
    const std::string common = host.commonDataPath, user = host.userDataPath;
    host.commonDataPath.clear();
    host.userDataPath.clear();
    // This call makes the settings while there are no folders. The null must not stick: the same
    // call has to give a manager after BeginLogin.
    ASSERT_EQ(SelfParams().ProtocolManager(), nullptr);
    // A leftover of an earlier user. The login answer is empty and cannot overwrite it, so only a
    // cleared record makes it vanish.
    Params().User().FirmID = "OLD";
    host.commonDataPath = common;
    host.userDataPath = user;
    host.loginAnswer.clear();
    BeginLogin();
    EXPECT_NE(SelfParams().ProtocolManager(), nullptr) << "the dictionary of the login's folders";
    ASSERT_NE(SelfParams().Paths().CommonRoot(), nullptr);
    EXPECT_EQ(SelfParams().Paths().CommonRoot()->Root(), common + "/JXModule/");
    EXPECT_EQ(Params().User().FirmID, "") << "no login answer: the user values stay empty";
    EXPECT_EQ(&SelfParams().User(), &Params().User());
}

TEST_F(LoginDataTest, TheDaysOfTheInterestYearComeFromRow6307) {
    const std::vector<data::TFieldDef> fields = {{"CFGID", TFieldType::ftInteger, 0},
                                                 {"CFGCODE", TFieldType::ftString, 20}};
    struct Case {
        std::string code;
        int days;
    };
    // Blanks, a plus sign and hex are accepted: $16D is 256 + 96 + 13 = 365. Text that is no
    // number, zero and negative values give 360.
    const Case cases[] = {{"365", 365},  {" 365 ", 365}, {"+365", 365},
                          {"$16D", 365}, {"0x16d", 365}, {"abc", 360},
                          {"0", 360},    {"-5", 360},    {"", 360}};
    for (const auto& c : cases) {
        // Row 6301 stands first with the value 1, so reading the wrong row would show as 1 day.
        UseTables(TableFileBlock("TB_WH_COMDBCONFIG", fields, {{"6301", "1"}, {"6307", c.code}}));
        BeginLogin();
        EXPECT_EQ(SelfParams().Config().DaysOfYear, c.days) << c.code;
        // an empty code leaves the days as they are
        SelfParams().Config().DaysOfYear = 1;
        // No case yields 1, so it tells a reload that writes from one that does not: "abc" must
        // bring back 360, while an empty code must leave the 1.
        LoadSystemValues();
        EXPECT_EQ(SelfParams().Config().DaysOfYear, c.code.empty() ? 1 : c.days) << c.code;
        EndLogin();
    }
}

TEST_F(LoginDataTest, AReadErrorEndsThatTableWithAMessage) {
    // the block table lacks BLOCKNAME; the wares still load
    UseTables(TableFileBlock(
                  "TB_WH_BLOCK",
                  {{"BLOCKID", TFieldType::ftString, 4}, {"TRADETYPE", TFieldType::ftString, 4}},
                  {{"B01", "JX"}}) +
              TableFileBlock("TB_JX_WARE",
                             {{"WAREID", TFieldType::ftString, 8},
                              {"WARENAME", TFieldType::ftString, 8},
                              {"STEPSTATUS", TFieldType::ftString, 2},
                              {"USETYPE", TFieldType::ftString, 2},
                              {"BLOCKID", TFieldType::ftString, 4}},
                             {{"W1", "one", "B", "A", "B01"}}));
    BeginLogin();
    ASSERT_EQ(host.errorBoxes.size(), 1u);
    EXPECT_EQ(host.errorBoxes[0], "[TB_WH_BLOCK]系统参数加载失败,原因:Field 'BLOCKNAME' not found");
    // The row B01 was begun before the missing field was met, but no half-filled block may stay in
    // the list.
    EXPECT_EQ(BlockList->Count(), 0u);
    ASSERT_NE(FindWareInfo("W1"), nullptr);
    // The ware names B01, but with an empty block list there is no record to point at.
    EXPECT_EQ(FindWareInfo("W1")->Block, nullptr);
}

TEST_F(LoginDataTest, MissingTablesLeaveTheListsEmptyWithoutAMessage) {
    // The file itself is valid and merely holds another table. A missing table is no error, while
    // a missing field in a table that is there brings up a message.
    UseTables(TableFileBlock("OTHER", {{"X", TFieldType::ftString, 1}}, {}));
    BeginLogin();
    EXPECT_EQ(BlockList->Count(), 0u);
    EXPECT_EQ(WareInfoList->Count(), 0u);
    EXPECT_TRUE(host.errorBoxes.empty());
}

TEST_F(LoginDataTest, QuerySimpleAsksTheHostByName) {
    BeginLogin();
    const text::TStringList* seen = nullptr;
    host.simpleQueries["Q"] = [&](const text::TStringList* params, std::string& error) {
        // The address is kept to show that the host is handed the caller's own list and not a
        // copy.
        seen = params;
        if (params && params->Values("WAREID") == "bad") {
            error = "查询失败";
            // The null is spelled with its type because both returns of the lambda must deduce the
            // same one.
            return std::shared_ptr<data::TDataSet>();
        }
        auto ds = std::make_shared<data::TDataSet>();
        ds->AddField("N", TFieldType::ftInteger);
        ds->Open();
        return ds;
    };
    text::TStringList params;
    params.Add("WAREID=A1001");
    const auto ds = QuerySimple("Q", &params);
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(seen, &params);
    EXPECT_EQ(ds->FieldByName("n").DataType(), TFieldType::ftInteger);

    // A blank name gives null without an error box, whereas the unknown name further down is
    // reported.
    EXPECT_EQ(QuerySimple("  ", &params), nullptr);
    EXPECT_TRUE(host.errorBoxes.empty());

    params.Put(0, "WAREID=bad");
    EXPECT_EQ(QuerySimple("Q", &params), nullptr);
    EXPECT_EQ(QuerySimple("NOSUCH", nullptr), nullptr);
    EXPECT_EQ(host.errorBoxes, (std::vector<std::string>{"查询失败", "未知的查询:NOSUCH"}));
}
