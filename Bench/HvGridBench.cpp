// The quote grid's costs. Merge: record lines of 20 fields (the ware's name in Chinese) into a
// loaded, shown grid that adds new keys as every shipped layout has it, 95 % of them for existing
// keys with 3 changed cells each and 5 % for keys new in that round, at 100 and at 10,000 rows.
// Heap: what a shown board of 10,000 rows of 20 fields holds against the bytes of its record
// lines. Paint: a 1600x900 grid showing 40 x 20 cells out of 10,000 rows, against a plain QPainter
// loop drawing the same rectangles and texts, and with 1,000 lit cells against none.

#include "Controls/HvGrid.h"
#include "GuiBenchMain.h"
#include "Platform/Vcl/Graphics.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Fields = 20;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

constexpr const char* Names[] = {"热轧卷板", "螺纹钢", "冷轧薄板", "电解铜",
                                 "铝锭",     "动力煤", "高线",     "镀锌板"};

std::string Key(int row) {
    std::string key = "W";
    return key += std::to_string(100000 + row);
}

std::string Line(const std::string& key, int seed, int changed) {
    std::string line;
    for (int f = 0; f < Fields; ++f) {
        if (f == 0)
            line += key;
        else if (f == 1)
            line += Names[seed % 8];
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

// A grid with its captions and columns set up, shown at the size of a board, holding no rows.
vcl::TComponentPtr<THvGrid> EmptyGrid() {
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
    grid->GridParam().SetNewAutoAdd(true);
    grid->SetBounds(0, 0, 1600, 900);
    grid->SetDefaultRowHeight(21); // 40 rows of 21 plus their lines
    grid->show();
    return grid;
}

// The board's first rows, then the view built from them, as when its layout is read.
void LoadRows(THvGrid& grid, int rows) {
    for (int r = 0; r < rows; ++r)
        grid.UpdateRecord(Line(Key(r), r, 0));
    grid.RefreshView();
    for (int c = 0; c < grid.ColCount(); ++c)
        grid.SetColWidths(c, 79); // 20 columns of 79 plus their lines
}

vcl::TComponentPtr<THvGrid> MakeGrid(int rows) {
    auto grid = EmptyGrid();
    LoadRows(*grid, rows);
    return grid;
}

// Lines for a grid of `rows` rows: 95 % existing keys, the rest keys new in this round.
std::vector<std::string> MergeLines(int rows, int count, int round) {
    std::mt19937 random(static_cast<unsigned>(rows + round));
    std::uniform_int_distribution<int> pick(0, rows - 1);
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int row = pick(random);
        const bool fresh = i % 20 == 19;
        lines.push_back(
            Line(fresh ? Key(1000000 + round * count + i) : Key(row), row, round * count + i + 1));
    }
    return lines;
}

// Each round merges one batch into freshly loaded grids, so that the grids stay at their sizes
// while every new key is a real insert.
void BM_Merge(benchmark::State& state) {
    constexpr int Batch = 200;
    constexpr int Sizes[] = {100, 10000};
    double seconds[2] = {};
    long lines = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<vcl::TComponentPtr<THvGrid>> grids;
        std::vector<std::vector<std::string>> batches;
        ++round;
        for (int rows : Sizes) {
            grids.push_back(MakeGrid(rows));
            batches.push_back(MergeLines(rows, Batch, round));
        }
        state.ResumeTiming();
        for (std::size_t g = 0; g < grids.size(); ++g) {
            const auto start = Clock::now();
            for (const std::string& line : batches[g])
                grids[g]->UpdateRecord(line);
            seconds[g] += Seconds(start);
        }
        lines += Batch;
        state.PauseTiming();
        if (grids[1]->DataRowCount() != Sizes[1] + Batch / 20 + 1)
            state.SkipWithError("the new keys were not added");
        grids.clear();
        state.ResumeTiming();
    }
    const double perLine[2] = {seconds[0] / lines, seconds[1] / lines};
    state.counters["merge_ns_per_line"] = perLine[1] * 1e9;
    state.counters["merge_growth"] = perLine[1] / perLine[0];
}
BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond)->Iterations(60);

// Bytes in use on the heap, from the allocator's own count.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// What the rows of a shown board hold: the heap grown by merging 10,000 lines of 20 fields into a
// shown, empty grid and building its view, against the bytes of those lines.
void BM_BoardHeap(benchmark::State& state) {
    constexpr int Rows = 10000;
    std::size_t lineBytes = 0;
    for (int r = 0; r < Rows; ++r)
        lineBytes += Line(Key(r), r, 0).size();
    double ratio = 0;
    for (auto _ : state) {
        auto grid = EmptyGrid();
        const std::size_t before = HeapInUse();
        LoadRows(*grid, Rows);
        const std::size_t after = HeapInUse();
        ratio = static_cast<double>(after - before) / static_cast<double>(lineBytes);
        benchmark::DoNotOptimize(grid->DataRowCount());
    }
    state.counters["board_heap_vs_text"] = ratio;
    state.counters["line_MB"] = static_cast<double>(lineBytes) / 1e6;
}
BENCHMARK(BM_BoardHeap)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    return RunGuiBenchmarks(argc, argv);
}
