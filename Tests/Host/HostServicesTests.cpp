/*
 * Checks the host's side of the module interface piece by piece: skin values, message broadcasts,
 * recorded dialogs and notices, the host window and the lifetime of the reference-counted
 * services. The tests mostly call a HostStandIn directly and then read back what it recorded or
 * what a HostWindow built on it shows. A test that makes widgets calls vcltest::App first, and the
 * window is declared after the host it refers to, so that it is destroyed before it.
 */
#include "Host/HostSettings.h"
#include "Host/HostStandIn.h"
#include "Host/HostWindow.h"
#include "Module/uShare.h"
#include "Screens/uJXFormBase.h"
#include "TempFolder.h"
#include "Vcl/VclTestApp.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QStatusBar>

namespace {

const std::string SampleSkin = std::string(JX_SOURCE_DIR) + "/Data/Skin.ini";

// Keeps the message number and LParam of what its window gets. The handler captures this, so a
// Recorder must stay where it was made; the list is declared before the handle and so exists
// before the first message and outlives the window.
struct Recorder {
    std::vector<std::pair<win::UINT, win::LPARAM>> received;
    win::TWindowHandle handle{[this](win::TMessage& m) { received.emplace_back(m.Msg, m.LParam); }};
};

} // namespace

TEST(HostSkinService, AnswersTheSkinsValuesAndTheDefaultForAnyOtherKey) {
    HostSkinService skin;
    ASSERT_TRUE(skin.LoadFile(SampleSkin));
    EXPECT_EQ(skin.GetColor("UI_COLOR_PANEL_BACK", 0x123456), 0x302820u);
    EXPECT_EQ(skin.GetColor("ui_color_panel_back", 0x123456), 0x302820u) << "keys are case-blind";
    EXPECT_EQ(skin.GetColor("UI_COLOR_NOT_IN_THE_SKIN", 0x123456), 0x123456u);
    EXPECT_EQ(skin.GetInteger("form.title.gradientdirection", 0), 5);
    // The same entry read as a colour and as a number gives the same value; text that is no number
    // falls back to the default, as a missing key does.
    EXPECT_EQ(skin.GetInteger("UI_COLOR_PANEL_BACK", 7), 0x302820) << "hexadecimal too";
    EXPECT_EQ(skin.GetInteger("UI_FONT_DEFAULT_NAME", 7), 7) << "not a number";
    EXPECT_EQ(skin.GetInteger("missing", -3), -3);
    std::string text;
    skin.GetString("UI_FONT_DEFAULT_NAME", "x", text);
    EXPECT_EQ(text, "微软雅黑");
    skin.GetString("missing", "宋体", text);
    EXPECT_EQ(text, "宋体");
}

TEST(HostSkinService, OnlyTheSkinSectionCountsAndAnUnreadableFileKeepsTheValues) {
    TempFolder dir;
    // A stands before any section and B under another one, so both give the default 9; C is read
    // as 3, with the spaces around its name and value dropped and the comment line skipped.
    const std::string file = dir.Write("skin.ini", "A=$00000001\n"
                                                   "[Other]\nB=$00000002\n"
                                                   "[skin]\n; comment\nC = $00000003 \n");
    HostSkinService skin;
    ASSERT_TRUE(skin.LoadFile(file));
    EXPECT_EQ(skin.GetColor("A", 9), 9u);
    EXPECT_EQ(skin.GetColor("B", 9), 9u);
    EXPECT_EQ(skin.GetColor("C", 9), 3u);
    // A failed load must not empty the skin first: C still answers 3, not the default 9.
    EXPECT_FALSE(skin.LoadFile(dir.File("missing.ini")));
    EXPECT_EQ(skin.GetColor("C", 9), 3u);
}

TEST(HostMessageCenter, ABroadcastReachesEachSubscribedWindowAtOnce) {
    HostMessageCenter center;
    Recorder a, b;
    const std::size_t pending = win::PendingPostedMessages(); // what other tests left queued
    const std::array<win::UINT, 2> both = {0xE50B, 0xE514};
    const std::array<win::UINT, 1> one = {0xE514};
    center.Subscribe(a.handle.Get(), both);
    center.Subscribe(b.handle.Get(), one);
    // A second entry for b would show below as {0xE514, 2} received twice.
    center.Subscribe(b.handle.Get(), one); // once is enough
    center.Broadcast(0xE50B, 0, 1);
    center.Broadcast(0xE514, 0, 2);
    center.Broadcast(0xE001, 0, 3);
    EXPECT_EQ(a.received,
              (std::vector<std::pair<win::UINT, win::LPARAM>>{{0xE50B, 1}, {0xE514, 2}}));
    EXPECT_EQ(b.received, (std::vector<std::pair<win::UINT, win::LPARAM>>{{0xE514, 2}}));
    EXPECT_EQ(win::PendingPostedMessages(), pending) << "sent, not posted";

    // A subscriber whose window is gone is skipped.
    const win::HWND gone = a.handle.Get();
    a.handle.Reset();
    // Only a had subscribed to 0xE50B, so b's count stays at 1 and the call has to get past the
    // dead handle.
    center.Broadcast(0xE50B, 0, 4);
    EXPECT_FALSE(win::IsWindow(gone));
    EXPECT_EQ(b.received.size(), 1u);
}

TEST(HostStandInDialogs, HeadlessBoxesAreRecordedAndQuestionsAnsweredBySetting) {
    vcltest::App();
    HostStandIn host;
    host.ShowInfo("信息");
    host.ShowError("错误");
    EXPECT_EQ(host.Ask("继续吗?", 0), 1);
    host.askAnswer = 0;
    EXPECT_EQ(host.Ask("再问", 0), 0);
    EXPECT_EQ(host.infoBoxes, std::vector<std::string>{"信息"});
    EXPECT_EQ(host.errorBoxes, std::vector<std::string>{"错误"});
    EXPECT_EQ(host.questions, (std::vector<std::string>{"继续吗?", "再问"}));
}

TEST(HostStandInForms, RegisteredFormClassesAreFoundByName) {
    HostStandIn host;
    const TFormClass* cls = FormClassOf<TfrmJXFormBase>();
    host.RegisterFormClass("ZelqoraMessage", cls);
    EXPECT_EQ(host.FormClass("zelqoramessage"), cls);
    EXPECT_EQ(host.FormClass("Other"), nullptr);
    host.RegisterFormClass("ZELQORAMESSAGE", nullptr);
    EXPECT_EQ(host.FormClasses().size(), 1u) << "a name registered again replaces its class";
}

TEST(HostWindowTest, TheStatusLineShowsErrorsInRed) {
    vcltest::App();
    HostStandIn host;
    HostWindow window(host);
    window.show();
    host.ShowStatus("已连接", 0);
    EXPECT_EQ(window.StatusText(), QString::fromUtf8("已连接"));
    EXPECT_FALSE(window.StatusIsError());
    const QLabel* label = window.statusBar()->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    host.ShowStatus("指令发送失败,原因:服务器连接断开!", 1);
    EXPECT_TRUE(window.StatusIsError());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::red));
    ASSERT_EQ(host.statusLines.size(), 2u);
    EXPECT_EQ(host.statusLines[1].level, 1);
}

namespace {
// The module object as the window sees it: a status text that stays empty, as the module's does,
// and trading periods.
class StatusFrame final : public IModuleFrame {
public:
    // Offers no further interface: the out pointer is cleared before the refusal, so a caller is
    // not left with a stale one.
    com::HRESULT QueryInterface(const com::TGUID&, void** obj) override {
        *obj = nullptr;
        return com::E_NOINTERFACE;
    }
    // The counts do nothing, since the frame is a local variable of the test: a ComPtr may take
    // and drop references without ever deleting it.
    std::int32_t _AddRef() override { return -1; }
    std::int32_t _Release() override { return -1; }
    const TFormClass* GetMainFormClass() override { return nullptr; }
    void MainFormResized() override {}
    void Reserved() override {}
    void RelayoutMainForm() override {}
    void RefreshStatusText(std::string& text) override {
        // Counts the calls, so a test can tell that the window asks for a refresh although the
        // text it gets back is empty.
        ++refreshed;
        text.clear();
    }
    void GetTradeTimeText(std::string& text) override { text = periods; }
    void GetModuleCaption(std::string& text) override { text = "Zelqora"; }
    bool QueryFlagA() override { return true; }
    bool QueryFlagB() override { return true; }
    void GetModuleCode(std::string& text) override { text = "JX"; }
    int refreshed = 0;
    std::string periods = "Zelqora交易节:[上午]09:30:00-11:30:00 ";
};
} // namespace

TEST(HostWindowTest, TheStatusBarShowsTheExchangesStateAndTheTradingPeriods) {
    vcltest::App();
    HostStandIn host;
    std::string error;
    ASSERT_TRUE(LoadStateNames(host, std::string(JX_SOURCE_DIR) + "/Data/JXModule.xml", error))
        << error;
    host.values["JXSystemSta"] = "0";
    // The blanks around the 2 must be ignored: system state 0 with trade state 2 reads 交易中.
    host.values["JXTradeSta"] = " 2 ";
    HostWindow window(host);
    window.show();
    StatusFrame frame;
    window.ShowModuleStatus(com::ComPtr<IModuleFrame>(&frame));
    EXPECT_EQ(window.SystemStatus(), QString::fromUtf8("交易中"));
    EXPECT_EQ(window.TradePeriods(), QString::fromStdString(frame.periods));
    EXPECT_EQ(frame.refreshed, 1) << "the module recomputes its status text";
    const auto* label = window.statusBar()->findChild<QLabel*>("SystemStatus");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());

    // the exchange's state changes: the bar follows within a second
    for (const auto& [system, shown] : std::vector<std::pair<std::string, std::string>>{
             {"1", "挂起"}, {"2", "强行闭市"}, {"7", "未知"}}) {
        // Nothing tells the window of the change; it has to pick up the new value while RunUntil
        // waits. The trade state stays 2 throughout, so the text changes by the system state
        // alone, and 7 shows as unknown.
        host.values["JXSystemSta"] = system;
        vcltest::RunUntil([&] { return window.SystemStatus() == QString::fromStdString(shown); });
        EXPECT_EQ(window.SystemStatus(), QString::fromStdString(shown)) << system;
    }
    // One refresh when the frame was handed over and at least one for each of the three changes
    // make 4.
    EXPECT_GE(frame.refreshed, 4);
    // The frame is declared after the window and so destroyed first; the empty pointer takes it
    // from the window before that.
    window.ShowModuleStatus({});
}

TEST(HostWindowTest, FullScreenGoesOnAndOff) {
    vcltest::App();
    HostStandIn host;
    HostWindow window(host);
    window.show();
    host.EnterFullScreen();
    // The switch shows in two places that must agree: the host's own flag and the state of the
    // window made for that host.
    EXPECT_TRUE(host.fullScreen);
    EXPECT_TRUE(window.windowState() & Qt::WindowFullScreen);
    host.LeaveFullScreen();
    EXPECT_FALSE(host.fullScreen);
    EXPECT_FALSE(window.windowState() & Qt::WindowFullScreen);
}

TEST(HostWindowTest, TheMainFormFillsTheWindowAndGivesItsCaption) {
    vcltest::App();
    HostStandIn host;
    HostWindow window(host);
    EXPECT_FALSE(window.ShowMainForm(nullptr));
    ASSERT_TRUE(window.ShowMainForm(FormClassOf<TfrmJXFormBase>()));
    window.show();
    QWidget* form = window.MainForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->parentWidget(), window.centralWidget());
    EXPECT_EQ(window.windowTitle(), form->windowTitle());
    // The local pointer form is not used again after this call; only MainForm is asked, which must
    // answer null.
    window.FreeMainForm();
    EXPECT_EQ(window.MainForm(), nullptr);
}

TEST(HostStandInLifetime, TheHostAndItsServicesLiveWhileTheModuleHoldsThem) {
    com::ComPtr<IModuleHost> host;
    com::ComPtr<ITCPService> trade;
    com::ComPtr<ISkinService> skin;
    com::ComPtr<IMessageCenter> center;
    {
        const auto owner = CountedObject::Make<HostStandIn>();
        owner->Skin().SetValue("UI_COLOR_RED", "255");
        host = com::ComPtr<IModuleHost>(owner.get());
        host->GetService("Trade", trade);
        host->GetSkinService(skin);
        host->GetMessageCenter(center);
        // The owner's own hold is not counted: the 4 are the pointers host, trade, skin and
        // center, so references to the services count together with those to the host.
        EXPECT_EQ(owner->ReferencesHeld(), 4);
    } // the host's owner lets go first, as jxhost does when the module lets go late
    EXPECT_TRUE(trade->Connected());
    EXPECT_EQ(skin->GetInteger("UI_COLOR_RED", 0), 255);
    const win::UINT messages[] = {0xE001};
    center->Subscribe(1, messages);
    std::string value;
    host->GetValue("JXSystemSta", value);
    // The sanitizers see a use of a freed object or one that is never freed.
    skin.Reset();
    // The host goes before two of its services, so trade is used once more after the last
    // IModuleHost pointer is gone.
    host.Reset();
    EXPECT_TRUE(trade->Connected()) << "a service outlives the host while it is held";
    trade.Reset();
    center.Reset();
}

TEST(HostStandInLifetime, AnOwnerThatLetsGoLastFreesAtOnce) {
    auto owner = CountedObject::Make<HostStandIn>();
    {
        // Only held counts, not the owner, so the count is 1 here and nothing is held after the
        // block: resetting the owner then has no one to wait for.
        com::ComPtr<IModuleHost> held(owner.get());
        EXPECT_EQ(owner->RefCount(), 1);
    }
    EXPECT_EQ(owner->ReferencesHeld(), 0);
    owner.reset();
}

TEST(HostStandInForms, RegisterFrameSuppliesTheNamedFormWithItsFlag) {
    vcltest::App();
    HostStandIn host;
    TDataInfo info;
    info.Kind = dikText;
    info.Text = "今日无新公告";
    ASSERT_TRUE(host.CallFunction("DURirud.RegisterFrame", "formbulletin", info));
    EXPECT_TRUE(info.Kind & dikHasForm);
    // any_cast on a pointer gives null instead of throwing when Obj holds another type. The result
    // points into info.Obj, so it is valid only until the reset below.
    const auto* form = std::any_cast<std::shared_ptr<QWidget>>(&info.Obj);
    ASSERT_NE(form, nullptr);
    vcl::TCustomForm* hostForm = vcl::FormOfWidget(form->get());
    ASSERT_NE(hostForm, nullptr);
    EXPECT_EQ(hostForm->ClassName(), "TfrmHostBulletin");
    auto* text = hostForm->Find<vcl::TControl>("lblText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Caption(), "今日无新公告");
    // A QPointer turns null by itself when the widget is destroyed, which a plain pointer could
    // not show. It has to be taken before the reset.
    QPointer<QWidget> alive = form->get();
    info.Obj.reset(); // the last holder frees the form the host's way
    EXPECT_TRUE(alive.isNull());

    TDataInfo unknown;
    unknown.Kind = dikText;
    EXPECT_FALSE(host.CallFunction("DURirud.RegisterFrame", "FormNoSuch", unknown));
    // On failure the text field carries the message instead, while the form flag and Obj stay
    // unset.
    EXPECT_EQ(unknown.Text, "未知的窗体:FormNoSuch");
    EXPECT_FALSE(unknown.Kind & dikHasForm);
    EXPECT_FALSE(unknown.Obj.has_value());
}

TEST(HostStandInNotices, TheNotifyOperationsAreRecordedAndTreeNoticesShowOnTheStatusLine) {
    vcltest::App();
    HostStandIn host;
    HostWindow window(host);
    host.OrderTreeNotify("客服热线:400-800-8888");
    host.GridNotify("notice");
    host.QueryNotify(1, 2);
    host.MarketSettingsNotify(0, 1, 0);
    // The center keeps a list of its broadcasts, so this one can be checked without a subscriber
    // of the test's own.
    host.Messages().Broadcast(0xE513, 1205, 0);
    EXPECT_EQ(host.orderTreeNotices, std::vector<std::string>{"客服热线:400-800-8888"});
    EXPECT_EQ(window.StatusText(), QStringLiteral("客服热线:400-800-8888"));
    EXPECT_FALSE(window.StatusIsError());
    EXPECT_EQ(host.gridNotices, std::vector<std::string>{"notice"});
    EXPECT_EQ(host.queryNotices, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 2}}));
    EXPECT_EQ(host.marketSettingsNotices, (std::vector<std::array<std::int32_t, 3>>{{0, 1, 0}}));
    ASSERT_EQ(host.Messages().Broadcasts().size(), 1u);
    EXPECT_EQ(host.Messages().Broadcasts()[0].WParam, 1205u);
    EXPECT_TRUE(host.statusLines.empty()) << "a notice is no status line of the module's";
}
