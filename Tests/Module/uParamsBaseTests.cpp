/*
 * Tests the parameter object that reads a module's dictionary, hands out its texts and passes
 * questions to the host. The fixture puts a HostStandIn behind the global ModuleHost, with all
 * folders inside a temporary one. Dictionary tests write a file there, or leave it out, before
 * they call CreateDictionaries, then look at the returned texts or at the boxes the host recorded.
 * The other tests use the shared object from Params(), which is freed after each test.
 */
#include "Module/uParamsBase.h"

#include "Host/HostStandIn.h"
#include "Module/uLogsManager.h"
#include "Module/uProtocolManager.h"
#include "Module/uShare.h"
#include "Module/uXMLManager.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

constexpr std::string_view Dictionary = R"(<Root><Dict>
  <E Code="Message"><I Code="m2034" Desc="委托成功,委托号:%s"/><I Code="mBlank" Desc="  "/></E>
  <E Code="Values"><I Code="v2025" Desc="全部"/></E>
  <E Code="ItemType"><I Code="1" Desc="现货"/></E>
  <E Code="OnOFF"><I Code="Sound" Desc="1"/></E>
</Dict></Root>)";

class ParamsObjects : public ::testing::Test {
protected:
    void SetUp() override {
        ModuleHost = com::ComPtr<IModuleHost>(&host);
        host.appPath = dir.Dir();
        host.commonDataPath = dir.File("Common");
        host.userDataPath = dir.File("User");
    }
    void TearDown() override {
        // The parameters go first, while the host is still set; the pointer is then cleared before
        // the fixture's host is destroyed.
        FreeParams();
        ModuleHost.Reset();
    }
    // Parameters over the folders of the host, with the module name, as the module's own ones.
    std::unique_ptr<TParams> ModuleParams() {
        auto params = std::make_unique<TParams>();
        params->Paths().SetFolders(host.appPath, host.commonDataPath, host.userDataPath);
        // The name supplies both the folder and the file below each root, as in
        // Common/JXModule/JXModule.dat.
        params->Paths().SetModuleName("JXModule");
        return params;
    }

    HostStandIn host;
    TempFolder dir;
};

TEST_F(ParamsObjects, MessageTextsByCode) {
    // Must be in place before CreateDictionaries, which throws when it finds no file.
    dir.Write("Common/JXModule/JXModule.dat", Dictionary);
    auto params = ModuleParams();
    params->CreateDictionaries();
    ASSERT_TRUE(params->HasDictionaries());
    const TMessageClass& message = *params->Message();
    EXPECT_EQ(message.GetText("m2034"), "委托成功,委托号:%s");
    EXPECT_EQ(message.GetText("m9999"), "m9999");   // no entry: the code
    EXPECT_EQ(message.GetText("mBlank"), "mBlank"); // blank text: the code
    EXPECT_EQ(params->Values()->GetValue("v2025"), "全部");
    EXPECT_EQ(params->Values()->ReadValue("ItemType", "1", "?"), "现货");
    // ReadValue returns the caller's default for a missing entry, where GetValue returns the code.
    EXPECT_EQ(params->Values()->ReadValue("ItemType", "2", "?"), "?");
    EXPECT_EQ(params->Switch()->GetValue("Sound"), "1");
    EXPECT_EQ(params->Count()->GetValue("x"), "x");
    ASSERT_NE(params->ProtocolManager(), nullptr);
    EXPECT_NE(params->GridDict(), nullptr);
    EXPECT_NE(params->FunctionCodeDict(), nullptr);

    // The boxes take a code and look it up first, so the host receives the text of m2034 but the
    // bare code m9999.
    EXPECT_EQ(message.ShowError("m2034"), 0);
    EXPECT_EQ(message.ShowInfo("m9999"), 0);
    EXPECT_EQ(host.errorBoxes.back(), "委托成功,委托号:%s");
    EXPECT_EQ(host.infoBoxes.back(), "m9999");
}

TEST_F(ParamsObjects, ASectionReaderNeedsItsOwner) {
    try {
        // A null owner is refused in the constructor, so no reader without a dictionary source can
        // come into being.
        TMessageClass orphan(nullptr);
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "请通过Create(nParam : TParamsBase)创建实例...");
    }
}

TEST_F(ParamsObjects, AMissingDictionaryIsReportedAndLeavesNoDictionaries) {
    auto params = ModuleParams();
    // The failure is both shown to the user and thrown; a caller that catches it need not show it
    // again.
    EXPECT_THROW(params->CreateDictionaries(), EDictionaryError);
    EXPECT_FALSE(params->HasDictionaries());
    ASSERT_EQ(host.errorBoxes.size(), 1u);
    // When no root has the file, the message names the path in the common folder.
    const std::string expected = params->Paths().CommonRoot()->Root() + "JXModule.dat文件没有找到!";
    EXPECT_EQ(host.errorBoxes[0], expected);
    LogManager().Flush();
    const std::string log = ReadFileBytes(params->Paths().UserRoot()->LogsPath() + "JXModule.Log");
    // The log is written in the code page, so the text is converted before the search.
    EXPECT_NE(log.find(text::ToCodePage("文件没有找到!")), std::string::npos);
}

TEST_F(ParamsObjects, ADictionaryThatCannotBeReadIsReportedWithItsReasonNotAsDamaged) {
    // Placed under the user root, with nothing in the common one, so the message must name the
    // user's file.
    const std::string file = dir.WriteUnreadable("User/JXModule/JXModule.dat");
    if (file.empty())
        GTEST_SKIP() << "no file here that cannot be read";
    auto params = ModuleParams();
    EXPECT_THROW(params->CreateDictionaries(), EDictionaryError);
    ASSERT_EQ(host.errorBoxes.size(), 1u);
    // The system's own reason is part of the message, which keeps a problem of access apart from a
    // broken file.
    EXPECT_EQ(host.errorBoxes[0], "配置文件[" + params->Paths().UserRoot()->Root() +
                                      "JXModule.dat]无法读取,原因:Permission denied,"
                                      "系统无法正常启动!");
}

TEST_F(ParamsObjects, ADamagedDictionaryIsReported) {
    // These bytes can be read but do not form a dictionary, so the message speaks of damage and
    // gives no reason.
    dir.Write("User/JXModule/JXModule.dat", "XML\x01\x02\x03\x04garbage");
    auto params = ModuleParams();
    EXPECT_THROW(params->CreateDictionaries(), EDictionaryError);
    ASSERT_EQ(host.errorBoxes.size(), 1u);
    EXPECT_EQ(host.errorBoxes[0], "配置文件[" + params->Paths().UserRoot()->Root() +
                                      "JXModule.dat]已损坏,系统无法正常启动!");
}

TEST_F(ParamsObjects, ParamsHasNoRootsNorDictionaries) {
    // Nobody has given this object folders or a dictionary. Its section readers are null in that
    // state, so callers have to check HasDictionaries() first.
    TParams& params = Params();
    EXPECT_FALSE(params.HasDictionaries());
    EXPECT_EQ(params.Message(), nullptr);
    EXPECT_EQ(params.Logs().LogFileName, "");
    EXPECT_FALSE(params.PluginService);
    EXPECT_GT(params.Time().Time, 0);
}

TEST_F(ParamsObjects, ThePasswordIsAskedEveryTime) {
    TUserClass& user = Params().User();
    host.values["Trade.Password"] = "one";
    EXPECT_EQ(user.GetPassword(), "one");
    // The host's value changes between two calls on the same user object, so a password kept from
    // the first call would show here.
    host.values["Trade.Password"] = "two";
    EXPECT_EQ(user.GetPassword(), "two");
    EXPECT_EQ(user.GetSubNo(), "00000");
}

TEST_F(ParamsObjects, TheUserRecordIsShared) {
    auto self = ModuleParams();
    // Both parameter objects now hold the same record, so a change through one is seen through the
    // other.
    self->SetUser(Params().SharedUser());
    Params().User().TraderID = "T1";
    EXPECT_EQ(self->User().TraderID, "T1");
    // Destroying one holder must not take the record with it.
    self.reset();
    EXPECT_EQ(Params().User().TraderID, "T1");
}

TEST_F(ParamsObjects, HostDerivedValues) {
    TParams& params = Params();
    host.countDate = "20240130";
    host.sysDate = text::EncodeDate(2024, 2, 29);
    EXPECT_EQ(params.GetAppPath(), dir.Dir());
    EXPECT_EQ(params.GetCountDate(), "20240130");
    EXPECT_EQ(params.GetSysDateText(), "20240229");
    struct Case {
        std::string_view version, text;
    };
    // A version needs four parts that each fit into 16 bits. With three parts, or with 70000 above
    // the limit of 65535, the whole version is replaced by four times 65535, not just the bad
    // part.
    const Case cases[] = {
        {"1.0.20.0", "1.0.20.0"},
        {"65535.1.2.3", "65535.1.2.3"},
        {"", "65535.65535.65535.65535"},
        {"1.2.3", "65535.65535.65535.65535"},
        {"1.2.3.70000", "65535.65535.65535.65535"},
    };
    for (const Case& c : cases) {
        host.appVersion = c.version;
        EXPECT_EQ(params.GetAppVersion(), c.text) << c.version;
    }
    host.appVersion = "1.2.3.4";
    EXPECT_EQ(params.GetFileVersionWord(TParams::HostExecutable(), 1), (1u << 16) | 2u);
    EXPECT_EQ(params.GetFileVersionWord(TParams::HostExecutable(), 2), (3u << 16) | 4u);
    EXPECT_EQ(params.GetFileVersionWord(TParams::HostExecutable(), 3), NoVersionWord);
    // Other files carry no version.
    EXPECT_EQ(params.GetFileVersionText("/bin/sh"), "65535.65535.65535.65535");
}

TEST_F(ParamsObjects, BoxesGoToTheHost) {
    TMessBoxClass box;
    host.askAnswer = 1;
    EXPECT_EQ(box.Ask("继续?", 3), 1);
    EXPECT_EQ(host.questions.back(), "继续?");
    // Without a host no question can be put, and the answer is 0 instead of a crash. TearDown
    // resets the pointer again, which does no harm.
    ModuleHost.Reset();
    EXPECT_EQ(box.Ask("继续?", 3), 0);
    EXPECT_EQ(box.ShowError("x"), 0);
}

} // namespace
