/*
 * Tests the module's main form against a fake host that supplies settings, login record, skin and
 * message centre and notes the calls made to it. Creating the form starts the login, subscribes a
 * receiver window, reads the colours and registers a form class; showing it starts the frames of
 * the visible panes. Host values and the configuration file must therefore be set before MakeForm
 * or ShowForm. Broadcasts go to the receiver window and on to windows named by module-wide
 * handles, for which some tests substitute recording windows. Tests that create several forms free
 * the form and the settings between rounds.
 */
#include "Controls/N7_Panels.h"
#include "Controls/uUIColors.h"
#include "Module/uJXFormMain.h"
#include "Module/uJXLoginData.h"
#include "Module/uLogsManager.h"
#include "Module/uMessageUnit.h"
#include "Module/uParamsBase.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Vcl/Splitter.h"
#include "Screens/FakeHost.h"
#include "Screens/uJXFrameMarketMSG.h"
#include "Screens/uJXFrameOrderBaseEx.h"
#include "TempFolder.h"
#include "Vcl/VclTestApp.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string PackedDictionary = std::string(JX_BIN_DIR) + "/Data/JXModule/JXModule.dat";

// A window that writes down what it receives.
struct RecordingWindow {
    struct Message {
        win::UINT Msg;
        win::WPARAM WParam;
        win::LPARAM LParam;
        friend bool operator==(const Message&, const Message&) = default;
    };
    std::vector<Message> received;
    // The handler holds this object's address, so a recording window must not be copied or moved.
    // The list is declared before the handle and so exists for as long as messages can arrive.
    win::TWindowHandle handle{[this](win::TMessage& m) {
        received.push_back({m.Msg, m.WParam, m.LParam});
    }};
    win::HWND Get() const { return handle.Get(); }
};

struct MainFormTest : ::testing::Test {
    TempFolder dir;
    FakeHost host;
    vcl::TComponentPtr<TfrmJXFormMain> form;

    void SetUp() override {
        vcltest::App();
        host.commonDataPath = dir.File("common") + "/";
        host.userDataPath = dir.File("user") + "/";
        host.appPath = dir.File("app") + "/";
        fs::create_directories(CommonRoot());
        fs::copy_file(PackedDictionary, CommonRoot() + "JXModule.dat");
        // Both panes show by default: the trader is not the record's own.
        host.values["Trade.TraderID"] = "T0001";
        host.loginRecord.SetText(TLoginRecord::TraderIDAt, TLoginRecord::TraderIDWidth, "T0002");
        ModuleHost = com::ComPtr<IModuleHost>(&host);
    }
    void TearDown() override {
        // The form goes before everything it draws on: its destruction ends the login and clears
        // the module-wide handles, while the settings and the host are still there.
        form.reset();
        FreeSelfParams();
        FreeParams();
        LogManager().Flush();
        ReleaseShareInterfaces();
        // Colours taken from one test's skin would otherwise remain for the next.
        UIColors = TUIColorSettings{};
        DownOrderFrameHandle = 0;
    }
    std::string CommonRoot() const { return dir.File("common") + "/JXModule/"; }
    // Has to be called before the form is created, and after a FreeSelfParams if an earlier form
    // has already read the settings.
    void WriteConfig(std::string_view lines) const {
        dir.Write("common/JXModule/Config.ini", "[Config]\n" + std::string(lines) + "\n");
    }
    TfrmJXFormMain& MakeForm() {
        form = vcl::CreateOwnerless<TfrmJXFormMain>();
        return *form;
    }
    TfrmJXFormMain& ShowForm() {
        MakeForm();
        // The form starts maximised, so it is set to normal first; the sizes below are meant to
        // hold.
        form->SetWindowState(vcl::wsNormal);
        form->SetBounds(0, 0, 800, 600);
        form->Show();
        return *form;
    }
};

} // namespace

TEST_F(MainFormTest, InitFormCallsTheHostInItsOrder) {
    MakeForm();
    const auto& calls = host.calls;
    // Gives the position of the first such call, or the number of calls if there is none. The
    // ASSERT below therefore makes sure that GetMessageCenter was really called.
    const auto at = [&](std::string_view name) {
        return std::find(calls.begin(), calls.end(), name) - calls.begin();
    };
    // The login start comes first: it takes the connection services by name.
    EXPECT_LT(at("GetService:Trade"), at("GetMessageCenter"));
    ASSERT_LT(at("GetMessageCenter"), static_cast<std::ptrdiff_t>(calls.size()));
    // Looks at the calls from GetMessageCenter onwards and keeps the four kinds of interest, so a
    // repeated or misplaced one among them breaks the comparison.
    const std::vector<std::string> tail(calls.begin() + at("GetMessageCenter"), calls.end());
    std::vector<std::string> hostCalls; // the settings' folder and value questions left out
    for (const std::string& c : tail)
        if (c == "GetMessageCenter" || c == "Subscribe" || c == "GetSkinService" ||
            c == "RegisterFormClass")
            hostCalls.push_back(c);
    EXPECT_EQ(hostCalls, (std::vector<std::string>{"GetMessageCenter", "Subscribe",
                                                   "GetSkinService", "RegisterFormClass"}));
    // Every colour is read from the skin after it was handed out and before the registration.
    EXPECT_EQ(host.skinQuestionsAtGetSkin, 0u);
    EXPECT_EQ(host.skinQuestionsAtRegister, UIValueKeys().size());
    ASSERT_EQ(host.formClasses.size(), 1u);
    EXPECT_EQ(host.formClasses[0].first, "ZelqoraMessage");
    EXPECT_EQ(host.formClasses[0].second->ClassName(), "TfrmJXMessage");
    EXPECT_NE(DataResourceManager, nullptr) << "the login data are there";
}

TEST_F(MainFormTest, TheReceiverWindowIsSubscribedToTheFourBroadcasts) {
    MakeForm();
    // The variable, the form's receiver and the window known to the message centre must be one and
    // the same.
    ASSERT_NE(ReceiverWindow, 0u);
    EXPECT_EQ(ReceiverWindow, form->Receiver()->GetHandle());
    EXPECT_EQ(host.messageCenter.window, ReceiverWindow);
    EXPECT_EQ(host.messageCenter.subscribed,
              (std::vector<win::UINT>{0xE50B, 0xE514, 0xE001, 0xE002}));
}

TEST_F(MainFormTest, TheUIColoursComeFromTheSkinInInitForm) {
    // The skin gives a colour as hexadecimal text with a dollar sign, so this becomes 0x302820. It
    // must be set before the form is created, as the colours are read then.
    host.skin.values["UI_COLOR_PANEL_BACK"] = "$00302820";
    MakeForm();
    EXPECT_EQ(UIColors.UI_COLOR_PANEL_BACK, 0x302820u);
}

TEST_F(MainFormTest, BroadcastsReachTheDownOrderFrameAsTheTableSays) {
    struct Case {
        const char* name;
        win::UINT broadcast;
        const char* recordCaption;
        std::vector<RecordingWindow::Message> expected;
    };
    // The receiver changes the message number and passes the two parameters on as they are: 0xE50B
    // arrives as 1225, 0xE514 as 1235. The second is passed on only if the record's caption is
    // Zelqora in any case; the first goes through even with an empty caption.
    const std::vector<Case> cases = {
        {"order return", 0xE50B, "", {{1225, 5, 7}}},
        {"notice for this module", 0xE514, "Zelqora", {{1235, 5, 7}}},
        {"notice, caption in other case", 0xE514, "ZELQORA", {{1235, 5, 7}}},
        {"notice for another module", 0xE514, "Other", {}},
        {"subscribed, nothing to do", 0xE001, "Zelqora", {}},
        {"subscribed, nothing to do", 0xE002, "Zelqora", {}},
        {"not subscribed", 0xE50C, "Zelqora", {}},
    };
    MakeForm();
    for (const Case& c : cases) {
        RecordingWindow downOrder;
        // A new window for each case keeps the messages apart. After the loop the handle still
        // names a destroyed window, until TearDown sets it to 0.
        DownOrderFrameHandle = downOrder.Get();
        host.loginRecord.SetText(TLoginRecord::ModuleCaptionAt, TLoginRecord::ModuleCaptionWidth,
                                 c.recordCaption);
        // The list is compared right after this call, so a broadcast has to be delivered before it
        // returns.
        host.messageCenter.Broadcast(c.broadcast, 5, 7);
        EXPECT_EQ(downOrder.received, c.expected) << c.name;
    }
}

TEST_F(MainFormTest, ThePanesShowAsTheLoginRecordSays) {
    struct Case {
        const char* name;
        std::uint8_t byte9, byte10;
        const char* hostTrader;
        const char* recordTrader;
        const char* text112;
        bool upper, lower;
    };
    // Byte 10 hides the upper pane. For another trader byte 9 hides the lower one. For the
    // record's own trader the account type decides instead: 2 shows the lower pane even with byte
    // 9 set, 1 hides it. Blanks and case do not matter in the comparison, so " t0001 " is T0001.
    const Case cases[] = {
        {"another trader", 0, 0, "T0001", "T0002", "", true, true},
        {"quote pane hidden", 0, 1, "T0001", "T0002", "", false, true},
        {"big screen", 1, 0, "T0001", "T0002", "2", true, false},
        {"the record's trader, kind 2", 0, 0, " t0001 ", "T0001", "2", true, true},
        {"the record's trader, other kind", 0, 0, "T0001", "T0001", "1", true, false},
        {"the record's trader, kind 2, big screen", 1, 0, "T0001", "T0001", "2", true, true},
        {"the record's trader, other kind, big screen", 1, 0, "T0001", "T0001", "1", true, false},
        {"nothing shown", 1, 1, "T0001", "T0002", "", false, false},
    };
    for (const Case& c : cases) {
        // Starts from an empty record, so that no field of the previous case is carried over.
        host.loginRecord = TLoginRecord{};
        host.loginRecord.SetByte(9, c.byte9);
        host.loginRecord.SetByte(10, c.byte10);
        host.loginRecord.SetText(TLoginRecord::TraderIDAt, TLoginRecord::TraderIDWidth,
                                 c.recordTrader);
        host.loginRecord.SetText(TLoginRecord::AccountTypeAt, TLoginRecord::AccountTypeWidth,
                                 c.text112);
        host.values["Trade.TraderID"] = c.hostTrader;
        ShowForm();
        EXPECT_EQ(form->Splitter->UpperLeft()->Visible(), c.upper) << c.name;
        EXPECT_EQ(form->Splitter->LowerRight()->Visible(), c.lower) << c.name;
        // A hidden pane's frame is never started.
        EXPECT_EQ(form->JXFrameMarket->Initialized(), c.upper) << c.name;
        EXPECT_EQ(form->JXFrameOrder->Initialized(), c.lower) << c.name;
        form.reset();
        FreeSelfParams();
        FreeParams();
    }
}

TEST_F(MainFormTest, SplitterPercentZeroKeepsTheDesignSplitSeventyMovesIt) {
    struct Case {
        const char* config;
        int percent;
    };
    for (const Case& c :
         {Case{"SplitterPercent=0", 55}, Case{"SplitterPercent=70", 70}, Case{"", 55}}) {
        // The empty text leaves the section without the key. A missing percent and an explicit 0
        // both keep the 55 of the design.
        WriteConfig(c.config);
        ShowForm();
        EXPECT_EQ(form->Splitter->PositionPercent(), c.percent) << c.config;
        const int height = form->Splitter->Height();
        // Heights are whole pixels, hence the tolerance of 1.
        EXPECT_NEAR(form->Splitter->UpperLeft()->Height(), height * c.percent / 100.0, 1)
            << c.config;
        form.reset();
        FreeSelfParams();
        FreeParams();
    }
}

TEST_F(MainFormTest, FirstShowColoursTheFormSplitterAndPanes) {
    host.skin.values["UI_COLOR_PANEL_BACK"] = "$00302820";
    ShowForm();
    EXPECT_EQ(MainFormWindow, form->Handle());
    for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{
             form.get(), form->Splitter, form->Splitter->UpperLeft(), form->Splitter->LowerRight(),
             form->JXFrameMarket->N7Container, form->JXFrameOrder->N7Container})
        EXPECT_EQ(c->Color(), 0x302820u) << c->Name();
    // The container of the panes keeps its design colour: the walk leaves it alone.
    EXPECT_EQ(form->N7Container->Tag(), 77);
    EXPECT_EQ(form->N7Container->Color(), vcl::clBlack);
}

TEST_F(MainFormTest, RelayoutWith2012TakesTheContainersSizeOtherValuesDoNothing) {
    ShowForm();
    ASSERT_EQ(form->Splitter->Align(), vcl::alClient);
    const vcl::TRect before = form->Splitter->BoundsRect();

    // SendMessage returns after the window has handled the message, so the result can be checked
    // at once. 2011 is a near miss for the value that triggers the layout.
    win::SendMessage(MainFormWindow, ProcMessage(pcRelayout), 0, 2011);
    EXPECT_EQ(form->Splitter->Align(), vcl::alClient);
    EXPECT_EQ(form->Splitter->BoundsRect(), before);

    // The splitter gives up its alignment and takes the container's client size once. From then on
    // it no longer follows the form by itself.
    win::SendMessage(MainFormWindow, ProcMessage(pcRelayout), 0, 2012);
    EXPECT_EQ(form->Splitter->Align(), vcl::alNone);
    EXPECT_EQ(form->Splitter->Width(), form->N7Container->ClientWidth());
    EXPECT_EQ(form->Splitter->Height(), form->N7Container->ClientHeight());
    // No longer aligned: a larger form leaves the splitter as it is until the next relayout.
    form->SetBounds(0, 0, 900, 700);
    // The size equals the one from before the first relayout, because the aligned splitter had
    // already filled the same container.
    EXPECT_EQ(form->Splitter->BoundsRect(), before);
    win::SendMessage(MainFormWindow, ProcMessage(pcRelayout), 0, 2012);
    EXPECT_EQ(form->Splitter->Width(), form->N7Container->ClientWidth());
    EXPECT_EQ(form->Splitter->Height(), form->N7Container->ClientHeight());
}

TEST_F(MainFormTest, DataReadyMessageDoesNothing) {
    ShowForm();
    const vcl::TRect before = form->Splitter->BoundsRect();
    // Carries the 2012 that starts a relayout with the other message, so the value alone must not
    // be enough.
    win::SendMessage(MainFormWindow, ProcMessage(pcDataReady), 0, 2012);
    EXPECT_EQ(form->Splitter->BoundsRect(), before);
}

TEST_F(MainFormTest, TheSplitterTellsTheQuotePagesThenTheTradingShell) {
    ShowForm();
    std::vector<std::string> order;
    RecordingWindow market, shell;
    // Replaces the recording handler, so both windows write to one shared list and the order
    // between them becomes visible. Other messages are ignored.
    win::SetWndMethod(market.Get(), [&](win::TMessage& m) {
        if (m.Msg == 1230 && m.WParam == 0 && m.LParam == 2012)
            order.push_back("market");
    });
    win::SetWndMethod(shell.Get(), [&](win::TMessage& m) {
        if (m.Msg == 1230 && m.WParam == 0 && m.LParam == 2012)
            order.push_back("shell");
    });
    // The real pane frames own these handles. They are put back after the call, so that the form
    // is destroyed with its own values in place.
    const win::HWND savedMarket = MarketMsgFrameHandle, savedShell = OrderFrameHandle;
    MarketMsgFrameHandle = market.Get();
    OrderFrameHandle = shell.Get();
    form->SplitterChange(form->Splitter);
    MarketMsgFrameHandle = savedMarket;
    OrderFrameHandle = savedShell;
    EXPECT_EQ(order, (std::vector<std::string>{"market", "shell"}));
}

TEST_F(MainFormTest, ThePaneFramesKeepTheirWindowsInTheModuleWideHandles) {
    ShowForm();
    EXPECT_EQ(MarketMsgFrameHandle, form->JXFrameMarket->Handle());
    EXPECT_EQ(OrderFrameHandle, form->JXFrameOrder->Handle());
    // A destroyed frame must leave 0 behind, or later messages would go to a window that no longer
    // exists.
    form.reset();
    EXPECT_EQ(MarketMsgFrameHandle, 0u);
    EXPECT_EQ(OrderFrameHandle, 0u);
    EXPECT_EQ(MainFormWindow, 0u);
}

TEST_F(MainFormTest, DestroyingEndsTheLoginAndFreesTheReceiver) {
    MakeForm();
    // Kept aside, because the variable itself is set to 0 when the form goes.
    const win::HWND receiver = ReceiverWindow;
    ASSERT_TRUE(win::IsWindow(receiver));
    ASSERT_NE(DataResourceManager, nullptr);
    form.reset();
    EXPECT_EQ(DataResourceManager, nullptr);
    EXPECT_EQ(WareInfoList, nullptr);
    EXPECT_FALSE(win::IsWindow(receiver));
    EXPECT_EQ(ReceiverWindow, 0u);
}

TEST_F(MainFormTest, TheModuleObjectAnswersTheMainFormsClass) {
    const TFormClass* cls = ModuleFrame().GetMainFormClass();
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->ClassName(), "TfrmJXFormMain");
    // The form is made through its class, the way a host does it, and has no owner. The returned
    // pointer holds it, and the fixture's own form member stays empty.
    TFormPtr made = cls->CreateForm(nullptr);
    auto* main = dynamic_cast<TfrmJXFormMain*>(made.get());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Caption(), "Zelqora交易模式");
    EXPECT_EQ(main->WindowState(), vcl::wsMaximized);
    // Creation alone starts the login, so the form need not be shown for the data to exist.
    ASSERT_NE(DataResourceManager, nullptr);
    made.reset();
    EXPECT_EQ(DataResourceManager, nullptr) << "the host frees the form in full";
}
