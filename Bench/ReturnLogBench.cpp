// Adding a line to the return log as an order result writes it, a tagged Chinese line, into a
// log that already holds 299 lines against the same line into an empty log, in the same run, the
// shown log laid out after each (returnlog_add_growth: the cost of a line does not grow with the
// lines above which it goes).

#include "GuiBenchMain.h"
#include "Screens/uFrameAutoBackEx.h"

#include "Platform/Vcl/Forms.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

using namespace vcl;

namespace {

const std::string Line = "<$00119E37>委托成功!</C>委托号:<B>00000123</F>,项目:A1001 螺纹钢一号,"
                         "金额:12,000.00";

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// One line added and laid out; answers the time it took.
Clock::duration TimedAdd(TFrameAutoBackEx& log) {
    const auto t0 = Clock::now();
    log.AddLine(Line, 1);
    benchmark::DoNotOptimize(log.mmoLogs->document()->documentLayout()->documentSize());
    return Clock::now() - t0;
}

void BM_ReturnLogAdd(benchmark::State& state) {
    auto form = CreateOwnerless<TForm>();
    form->SetBounds(0, 0, 800, 300);
    TFrameAutoBackEx* log = TFrameBase::Create<TFrameAutoBackEx>(form.get(), 0);
    form->Show();
    Clock::duration full{}, empty{};
    for (auto _ : state) {
        log->ClearLog();
        empty += TimedAdd(*log);
        log->ClearLog();
        for (int i = 0; i < TFrameAutoBackEx::MaxLines - 1; ++i)
            log->AddLine(Line, 1);
        benchmark::DoNotOptimize(log->mmoLogs->document()->documentLayout()->documentSize());
        full += TimedAdd(*log);
    }
    state.counters["returnlog_add_growth"] = Seconds(full) / Seconds(empty);
    state.counters["add_empty_us"] = 1e6 * Seconds(empty) / static_cast<double>(state.iterations());
    state.counters["add_299_us"] = 1e6 * Seconds(full) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReturnLogAdd)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
