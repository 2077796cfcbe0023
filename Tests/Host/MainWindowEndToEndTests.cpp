// jxhost loads the module on the sample data without a display and saves its window: the main
// form's caption, and the quote pane above the order pane, 55 and 45 percent: the quote pane
// with its boards and page buttons, the order pane the trading shell, whose work panel shows the
// down-order frame in the skin's panel colour.

#include "Host/CommandRun.h"
#include "Host/HostOutput.h"
#include "Host/HostSkinService.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <filesystem>
#include <string>

TEST(MainWindowEndToEnd, TheMainFormShowsTheQuotePagesAboveTheTradingShell) {
    const std::filesystem::path artefacts = std::filesystem::path(JX_BIN_DIR) / "artefacts";
    std::filesystem::create_directories(artefacts);
    const std::string shot = (artefacts / "jxhost-main-form.png").string();
    std::filesystem::remove(shot);

    const CommandRun r = RunHost("--offscreen --quote-rate 0 --screenshot " + shot +
                                     " --quit-after 1 --list-widgets",
                                 Stderr::Drop);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("caption: Zelqora交易模式\n"), std::string::npos) << r.out;
    // The main form started the login: the module answers the exchange's trading periods.
    EXPECT_NE(r.out.find("交易节:[上午]09:30:00-11:30:00 [下午]13:30:00-15:00:00 "
                         "[全天]00:00:00-24:00:00 [夜盘]21:00:00-23:00:00 \n"),
              std::string::npos)
        << r.out;

    // The host's status bar shows the exchange's state and the module's trading periods.
    EXPECT_NE(r.out.find("status bar: 交易中 | Zelqora交易节:[上午]09:30:00-11:30:00 "),
              std::string::npos)
        << r.out;

    const auto widgets = Widgets(r.out);
    ASSERT_TRUE(widgets.contains("Splitter")) << r.out;
    ASSERT_TRUE(widgets.contains("JXFrameMarket")) << r.out;
    ASSERT_TRUE(widgets.contains("JXFrameOrder")) << r.out;
    const Box split = widgets.at("Splitter"), upper = widgets.at("JXFrameMarket"),
              lower = widgets.at("JXFrameOrder");
    EXPECT_TRUE(upper.shown);
    EXPECT_TRUE(lower.shown);
    ASSERT_GT(split.h, 100);
    EXPECT_NEAR(100.0 * upper.h / split.h, 55, 0.5);
    EXPECT_NEAR(100.0 * lower.h / split.h, 45, 0.7) << "the 2-pixel bar lies between";
    EXPECT_EQ(upper.y, split.y);
    EXPECT_EQ(lower.y + lower.h, split.y + split.h);

    HostSkinService skin;
    ASSERT_TRUE(skin.LoadFile(std::string(JX_SOURCE_DIR) + "/Data/Skin.ini"));
    const auto qt = [](vcl::TColor c) {
        return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    };
    const vcl::TColor back = skin.GetColor("UI_COLOR_PANEL_BACK", vcl::clNone);
    const vcl::TColor red = skin.GetColor("UI_COLOR_RED", vcl::clNone);
    ASSERT_NE(back, vcl::clNone) << "the sample skin names the panel colour";
    ASSERT_NE(red, vcl::clNone) << "the sample skin names its red";
    const QColor expected = qt(back);

    QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull()) << shot;
    image = image.convertToFormat(QImage::Format_RGB32);
    // The quote pane: the page buttons on its right, the first one chosen in the skin's red, the
    // others in their dark grey; the board's grid on the rest, black where no row reaches.
    for (const char* name : {"btnItem1", "btnItem2", "GridMarket"})
        ASSERT_TRUE(widgets.contains(name)) << name;
    const Box first = widgets.at("btnItem1"), second = widgets.at("btnItem2"),
              grid = widgets.at("GridMarket");
    EXPECT_GT(first.x, upper.x + upper.w / 2);
    EXPECT_EQ(image.pixelColor(first.x + 2, first.y + 2), qt(red));
    EXPECT_EQ(image.pixelColor(second.x + 2, second.y + 2), qt(0x404040));
    EXPECT_EQ(image.pixelColor(grid.x + 4, grid.y + grid.h - 4), QColor(0, 0, 0));
    // The lower pane is the trading shell: its work panel shows the down-order frame, whose
    // pages below their tabs lie in the panel colour too.
    ASSERT_TRUE(widgets.contains("pnlWork")) << r.out;
    const Box work = widgets.at("pnlWork");
    EXPECT_TRUE(work.shown);
    EXPECT_EQ(work.y + work.h, lower.y + lower.h - 5) << "inside the shell's container frame";
    for (const double fx : {0.05, 0.5, 0.95})
        for (const double fy : {0.3, 0.6, 0.9}) {
            const int x = work.x + static_cast<int>(fx * (work.w - 1));
            const int y = work.y + static_cast<int>(fy * (work.h - 1));
            EXPECT_EQ(image.pixelColor(x, y), expected) << x << "," << y;
        }
}

TEST(MainWindowEndToEnd, WithoutADisplayItSaysHowToRunOffscreen) {
    const CommandRun r = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                    std::string(JX_BIN_DIR) + "/jxhost");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("--offscreen --screenshot"), std::string::npos) << r.out;
}

TEST(MainWindowEndToEnd, ABadQuitAfterIsRefused) {
    for (const char* value : {"soon", "-1", "100000"}) {
        const CommandRun r =
            RunHost(std::string("--offscreen --quit-after ") + value, Stderr::Drop);
        EXPECT_EQ(r.exitCode, 2) << value;
    }
}
