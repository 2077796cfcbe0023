#include "Controls/N7_Grafx.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace n7 {

using namespace vcl;

std::vector<TColor> GradientSteps(TColor from, TColor to, int steps, int colorStep) {
    std::vector<TColor> colors(static_cast<std::size_t>(std::max(0, steps)));
    if (colors.empty())
        return colors;
    from = ColorToRGB(from);
    to = ColorToRGB(to);
    const std::int64_t n = steps - 1;
    auto blend = [&](int shift, std::int64_t k) {
        const std::int64_t a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        return n == 0 ? a : (a * (n - k) + b * k) / n;
    };
    for (std::int64_t k = 0; k <= n; ++k)
        colors[static_cast<std::size_t>(k)] =
            static_cast<TColor>(blend(0, k) | blend(8, k) << 8 | blend(16, k) << 16);
    // A band keeps its first colour for at least `least` further steps.
    const int least = std::max(0, (colorStep > 8 ? 255 / colorStep + 1 : colorStep) - 1);
    if (least > 0)
        for (std::size_t i = 0; i < colors.size();) {
            const TColor c = colors[i];
            std::size_t j = i + 1;
            for (;
                 j < colors.size() && (j - i <= static_cast<std::size_t>(least) || colors[j] == c);
                 ++j)
                colors[j] = c;
            i = j;
        }
    return colors;
}

namespace {

QRgb Rgb(TColor c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Bands across the rectangle's rows (or columns), one fill per run of equal colour.
void FillBands(TCanvas& canvas, const TRect& r, bool rows, const std::vector<TColor>& colorOf) {
    const TBrush saved = canvas.Brush();
    const int n = static_cast<int>(colorOf.size());
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n &&
               colorOf[static_cast<std::size_t>(j)] == colorOf[static_cast<std::size_t>(i)])
            ++j;
        canvas.Brush().SetColor(colorOf[static_cast<std::size_t>(i)]);
        canvas.FillRect(rows ? Rect(r.Left, r.Top + i, r.Right, r.Top + j)
                             : Rect(r.Left + i, r.Top, r.Left + j, r.Bottom));
        i = j;
    }
    canvas.Brush() = saved;
}

// Row by row (or column by column) from the stop colour at the middle to the start colour at
// both ends.
std::vector<TColor> CenterBands(int n, int colorStep, TColor stop, TColor start) {
    const int m = n / 2;
    const std::vector<TColor> upper = GradientSteps(stop, start, m + 1, colorStep);
    const std::vector<TColor> lower = GradientSteps(stop, start, n - m, colorStep);
    std::vector<TColor> colors(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        colors[static_cast<std::size_t>(i)] = i <= m ? upper[static_cast<std::size_t>(m - i)]
                                                     : lower[static_cast<std::size_t>(i - m)];
    return colors;
}

// Concentric rectangles from the inner box (reaching hx and vy from the centre, in the stop
// colour) to the border (the start colour), growing by one step a band along the longer way and
// in proportion along the other. The top-left quarter holds the picture; the others mirror it.
void PaintBoxes(QImage& image, int hx, int vy, int colorStep, TColor stop, TColor start) {
    const int w = image.width(), h = image.height();
    const int halfW = w / 2, halfH = h / 2;
    const int dx = halfW - hx, dy = halfH - vy;
    const int last = std::max(dx, dy); // steps - 1
    std::vector<QRgb> colors;
    for (TColor c : GradientSteps(stop, start, last + 1, colorStep))
        colors.push_back(Rgb(c));
    // The band of a pixel `beyond` pixels outside the inner box along a way `span` long.
    const auto band = [last](int beyond, int span) {
        return beyond <= 0 || span <= 0 ? 0 : (beyond * last + span - 1) / span;
    };
    std::vector<int> columnBand(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x)
        columnBand[static_cast<std::size_t>(x)] = band(halfW - std::min(x, w - 1 - x) - hx, dx);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int rowBand = band(halfH - std::min(y, h - 1 - y) - vy, dy);
        for (int x = 0; x < w; ++x) {
            const int k = std::max(rowBand, columnBand[static_cast<std::size_t>(x)]);
            line[x] = colors[static_cast<std::size_t>(std::clamp(k, 0, last))];
        }
    }
}

// Bands parallel to a diagonal: each pixel falls in the band of its top-left corner. `up` puts
// the first colour at the bottom-left corner, otherwise at the bottom-right.
void PaintDiagonal(QImage& image, bool up, int colorStep, TColor first, TColor last) {
    const std::int64_t w = image.width(), h = image.height();
    const int n = static_cast<int>(std::lround(std::sqrt(double(w * w + h * h)))) + 1;
    const std::int64_t half = std::max(1, n / 2);
    std::vector<QRgb> colors;
    for (TColor c : GradientSteps(first, last, static_cast<int>(2 * half), colorStep))
        colors.push_back(Rgb(c));
    const std::int64_t area = w * h;
    for (std::int64_t y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (std::int64_t x = 0; x < w; ++x) {
            const std::int64_t cx = up ? x : w - 1 - x;
            const std::int64_t band = (h * cx - w * y + area) * half / area;
            line[x] =
                colors[static_cast<std::size_t>(std::clamp<std::int64_t>(band, 0, 2 * half - 1))];
        }
    }
}

} // namespace

void PaintGradientArea(TCanvas& canvas, const TRect& rect, TGradientDirection direction,
                       int colorStep, TColor stopColor, TColor startColor) {
    if (rect.IsEmpty())
        return;
    const int w = rect.Width(), h = rect.Height();
    switch (direction) {
    case gdHorizontalEnd: {
        std::vector<TColor> colors = GradientSteps(stopColor, startColor, h, colorStep);
        std::reverse(colors.begin(), colors.end()); // counted from the bottom row
        FillBands(canvas, rect, true, colors);
        return;
    }
    case gdVerticalEnd: {
        std::vector<TColor> colors = GradientSteps(stopColor, startColor, w, colorStep);
        std::reverse(colors.begin(), colors.end()); // counted from the right column
        FillBands(canvas, rect, false, colors);
        return;
    }
    case gdHorizontalCenter:
        FillBands(canvas, rect, true, CenterBands(h, colorStep, stopColor, startColor));
        return;
    case gdVerticalCenter:
        FillBands(canvas, rect, false, CenterBands(w, colorStep, stopColor, startColor));
        return;
    default:
        break;
    }
    QImage image(w, h, QImage::Format_RGB32);
    switch (direction) {
    case gdHorizontalBox:
        PaintBoxes(image, w / 4, 0, colorStep, stopColor, startColor);
        break;
    case gdVerticalBox:
        PaintBoxes(image, 0, h / 4, colorStep, stopColor, startColor);
        break;
    case gdSquareBox:
        PaintBoxes(image, 0, 0, colorStep, stopColor, startColor);
        break;
    case gdBigSquareBox:
        PaintBoxes(image, w / 4, h / 4, colorStep, stopColor, startColor);
        break;
    case gdDiagonalUp:
        PaintDiagonal(image, true, colorStep, startColor, stopColor);
        break;
    default: // gdDiagonalDown
        PaintDiagonal(image, false, colorStep, stopColor, startColor);
        break;
    }
    TBitmap bitmap;
    bitmap.Assign(image);
    canvas.Draw(rect.Left, rect.Top, bitmap);
}

void PaintGlyphTransparent(TCanvas& canvas, const TBitmap& bitmap, const TRect& dest,
                           TColor transparentColor, const TRect& source) {
    canvas.DrawTransparent(dest, bitmap, source, transparentColor);
}

} // namespace n7
