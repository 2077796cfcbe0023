// jxhost with the module on the sample data places orders as a user would (--order): the line it
// prints is the top line of the return log, the exchange's answer to the order.

#include "Host/CommandRun.h"
#include "Host/HostOutput.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

// Each case is a jxhost run of its own with a new exchange behind it, so the first accepted order
// has the number 00000001 in each case that accepts one. An order the exchange refuses still
// prints its line and exits with 0; a run whose order leaves no line exits with 2.
TEST(OrderEndToEnd, JxhostPlacesTheOrderAndPrintsTheTopLineOfTheReturnLog) {
    // The return log's line starts with the time of the run, which the test cannot know, so only
    // its shape is matched.
    const std::string time = R"(\d\d:\d\d:\d\d )";
    struct Case {
        std::string args;
        std::vector<std::string> lines; // patterns of the "order " lines, in order
        int exitCode;
        // Text to be found somewhere in the output; the cases that print no line name one.
        std::string error;
    };
    for (const Case& c : {
             Case{"--order A1001:1000 --ask-answer 1",
                  {"order A1001:1000: " + time +
                   "委托成功!委托号:00000001,项目:A1001 螺纹钢一号,金额:1000.00"},
                  0,
                  {}},
             Case{"--order A1001:100",
                  {"order A1001:100: " + time + "委托失败,原因:申请金额必须不小于1000且为其整数倍"},
                  0,
                  {}},
             Case{"--order A1001:1000 --order A2001:4000 --order A2002:1000",
                  {"order A1001:1000: " + time + "委托成功!委托号:00000001,.*",
                   "order A2001:4000: " + time +
                       "委托成功!委托号:00000002,项目:A2001 动力煤甲,金额:4000.00",
                   "order A2002:1000: " + time + "委托失败,原因:项目\\[A2002\\]尚未开始交易"},
                  0,
                  {}},
             Case{"--open 参数设置 --order A1002:500",
                  {"order A1002:500: " + time + "委托成功!委托号:00000001,项目:A1002 热轧卷板,.*"},
                  0,
                  {}},
             Case{"--disconnect Trade --order A1001:1000",
                  {"order A1001:1000: " + time + "委托失败,原因:服务器连接断开"},
                  0,
                  {}},
             Case{"--order A1001:1000 --ask-answer 0", {}, 2, "the order left no line"},
             Case{"--order ZZ9:1000", {}, 2, "请选择项目代码!"},
             Case{"--order A1001:", {}, 2, "--order takes CODE:AMOUNT"},
         }) {
        // The blank at the end of the common options keeps them apart from the case's own
        // arguments.
        const CommandRun r = RunHost("--offscreen --quote-rate 0 --quit-after 0.5 " + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.out;
        const std::vector<std::string> printed = Lines(r.out, "order ");
        // The loop below indexes the patterns by the printed lines, so a differing count has to
        // end the test here.
        ASSERT_EQ(printed.size(), c.lines.size()) << c.args << "\n" << r.out;
        for (std::size_t i = 0; i < printed.size(); ++i)
            EXPECT_TRUE(std::regex_match(printed[i], std::regex(c.lines[i]))) << c.args << "\n"
                                                                              << printed[i];
        if (!c.error.empty()) {
            EXPECT_NE(r.out.find(c.error), std::string::npos) << c.args << "\n" << r.out;
        }
    }
}

TEST(OrderEndToEnd, TheAcceptedOrdersLineShowsInColourOnTopOfTheReturnLog) {
    const std::filesystem::path artefacts = std::filesystem::path(JX_BIN_DIR) / "artefacts";
    std::filesystem::create_directories(artefacts);
    const std::string shot = (artefacts / "jxhost-order.png").string();
    // A picture left by an earlier run would load below even if this run wrote none.
    std::filesystem::remove(shot);
    // The screenshot comes once the exchange's returns have arrived: the deal's line is on top,
    // the order's line below it.
    const CommandRun r = RunHost("--offscreen --quote-rate 0 --order A1001:1000 --screenshot " +
                                     shot + " --quit-after 0.5 --list-widgets",
                                 Stderr::Drop);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto widgets = Widgets(r.out);
    ASSERT_TRUE(widgets.contains("mmoLogs")) << r.out;
    // The box's position and size serve as pixel coordinates in the screenshot.
    const Box log = widgets.at("mmoLogs");
    ASSERT_TRUE(log.shown);
    QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull()) << shot;
    // RGB32 makes each pixel opaque, so the comparison with a QColor depends on the colour alone.
    image = image.convertToFormat(QImage::Format_RGB32);
    // The heads of the two lines: the deal's in blue ($00FF3C3C), the order's in green
    // ($00119E37), the deal's above the order's.
    const auto rowsOf = [&](QColor colour) {
        std::vector<int> rows;
        // The search stops 60 pixels down, or at the log's lower edge if that comes first.
        for (int y = log.y; y < log.y + std::min(log.h, 60); ++y)
            for (int x = log.x; x < log.x + log.w; ++x)
                if (image.pixelColor(x, y) == colour) {
                    rows.push_back(y);
                    // One hit is enough for a row, so the rows come out ascending and without
                    // duplicates, which back() and front() below rely on.
                    break;
                }
        return rows;
    };
    // The $00BBGGRR notation has blue first and QColor takes red first: $00FF3C3C becomes 3C, 3C,
    // FF, and $00119E37 becomes 37, 9E, 11.
    const std::vector<int> blue = rowsOf(QColor(0x3C, 0x3C, 0xFF));
    const std::vector<int> green = rowsOf(QColor(0x37, 0x9E, 0x11));
    ASSERT_FALSE(blue.empty()) << "the deal's head";
    ASSERT_FALSE(green.empty()) << "the order's head";
    // The lowest blue row is compared with the highest green one, so the two heads may not overlap
    // either.
    EXPECT_LT(blue.back(), green.front()) << "the newest line on top";
}
