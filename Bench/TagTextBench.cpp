// Painting a tag-text caption as the order dialogs show it, two lines with four style and colour
// tags, against QPainter::drawText of the same caption without its tags in the same font, on the
// same kind of image, in the same run (tagtext_vs_drawtext).

#include "Controls/N7_Common.h"
#include "GuiBenchMain.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Graphics.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

using namespace vcl;

namespace {

const std::string Caption =
    "接手受托需支付本金<RED><B>12,345.67</F></C>元<BR>预期未来总收益约1,234.56元";

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_TagText(benchmark::State& state) {
    QImage image(400, 60, QImage::Format_RGB32), reference(400, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    reference.fill(Qt::white);
    TFont font;
    font.SetName("微软雅黑");
    font.SetHeight(-14);
    font.SetColor(clBlack);
    const TRect rect = Rect(0, 0, 400, 60);
    // The reference gets its text ready made, as our painter gets its caption.
    QString stripped = QString::fromStdString(n7::StripTextTags(Caption));
    stripped.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QFont qfont = ToQFont(font);

    QPainter ours(&image), painter(&reference);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    TCanvas canvas(ours);
    canvas.Brush().SetStyle(bsClear);
    Clock::duration tagged{}, plain{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        canvas.Font().Assign(font);
        n7::PaintTaggedText(canvas, Caption, rect, 4);
        const auto t1 = Clock::now();
        painter.setFont(qfont);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, 400, 60), Qt::AlignLeft | Qt::AlignTop, stripped);
        const auto t2 = Clock::now();
        tagged += t1 - t0;
        plain += t2 - t1;
        benchmark::DoNotOptimize(image.constBits());
        benchmark::DoNotOptimize(reference.constBits());
    }
    state.counters["tagtext_vs_drawtext"] = Seconds(tagged) / Seconds(plain);
    state.counters["tagtext_us"] = 1e6 * Seconds(tagged) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TagText)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
