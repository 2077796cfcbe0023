// Loading log lines into the message windows' list view as the message view does (one update,
// a caption and a state index per line, then the first screen shown), against a plain
// QStandardItemModel filled with the same lines and then shown in a QTreeView
// (listview_load_vs_qt), and 100,000 lines against 10,000 (listview_growth).

#include "Controls/HvListView.h"
#include "GuiBenchMain.h"
#include "Platform/Vcl/Forms.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

struct TLogLine {
    std::string Caption; // time, a blank and the text, as the message view lists them
    int State = -1;
};

// Lines of the module's logs: order returns and errors with Chinese texts.
std::vector<TLogLine> MakeLines(int count) {
    static const char* const texts[] = {
        "委托成功 合同号:%06d 商品:大豆一号 买入 数量:%d 价格:4125.00",
        "撤单成功 委托号:%06d 商品:螺纹钢 卖出 剩余数量:%d",
        "数据查询失败:服务器连接断开! 功能号:%06d 重试:%d",
        "成交回报 成交号:%06d 商品:白糖 成交数量:%d 成交价:5210.50"};
    std::vector<TLogLine> lines;
    lines.reserve(static_cast<std::size_t>(count));
    char buffer[256];
    for (int i = 0; i < count; ++i) {
        const int kind = i % 4;
        std::snprintf(buffer, sizeof buffer, "2024-03-%02d %02d:%02d:%02d ", 1 + i % 28,
                      9 + i / 3600 % 6, i / 60 % 60, i % 60);
        std::string caption = buffer;
        std::snprintf(buffer, sizeof buffer, texts[kind], i, 1 + i % 500);
        caption += buffer;
        lines.push_back({std::move(caption), kind == 2 ? 3 : -1});
    }
    return lines;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The message view's list: one 700-pixel column, no header, row select, bands and colours.
struct TMessageList {
    TMessageList() {
        form = CreateOwnerless<TForm>();
        form->SetBounds(0, 0, 760, 600);
        list = Create<THvListView>(form.get());
        list->SetParent(form.get());
        list->SetBounds(0, 0, 740, 580);
        list->SetViewStyle(vsReport);
        list->SetShowColumnHeaders(false);
        list->SetRowSelect(true);
        list->Columns().Add()->SetWidth(700);
        list->SetDrawBackColor(true);
        list->SetDrawFontColor(true);
        text::TStringList colors;
        for (const char* c : {"clBlack", "clBlue", "clGreen", "clRed", "clMaroon", "clMaroon",
                              "clBlack", "clPurple"})
            colors.Add(c);
        list->SetFontColors(colors);
        form->show();
        QApplication::processEvents();
    }
    Clock::duration Load(const std::vector<TLogLine>& lines) {
        list->Items().Clear();
        QApplication::processEvents();
        const auto t0 = Clock::now();
        list->Items().BeginUpdate();
        for (const TLogLine& line : lines) {
            TListItem* item = list->Items().Add();
            item->SetCaption(line.Caption);
            item->SetStateIndex(line.State);
        }
        list->Items().EndUpdate();
        benchmark::DoNotOptimize(list->grab());
        return Clock::now() - t0;
    }
    TComponentPtr<TForm> form;
    THvListView* list = nullptr;
};

// The same lines in Qt's own item model, filled before the view takes it (one reset, as ours).
struct TPlainList {
    TPlainList() {
        view.resize(740, 580);
        view.setRootIsDecorated(false);
        view.setUniformRowHeights(true);
        view.setHeaderHidden(true);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.show();
        QApplication::processEvents();
    }
    Clock::duration Load(const std::vector<TLogLine>& lines) {
        view.setModel(nullptr);
        model = std::make_unique<QStandardItemModel>();
        QApplication::processEvents();
        const auto t0 = Clock::now();
        model->setColumnCount(1);
        for (const TLogLine& line : lines)
            model->appendRow(new QStandardItem(QString::fromStdString(line.Caption)));
        view.setModel(model.get());
        view.setColumnWidth(0, 700);
        benchmark::DoNotOptimize(view.grab());
        return Clock::now() - t0;
    }
    QTreeView view;
    std::unique_ptr<QStandardItemModel> model;
};

void BM_ListViewLoad(benchmark::State& state) {
    const std::vector<TLogLine> big = MakeLines(100000), small = MakeLines(10000);
    TMessageList ours;
    TPlainList plain;
    Clock::duration oursBig{}, plainBig{}, oursSmall{};
    for (auto _ : state) {
        oursBig += ours.Load(big);
        plainBig += plain.Load(big);
        oursSmall += ours.Load(small);
    }
    state.counters["listview_load_vs_qt"] = Seconds(oursBig) / Seconds(plainBig);
    state.counters["listview_growth"] = Seconds(oursBig) / Seconds(oursSmall);
    state.counters["load_100k_ms"] =
        1e3 * Seconds(oursBig) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ListViewLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
