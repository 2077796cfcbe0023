// jxhost loads the module on the sample data without a display and saves its window: the main
// form's caption, and the quote pane above the order pane, 55 and 45 percent, in the skin's
// panel colour (the order pane being the trading shell, whose work panel shows the down-order
// frame).

#include "Host/CommandRun.h"
#include "Host/HostOutput.h"
#include "Host/HostSkinService.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <filesystem>
#include <string>

TEST(MainWindowEndToEnd, TheMainFormShowsBothPanesInTheSkinsPanelColour) {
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
    const vcl::TColor back = skin.GetColor("UI_COLOR_PANEL_BACK", vcl::clNone);
    ASSERT_NE(back, vcl::clNone) << "the sample skin names the panel colour";
    const QColor expected(back & 0xFF, (back >> 8) & 0xFF, (back >> 16) & 0xFF);

    QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull()) << shot;
    image = image.convertToFormat(QImage::Format_RGB32);
    for (const double fx : {0.02, 0.5, 0.98})
        for (const double fy : {0.02, 0.5, 0.98}) {
            const int x = upper.x + static_cast<int>(fx * (upper.w - 1));
            const int y = upper.y + static_cast<int>(fy * (upper.h - 1));
            EXPECT_EQ(image.pixelColor(x, y), expected) << x << "," << y;
        }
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
