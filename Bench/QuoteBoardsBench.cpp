// The quote boards on a logged-in host stand-in, the item board shown in an offscreen window:
// - quote_to_paint_vs_qt: one pushed quote from the quote service through the data object, the
//   board, the grid merge and the repaint of its cell, the event loop running, against a bare Qt
//   widget that takes a posted event, calls update() on one cell and paints it;
// - shown_quotes_per_s: pushed quotes a second the board takes and shows while a posted event
//   still gets its answer within 50 ms (event_latency_ms_max);
// - reshow_growth: a tab change on 2,000 wares against one on 500;
// - push_growth: a 10291 packet of 50 records on 2,000 wares against one on 500.
// The shipped sample data and layouts; the larger boards copy its first ware under new ids.

#include "Controls/HvGrid.h"
#include "Controls/N7_FlatControls.h"
#include "Host/HostStandIn.h"
#include "Host/SimulatedExchange.h"
#include "Host/TableSource.h"
#include "Module/uJXLoginData.h"
#include "Module/uLogsManager.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Win/Messages.h"
#include "Screens/uJXFrameItemMarket.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

const std::string Data = std::string(JX_SOURCE_DIR) + "/Data/";

// The id of the n-th ware of a large board, and the block it lies in.
std::string WareID(int n) {
    std::string id = "W";
    return id += std::to_string(10000 + n);
}
std::string BlockOf(int n) {
    std::string block = "B0";
    return block += std::to_string(1 + n % 3);
}

// The quickest of the times: what a busy machine adds to a run is left out.
double Quickest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

// Seen a paint of the widget it watches.
class PaintWatch final : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Runs the event loop until the watched widget has painted.
void UntilPainted(PaintWatch& watch) {
    while (!watch.painted)
        QApplication::processEvents(QEventLoop::AllEvents);
}

// The host stand-in logged in on the sample data, with `wares` wares when given (copies of the
// sample's first ware), and the item board shown in a 1600 x 900 window.
class BoardWorld {
public:
    explicit BoardWorld(int wares = 0) {
        root_ = fs::temp_directory_path() / ("jxbench-" + std::to_string(std::random_device{}()));
        const fs::path common = root_ / "common" / "JXModule";
        fs::create_directories(common);
        fs::copy_file(Data + "JXModule.xml", common / "JXModule.dat");
        for (const auto& f : fs::directory_iterator(Data + "JXModule"))
            fs::copy_file(f.path(), common / f.path().filename());
        WriteResource(root_ / "Resource", wares);
        host.commonDataPath = (root_ / "common").string() + "/";
        host.userDataPath = (root_ / "user").string() + "/";
        host.appPath = root_.string() + "/";
        host.resourcePath = (root_ / "Resource").string() + "/";
        host.values["Trade.TraderID"] = "T0001";
        host.values["Trade.Password"] = "888888";
        std::string error;
        exchange.LoadData(Data, error);
        exchange.Connect(*host.Service("Trade"), *host.Service("Market"));
        ModuleHost = com::ComPtr<IModuleHost>(&host);
        BeginLogin();
        form = vcl::CreateOwnerless<vcl::TForm>();
        form->SetBounds(0, 0, 1600, 900);
        board = vcl::Create<TJXFrameItemMarket>(form.get());
        board->SetParent(form.get());
        board->SetAlign(vcl::alClient);
        form->Show();
        board->InitOnce();
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }
    ~BoardWorld() {
        form.reset();
        EndLogin();
        LogManager().Flush();
        exchange.Disconnect();
        ReleaseShareInterfaces();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // A quote packet of item records, each moving a ware's amount taken up.
    static std::unique_ptr<TSocketPacket> Packet(const std::vector<std::string>& keys, long value) {
        std::string body;
        for (const std::string& key : keys)
            body += "KEY=" + key + "\x01RPTMONEY=" + std::to_string(value) + "\x01\x06";
        auto packet = std::make_unique<TSocketPacket>(0, 10291);
        packet->WriteText(text::ToCodePage(body));
        return packet;
    }
    void Push(const TSocketPacket& packet) { host.Service("Market")->Push(packet); }

    HostStandIn host;
    SimulatedExchange exchange;
    vcl::TComponentPtr<vcl::TForm> form;
    TJXFrameItemMarket* board = nullptr;

private:
    static void WriteResource(const fs::path& folder, int wares) {
        fs::create_directories(folder);
        std::vector<TTableSource> tables = LoadTableSourceFile(Data + "Resource/WareInfo.tbl");
        for (TTableSource& t : tables) {
            if (t.Name != "TB_JX_WARE" || wares == 0)
                continue;
            // the tab rows and the first ware, then that ware under new ids in three blocks
            const int id = t.FieldIndex("WAREID"), block = t.FieldIndex("BLOCKID");
            std::vector<std::vector<std::string>> rows(t.Rows.begin(), t.Rows.begin() + 2);
            for (int w = 0; w < wares; ++w) {
                std::vector<std::string> row = t.Rows[2];
                row[static_cast<std::size_t>(id)] = WareID(w);
                row[static_cast<std::size_t>(block)] = BlockOf(w);
                rows.push_back(std::move(row));
            }
            t.Rows = std::move(rows);
        }
        std::ofstream(folder / "WareInfo.Dat", std::ios::binary) << WriteTableFile(tables);
        std::ofstream(folder / "FileList.ini", std::ios::binary)
            << "[FileList]\r\nWareInfo.Dat=1\r\n";
    }
    fs::path root_;
};

// The reference: a widget that paints the one cell a posted event asks for.
class CellWidget final : public QWidget {
public:
    CellWidget() {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(1600, 900);
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            text_ = QString::number(++value_);
            update(cell_);
            return true;
        }
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(cell_, QColor(0xFF, 0xFF, 0xFF));
        p.setPen(QColor(0xFF, 0xFF, 0));
        p.drawText(cell_.adjusted(2, 1, -2, -1), Qt::AlignRight | Qt::AlignVCenter, text_);
    }

private:
    QRect cell_{720, 24, 100, 22};
    QString text_;
    long value_ = 0;
};

void BM_QuoteToPaint(benchmark::State& state) {
    BoardWorld world;
    QWidget& grid = *world.board->GridMarket;
    PaintWatch oursWatch, refWatch;
    grid.installEventFilter(&oursWatch);
    CellWidget reference;
    reference.show();
    reference.installEventFilter(&refWatch);
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    double ours = 0, ref = 0;
    long value = 130000, n = 0;
    for (auto _ : state) {
        const auto packet = BoardWorld::Packet({"A1001"}, ++value);
        oursWatch.painted = false;
        auto start = Clock::now();
        world.Push(*packet);
        UntilPainted(oursWatch);
        ours += Seconds(start);

        refWatch.painted = false;
        start = Clock::now();
        QApplication::postEvent(&reference, new QEvent(QEvent::User));
        UntilPainted(refWatch);
        ref += Seconds(start);
        ++n;
    }
    state.counters["quote_to_paint_vs_qt"] = ours / ref;
    state.counters["quote_to_paint_us"] = 1e6 * ours / static_cast<double>(n);
    state.counters["qt_post_paint_us"] = 1e6 * ref / static_cast<double>(n);
}
BENCHMARK(BM_QuoteToPaint)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_ShownQuotes(benchmark::State& state) {
    BoardWorld world;
    const std::vector<std::string> items = {"A1001", "A1002", "A2001", "A3001", "A9001",
                                            "A2004", "A3005", "A4001", "A4002"};
    ConnectionService& market = *world.host.Service("Market");
    for (auto _ : state) {
        // a probe posted every 10 ms, answered by the event loop; its worst wait is the limit
        QObject probe;
        double worstMs = 0;
        QElapsedTimer clock;
        clock.start();
        QTimer poster;
        poster.setInterval(10);
        QObject::connect(&poster, &QTimer::timeout, [&] {
            const qint64 at = clock.nsecsElapsed();
            QTimer::singleShot(0, &probe, [&, at] {
                worstMs = std::max(worstMs, static_cast<double>(clock.nsecsElapsed() - at) / 1e6);
            });
        });
        poster.start();
        // quotes pushed in batches as fast as the loop takes them, each batch sized so that one
        // turn of the loop stays near 20 ms
        std::size_t batch = 200, pushed = 0, index = 0;
        long value = 200000;
        const std::uint64_t delivered0 = market.PushesDelivered();
        const auto start = Clock::now();
        while (Seconds(start) < 2.0) {
            const auto turn = Clock::now();
            for (std::size_t i = 0; i < batch; ++i)
                world.Push(*BoardWorld::Packet({items[index++ % items.size()]}, ++value));
            pushed += batch;
            QApplication::processEvents(QEventLoop::AllEvents);
            const double took = Seconds(turn);
            batch = std::clamp<std::size_t>(
                static_cast<std::size_t>(static_cast<double>(batch) * 0.020 / std::max(took, 1e-4)),
                10, 20000);
        }
        while (market.PendingPushes() > 0)
            QApplication::processEvents(QEventLoop::AllEvents);
        const double seconds = Seconds(start);
        poster.stop();
        state.counters["shown_quotes_per_s"] =
            static_cast<double>(market.PushesDelivered() - delivered0) / seconds;
        state.counters["event_latency_ms_max"] = worstMs;
        state.counters["pushed"] = static_cast<double>(pushed);
    }
}
BENCHMARK(BM_ShownQuotes)->Unit(benchmark::kMillisecond)->Iterations(1);

// The quickest switch between the tabs 钢材板块 and 全部项目 on a board of that many wares, and
// the quickest packet of 50 records, of `rounds` of each.
struct Growth {
    double tabChange = 0;
    double packet = 0;
};

Growth Measure(int wares, int rounds) {
    BoardWorld world(wares);
    Growth g;
    n7::TN7FlatTabSet& tabs = *world.board->TabSetBK;
    const int steel = static_cast<int>(tabs.Tabs().IndexOf("钢材板块"));
    tabs.SetTabIndex(steel); // both tabs now show the layout of usage A
    tabs.SetTabIndex(0);
    std::vector<double> changes;
    for (int r = 0; r < rounds; ++r)
        for (const int tab : {steel, 0}) {
            const auto start = Clock::now();
            tabs.SetTabIndex(tab);
            changes.push_back(Seconds(start));
        }
    g.tabChange = Quickest(changes);

    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, wares - 1);
    ConnectionService& market = *world.host.Service("Market");
    std::vector<double> packets;
    for (int r = 0; r < rounds; ++r) {
        std::vector<std::string> keys;
        for (int k = 0; k < 50; ++k)
            keys.push_back(WareID(pick(random)));
        const auto packet = BoardWorld::Packet(keys, 300000 + r);
        const auto start = Clock::now();
        world.Push(*packet);
        market.DeliverPushes();
        packets.push_back(Seconds(start));
    }
    g.packet = Quickest(packets);
    return g;
}

void BM_Growth(benchmark::State& state) {
    for (auto _ : state) {
        const Growth small = Measure(500, 60), large = Measure(2000, 60);
        state.counters["reshow_growth"] = large.tabChange / small.tabChange;
        state.counters["push_growth"] = large.packet / small.packet;
        state.counters["reshow_2000_ms"] = 1e3 * large.tabChange;
        state.counters["push_2000_us"] = 1e6 * large.packet;
    }
}
BENCHMARK(BM_Growth)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    win::BindPostedMessagesToQt();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    win::UnbindPostedMessagesFromQt();
    return 0;
}
