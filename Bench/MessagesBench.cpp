// The message form showing a log file as the log writer leaves it (code-page text, "level",
// byte 1, "time", byte 1, "text" a line): 100,000 lines against 50,000 (messages_growth).

#include "BenchFolder.h"
#include "GuiBenchMain.h"

#include "Controls/HvListView.h"
#include "Platform/Text/CodePage.h"
#include "Screens/uFormSysMessageBase.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

using namespace vcl;

namespace {

// The message form without categories: the file is named by the benchmark.
class TBenchMessages : public TfrmSysMessageBase {
public:
    explicit TBenchMessages(TComponent* owner) : TfrmSysMessageBase(owner) {}
    void LoadCategories() override {}
};

// A log of the module: order returns and errors with Chinese texts, one error in four.
std::string WriteLog(const TBenchFolder& folder, int count) {
    static const char* const texts[] = {
        "委托成功 合同号:%06d 商品:大豆一号 买入 数量:%d 价格:4125.00",
        "撤单成功 委托号:%06d 商品:螺纹钢 卖出 剩余数量:%d",
        "数据查询失败:服务器连接断开! 功能号:%06d 重试:%d",
        "成交回报 成交号:%06d 商品:白糖 成交数量:%d 成交价:5210.50"};
    std::string utf8;
    char buffer[256];
    // The index drives every field, so both logs are the same on each run. For i = 50000 the kind
    // is 0 and the stamp reads 2024-03-21 10:53:20; the day changes with each line, so the stamps
    // do not ascend.
    for (int i = 0; i < count; ++i) {
        const int kind = i % 4;
        utf8 += kind == 2 ? "lgError\x01" : "lgInfo\x01";
        std::snprintf(buffer, sizeof buffer, "2024-03-%02d %02d:%02d:%02d\x01", 1 + i % 28,
                      9 + i / 3600 % 6, i / 60 % 60, i % 60);
        utf8 += buffer;
        // Each text must take exactly two ints in this order, the running number and then a value
        // from 1 to 500.
        std::snprintf(buffer, sizeof buffer, texts[kind], i, 1 + i % 500);
        utf8 += buffer;
        utf8 += "\r\n";
    }
    const std::string file = folder.File("log" + std::to_string(count) + ".Log");
    // Binary mode keeps the \r\n as written, and the temporary stream closes at the end of this
    // statement, so the file is complete before its path is returned.
    std::ofstream(file, std::ios::binary) << text::ToCodePage(utf8);
    return file;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_MessagesLoad(benchmark::State& state) {
    const TBenchFolder folder;
    const std::string big = WriteLog(folder, 100000), small = WriteLog(folder, 50000);
    auto form = CreateOwnerless<TBenchMessages>();
    form->SetBounds(0, 0, 940, 560);
    form->Show();
    QApplication::processEvents();
    // Emptying the list and handling the events this leaves pending happen before the clock
    // starts; grab() renders the list, so the time covers painting as well as loading.
    const auto load = [&form](const std::string& file) {
        form->ListView->Items().Clear();
        QApplication::processEvents();
        const auto t0 = Clock::now();
        form->LoadMessages(file);
        benchmark::DoNotOptimize(form->ListView->grab());
        return Clock::now() - t0;
    };
    Clock::duration bigTime{}, smallTime{};
    for (auto _ : state) {
        bigTime += load(big);
        smallTime += load(small);
    }
    // The small log is loaded last in each round and the list is cleared before each load, so
    // 50000 items must remain here.
    if (form->ListView->Items().Count() != 50000)
        state.SkipWithError("the lines were not all listed");
    // Both sums cover the same number of rounds, so loading that costs what the lines cost gives
    // about 2.
    state.counters["messages_growth"] = Seconds(bigTime) / Seconds(smallTime);
    state.counters["load_100k_ms"] =
        1e3 * Seconds(bigTime) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MessagesLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
