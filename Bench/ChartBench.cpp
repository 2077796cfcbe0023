// Plotting the income chart: a dataset as the host's daily income query answers it (FDATE and
// A_INTEREST texts, some days negative) plotted into the chart and drawn as the trader sees it,
// for 1,000 records against 100 in the same run (chart_growth: plotting should cost what the
// records cost).

#include "GuiBenchMain.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Text/Format.h"
#include "Platform/Vcl/Forms.h"
#include "Screens/uChartFrame.h"

#include <QApplication>
#include <QChartView>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

std::shared_ptr<data::TDataSet> DailyIncome(int days) {
    auto ds = std::make_shared<data::TDataSet>();
    ds->AddField("FDATE", data::TFieldType::ftString, 8);
    ds->AddField("A_INTEREST", data::TFieldType::ftString, 20);
    ds->Open();
    const text::TDateTime first = 44927; // 2023-01-01
    for (int d = 0; d < days; ++d) {
        ds->Append();
        ds->Field(0).SetAsString(text::FormatDateTime("yyyymmdd", first + d));
        const double income = d % 7 == 3 ? -35.5 - d % 11 : 120.25 + (d * 37) % 90;
        ds->Field(1).SetAsString(text::FormatFloat("0.00", income));
        ds->Post();
    }
    ds->First();
    return ds;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_ChartPlot(benchmark::State& state) {
    auto form = vcl::CreateOwnerless<vcl::TForm>();
    form->SetBounds(0, 0, 900, 400);
    auto* chart = vcl::Create<TFmChart>(form.get());
    chart->SetParent(form.get());
    chart->SetAlign(vcl::alClient);
    chart->AddSeries("", "A_INTEREST");
    chart->BindField("A_INTEREST", "A_INTEREST");
    chart->LabelField = "FDATE";
    form->Show();
    const auto small = DailyIncome(100), big = DailyIncome(1000);
    const auto plot = [&](const std::shared_ptr<data::TDataSet>& days) {
        chart->DataSet = days;
        chart->Plot();
        QApplication::processEvents();
        benchmark::DoNotOptimize(chart->ChartView().grab());
    };
    plot(small); // the chart's first layout
    Clock::duration smallTime{}, bigTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        plot(small);
        const auto t1 = Clock::now();
        plot(big);
        const auto t2 = Clock::now();
        smallTime += t1 - t0;
        bigTime += t2 - t1;
    }
    state.counters["chart_growth"] = Seconds(bigTime) / Seconds(smallTime);
    state.counters["plot_100_ms"] =
        1e3 * Seconds(smallTime) / static_cast<double>(state.iterations());
    state.counters["plot_1000_ms"] =
        1e3 * Seconds(bigTime) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChartPlot)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
