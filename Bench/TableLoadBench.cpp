// Loading a table file of 200,000 rows x 30 fields through the resource manager, against reading
// the same file's bytes once. Counter vs_read: load time / read time, measured in the same run.

#include "Host/TableSource.h"
#include "Module/uWareInfoFileClass.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 200000;
constexpr int RowsPerTable = 50000; // a block counts its records in 16 bits

// A ware-like table: codes and names (some Chinese), integers, prices, dates.
std::vector<data::TFieldDef> Fields() {
    using data::TFieldType;
    std::vector<data::TFieldDef> f;
    for (int i = 0; i < 10; ++i)
        f.push_back({std::string("S").append(std::to_string(i)), TFieldType::ftString, 40});
    for (int i = 0; i < 8; ++i)
        f.push_back({std::string("I").append(std::to_string(i)), TFieldType::ftInteger, 0});
    for (int i = 0; i < 8; ++i)
        f.push_back({std::string("F").append(std::to_string(i)), TFieldType::ftFloat, 15});
    f.push_back({"D0", TFieldType::ftDate, 0});
    f.push_back({"D1", TFieldType::ftDateTime, 0});
    f.push_back({"B0", TFieldType::ftBoolean, 0});
    f.push_back({"C0", TFieldType::ftCurrency, 0});
    return f;
}

std::vector<std::string> Row(int r) {
    std::vector<std::string> row;
    const std::string n = std::to_string(r);
    row.push_back("W" + n);
    row.push_back(r % 4 == 0 ? "钢材" + n : "Ware " + n);
    row.push_back(r % 8 == 0 ? "上海仓库" : "Warehouse North");
    for (int i = 3; i < 10; ++i)
        row.push_back("CODE" + std::to_string(r % (i * 97)));
    for (int i = 0; i < 8; ++i)
        row.push_back(std::to_string((r * (i + 3)) % 1000003));
    for (int i = 0; i < 8; ++i)
        row.push_back(std::to_string(r % 10000) + "." + std::to_string(i * 11 % 100));
    row.push_back("2026-12-" + std::to_string(10 + r % 18));
    row.push_back("2026-12-27 09:" + std::to_string(10 + r % 50) + ":00");
    row.push_back(r % 2 ? "True" : "False");
    row.push_back(std::to_string(r % 777) + ".25");
    return row;
}

const std::string& SampleFile() {
    static const std::string path = [] {
        const auto p = std::filesystem::temp_directory_path() / "jx-bench-tables.Dat";
        const auto fields = Fields();
        std::ofstream out(p, std::ios::binary);
        for (int start = 0; start < Rows; start += RowsPerTable) {
            std::vector<std::vector<std::string>> rows;
            for (int r = start; r < start + RowsPerTable; ++r)
                rows.push_back(Row(r));
            out << TableFileBlock("TB_BENCH_" + std::to_string(start / RowsPerTable), fields, rows);
        }
        return p.string();
    }();
    return path;
}

void BM_TableLoad(benchmark::State& state) {
    using clock = std::chrono::steady_clock;
    const std::string& path = SampleFile();
    double read = 0, load = 0;
    // Every read fills a cleared buffer as a fresh one would be, in memory held across the runs:
    // what the reference costs then does not hang on whether the allocator has pages at hand,
    // which the load before it changes.
    const auto bytes = static_cast<std::size_t>(std::filesystem::file_size(path));
    std::string all;
    all.reserve(bytes);
    for (auto _ : state) {
        const auto t0 = clock::now();
        {
            std::ifstream in(path, std::ios::binary);
            all.assign(bytes, '\0');
            in.read(all.data(), static_cast<std::streamsize>(all.size()));
            benchmark::DoNotOptimize(all.data());
        }
        const auto t1 = clock::now();
        {
            TDataResourceManager manager;
            if (!manager.LoadFile(path) || manager.TableCount() != Rows / RowsPerTable)
                state.SkipWithError("the table file did not load");
            benchmark::DoNotOptimize(manager.FindTable("TB_BENCH_0"));
        }
        const auto t2 = clock::now();
        read += std::chrono::duration<double>(t1 - t0).count();
        load += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["vs_read"] = read > 0 ? load / read : 0;
    state.counters["rows"] = Rows;
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

} // namespace

BENCHMARK(BM_TableLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK_MAIN();
