// One order of the sample trader as the order entry places it, from the click on "申 报" to its
// line on top of the return log, through the host stand-in's trade service and the simulated
// exchange (the question answered by the host, the result logged and boxed as the default
// settings ask), against the same request and answer bytes looped back through the same service
// in the same run (order_roundtrip_vs_echo).

#include "Controls/uUIColors.h"
#include "GuiBenchMain.h"
#include "Host/HostSettings.h"
#include "Host/HostStandIn.h"
#include "Host/SimulatedExchange.h"
#include "Module/uJXLoginData.h"
#include "Module/uLogsManager.h"
#include "Module/uShare.h"
#include "Screens/uFrameAutoBackEx.h"
#include "Screens/uFrameBuilder.h"
#include "Screens/uJXFrameCommand.h"
#include "Screens/uJXFrameDownOrder.h"
#include "Screens/uJXFrameOrderBaseEx.h"
#include "Screens/uJXFrameOrderTree.h"
#include "Tests/TempFolder.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

const std::string Sample = std::string(JX_SOURCE_DIR) + "/Data/";

// The click a user's mouse gives the button.
void Click(QWidget& w) {
    const QPointF at(w.width() / 2.0, w.height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w.mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &release);
}

struct TExchangedPacket {
    std::unique_ptr<TSocketPacket> Request, Answer;
};

void BM_OrderRoundTrip(benchmark::State& state) {
    TempFolder user;
    HostStandIn host;
    std::string error;
    if (!LoadHostSettings(host, std::string(JX_BINARY_DIR) + "/bin/Host.ini", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    host.userDataPath = user.Dir();
    host.Skin().LoadFile(Sample + "Skin.ini");
    SimulatedExchange exchange;
    if (!exchange.LoadData(Sample, error) ||
        !exchange.LoadProtocolFile(Sample + "JXModule.xml", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ConnectionService& trade = *host.Service("Trade");
    exchange.Connect(trade, *host.Service("Market"));
    ModuleHost = com::ComPtr<IModuleHost>(&host);
    BeginLogin();
    LoadUIColors(&host.Skin());
    auto form = CreateOwnerless<TForm>();
    form->SetBounds(0, 0, 1000, 330);
    auto* shell = Create<TJXFrameOrderBaseEx>(form.get());
    shell->SetParent(form.get());
    shell->SetAlign(alClient);
    shell->InitOnce();
    form->Show();
    TJXFrameCommand& entry = *shell->FrameCommand;
    TFrameAutoBackEx& log =
        *dynamic_cast<TJXFrameDownOrder*>(shell->FrameOrderTree->Director()->CurrentFrame())
             ->FrameAutoBack;
    entry.SetField(0, "A1001");

    // What the trade service carries for one order, kept for the loopback.
    std::vector<TExchangedPacket> exchanged;
    const auto answerOf = [&exchange](const TSocketPacket& request, TSocketPacket& answer,
                                      std::string& e) {
        return exchange.Answer(request, answer, e);
    };
    trade.SetRequestHandler(
        [&](const TSocketPacket& request, TSocketPacket& answer, std::string& e) {
            const bool ok = answerOf(request, answer, e);
            exchanged.push_back({request.Clone(), answer.Clone()});
            return ok;
        });
    entry.edtMoney->SetText("1000");
    Click(*entry.btnCommit);
    trade.SetRequestHandler(answerOf);

    const auto settle = [&] {
        win::ProcessPostedMessages();
        for (const char* name : {"Trade", "Market"})
            host.Service(name)->DeliverPushes();
        host.questions.clear();
        host.infoBoxes.clear();
    };
    settle();
    Clock::duration ours{}, echo{};
    std::size_t orders = 0, missing = 0;
    for (auto _ : state) {
        // The sample trader's money and the ware's open amount last for a few hundred orders.
        if (++orders % 400 == 0) {
            exchange.LoadData(Sample, error);
            entry.SetField(0, "A1002");
            entry.SetField(0, "A1001");
        }
        entry.edtMoney->SetText("1000");
        const int lines = log.LineCount();
        const auto t0 = Clock::now();
        Click(*entry.btnCommit);
        const auto t1 = Clock::now();
        missing += log.LineCount() == lines;
        settle();

        // The same bytes through the same service, answered by a loopback.
        std::size_t next = 0;
        trade.SetRequestHandler([&](const TSocketPacket&, TSocketPacket& answer, std::string&) {
            const TSocketPacket& canned = *exchanged[next++ % exchanged.size()].Answer;
            answer.Reset(0, canned.GetCommand());
            answer.SetReturnCode(canned.ReturnCode());
            answer.Write(canned.Body(), canned.BodySize());
            return true;
        });
        TSocketPacket answer(0, 0);
        const auto t2 = Clock::now();
        for (const TExchangedPacket& p : exchanged)
            trade.SendAndWait(*p.Request, answer);
        const auto t3 = Clock::now();
        trade.SetRequestHandler(answerOf);
        benchmark::DoNotOptimize(answer.Body());
        ours += t1 - t0;
        echo += t3 - t2;
    }
    if (missing)
        state.SkipWithError("an order left no line in the return log");
    state.counters["order_roundtrip_vs_echo"] = Seconds(ours) / Seconds(echo);
    state.counters["order_us"] = 1e6 * Seconds(ours) / static_cast<double>(state.iterations());
    state.counters["echo_us"] = 1e6 * Seconds(echo) / static_cast<double>(state.iterations());
    state.counters["packets"] = static_cast<double>(exchanged.size());

    form.reset();
    EndLogin();
    LogManager().Flush();
    exchange.Disconnect();
    ReleaseShareInterfaces();
}
BENCHMARK(BM_OrderRoundTrip)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
