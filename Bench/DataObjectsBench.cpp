// Data objects: a large query answer into the keyed store and the first walk over it, a pushed
// quote through to its owner's handler, and walking a laid-out keyed store by index. Each is
// measured against a plain reference in the same run.

#include "Module/uJXDataObjects.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Answers every request with one canned body.
class CannedChannel final : public ITCPService {
public:
    com::HRESULT QueryInterface(const com::TGUID& iid, void** obj) override {
        *obj = iid == ITCPService::IID || iid == com::IInterface::IID
                   ? static_cast<ITCPService*>(this)
                   : nullptr;
        return *obj ? com::S_OK : com::E_NOINTERFACE;
    }
    std::int32_t _AddRef() override { return 1; }
    std::int32_t _Release() override { return 1; }
    void RegisterCommands(com::IInterface*, std::span<const std::uint16_t>) override {}
    void RegisterCommand(com::IInterface*, std::uint16_t) override {}
    void UnregisterCommands(com::IInterface*) override {}
    void AttachReceiver(com::IInterface*) override {}
    void DetachReceiver(com::IInterface*) override {}
    bool Connected() override { return true; }
    bool SendAndWait(TSocketPacket& request, TSocketPacket& answer) override {
        answer.Reset(0, request.GetCommand());
        answer.Write(reply.data(), static_cast<std::int64_t>(reply.size()));
        return true;
    }
    void GetLastError(std::string& text) override { text.clear(); }
    std::string reply;
};

// 100,000 records of 20 fields, about 12 MB, in the code page as the exchange sends them: two of
// the fields (a ware name and a warehouse) hold Chinese text.
std::string BigAnswer() {
    static constexpr const char* wares[] = {"热轧卷板", "螺纹钢", "冷轧薄板", "电解铜",
                                            "铝锭",     "动力煤", "高线",     "镀锌板"};
    static constexpr const char* stores[] = {"上海仓库", "天津港", "广州黄埔仓", "武汉青山库"};
    std::string body;
    for (int f = 0; f < 20; ++f) {
        if (f > 0)
            body += '\x01';
        body.append("F").append(std::to_string(f));
    }
    body += '\x06';
    char value[16];
    for (int r = 0; r < 100000; ++r) {
        for (int f = 0; f < 20; ++f) {
            if (f > 0)
                body += '\x01';
            if (f == 3) {
                body += wares[r % 8];
            } else if (f == 9) {
                body += stores[(r / 8) % 4];
            } else {
                std::snprintf(value, sizeof value, "%05d", (r * 31 + f * 7) % 100000);
                body += value;
            }
        }
        body += '\x06';
    }
    return text::ToCodePage(body);
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// One pass of memchr over the answer for its record ends.
std::size_t CountPieces(const std::string& answer) {
    std::size_t pieces = 0;
    const char* p = answer.data();
    const char* end = p + answer.size();
    while (const void* hit = std::memchr(p, '\x06', static_cast<std::size_t>(end - p))) {
        ++pieces;
        p = static_cast<const char*>(hit) + 1;
    }
    return pieces;
}

// The query, then the first walk over its records by index as a screen shows them; the walk
// order is laid out by that first walk.
void BM_QueryAnswer(benchmark::State& state) {
    CannedChannel channel;
    channel.reply = BigAnswer();
    TradeService = com::ComPtr<ITCPService>(&channel);
    TQueryStringDataGeneral query;
    query.SetKeyFields("F0,F1");
    double ours = 0, walked = 0, reference = 0;
    std::size_t records = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!query.Query(0x2001, "TRADERID=T0001"))
            state.SkipWithError("the query failed");
        const auto t1 = Clock::now();
        std::size_t keyBytes = 0;
        for (std::size_t i = 0; i < query.RecordCount(); ++i) {
            keyBytes += query.Store().KeyAt(i).size();
            benchmark::DoNotOptimize(query.RecordAt(i));
        }
        benchmark::DoNotOptimize(keyBytes);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(CountPieces(channel.reply));
        const auto t3 = Clock::now();
        ours += Seconds(t1 - t0);
        walked += Seconds(t2 - t0);
        reference += Seconds(t3 - t2);
        records = query.RecordCount();
    }
    state.counters["vs_memchr_gbk"] = ours / reference;
    state.counters["query_walk_vs_memchr_gbk"] = walked / reference;
    state.counters["records"] = static_cast<double>(records);
    state.counters["answer_MB"] = static_cast<double>(channel.reply.size()) / 1e6;
    TradeService.Reset();
}
BENCHMARK(BM_QueryAnswer)->Unit(benchmark::kMillisecond)->Iterations(10);

// A pushed quote of 300 bytes, its ware names in the code page, through the quote object to its
// board's handler, against copying its body into a buffer kept from copy to copy.
void BM_PushedQuote(benchmark::State& state) {
    const std::string head = "WAREID\x01WARENAME\x01PRICE\x01VOLUME\x06";
    const std::string record = text::ToCodePage("A1001\x01热轧卷板Q235\x01"
                                                "4321.50\x01"
                                                "120\x06");
    std::string body = head;
    while (body.size() < 300)
        body += record;
    body.resize(300);
    TSocketPacket pushed(0, cmdItemDynamic);
    pushed.WriteText(body);

    std::uint64_t handled = 0;
    win::TWindowHandle board([&](win::TMessage& m) {
        if (m.Msg == 1225 && m.LParam == cmdItemDynamic)
            ++handled;
    });
    TItemDynamicMarket quotes;
    quotes.SetOwner(board.Get());
    IDataReceiver& receiver = quotes;

    constexpr int Batch = 10000;
    std::vector<std::uint8_t> kept(static_cast<std::size_t>(pushed.BodySize()));
    double ours = 0, reference = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < Batch; ++i)
            receiver.ReceivePacket(pushed);
        const auto t1 = Clock::now();
        for (int i = 0; i < Batch; ++i) {
            std::memcpy(kept.data(), pushed.Body(), static_cast<std::size_t>(pushed.BodySize()));
            benchmark::DoNotOptimize(kept.data());
            benchmark::ClobberMemory();
        }
        const auto t2 = Clock::now();
        ours += Seconds(t1 - t0);
        reference += Seconds(t2 - t1);
    }
    state.counters["push_vs_memcpy"] = ours / reference;
    state.counters["pushes_per_s"] = static_cast<double>(handled) / ours;
}
BENCHMARK(BM_PushedQuote)->Unit(benchmark::kMillisecond);

void BM_HashWalk(benchmark::State& state) {
    const auto keys = static_cast<std::size_t>(state.range(0));
    THashTable table;
    for (std::size_t i = 0; i < keys; ++i)
        table.Put(std::to_string(i), {});
    table.KeyAt(0); // the walk is laid out once after changes
    double seconds = 0;
    std::size_t walked = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < table.Count(); ++i)
            bytes += table.KeyAt(i).size();
        benchmark::DoNotOptimize(bytes);
        seconds += Seconds(Clock::now() - t0);
        walked += table.Count();
    }
    state.counters["walk_ns_per_key"] = seconds * 1e9 / static_cast<double>(walked);
}
BENCHMARK(BM_HashWalk)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
