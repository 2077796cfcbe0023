// The quote grid's costs. Merge: record lines of 20 fields into a loaded, shown grid, 95 % of
// them for existing keys with 3 changed cells each, at 100, 1,000 and 10,000 rows; finding the
// row must not scan the rows. Paint: a 1600x900 grid showing 40 x 20 cells out of 10,000 rows,
// against a plain QPainter loop drawing the same rectangles and texts, and with 1,000 lit cells
// against none.

#include "Controls/HvGrid.h"
#include "Platform/Vcl/Graphics.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Fields = 20;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

std::string Key(int row) {
    std::string key = "W";
    return key += std::to_string(100000 + row);
}

std::string Line(const std::string& key, int seed, int changed) {
    std::string line;
    for (int f = 0; f < Fields; ++f) {
        if (f == 0)
            line += key;
        else if (f == 8)
            line += "100"; // the deal count stays, so no line is stale
        else if (f >= 10 && f < 13)
            line += std::to_string(changed + f); // the three changed cells
        else
            line += std::to_string(seed * 7 + f) + ".5";
        line += ',';
    }
    return line;
}

vcl::TComponentPtr<THvGrid> MakeGrid(int rows) {
    auto grid = vcl::CreateOwnerless<THvGrid>();
    grid->LoadWordLists("", "");
    std::vector<std::string> captions;
    for (int c = 0; c < Fields; ++c)
        captions.push_back(std::string("列").append(std::to_string(c)));
    grid->SetItems(captions);
    for (int c = 0; c < Fields; ++c) {
        TColInfoItem& e = grid->ColRecord(c);
        e.Flash = true;
        e.Numeric = c > 1 ? 1 : 0;
        e.UpDown = c > 1;
        e.RefCol = c > 2 ? c - 1 : c;
        e.Color = vcl::clYellow;
        e.Alignment = vcl::taRightJustify;
    }
    grid->SetFKeySortMode(smUp);
    for (int r = 0; r < rows; ++r)
        grid->UpdateRecord(Line(Key(r), r, 0));
    grid->RefreshView();
    grid->SetBounds(0, 0, 1600, 900);
    grid->SetDefaultRowHeight(21); // 40 rows of 21 plus their lines
    for (int c = 0; c < grid->ColCount(); ++c)
        grid->SetColWidths(c, 79); // 20 columns of 79 plus their lines
    grid->show();
    return grid;
}

// Lines for a grid of `rows` rows: 95 % existing keys, the rest new ones.
std::vector<std::string> MergeLines(int rows, int count, int round) {
    std::mt19937 random(static_cast<unsigned>(rows + round));
    std::uniform_int_distribution<int> pick(0, rows - 1);
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int row = pick(random);
        const bool fresh = i % 20 == 19;
        lines.push_back(Line(fresh ? Key(1000000 + i) : Key(row), row, round * count + i + 1));
    }
    return lines;
}

void BM_Merge(benchmark::State& state) {
    constexpr int Batch = 2000;
    const int sizes[] = {100, 1000, 10000};
    std::vector<vcl::TComponentPtr<THvGrid>> grids;
    // A batch stands for one highlight interval of traffic: the timer clears the lit cells
    // between batches, as on a live board.
    std::uint32_t now = 0;
    for (int rows : sizes) {
        grids.push_back(MakeGrid(rows));
        grids.back()->Judge().SetClock([&now] { return now; });
    }
    double seconds[3] = {};
    long lines = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        now += 1500;
        for (auto& grid : grids)
            grid->HighlightTimer();
        std::vector<std::vector<std::string>> batches;
        for (int rows : sizes)
            batches.push_back(MergeLines(rows, Batch, ++round));
        state.ResumeTiming();
        for (int g = 0; g < 3; ++g) {
            const auto start = Clock::now();
            for (const std::string& line : batches[static_cast<std::size_t>(g)])
                grids[static_cast<std::size_t>(g)]->UpdateRecord(line);
            seconds[g] += Seconds(start);
        }
        lines += Batch;
    }
    const double perLine[3] = {seconds[0] / lines, seconds[1] / lines, seconds[2] / lines};
    state.counters["merge_ns_per_line"] = perLine[1] * 1e9;
    state.counters["merge_growth"] = perLine[2] / perLine[0];
}
BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same 40 x 20 cells drawn straight with QPainter: fill, text, the two lines.
void PaintDirect(QImage& image, const QFont& font, const std::vector<std::string>& texts) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font);
    const QFontMetrics fm(font);
    const QColor background(0, 0, 0), line(0x80, 0, 0), pen(0xFF, 0xFF, 0);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 20; ++c) {
            const QRect cell(c * 80, r * 22, 79, 21);
            p.fillRect(cell, background);
            p.fillRect(QRect(cell.right() + 1, cell.top(), 1, 22), line);
            p.fillRect(QRect(cell.left(), cell.bottom() + 1, 80, 1), line);
            const QString s = QString::fromStdString(texts[static_cast<std::size_t>(r * 20 + c)]);
            p.setPen(pen);
            p.drawText(cell.right() - 2 - fm.horizontalAdvance(s),
                       cell.top() + (21 - fm.height()) / 2 + fm.ascent(), s);
        }
}

void BM_Paint(benchmark::State& state) {
    auto grid = MakeGrid(10000);
    QImage image(1600, 900, QImage::Format_RGB32);
    vcl::TFont gridFont = grid->GridParam().GridFont();
    const QFont font = vcl::ToQFont(gridFont);
    std::vector<std::string> texts;
    for (int r = 1; r <= 40; ++r)
        for (int c = 0; c < 20; ++c)
            texts.push_back(grid->Cells(c, r));
    double direct = 0, painted = 0, lit = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        PaintDirect(image, font, texts);
        direct += Seconds(start);

        start = Clock::now();
        grid->render(&image);
        painted += Seconds(start);

        state.PauseTiming();
        // 1,000 lit cells, a fifth of them on screen.
        for (int i = 0; i < 1000; ++i) {
            const int row = i < 200 ? grid->DataRowOfView(1 + i % 40) : 1 + (i * 37) % 10000;
            grid->Judge().Record(1 + (i / 40) % 19, row);
        }
        state.ResumeTiming();
        start = Clock::now();
        grid->render(&image);
        lit += Seconds(start);
        state.PauseTiming();
        grid->Judge().Clear();
        state.ResumeTiming();
    }
    state.counters["paint_vs_direct"] = painted / direct;
    state.counters["highlight_cost"] = lit / painted;
}
BENCHMARK(BM_Paint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
