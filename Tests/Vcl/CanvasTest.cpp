/*
 * Draws on a small white bitmap and reads single pixels back, to pin down which pixels shapes,
 * text and copied bitmaps cover. The fixture prepares the bitmap, and its helpers either list the
 * pixels of one colour or find the box around what was drawn. Pen, brush, font and clip stay set
 * on the canvas between calls, so the order of settings within a test matters. Text is compared
 * with widths and heights measured on the same canvas, which keeps the tests free of fixed font
 * sizes. One test paints through a control on a form instead.
 */
#include "Platform/Vcl/Canvas.h"

#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/Forms.h"

#include <gtest/gtest.h>

#include "VclTestApp.h"

#include <array>
#include <string>
#include <vector>

using namespace vcl;

namespace {

class CanvasTest : public ::testing::Test {
protected:
    // Tests also call this between cases to wipe the bitmap. It leaves the brush white and does
    // not touch the pen, so a pen colour chosen before a loop stays in force.
    void SetUp() override {
        vcltest::App();
        bmp.SetSize(40, 40);
        bmp.Canvas().Brush().SetColor(clWhite);
        bmp.Canvas().FillRect(Rect(0, 0, 40, 40));
    }
    TColor At(int x, int y) { return vcltest::PixelAt(bmp.Image(), x, y); }
    // The pixels of one colour, as "x,y" texts in reading order.
    std::vector<std::string> PixelsOf(TColor c, const TRect& area) {
        std::vector<std::string> r;
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x)
                if (At(x, y) == c)
                    r.push_back(std::to_string(x) + "," + std::to_string(y));
        return r;
    }
    // The smallest rectangle holding every pixel that is not `background`.
    TRect Ink(TColor background, const TRect& area) {
        // Starts inside out, so that the first pixel found sets all four sides. With nothing drawn
        // it stays that way: for an area of 0,0,200,60 the result is Left 200, Top 60, Right 0,
        // Bottom 0.
        TRect r{area.Right, area.Bottom, area.Left, area.Top};
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x)
                if (At(x, y) != background) {
                    r.Left = std::min(r.Left, x);
                    r.Top = std::min(r.Top, y);
                    // One past the pixel, as Right and Bottom are exclusive: a single dot at 3,4
                    // gives 3,4,4,5.
                    r.Right = std::max(r.Right, x + 1);
                    r.Bottom = std::max(r.Bottom, y + 1);
                }
        return r;
    }
    TBitmap bmp;
};

} // namespace

// The fill from 2,3 to 5,6 covers three columns and three rows. The frame, drawn with the brush
// and not the pen, is four wide and three high, which leaves 11,11 and 12,11 open.
TEST_F(CanvasTest, FillAndFrameLeaveOutTheRightAndBottomEdges) {
    TCanvas& c = bmp.Canvas();
    c.Brush().SetColor(clRed);
    c.FillRect(Rect(2, 3, 5, 6));
    EXPECT_EQ(
        PixelsOf(clRed, Rect(0, 0, 10, 10)),
        (std::vector<std::string>{"2,3", "3,3", "4,3", "2,4", "3,4", "4,4", "2,5", "3,5", "4,5"}));
    c.Brush().SetColor(clBlue);
    c.FrameRect(Rect(10, 10, 14, 13));
    EXPECT_EQ(PixelsOf(clBlue, Rect(8, 8, 16, 16)),
              (std::vector<std::string>{"10,10", "11,10", "12,10", "13,10", "10,11", "13,11",
                                        "10,12", "11,12", "12,12", "13,12"}));
    // A clear brush makes FillRect paint nothing, so the white ground stays.
    c.Brush().SetStyle(bsClear);
    c.FillRect(Rect(20, 20, 30, 30));
    EXPECT_EQ(At(25, 25), clWhite);
}

TEST_F(CanvasTest, RectangleOutlineInThePenInsideInTheBrush) {
    TCanvas& c = bmp.Canvas();
    c.Pen().SetColor(clBlack);
    c.Brush().SetColor(clLime);
    // The outline takes columns and rows 2 and 5, and the brush gets 3 and 4. Pixel 6,6 is already
    // outside.
    c.Rectangle(2, 2, 6, 6);
    EXPECT_EQ(At(2, 2), clBlack);
    EXPECT_EQ(At(5, 5), clBlack);
    EXPECT_EQ(At(6, 6), clWhite);
    EXPECT_EQ(At(3, 3), clLime);
    EXPECT_EQ(At(4, 4), clLime);
    c.Pen().SetStyle(psClear); // without a pen one pixel less is filled
    // Covers 10 to 12 in both directions, so 13,13 stays white although an outline would have
    // reached it.
    c.Rectangle(10, 10, 14, 14);
    EXPECT_EQ(At(12, 12), clLime);
    EXPECT_EQ(At(13, 13), clWhite);
    EXPECT_EQ(At(10, 10), clLime);
}

// The start is painted and the end is not, whichever way the line runs: from 5,2 to 1,2 pixel 5 is
// set and pixel 1 is not. A line from a point to itself therefore paints nothing.
TEST_F(CanvasTest, LinesLeaveOutTheirLastPixel) {
    TCanvas& c = bmp.Canvas();
    c.Pen().SetColor(clRed);
    struct Case {
        TPoint from, to;
        std::vector<std::string> pixels;
    };
    const Case cases[] = {
        {{1, 1}, {5, 1}, {"1,1", "2,1", "3,1", "4,1"}},
        {{5, 2}, {1, 2}, {"2,2", "3,2", "4,2", "5,2"}},
        {{1, 3}, {1, 6}, {"1,3", "1,4", "1,5"}},
        {{1, 8}, {4, 11}, {"1,8", "2,9", "3,10"}},
        {{3, 3}, {3, 3}, {}},
    };
    for (const Case& k : cases) {
        SetUp();
        c.MoveTo(k.from.X, k.from.Y);
        c.LineTo(k.to.X, k.to.Y);
        // The pen moves to the end although that pixel was not painted, so a following LineTo
        // starts by painting it.
        EXPECT_EQ(c.PenPos(), k.to);
        EXPECT_EQ(PixelsOf(clRed, Rect(0, 0, 12, 12)), k.pixels);
    }
    SetUp();
    const std::array<TPoint, 3> pts = {Point(1, 1), Point(4, 1), Point(4, 4)};
    // The corner 4,1 is left out by the first stretch and painted as the start of the second. Only
    // the very last point, 4,4, stays empty.
    c.Polyline(pts);
    EXPECT_EQ(PixelsOf(clRed, Rect(0, 0, 12, 12)),
              (std::vector<std::string>{"1,1", "2,1", "3,1", "4,1", "4,2", "4,3"}));
}

TEST_F(CanvasTest, PolygonFillsInTheBrushWithAnOutlineInThePen) {
    TCanvas& c = bmp.Canvas();
    c.Pen().SetColor(clBlack);
    c.Brush().SetColor(clRed);
    // The slanted side runs where x + y = 40. 14,14 adds up to 28 and is inside; 28,28 adds up to
    // 56 and is outside, though still within the surrounding box.
    const std::array<TPoint, 3> tri = {Point(10, 10), Point(30, 10), Point(10, 30)};
    c.Polygon(tri);
    EXPECT_EQ(At(10, 10), clBlack);
    EXPECT_EQ(At(14, 14), clRed);
    EXPECT_EQ(At(28, 28), clWhite);
}

// Dots and gaps alternate along the top edge, and 2,5 lies in the last row because Bottom is 6. A
// second call with the same rectangle has to bring back the pixels the first one changed, which is
// how a focus frame is removed.
TEST_F(CanvasTest, FocusFrameIsDottedAndGoesAwayWhenDrawnAgain) {
    TCanvas& c = bmp.Canvas();
    c.DrawFocusRect(Rect(2, 2, 8, 6));
    EXPECT_EQ(At(2, 2), clBlack);
    EXPECT_EQ(At(3, 2), clWhite);
    EXPECT_EQ(At(4, 2), clBlack);
    EXPECT_EQ(At(2, 5), clBlack);
    EXPECT_EQ(At(4, 4), clWhite);
    c.DrawFocusRect(Rect(2, 2, 8, 6));
    EXPECT_TRUE(PixelsOf(clBlack, Rect(0, 0, 10, 10)).empty());
}

TEST_F(CanvasTest, PixelsBothWays) {
    TCanvas& c = bmp.Canvas();
    // Three different bytes, so that red and blue changing places on the way would show.
    c.SetPixel(7, 8, 0x123456);
    EXPECT_EQ(c.Pixel(7, 8), 0x123456);
    EXPECT_EQ(c.Pixel(-1, 0), CLR_INVALID);
    // Columns run from 0 to 39, so 40 is the first one outside.
    EXPECT_EQ(c.Pixel(40, 0), CLR_INVALID);
}

TEST_F(CanvasTest, TextFromTheTopOfItsCellInTheFontColour) {
    bmp.SetSize(200, 60);
    TCanvas& c = bmp.Canvas();
    c.Brush().SetColor(clWhite);
    c.FillRect(Rect(0, 0, 200, 60));
    c.Font().SetName("宋体");
    // A negative height asks for the character height without the extra space above it, so the
    // whole cell must be at least 16 pixels high.
    c.Font().SetHeight(-16);
    c.Font().SetColor(clRed);
    c.Brush().SetColor(clYellow);
    const int w = c.TextWidth("交易ABC");
    const int h = c.TextHeight("交易ABC");
    EXPECT_GT(w, c.TextWidth("交易"));
    EXPECT_GE(h, 16);
    c.TextOut(10, 5, "交易ABC");
    // TextOut moves the pen to the right end of the text, by the same width that TextWidth
    // measured.
    EXPECT_EQ(c.PenPos().X, 10 + w);
    EXPECT_EQ(At(10, 5), clYellow);    // the cell is filled with the brush
    EXPECT_EQ(At(10 + w, 5), clWhite); // and ends with the text
    const TRect ink = Ink(clYellow, Rect(10, 5, 10 + w, 5 + h));
    EXPECT_GE(ink.Top, 5);
    EXPECT_FALSE(PixelsOf(clRed, Rect(10, 5, 10 + w, 5 + h)).empty());
    // With a clear brush only the strokes are painted, so the corner of the cell keeps the white
    // ground.
    c.Brush().SetStyle(bsClear);
    c.TextOut(10, 35, "交易");
    EXPECT_EQ(At(10, 35), clWhite);
    EXPECT_FALSE(PixelsOf(clRed, Rect(10, 35, 10 + w, 35 + h)).empty());
}

TEST_F(CanvasTest, TextRectClipsInsideTheCanvasClip) {
    bmp.SetSize(200, 40);
    TCanvas& c = bmp.Canvas();
    c.Brush().SetColor(clWhite);
    c.FillRect(Rect(0, 0, 200, 40));
    c.Font().SetHeight(-16);
    c.Font().SetColor(clBlack);
    c.Brush().SetColor(clYellow);
    // The text rectangle runs from 10 to 60 and this clip ends at 30, so just columns 10 to 29 may
    // change. Pixel 40,24 is inside the rectangle yet must stay white.
    c.SetClipRect(Rect(0, 0, 30, 40));
    c.TextRect(Rect(10, 5, 60, 25), 10, 5, "HHHHHHHHHH");
    EXPECT_EQ(At(20, 24), clYellow);
    EXPECT_EQ(At(40, 24), clWhite); // outside the canvas clip
    EXPECT_TRUE(PixelsOf(clBlack, Rect(30, 0, 200, 40)).empty());
    EXPECT_FALSE(PixelsOf(clBlack, Rect(10, 5, 30, 25)).empty());
    c.ResetClip();
    c.TextRect(Rect(100, 5, 120, 25), 100, 5, "HHHHHHHHHH");
    EXPECT_EQ(At(119, 24), clYellow);
    EXPECT_TRUE(PixelsOf(clBlack, Rect(120, 0, 200, 40)).empty()); // cut at the rectangle
    c.Brush().SetColor(clRed);                                     // the clip is gone afterwards
    c.FillRect(Rect(150, 0, 200, 40));
    EXPECT_EQ(At(190, 30), clRed);
}

TEST_F(CanvasTest, FontsByPointsPixelsAndStyle) {
    TCanvas& c = bmp.Canvas();
    c.Font().SetHeight(-12);
    const int small = c.TextHeight("A");
    c.Font().SetSize(18); // 24 pixels
    // 18 points at 96 pixels per inch are 18 * 96 / 72 = 24 pixels, kept as a negative height like
    // the one set directly.
    EXPECT_EQ(c.Font().Height(), -24);
    EXPECT_GT(c.TextHeight("A"), small);
    bmp.SetSize(200, 40);
    // Counts the black pixels of the same word in a given style. It wipes the bitmap on each call,
    // so the two counts do not depend on which call runs first.
    auto inkOf = [&](TFontStyles style) {
        c.Brush().SetColor(clWhite);
        c.FillRect(Rect(0, 0, 200, 40));
        c.Brush().SetStyle(bsClear);
        c.Font().SetStyle(style);
        c.Font().SetColor(clBlack);
        c.TextOut(0, 0, "Wide");
        return PixelsOf(clBlack, Rect(0, 0, 200, 40)).size();
    };
    EXPECT_GT(inkOf(fsBold), inkOf(0));
}

// With DT_CALCRECT DrawText measures, returns the height and fits the rectangle to the text. Left
// and Top stay: two lines from 5,5 end at 5 + 2 * lh, whatever Right and Bottom held before.
TEST_F(CanvasTest, DrawTextMeasuresWithCalcRect) {
    TCanvas& c = bmp.Canvas();
    c.Font().SetHeight(-12);
    const int lh = c.TextHeight("A");
    struct Case {
        const char* text;
        unsigned flags;
        int width;
        int lines;
    };
    const int wFile = c.TextWidth("File"), wAmp = c.TextWidth("&File");
    // A tab stop lies eight average character widths from the start of the line. The "a" before
    // the tab ends short of it, so "b" begins exactly there and the width is tab plus "b".
    const int tab = 8 * QFontMetrics(ToQFont(c.Font())).averageCharWidth();
    // A single & marks the next letter and takes no width unless DT_NOPREFIX is given, and &&
    // stands for one &. On a single line CR LF takes no width either, so the two words measure as
    // "onetwo".
    const Case cases[] = {
        {"&File", DT_SINGLELINE, wFile, 1},
        {"&File", DT_SINGLELINE | DT_NOPREFIX, wAmp, 1},
        {"a&&b", DT_SINGLELINE, c.TextWidth("a&b"), 1},
        {"one\ntwo", 0, std::max(c.TextWidth("one"), c.TextWidth("two")), 2},
        {"one\r\ntwo", DT_SINGLELINE, c.TextWidth("onetwo"), 1},
        {"a\tb", DT_SINGLELINE | DT_EXPANDTABS, tab + c.TextWidth("b"), 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        TRect r = Rect(5, 5, 200, 10);
        EXPECT_EQ(c.DrawText(k.text, r, k.flags | DT_CALCRECT), k.lines * lh);
        EXPECT_EQ(r, Rect(5, 5, 5 + k.width, 5 + k.lines * lh));
    }
    // Word breaks fit the width: every line no wider than the rectangle, words kept whole.
    const std::string words = "alpha beta gamma delta epsilon";
    // Room for the first two words and two pixels more, so the five words need at least three
    // lines.
    const int limit = c.TextWidth("alpha beta") + 2;
    TRect r = Rect(0, 0, limit, 0);
    const int height = c.DrawText(words, r, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(height % lh, 0);
    EXPECT_GE(height / lh, 3);
    EXPECT_LE(r.Width(), limit);
    // Text without blanks may break between characters: eight of them in a width made for four
    // give two lines.
    TRect cjk = Rect(0, 0, c.TextWidth("交易模式") + 1, 0);
    EXPECT_EQ(c.DrawText("交易模式交易模式", cjk, DT_WORDBREAK | DT_CALCRECT), 2 * lh);
}

// The rectangle is 180 wide and its middle row is 30. If w were 40, right-aligned text would start
// at 150 and centred text at 10 + 70 = 80.
TEST_F(CanvasTest, DrawTextAlignsInsideTheRectangle) {
    bmp.SetSize(200, 60);
    TCanvas& c = bmp.Canvas();
    c.Font().SetHeight(-16);
    c.Font().SetColor(clBlack);
    const int w = c.TextWidth("HHHH");
    struct Case {
        unsigned flags;
        int left;     // expected left of the text cell
        bool vcenter; // text cell centred vertically
    };
    const Case cases[] = {
        {DT_SINGLELINE, 10, false},
        {DT_SINGLELINE | DT_RIGHT, 190 - w, false},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 10 + (180 - w) / 2, true},
    };
    for (const Case& k : cases) {
        // The previous pass left the brush clear, and a clear brush fills nothing. Setting a
        // colour has to make it solid again, or the old text would stay.
        c.Brush().SetColor(clWhite);
        c.FillRect(Rect(0, 0, 200, 60));
        c.Brush().SetStyle(bsClear);
        TRect r = Rect(10, 10, 190, 50);
        c.DrawText("HHHH", r, k.flags);
        const TRect ink = Ink(clWhite, Rect(0, 0, 200, 60));
        // A few pixels of play, because the strokes of a letter need not touch the edges of its
        // cell.
        EXPECT_NEAR(ink.Left, k.left, 2) << k.flags;
        EXPECT_NEAR(ink.Right, k.left + w, 3) << k.flags;
        if (k.vcenter)
            EXPECT_NEAR((ink.Top + ink.Bottom) / 2, 30, 3);
        else
            EXPECT_LT(ink.Top, 10 + c.TextHeight("H"));
    }
    // Clipped to the rectangle unless told not to.
    c.Brush().SetColor(clWhite);
    c.FillRect(Rect(0, 0, 200, 60));
    c.Brush().SetStyle(bsClear);
    TRect narrow = Rect(10, 10, 14, 50);
    c.DrawText("HHHH", narrow, DT_SINGLELINE);
    EXPECT_LE(Ink(clWhite, Rect(0, 0, 200, 60)).Right, 14);
}

TEST_F(CanvasTest, BitmapsCopyWholeOrWithoutTheirKeyColour) {
    // A blue square of two by two pixels in a fuchsia border one pixel wide, so a corner tells
    // whether the key colour was copied and 1,1 tells whether the picture was.
    TBitmap glyph(4, 4);
    glyph.Canvas().Brush().SetColor(clFuchsia);
    glyph.Canvas().FillRect(Rect(0, 0, 4, 4));
    glyph.Canvas().Brush().SetColor(clBlue);
    glyph.Canvas().FillRect(Rect(1, 1, 3, 3));
    TCanvas& c = bmp.Canvas();
    c.Draw(0, 0, glyph);
    EXPECT_EQ(At(0, 0), clFuchsia);
    EXPECT_EQ(At(1, 1), clBlue);
    glyph.SetTransparent(true); // the key is the bottom-left pixel
    EXPECT_EQ(glyph.TransparentColor(), clFuchsia);
    c.Draw(10, 0, glyph);
    EXPECT_EQ(At(10, 0), clWhite);
    EXPECT_EQ(At(11, 1), clBlue);
    // Doubled in size, so 23,23 is three pixels in and comes from source pixel 1,1, which is blue.
    // 20,20 comes from the corner, which has the key colour and is skipped.
    c.DrawTransparent(Rect(20, 20, 28, 28), glyph, Rect(0, 0, 4, 4), clFuchsia);
    EXPECT_EQ(At(20, 20), clWhite);
    EXPECT_EQ(At(23, 23), clBlue);
    c.StretchDraw(Rect(30, 30, 38, 38), glyph);
    EXPECT_EQ(At(30, 30), clWhite);
    EXPECT_EQ(At(34, 34), clBlue);
    // Without the flag the key colour is copied like any other, so the corner arrives as fuchsia.
    glyph.SetTransparent(false);
    c.CopyRect(Rect(0, 20, 2, 22), glyph, Rect(0, 0, 2, 2));
    EXPECT_EQ(At(0, 20), clFuchsia);
    EXPECT_EQ(At(1, 21), clBlue);
}

namespace {
class TPainted : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    // Coordinates count from the control's own corner. The test places it at 5,5, so the line
    // drawn from 0 to 30 shows up at 5 to 34 on the form, with its last pixel left out as usual.
    void Paint() override {
        Canvas().Brush().SetColor(clNavy);
        Canvas().FillRect(Rect(0, 0, 10, 10));
        Canvas().Pen().SetColor(clRed);
        Canvas().MoveTo(0, 20);
        Canvas().LineTo(30, 20);
    }
};
} // namespace

TEST_F(CanvasTest, ControlsPaintOnTheirCanvas) {
    auto form = CreateOwnerless<TForm>();
    form->SetColor(clWhite);
    auto* p = Create<TPainted>(form.get());
    p->SetParent(form.get());
    p->SetBounds(5, 5, 50, 50);
    form->Show();
    const QImage img = vcltest::Render(*form);
    EXPECT_EQ(vcltest::PixelAt(img, 5, 5), clNavy);
    EXPECT_EQ(vcltest::PixelAt(img, 14, 14), clNavy);
    EXPECT_EQ(vcltest::PixelAt(img, 34, 25), clRed);
    EXPECT_EQ(vcltest::PixelAt(img, 35, 25), clWhite);
    // The canvas is there for Paint and refuses use once the painting is over.
    EXPECT_THROW(p->Canvas(), std::logic_error);
}

TEST_F(CanvasTest, PolygonsFillByThePlatformsRuleTopLeftCornersInsideRightAndBottomEdgesOut) {
    TCanvas& c = bmp.Canvas();
    // Without a pen the fill alone decides which pixels are set; an outline would hide the rule
    // under test.
    c.Pen().SetStyle(psClear);
    c.Brush().SetColor(clRed);
    // Pixel x,y is filled when x + y is below 4, which gives rows of 4, 3, 2 and 1 pixels. Point
    // 4,0 lies on the far edge and stays out.
    const std::array<TPoint, 3> corner = {Point(0, 0), Point(4, 0), Point(0, 4)};
    c.Polygon(corner);
    // a pixel whose centre lies outside but whose top-left corner lies inside is filled
    EXPECT_EQ(PixelsOf(clRed, Rect(0, 0, 10, 10)),
              (std::vector<std::string>{"0,0", "1,0", "2,0", "3,0", "0,1", "1,1", "2,1", "0,2",
                                        "1,2", "0,3"}));
    // two polygons sharing an edge cover each pixel once: no gap, nothing twice
    c.Brush().SetColor(clBlue);
    const std::array<TPoint, 3> lower = {Point(20, 10), Point(30, 20), Point(20, 20)};
    const std::array<TPoint, 3> upper = {Point(20, 10), Point(30, 10), Point(30, 20)};
    c.Polygon(lower);
    c.Brush().SetColor(clLime);
    c.Polygon(upper);
    // The two triangles make up a square of ten by ten. A pixel missed along the shared diagonal
    // would stay white and bring the sum below 100.
    EXPECT_EQ(PixelsOf(clBlue, Rect(20, 10, 30, 20)).size() +
                  PixelsOf(clLime, Rect(20, 10, 30, 20)).size(),
              100u);
}
