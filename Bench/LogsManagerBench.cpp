// The log writer against spdlog's asynchronous file logger: one producer queues 1,000,000 lines
// of about 100 bytes over 4 files, every other one in Chinese, and the clock stops when every
// line is in its file. The writer takes the messages as the module holds them (UTF-8) and writes
// them in the code page; spdlog is handed them already in the code page and writes the same lines.
//   vs_spdlog_gbk  spdlog's time divided by ours
//   post_ns        nanoseconds per queued record on the producer's side

#include "BenchFolder.h"
#include "Module/uLogsManager.h"
#include "Platform/Text/CodePage.h"

#include <benchmark/benchmark.h>
#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t Records = 1'000'000;
constexpr std::size_t Files = 4;

// The messages as the module holds them, in UTF-8.
std::vector<std::string> Messages() {
    std::vector<std::string> messages;
    messages.reserve(Records);
    for (std::size_t i = 0; i < Records; ++i) {
        const std::string n = std::to_string(1000000 + i);
        if (i % 2)
            messages.push_back("委托成功,委托号:" + n +
                               ",项目:热轧卷板 价格:12345.67 数量:100 买方F0001");
        else
            messages.push_back("order " + n +
                               " ware A1001 price 12345.67 qty 100 buyer F0001 seller F0002 ok");
    }
    return messages;
}

std::vector<std::string> InCodePage(const std::vector<std::string>& messages) {
    std::vector<std::string> converted;
    converted.reserve(messages.size());
    for (const std::string& m : messages)
        converted.push_back(text::ToCodePage(m));
    return converted;
}

struct TRun {
    double Seconds = 0;
    double PostSeconds = 0;
};

TRun RunOurs(const std::vector<std::string>& messages, const fs::path& dir) {
    std::array<std::string, Files> files;
    for (std::size_t f = 0; f < Files; ++f)
        files[f] = (dir / ("ours" + std::to_string(f) + ".Log")).string();
    TRun run;
    const auto start = Clock::now();
    {
        TSysLogManager writer;
        for (std::size_t i = 0; i < Records; ++i)
            writer.LogInfo(messages[i], files[i % Files]);
        run.PostSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    } // every queued line is written before the writer ends
    run.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return run;
}

TRun RunSpdlog(const std::vector<std::string>& messages, const fs::path& dir) {
    TRun run;
    const auto start = Clock::now();
    {
        auto pool = std::make_shared<spdlog::details::thread_pool>(8192, 1);
        std::array<std::shared_ptr<spdlog::async_logger>, Files> loggers;
        for (std::size_t f = 0; f < Files; ++f) {
            auto sink = std::make_shared<spdlog::sinks::basic_file_sink_st>(
                (dir / ("spdlog" + std::to_string(f) + ".Log")).string());
            loggers[f] =
                std::make_shared<spdlog::async_logger>("log" + std::to_string(f), std::move(sink),
                                                       pool, spdlog::async_overflow_policy::block);
            loggers[f]->set_formatter(std::make_unique<spdlog::pattern_formatter>(
                "lgInfo\x01%Y-%m-%d %H:%M:%S\x01%v", spdlog::pattern_time_type::local, "\r\n"));
        }
        for (std::size_t i = 0; i < Records; ++i)
            loggers[i % Files]->info(messages[i]);
        run.PostSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        for (auto& logger : loggers)
            logger.reset();
        pool.reset(); // drains the queue, then the last lines close their files
    }
    run.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return run;
}

// Every file holds its share of the lines, in queue order; `messages` in the code page.
bool InQueueOrder(const fs::path& dir, const std::vector<std::string>& messages) {
    for (std::size_t f = 0; f < Files; ++f) {
        std::ifstream in(dir / ("ours" + std::to_string(f) + ".Log"), std::ios::binary);
        std::size_t i = f;
        for (std::string line; std::getline(in, line); i += Files) {
            if (i >= Records || line.size() < messages[i].size() + 1 ||
                line.compare(line.size() - messages[i].size() - 1, messages[i].size(),
                             messages[i]) != 0)
                return false;
        }
        if (i < Records) // lines missing
            return false;
    }
    return true;
}

void BM_LogWriter(benchmark::State& state) {
    const std::vector<std::string> messages = Messages();
    const std::vector<std::string> lines = InCodePage(messages);
    double ours = 0, theirs = 0, post = 0, theirPost = 0;
    bool checked = false;
    for (auto _ : state) {
        const TBenchFolder folder;
        const fs::path& dir = folder.Path();
        const TRun a = RunOurs(messages, dir);
        const TRun b = RunSpdlog(lines, dir);
        ours += a.Seconds;
        post += a.PostSeconds;
        theirs += b.Seconds;
        theirPost += b.PostSeconds;
        state.SetIterationTime(a.Seconds);
        if (!checked) {
            checked = true;
            if (!InQueueOrder(dir, lines))
                state.SkipWithError("records out of queue order");
        }
    }
    const double n = static_cast<double>(state.iterations()) * Records;
    state.counters["records_per_s"] = n / ours;
    state.counters["spdlog_records_per_s"] = n / theirs;
    state.counters["vs_spdlog_gbk"] = theirs / ours;
    state.counters["post_ns"] = post * 1e9 / n;
    state.counters["spdlog_post_ns"] = theirPost * 1e9 / n;
}

BENCHMARK(BM_LogWriter)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
