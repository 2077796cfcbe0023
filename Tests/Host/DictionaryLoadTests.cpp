// The module core loads the sample dictionary the build packed into its container, from the
// folders the host stand-in gives, as the running module does.

#include "Host/HostStandIn.h"
#include "Module/uParamsBase.h"
#include "Module/uProtocolManager.h"
#include "Module/uShare.h"
#include "Module/uWordReplace.h"
#include "Module/uXMLManager.h"
#include "Platform/Text/Format.h"
#include "Platform/Xml/XmlContainer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class SampleDictionary : public ::testing::Test {
protected:
    void SetUp() override {
        // jxhost's own folders beside the built program, with a fresh user folder.
        host.UseFoldersBeside(JX_BIN_DIR);
        host.userDataPath = user.Dir();
        // The requests carry this value as TRADERPWD, so the body checks further down look for
        // "TRADERPWD=pw".
        host.values["Trade.Password"] = "pw";
        // The global now points at a member of this fixture, so TearDown has to reset it before
        // the fixture is destroyed.
        ModuleHost = com::ComPtr<IModuleHost>(&host);
        FreeWordReplace();
        FreeParams();
        params = std::make_unique<TParams>();
        std::string app, common, userData;
        ModuleHost->GetAppPath(app);
        ModuleHost->GetCommonDataPath(common);
        ModuleHost->GetUserDataPath(userData);
        // Folders and module name must both be set before CreateDictionaries, because the
        // container's path is made from them: the common folder, then "JXModule/JXModule.dat".
        params->Paths().SetFolders(app, common, userData);
        params->Paths().SetModuleName("JXModule");
        params->CreateDictionaries();
    }
    void TearDown() override {
        // The parameters go first, while the host they were built over is still set.
        params.reset();
        FreeParams();
        FreeWordReplace();
        ModuleHost.Reset();
    }

    HostStandIn host;
    TempFolder user;
    std::unique_ptr<TParams> params;
};

TEST_F(SampleDictionary, TheHostsFoldersLeadToTheDataBesideIt) {
    EXPECT_EQ(host.appPath, std::string(JX_BIN_DIR) + "/");
    EXPECT_EQ(host.commonDataPath, std::string(JX_BIN_DIR) + "/Data/");
    // A root is the host's folder plus the module name, so ".../Data/" becomes
    // ".../Data/JXModule/".
    EXPECT_EQ(params->Paths().CommonRoot()->Root(), host.commonDataPath + "JXModule/");
    EXPECT_EQ(params->Paths().UserRoot()->Root(), user.Dir() + "JXModule/");
}

TEST_F(SampleDictionary, IsLoadedFromItsContainerInTheCommonRoot) {
    const std::string file = params->Paths().GetDatFileName("");
    EXPECT_EQ(file, std::string(JX_BIN_DIR) + "/Data/JXModule/JXModule.dat");
    // Plain XML text could not begin with these three letters, so this shows that the packed
    // container is there and not a copy of its source.
    EXPECT_TRUE(ReadFileBytes(file).starts_with("XML"));
    ASSERT_TRUE(params->HasDictionaries());
    EXPECT_TRUE(params->StringDict()->Document().FromContainer);
    EXPECT_TRUE(host.errorBoxes.empty());
}

TEST_F(SampleDictionary, HoldsEveryMessageAndValueTheScreensAskFor) {
    for (int n = 2001; n <= 2048; ++n) {
        const std::string code = std::string(1, 'm').append(std::to_string(n));
        // A text equal to its code is taken as a missing entry, so asking for "m2001" must give
        // something other than "m2001".
        const std::string message = params->Message()->GetText(code);
        EXPECT_NE(message, code);
        EXPECT_EQ(text::FormatText(message, {"a", "b", "c", "d"}).find("?]"), std::string::npos)
            << code << ": " << message;
    }
    for (std::string_view code : {"v1013", "v2025", "v2029"})
        EXPECT_NE(params->Values()->GetValue(code), code);
    EXPECT_EQ(text::FormatText(params->Values()->GetValue("v2025"), {"出入金查询", 3}),
              "出入金查询: 共3条记录");
    // The last argument is the fallback for a missing entry. A wrong section or key would
    // therefore show up as "?" instead of the expected text.
    EXPECT_EQ(params->Values()->ReadValue("JXSystemSta", "2", "?"), "强行闭市");
    EXPECT_EQ(params->Values()->ReadValue("JXTradeSta", "2", "?"), "交易中");
    EXPECT_EQ(params->Values()->ReadValue("ItemType", "C", "?"), "现标项目");
    // Only the presence of the entry is checked here: whatever differs from the fallback will do.
    EXPECT_NE(params->Values()->ReadValue("RTNTYPE", "1", "?"), "?");
}

TEST_F(SampleDictionary, BuildsTheRequestsTheScreensSend) {
    params->User().TraderID = "T001";
    params->User().FirmID = "F01";
    // The placeholders read the shared parameters.
    Params().SetUser(params->SharedUser());
    const TProtocolManager& protocols = *params->ProtocolManager();
    for (std::string_view id :
         {"PL_TradeTime", "PL_QueryWareList", "PL_QueryWare", "PL_Order", "PL_Sale", "PL_Flat",
          "PL_Repeal", "PL_FlatRepeal", "PL_QueryMoney", "PL_QueryIOMoney"}) {
        std::string body, error;
        std::uint16_t command = 0;
        // No pairs are given, so each request must be buildable from the user and the host's
        // values alone. The trader's code and password must then stand side by side in the body.
        EXPECT_TRUE(protocols.GetRequest(id, "", body, command, error)) << id << ": " << error;
        EXPECT_NE(command, 0) << id;
        EXPECT_NE(body.find("TRADERID=T001\x01"
                            "TRADERPWD=pw\x01"),
                  std::string::npos)
            << id;
    }
    std::string body, error;
    std::uint16_t command = 0;
    // The literals are split after \x01 because a hex escape takes in all hex digits that follow
    // it: written in one piece, "\x01APPMONEY" would read 01A as the escape.
    ASSERT_TRUE(protocols.GetRequest("PL_Order",
                                     "PCODE=A1\x01"
                                     "APPMONEY=5000.00",
                                     body, command, error));
    // The whole body is compared, so field order counts. The pairs stand between the trader's
    // fields and FIRMID, and a field without a name or value leaves a lone \x01 after APPMONEY.
    // The amount keeps its text "5000.00" here.
    EXPECT_EQ(body, "TRADERID=T001\x01"
                    "TRADERPWD=pw\x01"
                    "PCODE=A1\x01"
                    "APPMONEY=5000.00\x01"
                    "\x01"
                    "FIRMID=F01\x01");
    // Pairs may also be separated by commas. This protocol rewrites values on the way: the date
    // 2024-01-31 loses its dashes and 100.50 is sent as 100.5.
    ASSERT_TRUE(protocols.GetRequest("PL_Sale", "ORDERDATE=2024-01-31,ORDERNO=9,LENDMONEY=100.50",
                                     body, command, error));
    EXPECT_NE(body.find("ORDERDATE=20240131\x01"), std::string::npos);
    EXPECT_NE(body.find("LENDMONEY=100.5\x01"), std::string::npos);
    // A subsidy given as text that is no number fails the request instead of sending "0".
    EXPECT_FALSE(
        protocols.GetRequest("PL_Flat", "CONTNO=1,ENDMONEY=1,ADDMONEY=abc", body, command, error));
    // The variable still held the command of PL_Sale before this call, which the loop above showed
    // not to be 0. The failed request must therefore have cleared it.
    EXPECT_EQ(command, 0);
}

TEST_F(SampleDictionary, QueryFunctionsNameTheirProtocolAndGrid) {
    const TFunctionCodeItem* item = nullptr;
    // FindFunction hands the entry back through item. Its ProtocolID and GridID are keys into two
    // other dictionaries, and both must lead to an entry there.
    ASSERT_TRUE(params->FunctionCodeDict()->FindFunction("QueryFrame", "QueryIOMoney", item));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(params->ProtocolManager()->EntryExists(item->ProtocolID));
    EXPECT_TRUE(params->GridDict()->EntryExists(item->GridID));
    std::string body, error;
    std::uint16_t command = 0;
    ASSERT_TRUE(params->ProtocolManager()->GetRequest(item->ProtocolID, "", body, command, error));
    // The alias holds the command number of the protocol as decimal text, so the two entries have
    // to be changed together.
    EXPECT_EQ(std::to_string(command), item->FunctionAlias);
}

TEST_F(SampleDictionary, TheSourceAndTheContainerHoldTheSameDocument) {
    xml::TXmlDocument source, packed;
    xml::LoadXmlFile(source, std::string(JX_SOURCE_DIR) + "/Data/JXModule.xml");
    xml::LoadXmlFile(packed, params->Paths().GetDatFileName(""));
    EXPECT_FALSE(source.FromContainer);
    // Both documents are written out again and compared in that form, because the files themselves
    // differ in format. A container packed from another state of the source fails here.
    EXPECT_EQ(source.SaveToMemory(), packed.SaveToMemory());
}

} // namespace
