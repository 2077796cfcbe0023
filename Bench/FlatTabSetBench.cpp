// Painting a quote board's block tabs: a 300 x 21 strip of eight Chinese block names, the second
// selected with its shaded face and highlight lines, the fourth under the mouse, the sixth cut at
// the right arrow, as the boards repaint it on every hover tick and quote burst; against a plain
// QPainter drawing the same shapes, lines and texts onto the same kind of image in the same run
// (tabset_paint_vs_direct).

#include "Controls/N7_FlatControls.h"
#include "GuiBenchMain.h"
#include "Platform/Vcl/Forms.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

using namespace vcl;

namespace {

// Selected and HotTab count from zero, so they mean the second and the fourth block.
constexpr int W = 300, H = 21, ButtonSize = 14, Margin = 8, Selected = 1, HotTab = 3;
const std::vector<QString> Blocks = {"钢材",   "煤炭", "有色金属", "化工",
                                     "农产品", "橡胶", "纸浆",     "原油"};

// The form is never shown; render can paint the tabs without that. The form owns the tab set, so
// the plain pointer is good for as long as the form lives.
struct StripSetup {
    StripSetup() {
        form = CreateOwnerless<TForm>();
        tabs = Create<n7::TN7FlatTabSet>(form.get());
        tabs->SetParent(form.get());
        for (const QString& b : Blocks)
            tabs->Tabs().Add(b.toStdString());
        tabs->SetTabHighlightStyle(n7::thsLine);
        tabs->SetFlatText(true);
        tabs->SetTabIndex(Selected);
        // A point five pixels inside the hot tab, about halfway down the strip. It is asked for
        // after the tabs, the style and the selection are set, because TabRect depends on the
        // layout.
        const QRect hot(tabs->TabRect(HotTab).Left + 5, 10, 1, 1);
        QMouseEvent move(QEvent::MouseMove, hot.topLeft(), tabs->mapToGlobal(hot.topLeft()),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers the move before it returns, so the tab is already hot at the first
        // paint and no event loop has to run.
        QApplication::sendEvent(tabs, &move);
    }
    TComponentPtr<TForm> form;
    n7::TN7FlatTabSet* tabs = nullptr;
};

QColor C(TColor c) {
    return ToQColor(c);
}

void Line(QPainter& p, int x0, int y0, int x1, int y1) {
    p.drawLine(x0, y0, x1, y1);
}

// The strip drawn straight: frame and background, the selected tab's shaded face with its two
// lines, separators, captions, the cut tab clipped, the two arrows.
void DirectPaint(QImage& image, const QFont& font, const std::vector<int>& widths) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setFont(font);
    p.fillRect(0, 0, W, H, C(0x555555));
    p.setPen(C(0x999999));
    // With a pen one pixel wide drawRect reaches one pixel beyond the given size, so W - 1 and H -
    // 1 put the frame on the last column, 299, and the last row, 20.
    p.drawRect(0, 0, W - 1, H - 1);
    // The tabs run from 14 to 286, leaving 14 pixels for an arrow at either end.
    const int limit = W - ButtonSize;
    int x = ButtonSize;
    for (std::size_t i = 0; i < widths.size() && x <= limit; ++i) {
        const int w = widths[i];
        int right = x + w;
        // A tab that would pass 286 ends at 285 and is clipped to columns up to 284. Its caption
        // is centred in what is left, and the advance by the full width then ends the loop.
        if (right > limit) {
            right = limit - 1;
            p.setClipRect(x - 1, 1, right - x + 1, H - 1);
        }
        const bool selected = static_cast<int>(i) == Selected;
        QRect text(x + 1, 2, right - x - 2, H - 4);
        if (selected) {
            // The selected face is one pixel wider on both sides and so covers the separator its
            // left neighbour has already drawn.
            const int l = x - 1, r = right + 1;
            p.fillRect(l, 1, r - l, H - 2, C(0x666666));
            p.setPen(C(0xE6E6E6));
            p.drawRect(l + 1, 2, r - l - 3, H - 5);
            // Each step draws a vertical and a horizontal line from a corner that moves one pixel
            // right and down, which shades the face from its top left edge inwards. The grey
            // starts at A4 and rises by 0C a step, through E0 to EC at the seventh, and stays
            // there. No channel overflows into the next.
            int pen = 0xA4A4A4;
            for (int k = 0; 3 + k < H - 3; ++k) {
                const int px = std::min(l + 2 + k, r - 2);
                p.setPen(C(pen));
                Line(p, px, 3 + k, px, H - 4);
                Line(p, px, 3 + k, r - 3, 3 + k);
                if (pen < 0xE6E6E6)
                    pen += 0x0C0C0C;
            }
            p.setPen(C(0x5561FD));
            Line(p, l, H - 1, r - 1, H - 1);
            Line(p, l, H - 2, r - 1, H - 2);
            text = QRect(l + 1, 2, r - l - 2, H - 4);
        }
        p.setPen(C(selected ? 0x000000 : static_cast<int>(i) == HotTab ? 0xFFFFFF : 0xBBBBBB));
        p.drawText(text, Qt::AlignCenter, Blocks[i]);
        // The clip has to go before the separator is drawn: for the cut tab that line stands in
        // column 285, just outside the clip.
        p.setClipping(false);
        if (!selected) {
            p.setPen(C(0x999999));
            Line(p, std::min(x + w, limit - 1), 1, std::min(x + w, limit - 1), H - 2);
            // The tab after the selected one leaves out its left line, which would fall on the
            // last column of the selected face.
            if (static_cast<int>(i) != Selected + 1)
                Line(p, x, 1, x, H - 2);
        }
        x += w;
    }
    // Each arrow is five columns of growing height: the left one goes from the single pixel (5,
    // 10) to rows 6 to 14 in column 9, and the right one mirrors it from column 295 down to 291.
    for (int k = 0; k < 5; ++k) {
        p.setPen(C(0x878787));
        Line(p, 5 + k, H / 2 - k, 5 + k, H / 2 + k);
        p.setPen(C(0xBBBBBB));
        Line(p, W - 5 - k, H / 2 - k, W - 5 - k, H / 2 + k);
    }
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_FlatTabSetPaint(benchmark::State& state) {
    StripSetup strip;
    const QFont font = ToQFont(strip.tabs->Font());
    // Measured once, ahead of the loop, so the reference pays for drawing only.
    std::vector<int> widths;
    for (const QString& b : Blocks)
        widths.push_back(QFontMetrics(font).horizontalAdvance(b) + 2 * Margin);
    QImage ours(W, H, QImage::Format_RGB32), direct(W, H, QImage::Format_RGB32);
    Clock::duration tabset{}, reference{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        strip.tabs->render(&ours);
        auto t1 = Clock::now();
        DirectPaint(direct, font, widths);
        auto t2 = Clock::now();
        tabset += t1 - t0;
        reference += t2 - t1;
        benchmark::DoNotOptimize(ours.constBits());
        benchmark::DoNotOptimize(direct.constBits());
    }
    state.counters["tabset_paint_vs_direct"] = Seconds(tabset) / Seconds(reference);
    state.counters["tabset_paint_us"] =
        1e6 * Seconds(tabset) / static_cast<double>(state.iterations());
    state.counters["direct_paint_us"] =
        1e6 * Seconds(reference) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FlatTabSetPaint)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
