/*
 * Tests the drawing and colour helpers that a family of controls shares, and the controller that
 * pushes common settings to linked controls. Drawing tests paint on one small bitmap and compare
 * exact pixels, mostly as rows of '#' and '.', so a shift by a single pixel shows. Controller
 * tests link a control that writes down what it is told, then compare that list, its order
 * included. Several of them run as one sequence in which a step starts from the settings the step
 * before has left.
 */
#include "Controls/N7_Common.h"
#include "Controls/N7_Controller.h"
#include "Controls/N7_Grafx.h"
#include "Controls/N7_HSLUtils.h"
#include "Platform/Text/DateTime.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/StdCtrls.h"

#include <gtest/gtest.h>

#include "Controls/TwoColourParent.h"
#include "Vcl/VclTestApp.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vcl;
using namespace n7;

namespace {

// Each test gets its own fixture object and so its own bitmap. Within a test, whatever was drawn
// stays until Sheet is called again.
struct KitBaseTest : ::testing::Test {
    void SetUp() override { vcltest::App(); }

    // A white bitmap to draw on.
    TBitmap& Sheet(int w, int h) {
        // Clears the one shared bitmap and returns it, so an earlier reference sees the new sheet
        // as well. The brush is left white: a test that checks whether the brush is kept has to
        // set another colour afterwards.
        bmp.SetSize(w, h);
        bmp.Canvas().Brush().SetColor(clWhite);
        bmp.Canvas().FillRect(Rect(0, 0, w, h));
        return bmp;
    }
    TColor At(int x, int y) { return vcltest::PixelAt(bmp.Image(), x, y); }
    // The pixels in `color` as rows of '#' (that colour) and '.' (any other).
    std::vector<std::string> Mask(TColor color, const TRect& area) {
        // Right and Bottom are exclusive, as in the drawing calls, so Rect(4, 8, 13, 12) gives
        // four rows of nine characters.
        std::vector<std::string> rows;
        for (int y = area.Top; y < area.Bottom; ++y) {
            std::string row;
            for (int x = area.Left; x < area.Right; ++x)
                row += At(x, y) == color ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }

    TBitmap bmp;
};

} // namespace

// Colours ----------------------------------------------------------------------------------------

TEST_F(KitBaseTest, HueSaturationLightnessOnTheKitsScale) {
    struct Case {
        TColor color;
        THueSatLum expected;
    };
    // Hue, saturation and lightness each run to 240, not to 360 or 100. Pure green is a third of
    // the circle, hence 80. In 0x0100FF red is full and blue is 1, which puts the hue at about
    // 239.8, rounded to 240.
    const Case cases[] = {
        {clWhite, {0, 0, 240}},
        {clBlack, {0, 0, 0}},
        {0x0000FF, {0, 240, 120}},   // pure red
        {0x00FF00, {80, 240, 120}},  // pure green
        {0xFF0000, {160, 240, 120}}, // pure blue
        {0x0100FF, {240, 240, 120}}, // a red a little to the blue side: hue 240, not 0
        {0x808080, {0, 0, 120}},     // 128 / 255 * 240 = 120.47
        {0x00FF80, {60, 240, 120}},  // half way from yellow to green
        {clBtnFace, ColorToHueSatLum(GetSysColor(15))}, // a system colour is resolved first
    };
    for (const Case& c : cases) {
        const THueSatLum hsl = ColorToHueSatLum(c.color);
        EXPECT_EQ(hsl, c.expected) << ColorToString(c.color) << " gave " << int(hsl.Hue) << ","
                                   << int(hsl.Saturation) << "," << int(hsl.Lightness);
    }
    EXPECT_EQ(ColorToHueSatLum(0x010101).Lightness, 1); // 0.94 is rounded, not cut
    // The split into channels also resolves a system colour first; without that the index itself
    // would be taken apart.
    EXPECT_EQ(ColorToRGBParts(clBtnShadow), (TRGBParts{0x80, 0x80, 0x80}));
}

TEST_F(KitBaseTest, ColoursAreCloseByHueAndLightnessOnly) {
    struct Case {
        TColor a, b;
        bool close;
    };
    // Both limits are exclusive: hues must be less than 20 apart and lightness less than 60. For
    // 0x0079FF the green part is 121, and 121 / 255 * 40 gives hue 19; 127 gives 19.9, which is
    // rounded to 20 and is too far.
    const Case cases[] = {
        {clWhite, clWhite, true},    {clWhite, 0xC0C0C0, true}, // lightness 240 and 181: 59 apart
        {clWhite, 0xBFBFBF, false},                             // 240 and 180: 60 apart
        {0x0000FF, 0x0079FF, true},                             // hues 0 and 19, the same lightness
        {0x0000FF, 0x007FFF, false},                            // hues 0 and 20
        {0x0000FF, 0x00FF00, false},                            // hues 0 and 80
        {0x0100FF, 0x0000FF, false}, // hues 240 and 0: not taken round the circle
        {0x0000FF, 0x2020FF, true},  // saturation does not count
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorsClose(c.a, c.b), c.close)
            << ColorToString(c.a) << " " << ColorToString(c.b);
}

// Gradients --------------------------------------------------------------------------------------

TEST_F(KitBaseTest, GradientStepsPinBothEndsAndTakeTheWholePartOfEachChannel) {
    // The middle step is half of 255, or 127.5, and the fraction is dropped: 0x7F, not 0x80.
    EXPECT_EQ(GradientSteps(clWhite, clBlack, 3, 1),
              (std::vector<TColor>{0xFFFFFF, 0x7F7F7F, 0x000000}));
    // 23 steps over 63 levels end exactly at the far colour.
    const std::vector<TColor> s = GradientSteps(0xC0C0C0, 0xFFFFFF, 23, 1);
    EXPECT_EQ(s.front(), 0xC0C0C0);
    EXPECT_EQ(s.back(), 0xFFFFFF);
    // A single step has no far end, so the first colour wins; a count of 0 yields an empty vector.
    EXPECT_EQ(GradientSteps(clRed, clBlue, 1, 1), std::vector<TColor>{clRed});
    EXPECT_TRUE(GradientSteps(clRed, clBlue, 0, 1).empty());
    // System colours are resolved before the blend.
    EXPECT_EQ(GradientSteps(clBtnShadow, clBtnShadow, 2, 1),
              (std::vector<TColor>{0x808080, 0x808080}));
    // A colour step of 4 keeps each band at least four steps long.
    const std::vector<TColor> coarse = GradientSteps(clBlack, 0x0A0A0A, 11, 4);
    EXPECT_EQ(coarse, (std::vector<TColor>{0, 0, 0, 0, 0x040404, 0x040404, 0x040404, 0x040404,
                                           0x080808, 0x080808, 0x080808}));
}

TEST_F(KitBaseTest, LinearGradientsRunFromTheStartToTheStopColourExactly) {
    struct Case {
        const char* name;
        TGradientDirection direction;
        int w, h;
        // where the start and the stop colour must be, and a pixel that must be in between
        TPoint start, stop;
    };
    // A centre gradient reaches the stop colour in the middle: with 41 rows that is row 20, which
    // has 20 rows on either side. The odd size gives the middle a row of its own.
    const Case cases[] = {
        {"horizontal end", gdHorizontalEnd, 30, 40, {15, 0}, {15, 39}},
        {"vertical end", gdVerticalEnd, 40, 30, {0, 15}, {39, 15}},
        {"horizontal centre", gdHorizontalCenter, 30, 41, {15, 0}, {15, 20}},
        {"vertical centre", gdVerticalCenter, 41, 30, {0, 15}, {20, 15}},
    };
    // The stop colour is lower than the start colour in each channel by the same amount, so a
    // single channel is enough below to follow the blend.
    const TColor start = clWhite, stop = 0xC0C0C0;
    for (const Case& c : cases) {
        // The sheet is four pixels larger than the area, which begins at (2, 2). Pixels (1, 1) and
        // (w + 2, h + 2) therefore lie just outside opposite corners.
        Sheet(c.w + 4, c.h + 4);
        bmp.Canvas().Brush().SetColor(clRed);
        // The stop colour is passed before the start colour; swapping the two would turn the
        // picture round.
        PaintGradientArea(bmp.Canvas(), Bounds(2, 2, c.w, c.h), c.direction, 1, stop, start);
        EXPECT_EQ(At(2 + c.start.X, 2 + c.start.Y), start) << c.name;
        EXPECT_EQ(At(2 + c.stop.X, 2 + c.stop.Y), stop) << c.name;
        EXPECT_EQ(At(1, 1), clWhite) << c.name << ": nothing outside";
        EXPECT_EQ(At(c.w + 2, c.h + 2), clWhite) << c.name;
        EXPECT_EQ(bmp.Canvas().Brush().Color(), clRed) << c.name << ": the brush is kept";
        // Along the bands the colour is one; across them it never goes back.
        const bool rows = c.direction == gdHorizontalEnd || c.direction == gdHorizontalCenter;
        const int n = rows ? c.h : c.w;
        int previous = -1;
        for (int i = 0; i < n; ++i) {
            const TColor here = rows ? At(2, 2 + i) : At(2 + i, 2);
            // The first and last pixel of a band are compared, which catches a band that is cut
            // short or slanted.
            EXPECT_EQ(here, rows ? At(2 + c.w - 1, 2 + i) : At(2 + i, 2 + c.h - 1)) << c.name;
            const int level = here & 0xFF;
            // Past the stop position a centre gradient climbs back to the start colour, so the
            // comparison ends there.
            const bool toStop = rows ? i <= c.stop.Y : i <= c.stop.X;
            if (previous >= 0 && toStop) {
                EXPECT_LE(level, previous) << c.name << " at " << i;
            }
            previous = level;
        }
    }
    // The bottom row of a horizontal end gradient and the row above it are the last two steps.
    Sheet(10, 4);
    // Four rows over the levels 3 to 0 give one level a row, so a gradient that is off by one row
    // would show at once.
    PaintGradientArea(bmp.Canvas(), Rect(0, 0, 10, 4), gdHorizontalEnd, 1, clBlack, 0x030303);
    EXPECT_EQ(Mask(0x030303, Rect(0, 0, 1, 4)), (std::vector<std::string>{"#", ".", ".", "."}));
    EXPECT_EQ(At(0, 1), 0x020202);
    EXPECT_EQ(At(0, 2), 0x010101);
    EXPECT_EQ(At(0, 3), clBlack);
}

TEST_F(KitBaseTest, BoxAndDiagonalGradientsPutTheirColoursWhereThePicturesSay) {
    // Green is equal in both colours while red and blue move in opposite directions, so swapped
    // channels or swapped ends can't pass unnoticed.
    const TColor start = 0xFF8000, stop = 0x0080FF;
    auto paint = [&](TGradientDirection d, int w, int h) {
        Sheet(w, h);
        PaintGradientArea(bmp.Canvas(), Rect(0, 0, w, h), d, 1, stop, start);
    };
    // Boxes: the border in the start colour, the picture mirrored about both middles.
    for (TGradientDirection d : {gdHorizontalBox, gdVerticalBox, gdSquareBox, gdBigSquareBox}) {
        paint(d, 40, 24);
        // Four corners and a point in the middle of the top edge must show the unblended start
        // colour.
        for (TPoint p : {Point(0, 0), Point(39, 0), Point(0, 23), Point(39, 23), Point(20, 0)})
            EXPECT_EQ(At(p.X, p.Y), start) << int(d) << " at " << p.X << "," << p.Y;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) {
                // ASSERT ends the test at the first differing pixel instead of reporting hundreds
                // of them.
                ASSERT_EQ(At(x, y), At(39 - x, y)) << int(d) << " " << x << "," << y;
                ASSERT_EQ(At(x, y), At(x, 23 - y)) << int(d) << " " << x << "," << y;
            }
    }
    // The big box's inner box (a quarter of the size from the middle) is the stop colour.
    paint(gdBigSquareBox, 40, 24);
    EXPECT_EQ(At(20, 12), stop);
    EXPECT_EQ(At(11, 7), stop);
    EXPECT_NE(At(9, 12), stop);
    // The horizontal box reaches a quarter of the width from the middle, but no height.
    paint(gdHorizontalBox, 40, 24);
    EXPECT_EQ(At(11, 12), At(28, 12));
    EXPECT_EQ(At(11, 12), At(20, 12)) << "the inner box is one colour across";
    // Diagonals: the start colour at one corner, the stop colour at the far one.
    paint(gdDiagonalUp, 30, 30);
    EXPECT_EQ(At(0, 29), start);
    EXPECT_EQ(At(29, 0), stop);
    EXPECT_EQ(At(5, 5), At(20, 20)) << "bands run from the top-left to the bottom-right";
    // Going down, a band has a constant x + y: 25 + 4 and 4 + 25 are both 29.
    paint(gdDiagonalDown, 30, 30);
    EXPECT_EQ(At(29, 29), stop);
    EXPECT_EQ(At(0, 0), start);
    EXPECT_EQ(At(25, 4), At(4, 25)) << "bands run from the top-right to the bottom-left";
}

TEST_F(KitBaseTest, EveryGradientOfEqualColoursIsAPlainFillAndTinyAreasWork) {
    // The directions are counted by number up to gdBigSquareBox, so one added after it would not
    // be covered.
    for (int d = 0; d <= static_cast<int>(gdBigSquareBox); ++d) {
        // A side of one pixel leaves no distance between first and last step and no room for an
        // inner box, so these sizes test the divisions and halves. With equal colours, any pixel
        // still white is one that was missed.
        for (TSize size : {TSize{17, 9}, TSize{1, 9}, TSize{9, 1}, TSize{1, 1}}) {
            Sheet(size.cx, size.cy);
            PaintGradientArea(bmp.Canvas(), Rect(0, 0, size.cx, size.cy),
                              static_cast<TGradientDirection>(d), 1, clBtnShadow, clBtnShadow);
            for (int y = 0; y < size.cy; ++y)
                for (int x = 0; x < size.cx; ++x)
                    ASSERT_EQ(At(x, y), 0x808080) << d << " " << size.cx << "x" << size.cy;
        }
    }
    Sheet(4, 4);
    PaintGradientArea(bmp.Canvas(), Rect(2, 2, 2, 4), gdHorizontalEnd, 1, clRed, clBlue);
    EXPECT_EQ(Mask(clWhite, Rect(0, 0, 4, 4)).front(), "####") << "an empty area paints nothing";
}

// Frames and glyphs ------------------------------------------------------------------------------

TEST_F(KitBaseTest, SideLinesDrawOnTheChosenSidesAndShrinkThemAlways) {
    struct Case {
        TSides sides;
        TColor upperLeft, lowerRight;
        std::vector<std::string> red, blue;
        TRect rest;
    };
    const std::vector<std::string> none = {"....", "....", "....", "...."};
    // The first colour draws the left and top sides, the second the right and bottom, and the
    // second has the corners they share: (3, 0) and (0, 3) are blue. The rest shrinks by one on
    // each chosen side even when its colour is clNone, so the layout doesn't depend on whether a
    // frame is visible.
    const Case cases[] = {
        {AllSides,
         clRed,
         clBlue,
         {"###.", "#...", "#...", "...."},
         {"...#", "...#", "...#", "####"},
         Rect(1, 1, 3, 3)},
        {sdLeft | sdBottom,
         clRed,
         clBlue,
         {"#...", "#...", "#...", "...."},
         {"....", "....", "....", "####"},
         Rect(1, 0, 4, 3)},
        {AllSides, clNone, clBlue, none, {"...#", "...#", "...#", "####"}, Rect(1, 1, 3, 3)},
        {AllSides, clNone, clNone, none, none, Rect(1, 1, 3, 3)},
        {0, clRed, clBlue, none, none, Rect(0, 0, 4, 4)},
    };
    for (const Case& c : cases) {
        Sheet(4, 4);
        const TRect r =
            PaintSideLines(bmp.Canvas(), Rect(0, 0, 4, 4), c.upperLeft, c.lowerRight, c.sides);
        EXPECT_EQ(Mask(clRed, Rect(0, 0, 4, 4)), c.red) << int(c.sides);
        EXPECT_EQ(Mask(clBlue, Rect(0, 0, 4, 4)), c.blue) << int(c.sides);
        EXPECT_EQ(r, c.rest) << int(c.sides);
    }
    // Two rings take two pixels from each side, and the returned rectangle is what is left inside
    // them.
    Sheet(6, 6);
    EXPECT_EQ(PaintBevelRings(bmp.Canvas(), Rect(0, 0, 6, 6), clRed, clRed, AllSides, 2),
              Rect(2, 2, 4, 4));
    EXPECT_EQ(
        Mask(clRed, Rect(0, 0, 6, 6)),
        (std::vector<std::string>{"######", "######", "##..##", "##..##", "######", "######"}));
}

TEST_F(KitBaseTest, EditFramesThickSidesAndTheDottedFrame) {
    // With only top and bottom chosen, the blue ring takes rows 0 and 4. Nothing is taken from the
    // left and right, so the red ring starts at row 1 and spans the full width.
    Sheet(6, 5);
    PaintEditFrame(bmp.Canvas(), 6, 5, false, sdTop | sdBottom, clBlue, clRed);
    EXPECT_EQ(Mask(clBlue, Rect(0, 0, 6, 5)),
              (std::vector<std::string>{"######", "......", "......", "......", "######"}));
    EXPECT_EQ(Mask(clRed, Rect(0, 0, 6, 5)),
              (std::vector<std::string>{"......", "######", "##..##", "######", "......"}))
        << "the second ring lies inside the first";
    Sheet(6, 5);
    PaintEditFrame(bmp.Canvas(), 6, 5, true, sdLeft, clBlue, clRed);
    EXPECT_EQ(Mask(clRed, Rect(0, 0, 6, 5)).front(), "......") << "flat: no rings";

    Sheet(6, 6);
    // The bottom bar keeps the full width and the left one ends above it or merges with it; either
    // way the corner is filled.
    PaintThickSides(bmp.Canvas(), Rect(0, 0, 6, 6), clRed, sdLeft | sdBottom, 2);
    EXPECT_EQ(
        Mask(clRed, Rect(0, 0, 6, 6)),
        (std::vector<std::string>{"##....", "##....", "##....", "##....", "######", "######"}));
    // A dotted pen is set first so that a call which switches to a solid line and forgets to
    // switch back is noticed, both with clNone and with a real colour.
    bmp.Canvas().Pen().SetStyle(psDot);
    PaintThickSides(bmp.Canvas(), Rect(0, 0, 6, 6), clNone, AllSides, 3);
    EXPECT_EQ(bmp.Canvas().Pen().Style(), psDot);
    PaintThickSides(bmp.Canvas(), Rect(0, 0, 6, 6), clBlue, sdTop, 1);
    EXPECT_EQ(bmp.Canvas().Pen().Style(), psDot) << "the pen style is put back";
    // The sheet was not cleared, so this row must still show the red of the first call; the blue
    // line touched only row 0.
    EXPECT_EQ(Mask(clRed, Rect(0, 0, 6, 6))[3], "##....") << "clNone draws nothing";

    Sheet(7, 5);
    // A dot is drawn where x + y is odd: (1, 0) and (0, 1) have one, the corner (0, 0) has none.
    // The pattern thus runs round the corners without two dots side by side.
    EXPECT_EQ(PaintDottedFrame(bmp.Canvas(), Rect(0, 0, 7, 5)), Rect(1, 1, 6, 4));
    EXPECT_EQ(Mask(clBlack, Rect(0, 0, 7, 5)),
              (std::vector<std::string>{".#.#.#.", "#.....#", ".......", "#.....#", ".#.#.#."}));
}

TEST_F(KitBaseTest, TheShadedFaceLightensFromItsTopLeftCornerAndStaysALiteralColour) {
    const TColor fill = 0x101010, end = 0x505050, start = 0x202020;
    Sheet(10, 8);
    // The colour order is fill, then end, then start, with the hot switch after the fill.
    PaintShadedFace(bmp.Canvas(), Rect(0, 0, 10, 8), fill, false, end, start);
    EXPECT_EQ(Mask(fill, Rect(0, 0, 10, 8)).front(), "##########") << "filled";
    EXPECT_EQ(Mask(end, Rect(0, 0, 10, 8))[1], ".########.") << "outlined one pixel in";
    // Step i draws an L from (2 + i, 2 + i): down its column and right along its row.
    EXPECT_EQ(At(2, 2), start);
    EXPECT_EQ(At(2, 5), start);
    EXPECT_EQ(At(7, 2), start);
    EXPECT_EQ(At(3, 3), start + 0x0C0C0C);
    EXPECT_EQ(At(4, 5), start + 2 * 0x0C0C0C);
    EXPECT_EQ(At(5, 5), start + 3 * 0x0C0C0C);

    // Hot: three steps lighter to begin with, then steps of $0E0E0E; the channels stop at 255
    // instead of carrying into the next one.
    Sheet(10, 8);
    PaintShadedFace(bmp.Canvas(), Rect(0, 0, 10, 8), fill, true, clWhite, 0x20F0D0);
    // Three steps of 0C add 0x24 to each channel: 0x20 becomes 0x44, 0xD0 becomes 0xF4, and 0xF0
    // would be 0x114 and stops at 0xFF. A plain addition of the whole numbers would have carried
    // that excess into blue.
    EXPECT_EQ(At(2, 2), 0x44FFF4);
    EXPECT_EQ(At(3, 3), 0x52FFFF);
    EXPECT_EQ(At(5, 5), 0x6EFFFF);
    Sheet(10, 8);
    // The same hot shading with channels far from 255, so the step sizes can be seen without the
    // limit: 0x444444 first, then 0x525252.
    PaintShadedFace(bmp.Canvas(), Rect(0, 0, 10, 8), fill, true, end, start);
    EXPECT_EQ(At(2, 2), start + 3 * 0x0C0C0C);
    EXPECT_EQ(At(3, 3), start + 3 * 0x0C0C0C + 0x0E0E0E);
}

namespace {
// The arrow rectangles of a 17 x 21 control button.
const TRect Face = Rect(0, 0, 17, 21);
} // namespace

TEST_F(KitBaseTest, ArrowGlyphsAreTheShapesOfThePlatformsButtons) {
    struct Case {
        const char* name;
        int direction;
        bool flat, pressed;
        TRect area;
        std::vector<std::string> mask;
    };
    // A pressed arrow moves one pixel right and one down: the down arrow's area goes from (4, 9)
    // to (5, 10) with the same mask. The flat arrow is not a filled triangle: its last row has a
    // notch in the middle.
    const Case cases[] = {
        {"up",
         adUp,
         false,
         false,
         Rect(4, 8, 13, 12),
         {"....#....", "...###...", "..#####..", ".#######."}},
        {"down",
         adDown,
         false,
         false,
         Rect(4, 9, 13, 13),
         {".#######.", "..#####..", "...###...", "....#...."}},
        {"left",
         adLeft,
         false,
         false,
         Rect(5, 7, 11, 14),
         {"....#.", "...##.", "..###.", ".####.", "..###.", "...##.", "....#."}},
        {"down, pressed",
         adDown,
         false,
         true,
         Rect(5, 10, 14, 14),
         {".#######.", "..#####..", "...###...", "....#...."}},
        {"up, flat",
         adUp,
         true,
         false,
         Rect(4, 9, 13, 14),
         {".........", "....#....", "...###...", "..#####..", ".###.###."}},
    };
    for (const Case& c : cases) {
        Sheet(17, 21);
        // The switches are flat, enabled and pressed, in this order, followed by the direction.
        PaintArrowGlyph(bmp.Canvas(), Face, c.flat, true, c.pressed, c.direction);
        const TColor ink = c.flat ? GetSysColor(21) : clBlack;
        EXPECT_EQ(Mask(ink, c.area), c.mask) << c.name;
        // The mask covers only the expected area. Equal counts of inked pixels over the whole face
        // then prove that no ink lies outside it.
        int inked = 0;
        for (const std::string& row : Mask(ink, Face))
            inked += static_cast<int>(std::count(row.begin(), row.end(), '#'));
        int expected = 0;
        for (const std::string& row : c.mask)
            expected += static_cast<int>(std::count(row.begin(), row.end(), '#'));
        EXPECT_EQ(inked, expected) << c.name << ": nothing outside the shape";
    }
    // Disabled arrows are in the shadow colour and do not move when pressed.
    Sheet(17, 21);
    // Pressed is on here, yet the mask is read at the unpressed position.
    PaintArrowGlyph(bmp.Canvas(), Face, false, false, true, adDown);
    EXPECT_EQ(Mask(GetSysColor(16), Rect(4, 9, 13, 13)),
              (std::vector<std::string>{".#######.", "..#####..", "...###...", "....#...."}));
    // Other directions draw nothing; the pen is solid and the brush colour as before.
    Sheet(17, 21);
    // Lime differs from the white that Sheet leaves and from the arrow's ink, so a brush that is
    // not put back can be told apart.
    bmp.Canvas().Brush().SetColor(clLime);
    PaintArrowGlyph(bmp.Canvas(), Face, false, true, false, 4);
    EXPECT_EQ(Mask(clWhite, Face)[12], std::string(17, '#'));
    // For the right arrow only the state of brush and pen is checked, not the shape.
    PaintArrowGlyph(bmp.Canvas(), Face, false, true, false, adRight);
    EXPECT_EQ(bmp.Canvas().Brush().Color(), clLime);
    EXPECT_EQ(bmp.Canvas().Pen().Style(), psSolid);
}

TEST_F(KitBaseTest, DropDownGlyphsPlainAndFlat) {
    Sheet(17, 21);
    // The plain drop-down triangle has the shape of the down arrow but sits one row higher, from
    // row 8 instead of 9.
    PaintDropDownGlyph(bmp.Canvas(), Face, false, true, false);
    EXPECT_EQ(Mask(clBlack, Rect(4, 8, 13, 13)),
              (std::vector<std::string>{".#######.", "..#####..", "...###...", "....#....",
                                        "........."}));
    Sheet(17, 21);
    PaintDropDownGlyph(bmp.Canvas(), Face, true, true, false);
    // Only the limits of the chevron are checked: row 7 is still empty, and row 13 has a single
    // pixel at x = 8, the middle of the 17 columns.
    const std::vector<std::string> chevron = Mask(GetSysColor(21), Rect(3, 7, 14, 14));
    EXPECT_EQ(chevron.front(), "...........");
    EXPECT_EQ(chevron.back(), ".....#.....") << "the point of the chevron";
}

TEST_F(KitBaseTest, CenteredRectangles) {
    // The left edge is (17 - 8) / 2 = 4 and the top (21 - 8) / 2 = 6, both without the fraction.
    // In the second case the width 12 exceeds 10, so the result sticks out by one pixel on each
    // side: 10 - 1 = 9.
    EXPECT_EQ(CenterRectIn(Rect(0, 0, 17, 21), 8, 8), Rect(4, 6, 12, 14));
    EXPECT_EQ(CenterRectIn(Rect(10, 10, 20, 20), 12, 2), Rect(9, 14, 21, 16));
}

// The parent and published properties ------------------------------------------------------------

TEST_F(KitBaseTest, TheParentsBackgroundUnderAControlIsItsOwnPaintWithoutItsOtherChildren) {
    auto form = CreateOwnerless<TForm>();
    auto* parent = Create<TTwoColourParent>(form.get());
    parent->SetParent(form.get());
    parent->SetBounds(0, 0, 40, 20);
    // The lime sibling covers the whole parent; if other children were painted as well, no red or
    // blue would be left in the result.
    auto* sibling = Create<TPanel>(form.get());
    sibling->SetParent(parent);
    sibling->SetColor(clLime);
    sibling->SetBounds(0, 0, 40, 20);
    auto* control = Create<TPanel>(form.get());
    control->SetParent(parent);
    // The parent's colours meet at x = 20. A control at 16 therefore sees four red columns and
    // then four blue ones, but only if the parent's paint is shifted by the control's position.
    control->SetBounds(16, 5, 8, 6);
    Sheet(8, 6);
    PaintParentBackground(control, bmp.Canvas(), false);
    EXPECT_EQ(Mask(clRed, Rect(0, 0, 8, 6)).front(), "####....");
    EXPECT_EQ(Mask(clBlue, Rect(0, 0, 8, 6)).back(), "....####");

    Sheet(8, 6);
    auto* alone = Create<TPanel>(form.get());
    PaintParentBackground(alone, bmp.Canvas(), true);
    EXPECT_EQ(At(3, 3), clWhite) << "nothing without a parent";
}

TEST_F(KitBaseTest, PropertyHelpersWorkThroughPublishedValues) {
    auto form = CreateOwnerless<TForm>();
    form->SetColor(clTeal);
    auto* label = Create<TLabel>(form.get());
    label->SetParent(form.get());
    EXPECT_EQ(ParentColorOf(label, clRed), clTeal);
    // This label has an owner but no parent, and only a parent supplies a colour; otherwise the
    // second argument is returned.
    auto* loose = Create<TLabel>(form.get());
    EXPECT_EQ(ParentColorOf(loose, clRed), clRed);
    EXPECT_EQ(ParentColorOf(nullptr, clRed), clRed);

    // The property is found by its name at run time, so callers need not know the control's class.
    // An unknown name or a null component is passed over without an error.
    SetPublishedOrd(label, "Transparent", 1);
    EXPECT_TRUE(label->Transparent());
    SetPublishedOrd(label, "NoSuchThing", 1); // ignored
    SetPublishedOrd(nullptr, "Transparent", 1);
    // Nothing is compared for these two calls: they must run through, with a form and with null.
    RepaintTransparentChildren(form.get());
    RepaintTransparentChildren(nullptr);

    TFont font;
    font.SetHeight(-12);
    // The expected height is measured on a separate canvas with the same font, because the number
    // of pixels depends on the fonts installed. The line is two pixels higher than the text.
    TBitmap sample(10, 10);
    sample.Canvas().Font().Assign(font);
    EXPECT_EQ(FontLineHeight(font), sample.Canvas().TextHeight("Ag") + 2);
}

TEST_F(KitBaseTest, TextsToDatesFallBackToToday) {
    // The whole part of a date value is the day and the fraction the time, so rounding down leaves
    // today at midnight.
    const text::TDateTime today = std::floor(text::Now());
    EXPECT_EQ(TextToDateOrToday(" 2024-02-29 "), text::EncodeDate(2024, 2, 29));
    // Month and day may have a single digit, and both separators are taken. A text of separators
    // and spaces only, as an unfilled date mask leaves it, counts as empty.
    EXPECT_EQ(TextToDateOrToday("2024/3/5"), text::EncodeDate(2024, 3, 5));
    for (const char* empty : {"", "   ", "-  -", "/  /", "not a date", "2024-02-30"})
        EXPECT_EQ(TextToDateOrToday(empty), today) << empty;
}

// The frame controller ---------------------------------------------------------------------------

namespace {
// A kit control that publishes the settings a controller pushes and records each push.
class TRecordingControl : public TCustomControl {
public:
    explicit TRecordingControl(TComponent* owner) : TCustomControl(owner) {}
    ~TRecordingControl() override = default;

    // A value of 0 rather than nothing says that the property exists; the controller's settings
    // that the base class lacks are announced this way. Color and ParentColor are not in the list
    // and go to the base class.
    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override {
        for (const char* known : {"DisabledColor", "FocusColor", "FlatButtonColor", "FlatButtons",
                                  "FrameColor", "FrameHotColor", "FrameHotTrack", "FrameSides"})
            if (text::SameText(name, known))
                return 0;
        return TCustomControl::GetOrdProp(name);
    }
    // The push is recorded before anything is decided, so even a refused name would appear. A
    // setting known only here is accepted without being stored; the rest is really set by the base
    // class.
    bool SetOrdProp(std::string_view name, std::int64_t value) override {
        pushed.push_back(std::string(name) + "=" + std::to_string(value));
        if (GetOrdProp(name) && !TCustomControl::GetOrdProp(name))
            return true;
        return TCustomControl::SetOrdProp(name, value);
    }
    void SetController(TN7FrameController* c) { link.Set(c); }
    TN7FrameController* Controller() const { return link.Get(); }

    // Holds "Name=value" in the order of arrival. Tests clear it before the step they want to look
    // at.
    std::vector<std::string> pushed;

protected:
    void Notification(TComponent* c, TOperation op) override {
        TCustomControl::Notification(c, op);
        // A controller that is being destroyed is reported here. Without this the link would go on
        // pointing to it.
        if (op == opRemove)
            link.Forget(c);
    }

private:
    TN7ControllerLink link{*this};
};

// Pushes are recorded in decimal, so expected colours are written the same way: clRed, 0x0000FF,
// is 255.
std::string Value(TColor c) {
    return std::to_string(c);
}
} // namespace

TEST_F(KitBaseTest, TheControllerPushesEverythingWhenLinkedAndEachSettingByItself) {
    auto form = CreateOwnerless<TForm>();
    auto* controller = Create<TN7FrameController>(form.get());
    auto* control = Create<TRecordingControl>(form.get());
    control->SetController(controller);
    // Linking pushes ten settings at once. The sides are bits, 15 being all four; later cases show
    // left as 1, top as 2 and bottom as 8. Color is part of the list only because ParentColor is
    // off.
    EXPECT_EQ(control->pushed,
              (std::vector<std::string>{
                  "ParentColor=0", "Color=" + Value(clWindow), "DisabledColor=" + Value(clBtnFace),
                  "FocusColor=" + Value(clWindow), "FlatButtonColor=" + Value(clBtnFace),
                  "FlatButtons=1", "FrameColor=" + Value(clBtnShadow),
                  "FrameHotColor=" + Value(clBtnShadow), "FrameHotTrack=0", "FrameSides=15"}));
    struct Case {
        const char* setting;
        std::function<void()> set;
        std::vector<std::string> pushed;
    };
    // The order matters, since each case starts from what the earlier ones set. Setting sdTop
    // twice shows that an equal value is not pushed, and the sides set while ChangeSides is off
    // are stored and only sent when it is switched on again, as FrameSides=1.
    const std::vector<Case> cases = {
        {"FlatButtonColor",
         [&] { controller->SetFlatButtonColor(clRed); },
         {"FlatButtonColor=255"}},
        {"DisabledColor", [&] { controller->SetDisabledColor(clRed); }, {"DisabledColor=255"}},
        {"FocusColor", [&] { controller->SetFocusColor(clRed); }, {"FocusColor=255"}},
        {"FrameColor", [&] { controller->SetFrameColor(clRed); }, {"FrameColor=255"}},
        {"FrameHotColor", [&] { controller->SetFrameHotColor(clRed); }, {"FrameHotColor=255"}},
        {"FrameSides", [&] { controller->SetFrameSides(sdTop); }, {"FrameSides=2"}},
        {"the same value again", [&] { controller->SetFrameSides(sdTop); }, {}},
        // switched on outside loading: all four sides, but only the switch is pushed
        {"FrameHotTrack", [&] { controller->SetFrameHotTrack(true); }, {"FrameHotTrack=1"}},
        {"ParentColor on", [&] { controller->SetParentColor(true); }, {"ParentColor=1"}},
        {"ParentColor off",
         [&] { controller->SetParentColor(false); },
         {"ParentColor=0", "Color=" + Value(clWindow)}},
        {"ChangeSides off", [&] { controller->SetChangeSides(false); }, {}},
        {"FrameSides unpushed", [&] { controller->SetFrameSides(sdLeft); }, {}},
        {"ChangeSides on", [&] { controller->SetChangeSides(true); }, {"FrameSides=1"}},
    };
    for (const Case& c : cases) {
        control->pushed.clear();
        c.set();
        EXPECT_EQ(control->pushed, c.pushed) << c.setting;
        // The sides changed inside the controller without a push, so the recorded list can't show
        // it and the controller itself is asked.
        if (std::string(c.setting) == "FrameHotTrack") {
            EXPECT_EQ(controller->FrameSides(), AllSides);
        }
    }
}

TEST_F(KitBaseTest, TheControllersColourTakesTheFocusColourAlongWithoutPushingIt) {
    auto form = CreateOwnerless<TForm>();
    auto* controller = Create<TN7FrameController>(form.get());
    auto* control = Create<TRecordingControl>(form.get());
    control->SetController(controller);
    control->pushed.clear();
    // Both colours start as clWindow, so the focus colour follows to white. The control is told
    // only about Color.
    controller->SetColor(clWhite);
    EXPECT_EQ(controller->FocusColor(), clWhite);
    EXPECT_EQ(control->pushed, (std::vector<std::string>{"Color=" + Value(clWhite)}));
    // Yellow now differs from the controller's colour, which cuts the tie.
    controller->SetFocusColor(clYellow);
    controller->SetColor(clRed);
    EXPECT_EQ(controller->FocusColor(), clYellow)
        << "only a focus colour equal to the colour moves";

    // Held back between BeginUpdate and EndUpdate, then one full push; an EndUpdate too many
    // stays at 0 and pushes everything again.
    controller->BeginUpdate();
    control->pushed.clear();
    controller->SetFrameColor(clBlue);
    controller->SetFrameHotTrack(true);
    EXPECT_TRUE(control->pushed.empty());
    controller->EndUpdate();
    // Two settings were changed, but the final EndUpdate sends all ten, as linking does.
    EXPECT_EQ(control->pushed.size(), 10u);
    control->pushed.clear();
    controller->EndUpdate();
    EXPECT_EQ(control->pushed.size(), 10u);
    // Had the surplus EndUpdate taken the count to -1, this BeginUpdate would only bring it back
    // to 0 and the frame colour would be pushed as an eleventh entry.
    controller->BeginUpdate();
    controller->SetFrameColor(clGreen);
    EXPECT_EQ(control->pushed.size(), 10u) << "the count started at 0 again";
    controller->EndUpdate();

    // Assign copies all but ChangeSides in one push; from anything else it fails.
    auto* other = Create<TN7FrameController>(form.get());
    // ChangeSides is made different on purpose, to prove that Assign leaves the target's own value
    // alone.
    other->SetChangeSides(false);
    other->SetFrameHotColor(clAqua);
    controller->Assign(*other);
    EXPECT_EQ(controller->FrameHotColor(), clAqua);
    EXPECT_TRUE(controller->ChangeSides());
    EXPECT_THROW(controller->Assign(*form), std::invalid_argument);
}

TEST_F(KitBaseTest, TheControllerAndItsControlsForgetEachOtherWhicheverGoesFirst) {
    auto form = CreateOwnerless<TForm>();
    auto* controller = Create<TN7FrameController>(form.get());
    auto* control = Create<TRecordingControl>(form.get());
    auto* plain = Create<TTimer>(form.get());
    control->SetController(controller);
    controller->AddControl(plain); // not a control: pushes nothing
    // The control was already added by its link, so adding it again must not count it twice: the
    // two are the control and the timer.
    controller->AddControl(control);
    EXPECT_EQ(controller->ControlCount(), 2);
    // Deletes the control although the form owns it; the form and the controller both have to drop
    // it from their lists.
    TComponentDeleter()(control);
    EXPECT_EQ(controller->ControlCount(), 1);
    controller->SetFrameColor(clRed); // nothing left to reach the freed control

    auto* kept = Create<TRecordingControl>(form.get());
    kept->SetController(controller);
    // The other order: the controller goes first, the control's link becomes null, and clearing a
    // link that is already empty must do no harm.
    TComponentDeleter()(controller);
    EXPECT_EQ(kept->Controller(), nullptr);
    kept->SetController(nullptr);
}

namespace {
// A form built in code with a controller whose switch is set during loading.
class TControllerForm : public TForm {
public:
    // The constructor counts as loading, so the sides set first survive the switch to hot
    // tracking. Linking at the end gives the control its first push of ten; the second follows
    // when loading is over.
    explicit TControllerForm(TComponent* owner) : TForm(owner) {
        controller = Create<TN7FrameController>(this);
        controller->SetFrameSides(sdBottom);
        controller->SetFrameHotTrack(true);
        control = Create<TRecordingControl>(this);
        control->SetController(controller);
    }
    TN7FrameController* controller;
    TRecordingControl* control;
};
} // namespace

TEST_F(KitBaseTest, SwitchedOnWhileTheFormLoadsFrameHotTrackKeepsTheSidesAndLoadedPushesAll) {
    auto form = CreateOwnerless<TControllerForm>();
    EXPECT_EQ(form->controller->FrameSides(), sdBottom);
    // Two full pushes of ten make 20. The sides come last in a push, so the final entry shows that
    // the second one still carried sdBottom, which is 8.
    ASSERT_GE(form->control->pushed.size(), 20u) << "linked, then pushed again when loaded";
    EXPECT_EQ(form->control->pushed.back(), "FrameSides=8");
}
