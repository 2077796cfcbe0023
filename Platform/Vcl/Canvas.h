#pragma once
// Drawing as the platform's canvas does it, over QPainter with antialiasing off: rectangles are
// right and bottom exclusive, a line leaves out its last pixel, text is drawn from the top of its
// cell, and off-screen bitmaps copy with a transparent colour key.

#include "Platform/Vcl/Graphics.h"
#include "Platform/Vcl/Types.h"

#include <QFont>
#include <QImage>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class QPainter;
class QFontMetrics;

namespace vcl {

// DrawText flags.
enum : unsigned {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_EXTERNALLEADING = 0x200,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_END_ELLIPSIS = 0x8000,
};

inline constexpr TColor CLR_INVALID = -1;

class TBitmap;

class TCanvas {
public:
    // Draws through a painter already at work (a control's paint).
    explicit TCanvas(QPainter& painter);
    // Draws on an image; the painter opens on the first drawing and closes with Finish.
    explicit TCanvas(QImage& image);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    ~TCanvas();

    TFont& Font() { return font_; }
    TPen& Pen() { return pen_; }
    TBrush& Brush() { return brush_; }
    TPoint PenPos() const { return penPos_; }
    void SetPenPos(TPoint p) { penPos_ = p; }

    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    // A line in the pen from the pen position to (x, y), without its last pixel.
    void LineTo(int x, int y);
    void FillRect(const TRect& r);  // the brush
    void FrameRect(const TRect& r); // one pixel inside the edges, in the brush colour
    // Outline in the pen on the rectangle's edges, inside in the brush.
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    // Filled in the brush by the platform's rule: a pixel is inside when its top-left corner is
    // (points on the left and top edges count, on the right and bottom edges not), alternating
    // where edges cross; then outlined in the pen through every corner.
    void Polygon(std::span<const TPoint> points);
    // The dotted focus frame inside the rectangle, inverting what lies below.
    void DrawFocusRect(const TRect& r);
    void Polyline(std::span<const TPoint> points);

    TColor Pixel(int x, int y) const; // CLR_INVALID outside or on a screen canvas
    void SetPixel(int x, int y, TColor color);

    // Text with its cell's top-left at (x, y); a solid brush fills the cell first.
    void TextOut(int x, int y, std::string_view text);
    // Text at (x, y) clipped to the rectangle, which a solid brush fills first.
    void TextRect(const TRect& r, int x, int y, std::string_view text);
    int TextWidth(std::string_view text);
    int TextHeight(std::string_view text);
    TSize TextExtent(std::string_view text);
    // The platform's DrawText: answers the height of the text; with DT_CALCRECT it only measures
    // and sets the rectangle's right and bottom.
    int DrawText(std::string_view text, TRect& r, unsigned flags);

    void Draw(int x, int y, const TBitmap& bitmap); // transparent when the bitmap is
    void StretchDraw(const TRect& dest, const TBitmap& bitmap);
    void CopyRect(const TRect& dest, const TBitmap& source, const TRect& sourceRect);
    // The source part stretched into the destination, pixels of the key colour left out.
    void DrawTransparent(const TRect& dest, const TBitmap& source, const TRect& sourceRect,
                         TColor key);

    TRect ClipRect() const;
    void SetClipRect(const TRect& r);
    void ResetClip();

    // Ends the drawing on an image, so that the image can be read or resized.
    void Finish();
    // The painter itself, for drawing the canvas has no operation for.
    QPainter& Painter();

private:
    void Open();
    QPainter& Device();
    // Sets the painter's font and pen for text, unless they are set already.
    void UseTextState(QPainter& p);
    const QFont& CurrentFont();
    const QFontMetrics& Metrics();
    void FillQt(int x, int y, int w, int h, TColor color);
    void DrawLine(TPoint from, TPoint to);
    void FillPolygon(std::span<const TPoint> points);
    int LineWidth(std::string_view line, unsigned flags);
    void DrawLineText(int x, int y, std::string_view line, unsigned flags);

    QPainter* painter_ = nullptr;
    std::unique_ptr<QPainter> ownPainter_;
    QImage* image_ = nullptr;
    TFont font_;
    TPen pen_;
    TBrush brush_;
    TPoint penPos_{};
    std::optional<TRect> clip_;
    // The Qt font of font_, remade when font_ changes.
    TFont qtFontOf_;
    QFont qtFont_;
    std::unique_ptr<QFontMetrics> metrics_;
    // What the painter holds now, so that text in one font and colour sets it once.
    bool fontSet_ = false;
    std::optional<TColor> textPen_;
    // Set once the painter was handed out: its clipping may be someone else's then.
    bool foreignClip_ = false;
    void ClipTo(QPainter& p, const TRect& r);
    void Unclip(QPainter& p);
};

// An off-screen image with its own canvas.
class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    void SetSize(int width, int height); // keeps what fits, new parts white
    void SetWidth(int w) { SetSize(w, Height()); }
    void SetHeight(int h) { SetSize(Width(), h); }

    TCanvas& Canvas() { return *canvas_; }
    // The pixels, drawing so far included.
    const QImage& Image() const;
    void Assign(const QImage& image);

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value) { transparent_ = value; }
    // clDefault: the colour of the bottom-left pixel.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color) { transparentColor_ = color; }

private:
    QImage image_;
    std::unique_ptr<TCanvas> canvas_;
    bool transparent_ = false;
    TColor transparentColor_ = clDefault;
};

} // namespace vcl
