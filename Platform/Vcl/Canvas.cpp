/*
 * Draws lines, shapes, text and bitmaps through QPainter on whole pixels, leaving out the right
 * and bottom edges of rectangles and the end point of lines. A canvas either borrows a painter or
 * opens its own on an image at the first drawing, and Finish ends only its own. The font and pen
 * last given to the painter are remembered, so code that sets another pen must reset textPen_. A
 * bitmap pairs an image with such a canvas and ends its painter before the image is read or
 * replaced.
 */
#include "Platform/Vcl/Canvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace vcl {
namespace {

// With smoothing off a pixel gets the full colour or none, so lines and text meet the filled
// rectangles exactly and scaling mixes no new colours.
void Configure(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

Qt::PenStyle QtPenStyle(TPenStyle s) {
    switch (s) {
    case psDash:
        return Qt::DashLine;
    case psDot:
        return Qt::DotLine;
    case psDashDot:
        return Qt::DashDotLine;
    case psDashDotDot:
        return Qt::DashDotDotLine;
    case psClear:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The points of a line from `a` towards `b`, `b` left out, as the platform steps it.
std::vector<QPoint> LinePoints(TPoint a, TPoint b) {
    // Bresenham's steps, with dy kept negative so that one error term serves both axes. From (0,0)
    // to (3,1) the error starts at 2 and the points are (0,0), (1,0) and (2,1). Equal ends give no
    // points at all.
    std::vector<QPoint> pts;
    int x = a.X, y = a.Y;
    const int dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
    const int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
    int err = dx + dy;
    while (x != b.X || y != b.Y) {
        pts.emplace_back(x, y);
        // Both tests use the error from before the step; that lets a diagonal step move x and y
        // together.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return pts;
}

// Removes "&" prefixes ("&&" stays as one "&").
std::string StripPrefixes(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A lone "&" is dropped, at the end of the text too: "A&&B&C" becomes "A&BC".
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                r += '&';
                ++i;
            }
            continue;
        }
        r += s[i];
    }
    return r;
}

// The length comes from the lead byte alone. A stray continuation byte counts as one and a cut-off
// character ends with the text, so loops that step by this move on and stay inside. `i` must be
// below the size.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(n, s.size() - i);
}

bool IsWideCharacter(std::string_view s, std::size_t i) {
    // Lead byte 0xE2 starts at U+2000, so curly quotes and four-byte characters count too, while
    // accented Latin letters do not.
    return static_cast<unsigned char>(s[i]) >= 0xE2; // CJK and the like break anywhere
}

} // namespace

// The painter stays the caller's: it must outlive the canvas, is not ended here and keeps the
// render hints set on it.
TCanvas::TCanvas(QPainter& painter) : painter_(&painter) {
    Configure(painter);
    foreignClip_ = painter.hasClipping(); // a clip set before keeps its say
    font_.SetColor(clWindowText);
    brush_.SetColor(clWhite);
}

// The image may still be null here; the painter is opened only when something is drawn.
TCanvas::TCanvas(QImage& image) : image_(&image) {}

TCanvas::~TCanvas() {
    Finish();
}

void TCanvas::Open() {
    if (painter_)
        return;
    // Without a painter FillQt draws nothing, while Device throws.
    if (!image_ || image_->isNull())
        return;
    ownPainter_ = std::make_unique<QPainter>(image_);
    painter_ = ownPainter_.get();
    // A new painter starts with its own font, pen and clip. What was remembered of the last one
    // must go, or UseTextState would skip setting them, and the canvas's clip is applied again.
    fontSet_ = false;
    textPen_.reset();
    Configure(*painter_);
    if (clip_)
        painter_->setClipRect(QRect(clip_->Left, clip_->Top, clip_->Width(), clip_->Height()));
}

void TCanvas::Finish() {
    if (ownPainter_) {
        ownPainter_->end();
        ownPainter_.reset();
        // Open takes a painter that is set as ready for use, so a pointer left here would keep it
        // from opening the next one.
        painter_ = nullptr;
    }
}

QPainter& TCanvas::Device() {
    Open();
    if (!painter_)
        throw std::logic_error("the canvas has nothing to draw on");
    return *painter_;
}

QPainter& TCanvas::Painter() {
    QPainter& p = Device();
    // The reference is good until Finish when the canvas owns the painter. From here on clipping
    // goes through save and restore, since the caller may set a clip that clip_ knows nothing of.
    fontSet_ = false; // whoever draws directly may change them
    textPen_.reset();
    foreignClip_ = true;
    return p;
}

// Clipping for one drawing: inside the canvas's own clip, put back afterwards by Unclip.
void TCanvas::ClipTo(QPainter& p, const TRect& r) {
    // An unknown clip can only be narrowed and put back whole, so the painter's full state is
    // saved. Each call needs its Unclip, with foreignClip_ unchanged in between.
    if (foreignClip_) {
        p.save();
        p.setClipRect(QRect(r.Left, r.Top, r.Width(), r.Height()), Qt::IntersectClip);
        return;
    }
    // The known clip is simply computed: columns 0 to 50 of clip_ and 40 to 90 of `r` leave 40 to
    // 50.
    const TRect c = clip_ ? IntersectRect(*clip_, r) : r;
    p.setClipRect(QRect(c.Left, c.Top, c.Width(), c.Height()));
}

void TCanvas::Unclip(QPainter& p) {
    if (foreignClip_) {
        p.restore();
        // The restore also takes back a font or pen set since ClipTo, as DrawText does, so neither
        // can be counted on any more.
        fontSet_ = false;
        textPen_.reset();
        return;
    }
    if (clip_)
        p.setClipRect(QRect(clip_->Left, clip_->Top, clip_->Width(), clip_->Height()));
    else
        p.setClipping(false);
}

void TCanvas::UseTextState(QPainter& p) {
    // This comes before the test of fontSet_, because it clears the flag when the font has
    // changed.
    const QFont& f = CurrentFont();
    if (!fontSet_) {
        p.setFont(f);
        fontSet_ = true;
    }
    // An empty textPen_ equals no colour, so after a reset the pen is set again.
    if (textPen_ != font_.Color()) {
        p.setPen(ToQColor(font_.Color()));
        textPen_ = font_.Color();
    }
}

const QFont& TCanvas::CurrentFont() {
    // The colour is the pen's business: a new colour keeps the Qt font and its metrics.
    const auto sameShape = [](const TFont& a, const TFont& b) {
        return a.Name() == b.Name() && a.Height() == b.Height() && a.Style() == b.Style() &&
               a.Charset() == b.Charset();
    };
    // qtFontOf_ is the font that qtFont_ and metrics_ were made from. A change of shape replaces
    // the metrics, so a reference from Metrics must not be kept across one.
    if (!metrics_ || !sameShape(font_, qtFontOf_)) {
        qtFontOf_ = font_;
        qtFont_ = ToQFont(font_);
        fontSet_ = false;
        metrics_ = std::make_unique<QFontMetrics>(qtFont_);
    }
    return qtFont_;
}

const QFontMetrics& TCanvas::Metrics() {
    CurrentFont();
    return *metrics_;
}

// Rectangles and plain lines end up here. It uses neither the painter's pen nor its brush, so the
// remembered text state holds. Empty sizes and clNone draw nothing.
void TCanvas::FillQt(int x, int y, int w, int h, TColor color) {
    if (w <= 0 || h <= 0 || color == clNone)
        return;
    Open();
    if (painter_)
        painter_->fillRect(x, y, w, h, ToQColor(color));
}

void TCanvas::FillRect(const TRect& r) {
    if (brush_.Style() == bsClear)
        return;
    FillQt(r.Left, r.Top, r.Width(), r.Height(), brush_.Color());
}

void TCanvas::FrameRect(const TRect& r) {
    if (r.IsEmpty())
        return;
    // The frame takes the brush's colour, not the pen's, and is drawn even when the brush is
    // clear. For a rectangle from (0,0) to (10,5) the last row is 4 and the last column 9.
    const TColor c = brush_.Color();
    FillQt(r.Left, r.Top, r.Width(), 1, c);
    FillQt(r.Left, r.Bottom - 1, r.Width(), 1, c);
    FillQt(r.Left, r.Top, 1, r.Height(), c);
    FillQt(r.Right - 1, r.Top, 1, r.Height(), c);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    const bool outline = pen_.Style() != psClear;
    if (brush_.Style() != bsClear) {
        // Without a pen the platform fills one pixel less on the right and at the bottom.
        const int cut = outline ? 0 : 1;
        // Rectangle(0, 0, 10, 10) fills 10 by 10 pixels when an outline will cover the border, and
        // 9 by 9 without one.
        FillQt(left, top, right - left - cut, bottom - top - cut, brush_.Color());
    }
    if (!outline || right <= left || bottom <= top)
        return;
    // The common outline is made of fills, which hit exact pixels and leave the painter's pen
    // alone.
    if (pen_.Width() == 1 && pen_.Style() == psSolid) {
        const TColor c = pen_.Color();
        FillQt(left, top, right - left, 1, c);
        FillQt(left, bottom - 1, right - left, 1, c);
        FillQt(left, top, 1, bottom - top, c);
        FillQt(right - 1, top, 1, bottom - top, c);
        return;
    }
    QPainter& p = Device();
    textPen_.reset();
    p.setPen(QPen(ToQColor(pen_.Color()), pen_.Width(), QtPenStyle(pen_.Style())));
    p.setBrush(Qt::NoBrush);
    // Qt's outline reaches one pixel beyond the width and height given: 9 by 9 at (0,0) draws
    // columns and rows 0 to 9.
    p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void TCanvas::DrawLine(TPoint from, TPoint to) {
    if (pen_.Style() == psClear || from == to)
        return;
    const TColor c = pen_.Color();
    const bool plain = pen_.Width() == 1 && pen_.Style() == psSolid;
    // Going left, the start pixel is painted and the end is not: from 5 to 2 the fill starts at 3
    // and is 3 wide, covering 3, 4 and 5.
    if (plain && from.Y == to.Y) {
        if (to.X > from.X)
            FillQt(from.X, from.Y, to.X - from.X, 1, c);
        else
            FillQt(to.X + 1, from.Y, from.X - to.X, 1, c);
        return;
    }
    if (plain && from.X == to.X) {
        if (to.Y > from.Y)
            FillQt(from.X, from.Y, 1, to.Y - from.Y, c);
        else
            FillQt(from.X, to.Y + 1, 1, from.Y - to.Y, c);
        return;
    }
    // The ends differ here, so there is at least one point and front and back exist below.
    const std::vector<QPoint> pts = LinePoints(from, to);
    QPainter& p = Device();
    textPen_.reset();
    if (plain) {
        p.setPen(QPen(ToQColor(c), 1));
        p.drawPoints(pts.data(), static_cast<int>(pts.size()));
        return;
    }
    // The line stops at the last point before `to`, and the flat cap keeps a wide pen from
    // reaching past it.
    p.setPen(QPen(ToQColor(c), pen_.Width(), QtPenStyle(pen_.Style()), Qt::FlatCap));
    p.drawLine(pts.front(), pts.back());
}

void TCanvas::LineTo(int x, int y) {
    DrawLine(penPos_, {x, y});
    // The end pixel was left out; a following LineTo starts on it and paints it.
    penPos_ = {x, y};
}

void TCanvas::Polyline(std::span<const TPoint> points) {
    // The last point stays unpainted and penPos_ does not move. Fewer than two points draw
    // nothing.
    for (std::size_t i = 1; i < points.size(); ++i)
        DrawLine(points[i - 1], points[i]);
}

namespace {
// The smallest integer not below a / d, for d above 0.
std::int64_t CeilDiv(std::int64_t a, std::int64_t d) {
    // Integer division cuts towards zero, which is already upwards for negative values: 7 / 2
    // gives 4 and -7 / 2 gives -3.
    return a >= 0 ? (a + d - 1) / d : -((-a) / d);
}
} // namespace

// Fills row by row between pairs of edge crossings. There must be at least one point, which
// Polygon checks.
void TCanvas::FillPolygon(std::span<const TPoint> points) {
    int top = points.front().Y, bottom = top;
    for (const TPoint& p : points) {
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
    }
    const TColor color = brush_.Color();
    std::vector<std::int64_t> cuts;
    for (int y = top; y < bottom; ++y) {
        cuts.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The remainder joins the last point to the first, closing the shape.
            TPoint a = points[i], b = points[(i + 1) % points.size()];
            if (a.Y == b.Y)
                continue;
            if (a.Y > b.Y)
                std::swap(a, b);
            // An edge owns its upper end but not its lower one, so a corner where one edge ends
            // and the next goes on down counts once and the crossings of a row stay even in
            // number.
            if (y < a.Y || y >= b.Y)
                continue;
            // where the edge crosses the row, rounded up to the first pixel right of it
            const std::int64_t d = b.Y - a.Y;
            // For the edge from (0,0) to (3,2), row 1 crosses at 3 / 2, so the cut is 2. The
            // products are 64-bit because large coordinates would overflow an int.
            cuts.push_back(CeilDiv(std::int64_t{a.X} * d + std::int64_t{y - a.Y} * (b.X - a.X), d));
        }
        std::sort(cuts.begin(), cuts.end());
        // Pixels are filled from each odd crossing up to the next even one, so a part enclosed
        // twice stays open. Equal cuts have no width and FillQt skips them.
        for (std::size_t i = 0; i + 1 < cuts.size(); i += 2)
            FillQt(static_cast<int>(cuts[i]), y, static_cast<int>(cuts[i + 1] - cuts[i]), 1, color);
    }
}

void TCanvas::Polygon(std::span<const TPoint> points) {
    if (points.empty())
        return;
    // The fill goes first, so that the outline lies over its edge.
    if (brush_.Style() != bsClear)
        FillPolygon(points);
    // DrawLine draws nothing between equal points, so a single point is set as a pixel.
    if (points.size() == 1 && pen_.Style() != psClear)
        FillQt(points[0].X, points[0].Y, 1, 1, pen_.Color());
    // Each line leaves out its end, which the next one starts with; the closing line ends on the
    // first point, already painted.
    for (std::size_t i = 0; points.size() > 1 && i < points.size(); ++i)
        DrawLine(points[i], points[(i + 1) % points.size()]);
}

void TCanvas::DrawFocusRect(const TRect& r) {
    if (r.IsEmpty())
        return;
    // Every second pixel along the edges, inverted, so that drawing it twice takes it away.
    std::vector<QPoint> pts;
    for (int x = r.Left; x < r.Right; x += 2) {
        pts.emplace_back(x, r.Top);
        pts.emplace_back(x, r.Bottom - 1);
    }
    // The top and bottom rows are already listed, and a corner listed again would be inverted
    // back.
    for (int y = r.Top + 2; y < r.Bottom - 1; y += 2) {
        pts.emplace_back(r.Left, y);
        pts.emplace_back(r.Right - 1, y);
    }
    QPainter& p = Device();
    p.save(); // restored below: the text state stays as it was
    // White combined by exclusive or flips every colour bit, and a second pass flips them back.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QPen(Qt::white, 1));
    p.drawPoints(pts.data(), static_cast<int>(pts.size()));
    p.restore();
}

TColor TCanvas::Pixel(int x, int y) const {
    const QImage* img = image_;
    // A borrowed painter can be read only when it draws on a QImage. On other devices, and outside
    // the image, the answer is CLR_INVALID.
    if (!img && painter_)
        img = dynamic_cast<const QImage*>(painter_->device());
    if (!img || !img->valid(x, y))
        return CLR_INVALID;
    return FromQColor(QColor::fromRgb(img->pixel(x, y)));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    FillQt(x, y, 1, 1, color);
}

int TCanvas::TextWidth(std::string_view text) {
    // Measuring needs the font but no painter, so it works on a bitmap without a size too.
    return Metrics().horizontalAdvance(Q(text));
}

int TCanvas::TextHeight(std::string_view) {
    // The height is the font's, the same for an empty text.
    return Metrics().height();
}

TSize TCanvas::TextExtent(std::string_view text) {
    return {TextWidth(text), TextHeight(text)};
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
    const QString s = Q(text);
    const QFontMetrics& fm = Metrics();
    const int w = fm.horizontalAdvance(s);
    if (brush_.Style() != bsClear)
        FillQt(x, y, w, fm.height(), brush_.Color());
    QPainter& p = Device();
    UseTextState(p);
    // `y` is the top of the line while Qt places text by its baseline, hence the ascent.
    p.drawText(x, y + fm.ascent(), s);
    // A LineTo after this starts at the end of the text.
    penPos_ = {x + w, y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view text) {
    if (r.IsEmpty())
        return;
    const QString s = Q(text);
    const QFontMetrics& fm = Metrics();
    // The background covers the whole rectangle, not just the text, and penPos_ stays where it
    // was.
    if (brush_.Style() != bsClear)
        FillQt(r.Left, r.Top, r.Width(), r.Height(), brush_.Color());
    QPainter& p = Device();
    UseTextState(p);
    ClipTo(p, r);
    p.drawText(x, y + fm.ascent(), s);
    Unclip(p);
}

// The width of one line, tabs expanded when asked (a stop every eight average characters).
int TCanvas::LineWidth(std::string_view line, unsigned flags) {
    const QFontMetrics& fm = Metrics();
    if (!(flags & DT_EXPANDTABS) || line.find('\t') == std::string_view::npos)
        return fm.horizontalAdvance(Q(line));
    // At least 1, since the position is divided by it.
    const int tab = std::max(1, 8 * fm.averageCharWidth());
    int x = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t t = line.find('\t', start);
        // Without a further tab the length is huge and substr cuts it to the rest of the line.
        x += fm.horizontalAdvance(Q(line.substr(start, t - start)));
        if (t == std::string_view::npos)
            break;
        // Moves to the next stop, a full one when already on a stop: with stops every 48, both 50
        // and 48 go to 96.
        x = (x / tab + 1) * tab;
        start = t + 1;
    }
    return x;
}

// The stops must be reckoned as in LineWidth, or alignment and clipping would not match what is
// drawn. The caller has set the font and pen by UseTextState.
void TCanvas::DrawLineText(int x, int y, std::string_view line, unsigned flags) {
    QPainter& p = Device();
    const QFontMetrics& fm = Metrics();
    const int baseline = y + fm.ascent();
    if (!(flags & DT_EXPANDTABS) || line.find('\t') == std::string_view::npos) {
        p.drawText(x, baseline, Q(line));
        return;
    }
    const int tab = std::max(1, 8 * fm.averageCharWidth());
    int dx = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t t = line.find('\t', start);
        const QString piece = Q(line.substr(start, t - start));
        p.drawText(x + dx, baseline, piece);
        dx += fm.horizontalAdvance(piece);
        if (t == std::string_view::npos)
            break;
        dx = (dx / tab + 1) * tab;
        start = t + 1;
    }
}

// Splits the text into lines, then either measures them into `r` or draws them. The split leaves
// at least one line, even for an empty text, which the uses of lines[0] and max_element rely on.
int TCanvas::DrawText(std::string_view text, TRect& r, unsigned flags) {
    const std::string plain = (flags & DT_NOPREFIX) ? std::string(text) : StripPrefixes(text);
    const QFontMetrics& fm = Metrics();
    const int lineHeight = fm.height() + ((flags & DT_EXTERNALLEADING) ? fm.leading() : 0);
    const int width = r.Width();

    // Break into lines: at line ends unless single-line, and at the width with word breaks.
    std::vector<std::string> lines;
    auto addWrapped = [&](std::string_view para) {
        if (!(flags & DT_WORDBREAK) || LineWidth(para, flags) <= width) {
            lines.emplace_back(para);
            return;
        }
        std::string current;
        std::size_t i = 0;
        while (i < para.size()) {
            // the next piece: a word with its following blanks, or one wide character
            std::size_t end = i;
            if (IsWideCharacter(para, i)) {
                end = i + Utf8Length(para, i);
            } else {
                while (end < para.size() && para[end] != ' ' && !IsWideCharacter(para, end))
                    end += Utf8Length(para, end);
                while (end < para.size() && para[end] == ' ')
                    ++end;
            }
            const std::string_view piece = para.substr(i, end - i);
            std::string candidate = current + std::string(piece);
            // Blanks at the end do not count when a word is tried: "ab " fits where "ab" does.
            std::string trimmed = candidate;
            while (!trimmed.empty() && trimmed.back() == ' ')
                trimmed.pop_back();
            // The first piece of a line is taken whatever its width; the loop below cuts it if
            // needed.
            if (current.empty() || LineWidth(trimmed, flags) <= width) {
                current = std::move(candidate);
            } else {
                while (!current.empty() && current.back() == ' ')
                    current.pop_back();
                lines.push_back(std::move(current));
                current = std::string(piece);
            }
            // a single word wider than the line is cut where it stops fitting
            while (LineWidth(current, flags) > width && Utf8Length(current, 0) < current.size()) {
                // Looks for the longest run of whole characters that fits, so no UTF-8 sequence is
                // split.
                std::size_t fit = 0, next = 0;
                while (next < current.size()) {
                    const std::size_t n = next + Utf8Length(current, next);
                    if (LineWidth(std::string_view(current).substr(0, n), flags) > width)
                        break;
                    next = n;
                    fit = next;
                }
                // One character is taken even where none fits, or the loop would never end.
                if (fit == 0)
                    fit = Utf8Length(current, 0);
                if (fit >= current.size())
                    break;
                lines.push_back(current.substr(0, fit));
                current.erase(0, fit);
            }
            i = end;
        }
        while (!current.empty() && current.back() == ' ')
            current.pop_back();
        lines.push_back(std::move(current));
    };
    // Line ends are removed without a blank in their place, so "a\r\nb" becomes "ab", and nothing
    // is wrapped.
    if (flags & DT_SINGLELINE) {
        std::string one;
        for (char c : plain)
            if (c != '\r' && c != '\n')
                one += c;
        lines.push_back(std::move(one));
    } else {
        std::size_t start = 0;
        while (true) {
            std::size_t end = plain.find_first_of("\r\n", start);
            addWrapped(std::string_view(plain).substr(start, end - start));
            if (end == std::string::npos)
                break;
            // CR, LF and the pair each end one line. In "a\r\nb" the CR is at 1, so the next line
            // starts at 3. A line end at the very end of the text adds an empty line.
            if (plain[end] == '\r' && end + 1 < plain.size() && plain[end + 1] == '\n')
                ++end;
            start = end + 1;
        }
    }
    // Done before the widths are taken, so that alignment and clipping see the shortened text.
    if ((flags & DT_END_ELLIPSIS) && (flags & DT_SINGLELINE) && LineWidth(lines[0], flags) > width)
        lines[0] = fm.elidedText(Q(lines[0]), Qt::ElideRight, width).toStdString();

    const int total = lineHeight * static_cast<int>(lines.size());
    // Nothing is drawn and no painter is needed; the left and top of `r` stay, and its right and
    // bottom close around the text.
    if (flags & DT_CALCRECT) {
        int widest = 0;
        for (const std::string& l : lines)
            widest = std::max(widest, LineWidth(l, flags));
        r.Right = r.Left + widest;
        r.Bottom = r.Top + total;
        return total;
    }

    int y = r.Top;
    if (flags & DT_SINGLELINE) {
        if (flags & DT_VCENTER)
            y = r.Top + (r.Height() - lineHeight) / 2;
        else if (flags & DT_BOTTOM)
            y = r.Bottom - lineHeight;
    }
    // Clip only where some line would reach outside the rectangle.
    bool clip = false;
    std::vector<int> widths;
    widths.reserve(lines.size());
    for (const std::string& l : lines)
        widths.push_back(LineWidth(l, flags));
    if (!(flags & DT_NOCLIP)) {
        const int widest = *std::max_element(widths.begin(), widths.end());
        clip = widest > width || y < r.Top || y + total > r.Bottom;
    }
    QPainter& p = Device();
    if (clip)
        ClipTo(p, r);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int w = widths[i];
        int x = r.Left;
        if (flags & DT_CENTER)
            x = r.Left + (width - w) / 2;
        else if (flags & DT_RIGHT)
            x = r.Right - w;
        if (brush_.Style() != bsClear && w > 0)
            FillQt(x, y, w, fm.height(), brush_.Color());
        // Set after ClipTo, whose restore would otherwise leave later code with a wrong idea of
        // the painter's state; when nothing changed it costs two comparisons.
        UseTextState(p);
        DrawLineText(x, y, lines[i], flags);
        y += lineHeight;
    }
    if (clip)
        Unclip(p);
    // Taking the line heights off again gives the y of the first line, so the answer is the
    // distance from r.Top to the bottom of the text: 3 + 13 = 16 in the centred case above.
    return (y - lineHeight * static_cast<int>(lines.size()) - r.Top) + total;
}

namespace {
// The image with pixels of the key colour made transparent.
QImage Keyed(const QImage& source, TColor key) {
    // The copy has an alpha channel to clear, and the source keeps its pixels.
    QImage img = source.convertToFormat(QImage::Format_ARGB32);
    // Alpha is left out of the comparison, so only the colour decides.
    const QRgb k = ToQColor(ColorToRGB(key)).rgb() & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == k)
                line[x] = 0;
    }
    return img;
}
} // namespace

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    // An empty bitmap returns before Device, which would throw on a canvas without a painter.
    if (bitmap.Width() == 0 || bitmap.Height() == 0)
        return;
    QPainter& p = Device();
    if (bitmap.Transparent())
        p.drawImage(x, y, Keyed(bitmap.Image(), bitmap.TransparentColor()));
    else
        p.drawImage(x, y, bitmap.Image());
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap& bitmap) {
    if (dest.IsEmpty() || bitmap.Width() == 0 || bitmap.Height() == 0)
        return;
    const QRect d(dest.Left, dest.Top, dest.Width(), dest.Height());
    QPainter& p = Device();
    // The key is applied before scaling, at the bitmap's own size.
    if (bitmap.Transparent())
        p.drawImage(d, Keyed(bitmap.Image(), bitmap.TransparentColor()));
    else
        p.drawImage(d, bitmap.Image());
}

void TCanvas::CopyRect(const TRect& dest, const TBitmap& source, const TRect& sourceRect) {
    if (dest.IsEmpty() || sourceRect.IsEmpty())
        return;
    // The source's own transparency is not looked at: all its pixels are copied.
    Device().drawImage(
        QRect(dest.Left, dest.Top, dest.Width(), dest.Height()), source.Image(),
        QRect(sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height()));
}

void TCanvas::DrawTransparent(const TRect& dest, const TBitmap& source, const TRect& sourceRect,
                              TColor key) {
    if (dest.IsEmpty() || sourceRect.IsEmpty())
        return;
    // Here scaling comes before the key. The fast transformation only repeats or drops pixels, so
    // the key colour survives it exactly.
    const QImage part =
        source.Image()
            .copy(sourceRect.Left, sourceRect.Top, sourceRect.Width(), sourceRect.Height())
            .scaled(dest.Width(), dest.Height(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    Device().drawImage(dest.Left, dest.Top, Keyed(part, key));
}

TRect TCanvas::ClipRect() const {
    // The canvas's own clip is answered first, then the whole drawing area. A clip that a borrowed
    // painter brought along is not reported.
    if (clip_)
        return *clip_;
    if (image_)
        return Rect(0, 0, image_->width(), image_->height());
    if (painter_ && painter_->device())
        return Rect(0, 0, painter_->device()->width(), painter_->device()->height());
    return {};
}

void TCanvas::SetClipRect(const TRect& r) {
    // Kept so that Open can apply it to a later painter; it replaces the clip before rather than
    // narrowing it.
    clip_ = r;
    if (painter_)
        painter_->setClipRect(QRect(r.Left, r.Top, r.Width(), r.Height()));
}

void TCanvas::ResetClip() {
    clip_.reset();
    if (painter_)
        painter_->setClipping(false);
}

// TBitmap ----------------------------------------------------------------------------------------

TBitmap::TBitmap() : canvas_(std::make_unique<TCanvas>(image_)) {}

TBitmap::TBitmap(int width, int height) : TBitmap() {
    SetSize(width, height);
}

TBitmap::~TBitmap() {
    // The canvas goes first, because its painter must end while the image still exists.
    canvas_.reset();
}

void TBitmap::SetSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    // The same size keeps the picture and an open painter as they are.
    if (width == Width() && height == Height())
        return;
    canvas_->Finish();
    QImage next(width, height, QImage::Format_RGB32);
    next.fill(Qt::white);
    // The old picture stays at the top left: growing adds white, shrinking cuts. A null image on
    // either side has nothing to copy or to paint on.
    if (!image_.isNull() && width > 0 && height > 0) {
        QPainter p(&next);
        p.drawImage(0, 0, image_);
    }
    // The canvas points at image_ itself, so it finds the new image at its next drawing.
    image_ = std::move(next);
}

const QImage& TBitmap::Image() const {
    // The painter is ended so that the image is not read while being painted; the next drawing
    // opens another.
    canvas_->Finish();
    return image_;
}

void TBitmap::Assign(const QImage& image) {
    canvas_->Finish();
    // RGB32 has no transparency, so an alpha channel is lost here.
    image_ = image.convertToFormat(QImage::Format_RGB32);
}

TColor TBitmap::TransparentColor() const {
    if (transparentColor_ != clDefault)
        return transparentColor_;
    if (image_.isNull())
        return clNone;
    canvas_->Finish();
    // By default the key is the bottom left pixel, (0,15) in a bitmap 16 high. It is read at each
    // call, so drawing over that pixel changes the key.
    return FromQColor(QColor::fromRgb(image_.pixel(0, image_.height() - 1)));
}

} // namespace vcl
