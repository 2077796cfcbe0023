// jxhost --export on the sample data: the grid of the screen the work panel shows is exported
// through that screen's export button. The sample's query screens have no grid yet, so what
// can run end to end is the refusal; the driver itself is tested on a query screen in
// ScreensTests.

#include "Host/CommandRun.h"
#include "Host/HostOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(ExportEndToEnd, AScreenWithoutAnExportButtonExportsNothingAndSaysWhich) {
    const std::filesystem::path file =
        std::filesystem::path(JX_BIN_DIR) / "artefacts" / "jxhost-export.xls";
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::remove(file);
    struct Case {
        std::string open, screen;
    };
    for (const Case& c : {Case{"", "TJXFrameDownOrder"}, Case{"申报查询", "TJXFrameQueryBase"}}) {
        SCOPED_TRACE(c.screen);
        const std::string args = "--offscreen --quote-rate 0 --quit-after 0.3" +
                                 (c.open.empty() ? "" : " --open " + c.open) + " --export " +
                                 file.string();
        const CommandRun r = RunHost(args);
        EXPECT_EQ(r.exitCode, 2) << r.out;
        EXPECT_NE(r.out.find("jxhost: --export " + file.string() +
                             ": the screen shows no export button (screen " + c.screen + ")"),
                  std::string::npos)
            << r.out;
        EXPECT_TRUE(Lines(r.out, "export ").empty());
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}
