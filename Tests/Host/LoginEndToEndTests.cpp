// The module's login over the host stand-in as jxhost sets it up: its settings file, the table
// files of its resource folder and the simulated exchange behind its connection services.

#include "Host/HostSettings.h"
#include "Host/HostStandIn.h"
#include "Host/SimulatedExchange.h"
#include "Module/uJXFormMain.h"
#include "Module/uJXLoginData.h"
#include "Module/uLogsManager.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Text/StringList.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include "Vcl/VclTestApp.h"

#include <QCoreApplication>

namespace {

// Each test gets its own host, exchange and user folder, but ModuleHost and the lists that the
// login fills are shared by the whole program, so a test must not leave them behind. SetUp stops
// before the login; a test that needs it calls BeginLogin.
class LoginEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadHostSettings(host, std::string(JX_BIN_DIR) + "/Host.ini", error)) << error;
        // Must follow the load, which could otherwise overwrite the path with the file's.
        host.userDataPath = user.Dir(); // the user's files go to a fresh folder
        ASSERT_TRUE(exchange.LoadData(std::string(JX_SOURCE_DIR) + "/Data", error)) << error;
        ASSERT_TRUE(
            exchange.LoadProtocolFile(std::string(JX_SOURCE_DIR) + "/Data/JXModule.xml", error))
            << error;
        exchange.Connect(*host.Service("Trade"), *host.Service("Market"),
                         {host.Service("FTP"), host.Service("Operation")});
        AddTableQueries(host, LoadTableSources(std::string(JX_SOURCE_DIR) + "/Data/Resource"));
        // The global pointer refers to a member of the fixture, so it must be let go before the
        // fixture is destroyed.
        ModuleHost = com::ComPtr<IModuleHost>(&host);
    }
    void TearDown() override {
        EndLogin();
        LogManager().Flush();
        exchange.Disconnect();
        ReleaseShareInterfaces();
    }

    // Members are destroyed in reverse order: the exchange goes before the host whose services it
    // was connected to, and the application is made first.
    QCoreApplication& app = vcltest::App();
    TempFolder user;
    HostStandIn host;
    SimulatedExchange exchange;
};

} // namespace

TEST_F(LoginEndToEnd, TheLoginLoadsTheSampleDataAndTheTradingPeriodsComeFromTheExchange) {
    BeginLogin();
    EXPECT_EQ(Params().User().TraderID, "T0001");
    EXPECT_EQ(Params().User().FirmName, "华东钢贸有限公司");
    ASSERT_NE(BlockList, nullptr);
    EXPECT_EQ(BlockList->Count(), 6u);
    // the two rows that stand for the boards' tabs All and Custom are no wares of the exchange
    EXPECT_EQ(WareInfoList->Count(), exchange.WareCount() + 2);
    EXPECT_EQ(FindWareInfo("CUSTOM")->Block, FindBlock("Custom"));
    EXPECT_EQ(GetWareInfoValue("A1001", "WARENAME"), "螺纹钢一号");
    EXPECT_TRUE(host.errorBoxes.empty());

    TJXModuleFrame frame;
    std::string caption, periods;
    frame.GetModuleCaption(caption);
    frame.GetTradeTimeText(periods);
    EXPECT_EQ(periods, caption + "交易节:[上午]09:30:00-11:30:00 [下午]13:30:00-15:00:00 "
                                 "[全天]00:00:00-24:00:00 [夜盘]21:00:00-23:00:00 ");

    // The text starts as x so that an emptied string can be told from one left alone; the status
    // itself goes to SystemStatusText.
    std::string out = "x";
    frame.RefreshStatusText(out);
    EXPECT_EQ(out, "");
    EXPECT_EQ(SystemStatusText, "交易中") << "trade state 2 of the host's values";
}

TEST_F(LoginEndToEnd, NamedQueriesBindTheirParametersAsValues) {
    BeginLogin();
    text::TStringList params;
    params.Add("WAREID=A1001");
    auto ds = QuerySimple("TB_JX_WARE", &params);
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(ds->RecordCount(), 1u);
    EXPECT_EQ(ds->FieldByName("MINTRADE").AsFloat(), 1000);

    // The whole text after the first equals sign is compared as one value, and no ware has that
    // code: the query succeeds with 0 rows. Pasted into a statement, the quotes would make the
    // condition true for every row.
    params.Put(0, "WAREID=A1001' OR '1'='1");
    ds = QuerySimple("TB_JX_WARE", &params);
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(ds->RecordCount(), 0u);

    // An unknown field gives null and one error box, unlike a value without a match, which gives
    // an empty dataset.
    params.Put(0, "NOSUCH=1");
    EXPECT_EQ(QuerySimple("TB_JX_WARE", &params), nullptr);
    ASSERT_EQ(host.errorBoxes.size(), 1u);
    EXPECT_EQ(host.errorBoxes[0], "查询参数[NOSUCH]不是[TB_JX_WARE]的字段");
}

TEST_F(LoginEndToEnd, TheSettingsFileFillsTheLoginRecordAndTheValues) {
    // No BeginLogin here: these values come from SetUp alone.
    EXPECT_EQ(host.loginRecord.TraderID(), "T0001");
    EXPECT_EQ(host.loginRecord.AccountType(), "2");
    EXPECT_EQ(host.loginRecord.ScrollInterval(), 3000);
    EXPECT_EQ(host.loginRecord.ModuleCaption(), "Zelqora交易模式");
    EXPECT_EQ(host.loginAnswer.size(), 300u);
    std::string value;
    host.GetValue("JXTradeSta", value);
    EXPECT_EQ(value, "2");
    host.GetValue("Trade.Password", value);
    EXPECT_FALSE(value.empty());
    EXPECT_EQ(host.sysDate, 46383);
}
