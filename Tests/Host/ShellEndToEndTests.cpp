// jxhost with the module on the sample data: the order pane shows the trading shell, and
// clicking navigation nodes (--open) swaps the screen of its work panel.

#include "Host/CommandRun.h"
#include "Host/HostOutput.h"
#include "Host/HostSkinService.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Reads the skin file anew on each call, so the expected colours follow Data/Skin.ini instead of
// being copied into the test.
vcl::TColor SkinColor(std::string_view key, vcl::TColor fallback) {
    HostSkinService skin;
    skin.LoadFile(std::string(JX_SOURCE_DIR) + "/Data/Skin.ini");
    return skin.GetColor(key, fallback);
}

// A TColor keeps red in its lowest byte and blue in the third, the reverse of the usual RGB order:
// 0x0000FF becomes QColor(255, 0, 0). Greys such as 0x262626 read the same either way.
QColor Q(vcl::TColor c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

TEST(ShellEndToEnd, TheLowerPaneShowsTheShellWithItsTabsAndTheNavigationTree) {
    const std::filesystem::path artefacts = std::filesystem::path(JX_BIN_DIR) / "artefacts";
    std::filesystem::create_directories(artefacts);
    const std::string shot = (artefacts / "jxhost-shell-tree.png").string();
    // A picture left by an earlier run would otherwise satisfy the checks below even if this run
    // wrote none.
    std::filesystem::remove(shot);
    const CommandRun r = RunHost("--offscreen --quote-rate 0 --open 参数设置 --screenshot " + shot +
                                     " --quit-after 0.5 --list-widgets",
                                 Stderr::Drop);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(Lines(r.out, "open "), std::vector<std::string>{"open 参数设置: TJXFrameParamsSet"});
    const auto widgets = Widgets(r.out);
    for (const char* name : {"JXFrameOrder", "pnlWork", "ts_More", "FrameOrderTree", "TreeView"}) {
        // Has to be fatal, because at() throws for a name that is not in the map.
        ASSERT_TRUE(widgets.contains(name)) << name << "\n" << r.out;
        EXPECT_TRUE(widgets.at(name).shown) << name;
    }
    QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull()) << shot;
    // RGB32 has no transparency, so each pixel compares as opaque, like the colours made by Q.
    image = image.convertToFormat(QImage::Format_RGB32);

    // The tabs above the tree's page: "更多" chosen, in the panel colour; "Zelqora委托" beside it.
    const Box more = widgets.at("ts_More");
    // The probes are measured from the page's own box: the tab strip begins 27 pixels above it and
    // the frame one pixel to its left. A page at (1, 127) gives tabTop 100 and pageLeft 0, so the
    // two tabs are probed at (112, 104) and (4, 104).
    const int tabTop = more.y - 27, pageLeft = more.x - 1;
    EXPECT_EQ(image.pixelColor(pageLeft + 112, tabTop + 4), Q(SkinColor("UI_COLOR_PANEL_BACK", 0)));
    EXPECT_EQ(image.pixelColor(pageLeft + 4, tabTop + 4),
              Q(SkinColor("UI_COLOR_PAGE_BACK", 0x262626)));
    // The tree in its colours, the opened node's row in the selected colour with red text.
    const Box tree = widgets.at("TreeView");
    EXPECT_EQ(image.pixelColor(tree.x + tree.w / 2, tree.y + tree.h - 3), Q(0x262626));
    // The row is measured down a single column near the right edge, so its count is the height of
    // the selected band in pixels. Red is counted over the whole tree and only on an exact match,
    // so blended edges of the letters do not count.
    int selectedRows = 0, redText = 0;
    const QColor red = Q(SkinColor("UI_COLOR_RED", 0));
    for (int y = tree.y; y < tree.y + tree.h; ++y) {
        if (image.pixelColor(tree.x + tree.w - 4, y) == Q(0x404040))
            ++selectedRows;
        for (int x = tree.x; x < tree.x + tree.w; ++x)
            if (image.pixelColor(x, y) == red)
                ++redText;
    }
    EXPECT_GT(selectedRows, 10) << "one row of about 18 pixels";
    EXPECT_LT(selectedRows, 30);
    EXPECT_GT(redText, 20) << "the caption of the selected node";
}

TEST(ShellEndToEnd, ClickedNodesSwapTheScreenOfTheWorkPanel) {
    // nodes[i] is expected to open shown[i]. A case that ends with exit code 2 lists no screens.
    struct Case {
        std::vector<std::string> nodes;
        std::vector<std::string> shown;
        std::string status;
        int exitCode = 0;
    };
    for (const Case& c : {
             Case{{"申报查询", "历史申报", "申报查询"},
                  {"TJXFrameQueryBase", "TJXFrameHisQueryBase", "TJXFrameQueryBase"},
                  {},
                  0},
             Case{{"市场公告", "交易回报"}, {"TfrmHostBulletin", "TJXFrameDownOrder"}, {}, 0},
             Case{{"华东专区", "客服热线"},
                  {"TJXFrameParamsSet", "TJXFrameParamsSet"},
                  "status: 客服热线:400-800-8888",
                  0},
             Case{{"银行转账"}, {}, {}, 2},
             Case{{"华北专区"}, {}, {}, 2},
         }) {
        std::string args = "--offscreen --quote-rate 0 --quit-after 0.3";
        for (const std::string& node : c.nodes)
            args += " --open " + node;
        const CommandRun r = RunHost(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << args << "\n" << r.out;
        std::vector<std::string> expected;
        // Runs over the screens, not the nodes, so a case with an unknown node expects no "open"
        // line at all. shown must never be longer than nodes.
        for (std::size_t i = 0; i < c.shown.size(); ++i)
            expected.push_back("open " + c.nodes[i] + ": " + c.shown[i]);
        EXPECT_EQ(Lines(r.out, "open "), expected) << args;
        if (!c.status.empty()) {
            EXPECT_EQ(Lines(r.out, "status: "), std::vector<std::string>{c.status}) << args;
        }
        if (c.exitCode != 0) {
            // The message is looked for with the first node, so a failing case has to put its
            // unknown node first.
            EXPECT_NE(r.out.find("the navigation tree has no node " + c.nodes[0]),
                      std::string::npos)
                << r.out;
        }
    }
}
