// Building the navigation tree from a guide file: reading the file (in the code page, with an
// include line), testing the conditions, looking the nodes up in the menu table and filling the
// tree view, for a guide of 4,000 lines against one of 1,000 in the same run (guide_growth:
// building should cost what the lines cost). The guides repeat the shape of the shipped sample
// guide: top nodes with children and grandchildren, some with conditions, captions in Chinese.

#include "GuiBenchMain.h"
#include "Host/TableSource.h"
#include "Module/uWareInfoFileClass.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Vcl/TreeView.h"
#include "Screens/uInitTreeView.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

std::string BenchFolder() {
    static const std::string folder = [] {
        const auto dir = std::filesystem::temp_directory_path() / "guidetreebench";
        std::filesystem::create_directories(dir / "host");
        return dir.string() + "/";
    }();
    return folder;
}

class TBenchGuide : public TInitTreeView {
protected:
    std::string HostFolder() const override { return BenchFolder() + "host/"; }
};

// A guide of about `lines` lines, in the code page, with one include line at its end.
std::string WriteGuide(int lines) {
    std::string text;
    int id = 1000, n = 0;
    while (n < lines) {
        const int top = id++;
        text += "交易委托" + std::to_string(top) + ",0," + std::to_string(top) +
                ",0,0,1,1,0,,TJXFrameDownOrder,\n";
        ++n;
        for (int child = 0; child < 4 && n < lines; ++child) {
            const int cid = id++;
            const std::string condition = child == 2 ? "华东钢贸|华北" : child == 3 ? "华南" : "";
            text += "  申报查询" + std::to_string(cid) + ",0," + std::to_string(cid) +
                    ",0,8,9,1,3," + condition + ",QueryFrame,QueryOrder\n";
            ++n;
            for (int grand = 0; grand < 2 && n < lines; ++grand, ++n) {
                const int gid = id++;
                text += "    历史申报" + std::to_string(gid) + ",0," + std::to_string(gid) +
                        ",0,8,9,1,3,,QMQueryFrame,QueryHisOrder\n";
            }
        }
    }
    text += "EXP,Extra.Dat\n";
    const std::string file = BenchFolder() + "Guide" + std::to_string(lines) + ".Dat";
    std::ofstream(file, std::ios::binary) << text::ToCodePage(text);
    return file;
}

// The menu table as a table file of the host brings it: 60 renames and hidden nodes among the
// first ids, for two trade types.
std::unique_ptr<TDataResourceManager> MenuTable() {
    std::string source = "[TB_WH_CLIENTMENULIST]\nLISTID:String:10 | TRADETYPE:String:4 | "
                         "NEWNAME:String:40 | ICONID:Integer | ACTIVEICONID:Integer | "
                         "ISVISIBLE:Integer\n";
    for (int i = 0; i < 30; ++i)
        for (const char* mode : {"JX", "XH"})
            source += std::to_string(1000 + 7 * i) + "|" + mode + "|项目行情|3|4|" +
                      (i % 5 == 0 ? "0" : "1") + "\n";
    auto tables = std::make_unique<TDataResourceManager>();
    tables->LoadBytes(WriteTableFile(ParseTableSource(source)));
    return tables;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_GuideTreeBuild(benchmark::State& state) {
    std::ofstream(BenchFolder() + "host/Extra.Dat", std::ios::binary) << text::ToCodePage(
        "市场服务,0,90,0,12,13,1,0,,,\n  市场公告,0,91,0,14,15,1,1,,FormBulletin,\n");
    const std::string small = WriteGuide(1000), big = WriteGuide(4000);
    const auto tables = MenuTable();
    data::TDataSet* menu = tables->FindTable("TB_WH_CLIENTMENULIST");
    auto tree = vcl::CreateOwnerless<vcl::TRzTreeView>();
    tree->SetBounds(0, 0, 220, 400);
    TBenchGuide guide;
    guide.Context = "0,华东钢贸";
    Clock::duration smallTime{}, bigTime{};
    int nodes = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        guide.LoadFromFile(small);
        guide.BuildTree(tree.get(), "JX", menu);
        auto t1 = Clock::now();
        guide.LoadFromFile(big);
        guide.BuildTree(tree.get(), "JX", menu);
        auto t2 = Clock::now();
        smallTime += t1 - t0;
        bigTime += t2 - t1;
        nodes = tree->Items().Count();
    }
    state.counters["guide_growth"] = Seconds(bigTime) / Seconds(smallTime);
    state.counters["build_4000_ms"] =
        1e3 * Seconds(bigTime) / static_cast<double>(state.iterations());
    state.counters["nodes_4000"] = nodes;
}
BENCHMARK(BM_GuideTreeBuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
