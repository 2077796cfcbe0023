// Painting the platform's string grid: a 1600x900 grid with 40 x 20 cells on screen, against a
// plain QPainter loop drawing the same rectangles, lines and texts in the same run
// (grid_paint_vs_direct), and the same grid holding 10,000 rows against 100 rows
// (paint_rows_growth: painting should cost what the visible cells cost).

#include "GuiBenchMain.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/Grids.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace vcl;

namespace {

// Each pass times three paintings into one shared image: the grid of 10,000 rows, the hand-written
// loop in DirectPaint, and the grid of 100 rows. GridSetup fills both grids before the loop
// starts, so building them stays out of the clock readings. The times are summed over all passes
// and turned into ratios only at the end.
constexpr int Cols = 40, VisibleRows = 20, CellW = 39, CellH = 44;

struct GridSetup {
    explicit GridSetup(int rows) {
        form = CreateOwnerless<TForm>();
        grid = Create<TStringGrid>(form.get());
        grid->SetParent(form.get());
        grid->SetBounds(0, 0, 1600, 900);
        grid->SetDefaultColWidth(CellW);
        grid->SetDefaultRowHeight(CellH);
        grid->SetColCount(Cols);
        grid->SetRowCount(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < Cols; ++c)
                grid->SetCells(c, r, "12345.67");
    }
    // This holds the form; grid below is a plain pointer that frees nothing itself.
    TComponentPtr<TForm> form;
    TStringGrid* grid = nullptr;
};

void DirectPaint(QImage& image) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    TFont font;
    const QFont qf = ToQFont(font);
    p.setFont(qf);
    // drawText at a point takes the baseline, so the ascent is added to put the top of the text 2
    // pixels below the cell's top.
    const int ascent = QFontMetrics(qf).ascent();
    for (int r = 0; r < VisibleRows; ++r)
        for (int c = 0; c < Cols; ++c) {
            // The step is one pixel more than the cell, which leaves room for its line: 40 steps
            // of 40 fill the 1600 pixels, 20 steps of 45 fill the 900.
            const QRect cell(c * (CellW + 1), r * (CellH + 1), CellW, CellH);
            p.fillRect(cell, Qt::white);
            // QRect::right() is the last column inside the cell. For the first cell it is 38, so
            // the line falls on 39 and the next cell starts at 40.
            p.fillRect(cell.right() + 1, cell.top(), 1, CellH + 1, Qt::lightGray);
            p.fillRect(cell.left(), cell.bottom() + 1, CellW + 1, 1, Qt::lightGray);
            p.setPen(Qt::black);
            p.drawText(cell.left() + 2, cell.top() + 2 + ascent, QStringLiteral("12345.67"));
        }
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_StringGridPaint(benchmark::State& state) {
    GridSetup big(10000), small(100);
    // Starting in the middle leaves thousands of rows above and below, so a cost that follows
    // hidden rows would show in paint_rows_growth.
    big.grid->SetTopRow(5000);
    QImage image(1600, 900, QImage::Format_RGB32);
    Clock::duration grid{}, direct{}, smallGrid{};
    for (auto _ : state) {
        // Neighbouring paintings share a clock reading, so nothing between them goes uncounted.
        auto t0 = Clock::now();
        big.grid->render(&image);
        auto t1 = Clock::now();
        DirectPaint(image);
        auto t2 = Clock::now();
        small.grid->render(&image);
        auto t3 = Clock::now();
        grid += t1 - t0;
        direct += t2 - t1;
        smallGrid += t3 - t2;
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["grid_paint_vs_direct"] = Seconds(grid) / Seconds(direct);
    state.counters["paint_rows_growth"] = Seconds(grid) / Seconds(smallGrid);
    state.counters["grid_paint_us"] = 1e6 * Seconds(grid) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StringGridPaint)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
