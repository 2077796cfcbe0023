// The control kit's costs that grow with what is on screen.
//
// BM_Gradient: PaintGradientArea of a 1600 x 40 area (the panels' and buttons' vertical blend)
// against a QLinearGradient fill of the same rectangle, each with a painter opened on the same
// image in the same run (gradient_vs_qt), and the same gradient 1600 against 100 pixels wide
// (gradient_growth: the cost should follow the colour steps, which do not change with the width).
// qt_growth is the same ratio for the reference, whose cost is the pixels it writes: every row
// of either painter is one fill at memory speed, so the kit's growth can stay low only while its
// cost per colour step outweighs the pixels.
//
// BM_Skin: the skinning walk over a freshly built screen of 1,000 kit controls, as every screen
// is walked once after it is made (skin_ns_per_control), and over one of 2,000 (skin_growth).

#include "Controls/N7_Button.h"
#include "Controls/N7_Grafx.h"
#include "Controls/N7_Panels.h"
#include "Controls/uSkinHandler.h"
#include "GuiBenchMain.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/StdCtrls.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

using namespace vcl;
using namespace n7;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

constexpr TColor Start = 0xFFFFFF, Stop = 0xFFE3BD; // the kit panel's own blend
constexpr int Height = 40;

void KitGradient(QImage& image, int width) {
    TCanvas canvas(image);
    PaintGradientArea(canvas, Rect(0, 0, width, Height), gdHorizontalEnd, 1, Stop, Start);
}

void QtGradient(QImage& image, int width) {
    QPainter p(&image);
    QLinearGradient blend(0, 0, 0, Height - 1);
    blend.setColorAt(0, ToQColor(Start));
    blend.setColorAt(1, ToQColor(Stop));
    p.fillRect(QRect(0, 0, width, Height), blend);
}

void BM_Gradient(benchmark::State& state) {
    QImage image(1600, Height, QImage::Format_RGB32);
    Clock::duration kit{}, qt{}, narrow{}, qtNarrow{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        KitGradient(image, 1600);
        auto t1 = Clock::now();
        QtGradient(image, 1600);
        auto t2 = Clock::now();
        KitGradient(image, 100);
        auto t3 = Clock::now();
        QtGradient(image, 100);
        auto t4 = Clock::now();
        kit += t1 - t0;
        qt += t2 - t1;
        narrow += t3 - t2;
        qtNarrow += t4 - t3;
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["gradient_vs_qt"] = Seconds(kit) / Seconds(qt);
    state.counters["gradient_growth"] = Seconds(kit) / Seconds(narrow);
    state.counters["qt_growth"] = Seconds(qt) / Seconds(qtNarrow);
    state.counters["gradient_us"] = 1e6 * Seconds(kit) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Gradient)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// A screen as the trading frames lay theirs out: containers, each with a tool panel, buttons,
// captions and a caption panel; `controls` kit and platform controls in all.
TComponentPtr<TForm> Screen(int controls) {
    auto form = CreateOwnerless<TForm>();
    form->SetBounds(0, 0, 1200, 800);
    int made = 0;
    for (int c = 0; made < controls; ++c) {
        auto* container = Create<TN7Container>(form.get());
        container->SetParent(form.get());
        container->SetFrameWidth(2);
        auto* tools = Create<TN7Panel>(form.get());
        tools->SetParent(container);
        tools->SetVisualStyle(vsGradient);
        made += 2;
        for (int i = 0; i < 18 && made < controls; ++i, ++made) {
            TControl* control = nullptr;
            switch (i % 4) {
            case 0:
                control = Create<TN7BitBtn>(form.get());
                break;
            case 1:
                control = Create<TN7Button>(form.get());
                break;
            case 2:
                control = Create<TLabel>(form.get());
                break;
            default:
                control = Create<TPanel>(form.get());
                break;
            }
            control->SetParent(i % 2 ? static_cast<TWinControl*>(tools) : container);
            control->SetCaption("刷 新");
            control->SetBounds(4 + 30 * i, 2, 28, 24);
        }
    }
    return form;
}

void BM_Skin(benchmark::State& state) {
    Clock::duration small{}, large{};
    for (auto _ : state) {
        auto thousand = Screen(1000);
        auto twoThousand = Screen(2000);
        auto t0 = Clock::now();
        SkinControls(thousand.get());
        auto t1 = Clock::now();
        SkinControls(twoThousand.get());
        auto t2 = Clock::now();
        small += t1 - t0;
        large += t2 - t1;
    }
    state.counters["skin_ns_per_control"] =
        1e9 * Seconds(small) / (1000.0 * static_cast<double>(state.iterations()));
    state.counters["skin_growth"] = Seconds(large) / Seconds(small);
}
BENCHMARK(BM_Skin)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
