// Loading a table file of one table of about 12 MB (49,000 rows x 30 fields, names and places in
// Chinese, in the code page) through the resource manager, against reading the same file's bytes
// into a buffer kept from run to run, in the same run.
//   vs_read_1cpu  load on one CPU / read
//   vs_read       load with every CPU the process may use / read (on one CPU)

#include "BenchFolder.h"
#include "Host/TableSource.h"
#include "Module/uWareInfoFileClass.h"

#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Rows = 49000; // a block counts its records in 16 bits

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

void WriteSampleFile(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    rows.reserve(Rows);
    for (int r = 0; r < Rows; ++r)
        rows.push_back(Row(r));
    std::ofstream(path, std::ios::binary) << TableFileBlock("TB_BENCH", Fields(), rows);
}

// Reads the file into the kept buffer, as a plain program reads a file it knows the size of.
void ReadInto(const std::string& path, std::vector<char>& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t got = 0;
    while (fd >= 0 && got < buffer.size()) {
        const ::ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (fd >= 0)
        ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
}

// The tables loaded from the file; freeing them is not part of loading, and happens after the
// clock has stopped.
std::unique_ptr<TDataResourceManager> Load(const std::string& path) {
    auto manager = std::make_unique<TDataResourceManager>();
    if (!manager->LoadFile(path) || manager->TableCount() != 1 ||
        manager->FindTable("TB_BENCH")->RecordCount() != Rows)
        return nullptr;
    return manager;
}

// Runs `f` with the calling thread (and the threads it starts) on one CPU: the one it runs on,
// which the scheduler chose as the least busy.
template <typename F> void OnOneCpu(F&& f) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ::sched_getaffinity(0, sizeof all, &all);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(0, ::sched_getcpu()), &one);
    ::sched_setaffinity(0, sizeof one, &one);
    f();
    ::sched_setaffinity(0, sizeof all, &all);
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_TableLoad(benchmark::State& state) {
    TBenchFolder folder;
    const std::string path = folder.File("Bench.Dat");
    WriteSampleFile(path);
    const auto bytes = static_cast<std::size_t>(std::filesystem::file_size(path));
    std::vector<char> kept(bytes, '\0');
    double read = 0, oneCpu = 0, parallel = 0;
    for (auto _ : state) {
        OnOneCpu([&] {
            auto t = std::chrono::steady_clock::now();
            ReadInto(path, kept);
            read += Seconds(t);
            t = std::chrono::steady_clock::now();
            auto tables = Load(path);
            oneCpu += Seconds(t);
            if (!tables)
                state.SkipWithError("the table file did not load");
        });
        const auto t = std::chrono::steady_clock::now();
        auto tables = Load(path);
        const double seconds = Seconds(t);
        if (!tables)
            state.SkipWithError("the table file did not load");
        parallel += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["vs_read_1cpu"] = oneCpu / read;
    state.counters["vs_read"] = parallel / read;
    state.counters["rows"] = Rows;
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

} // namespace

BENCHMARK(BM_TableLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

BENCHMARK_MAIN();
