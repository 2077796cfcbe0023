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
    const std::string file = dir.Write("skin.ini", "A=$00000001\n"
                                                   "[Other]\nB=$00000002\n"
                                                   "[skin]\n; comment\nC = $00000003 \n");
    HostSkinService skin;
    ASSERT_TRUE(skin.LoadFile(file));
    EXPECT_EQ(skin.GetColor("A", 9), 9u);
    EXPECT_EQ(skin.GetColor("B", 9), 9u);
    EXPECT_EQ(skin.GetColor("C", 9), 3u);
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

TEST(HostWindowTest, FullScreenGoesOnAndOff) {
    vcltest::App();
    HostStandIn host;
    HostWindow window(host);
    window.show();
    host.EnterFullScreen();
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
    window.FreeMainForm();
    EXPECT_EQ(window.MainForm(), nullptr);
}

TEST(HostStandInForms, RegisterFrameSuppliesTheNamedFormWithItsFlag) {
    vcltest::App();
    HostStandIn host;
    TDataInfo info;
    info.Kind = dikText;
    info.Text = "今日无新公告";
    ASSERT_TRUE(host.CallFunction("DURirud.RegisterFrame", "formbulletin", info));
    EXPECT_TRUE(info.Kind & dikHasForm);
    const auto* form = std::any_cast<std::shared_ptr<QWidget>>(&info.Obj);
    ASSERT_NE(form, nullptr);
    vcl::TCustomForm* hostForm = vcl::FormOfWidget(form->get());
    ASSERT_NE(hostForm, nullptr);
    EXPECT_EQ(hostForm->ClassName(), "TfrmHostBulletin");
    auto* text = hostForm->Find<vcl::TControl>("lblText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Caption(), "今日无新公告");
    QPointer<QWidget> alive = form->get();
    info.Obj.reset(); // the last holder frees the form the host's way
    EXPECT_TRUE(alive.isNull());

    TDataInfo unknown;
    unknown.Kind = dikText;
    EXPECT_FALSE(host.CallFunction("DURirud.RegisterFrame", "FormNoSuch", unknown));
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
