// The query screens, each against a reference measured in the same run:
// - return_merge_growth: merging one pushed order return into the orders screen's 10,000 rows,
//   against merging the same return into its 1,000 rows (the row is found through the keys of
//   the rows, the grid shown both times);
// - query_fill_vs_parse: a 10,000-record answer in the code page (Chinese item names, as the
//   exchange sends it) queried and filled into the orders screen's shown grid, against the
//   query object taking the same answer alone.
// The screen runs on the shipped dictionary, behind the host stand-in's trade service, whose
// exchange answers with the prepared answer.

#include "GuiBenchMain.h"
#include "Host/HostStandIn.h"
#include "Module/uJXDataObjects.h"
#include "Module/uJXLoginData.h"
#include "Module/uLogsManager.h"
#include "Module/uParamsBase.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Vcl/Forms.h"
#include "Screens/uJXFrameQueryOrder.h"
#include "Screens/uXMLGrid.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

const std::vector<std::string> Names = {"螺纹钢一号", "热轧卷板", "动力煤甲", "焦煤乙",  "电解铜",
                                        "铝锭",       "锌锭",     "锡锭",     "挂牌钢坯"};
const std::vector<std::string> States = {"全部成交", "部分成交", "未成交", "已撤单"};

constexpr char FieldSep = '\x01', RecordSep = '\x06';

// The orders answer of `rows` records, in the code page.
std::string OrdersAnswer(std::size_t rows) {
    std::string body = "APPNO\x01"
                       "APPDATE\x01TRADERID\x01PCODE\x01PNAME\x01"
                       "APPMONEY\x01"
                       "CONTMONEY\x01STATE\x06";
    for (std::size_t r = 0; r < rows; ++r) {
        char no[16];
        std::snprintf(no, sizeof no, "%08zu", r + 1);
        const std::string& name = Names[r % Names.size()];
        body += std::string(no) + FieldSep + "20261227" + FieldSep + "T0001" + FieldSep + "A" +
                std::to_string(1001 + r % Names.size()) + FieldSep + name + FieldSep +
                std::to_string(1000 * (r % 50 + 1)) + FieldSep + std::to_string(500 * (r % 7)) +
                FieldSep + States[r % States.size()] + RecordSep;
    }
    return text::ToCodePage(body);
}

// The host stand-in with the shipped dictionary in a fresh common folder and a trade service
// that answers every request with `answer`.
struct Session {
    std::filesystem::path dir;
    HostStandIn host;
    std::string answer;

    Session() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("jxbench-" + std::to_string(rd()));
        std::filesystem::create_directories(dir / "common" / "JXModule");
        std::filesystem::create_directories(dir / "user");
        std::filesystem::copy_file(std::string(JX_SOURCE_DIR) + "/Data/JXModule.xml",
                                   dir / "common" / "JXModule" / "JXModule.dat");
        host.commonDataPath = (dir / "common").string() + "/";
        host.userDataPath = (dir / "user").string() + "/";
        host.values["Trade.TraderID"] = "T0001";
        host.values["Trade.Password"] = "888888";
        host.Service("Trade")->SetRequestHandler(
            [this](const TSocketPacket& request, TSocketPacket& reply, std::string&) {
                reply.Reset(0, request.GetCommand());
                reply.SetReturnCode("00000");
                reply.WriteText(answer);
                return true;
            });
        ModuleHost = com::ComPtr<IModuleHost>(&host);
        Params().User().TraderID = "T0001";
        SelfParams().Config().AutoQuery = false;
        SelfParams().ShortcutTactic().SetFlag(TShortcutTactic::NoProcessBarFlag, true);
    }
    ~Session() {
        FreeSelfParams();
        FreeParams();
        LogManager().Flush();
        ReleaseShareInterfaces();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The orders screen on a shown form.
struct OrdersScreen {
    vcl::TComponentPtr<vcl::TForm> form = vcl::CreateOwnerless<vcl::TForm>();
    TJXFrameQueryOrder* frame = nullptr;
    OrdersScreen() {
        form->SetBounds(0, 0, 1000, 500);
        frame = TFrameBase::Create<TJXFrameQueryOrder>(form.get(), 0);
        form->Show();
        QApplication::processEvents();
    }
};

// The time of one merge of a pushed return into a screen of `rows` rows, the median of `runs`.
double MergeSeconds(Session& session, std::size_t rows, int runs) {
    session.answer = OrdersAnswer(rows);
    OrdersScreen screen;
    screen.frame->DoQuery();
    if (screen.frame->Formatter()->DataSet()->RecordCount() != rows)
        throw std::runtime_error("the screen holds no rows");
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        // a return of a row in the middle, its state changing
        char no[16];
        std::snprintf(no, sizeof no, "%08zu", rows / 2 + static_cast<std::size_t>(run % 7));
        const std::string pushed = std::string("APPNO=") + no + "\x01" + "APPDATE=20261227\x01" +
                                   "STATE=" + States[static_cast<std::size_t>(run) % 4] + "\x01";
        const auto t0 = Clock::now();
        screen.frame->UpdateRow(pushed);
        times.push_back(Seconds(Clock::now() - t0));
    }
    QApplication::processEvents();
    if (screen.frame->Formatter()->DataSet()->RecordCount() != rows)
        throw std::runtime_error("a merge added a row");
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void BM_ReturnMergeGrowth(benchmark::State& state) {
    Session session;
    double small = 0, large = 0;
    for (auto _ : state) {
        small = MergeSeconds(session, 1000, 301);
        large = MergeSeconds(session, 10000, 301);
    }
    state.counters["return_merge_growth"] = large / small;
    state.counters["merge_1000_us"] = 1e6 * small;
    state.counters["merge_10000_us"] = 1e6 * large;
}
BENCHMARK(BM_ReturnMergeGrowth)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QueryFillVsParse(benchmark::State& state) {
    constexpr std::size_t Rows = 10000;
    Session session;
    session.answer = OrdersAnswer(Rows);
    OrdersScreen screen;
    TQueryStringDataGeneral parser;
    parser.SetKeyFields("APPNO,APPDATE");
    const std::uint16_t command = screen.frame->CommandCode();
    Clock::duration fill{}, parse{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        screen.frame->DoQuery();
        const auto t1 = Clock::now();
        parser.Query(command, screen.frame->RequestText());
        const auto t2 = Clock::now();
        fill += t1 - t0;
        parse += t2 - t1;
        if (screen.frame->Formatter()->DataSet()->RecordCount() != Rows ||
            parser.RecordCount() != Rows)
            state.SkipWithError("not every record arrived");
        // the repaint that follows, outside both times
        QApplication::processEvents();
    }
    state.counters["query_fill_vs_parse"] = Seconds(fill) / Seconds(parse);
    state.counters["fill_ms"] = 1e3 * Seconds(fill) / static_cast<double>(state.iterations());
    state.counters["parse_ms"] = 1e3 * Seconds(parse) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_QueryFillVsParse)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
