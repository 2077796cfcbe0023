/*
 * Checks a grid cell pair of caption and value, mostly by rendering the control and comparing
 * exact pixel colours. Fills, frame and divider are counted in rectangles derived from the caption
 * width and the chosen sides. Text positions are found by drawing the same text at (0, 0) on a
 * bitmap and subtracting its ink offset from the ink found in the picture. Further tests look at
 * repaint counts, the area given to child controls, colours pushed by a frame controller, and
 * caption translation. The fixture gives caption and value different ink colours, on which the
 * text search depends.
 */
#include "Controls/N7_Controller.h"
#include "Controls/N7_WebControl.h"
#include "Module/uCommonFuncs.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/Forms.h"
#include "Vcl/VclTestApp.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace n7;
using namespace vcl;
using vcltest::CountPixels;
using vcltest::PixelAt;

namespace {

// These must equal the grid's own defaults, since the pixel tests count them without setting them.
// W and H are the default size as well.
constexpr TColor Value = 0xFFFFFF, Focus = 0xF0F0F0, Frame = 0x808080;
constexpr TColor CaptionInk = clNavy, ValueInk = clRed;
constexpr int W = 250, H = 28;

// A label grid that counts its paints.
class TCountingLabelGrid : public TN7LabelGrid {
public:
    explicit TCountingLabelGrid(TComponent* owner) : TN7LabelGrid(owner) {}
    int paints = 0;

protected:
    void Paint() override {
        // Counts calls of Paint, so several invalidations served by one paint add just one.
        ++paints;
        TN7LabelGrid::Paint();
    }
};

// The ink of one colour: its bounding box, if any.
std::optional<TRect> InkOf(const QImage& img, TColor c) {
    // Stays empty if no pixel has exactly this colour. Callers that dereference the result at once
    // therefore need a text that leaves ink.
    std::optional<TRect> box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (PixelAt(img, x, y) == c) {
                // The first hit opens a box of one pixel, which the lines below widen. Right and
                // Bottom are exclusive: hits at (3, 5) and (7, 6) give the box 3, 5, 8, 7.
                if (!box)
                    box = Rect(x, y, x + 1, y + 1);
                box->Left = std::min(box->Left, x);
                box->Top = std::min(box->Top, y);
                box->Right = std::max(box->Right, x + 1);
                box->Bottom = std::max(box->Bottom, y + 1);
            }
    return box;
}

class LabelGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcltest::App();
        form = CreateOwnerless<TForm>();
        // The grid gets no bounds of its own in this setup; the form is made just large enough for
        // its default size.
        form->SetBounds(0, 0, W, H);
        grid = Create<TCountingLabelGrid>(form.get());
        grid->SetParent(form.get());
        grid->Font().SetColor(CaptionInk);
        grid->ValueFont().SetColor(ValueInk);
        grid->SetCaption("项目代码");
        grid->SetValue("XXX");
        form->Show();
    }

    // Renders the grid and not the form, so picture coordinates count from the grid's own corner.
    QImage Picture() { return vcltest::Render(*grid); }

    // Where a text drawn at (0, 0) puts its ink, and how wide and high it is.
    struct TTextShape {
        // Glyphs seldom start exactly at the drawing point, so the ink box keeps that offset for
        // later subtraction.
        TRect Ink;
        int Width, Height;
    };
    // The text has to fit into 200 by 60 pixels, and the font's colour must differ from the blank
    // bitmap, or the ink box would be wrong.
    TTextShape ShapeOf(std::string_view text, const TFont& font) {
        TBitmap b(200, 60);
        b.Canvas().Font().Assign(font);
        // Keeps TextOut from filling a box behind the text, so that only glyph pixels are added to
        // the bitmap.
        b.Canvas().Brush().SetStyle(bsClear);
        b.Canvas().TextOut(0, 0, text);
        return {*InkOf(b.Image(), font.Color()), b.Canvas().TextWidth(text),
                b.Canvas().TextHeight(text)};
    }
    // The point the value text is drawn from.
    TPoint ValueOrigin() {
        // If the reference ink starts at (1, 4) and the ink in the picture at (145, 7), the text
        // was drawn from (144, 3).
        const TTextShape s = ShapeOf(grid->GetValue(), grid->ValueFont());
        const TRect ink = *InkOf(Picture(), ValueInk);
        return {ink.Left - s.Ink.Left, ink.Top - s.Ink.Top};
    }

    TComponentPtr<TForm> form;
    TCountingLabelGrid* grid = nullptr;
};

} // namespace

// SetUp touches only font colours, caption and value, so what is read here are the constructor's
// values.
TEST_F(LabelGridTest, DefaultsOfTheGrid) {
    EXPECT_EQ(grid->Width(), W);
    EXPECT_EQ(grid->Height(), H);
    EXPECT_EQ(grid->Color(), Value);
    EXPECT_EQ(grid->FocusColor(), Focus);
    EXPECT_EQ(grid->FrameColor(), Frame);
    EXPECT_EQ(grid->FrameSides(), AllSides);
    EXPECT_EQ(grid->CaptionWidth(), 100);
    EXPECT_EQ(grid->CaptionMargin(), 10);
    EXPECT_EQ(grid->ValueMargin(), 10);
    EXPECT_EQ(grid->CaptionAlignMent(), taCenter);
    EXPECT_EQ(grid->ValueAlignment(), taLeftJustify);
    EXPECT_EQ(grid->ValueLayout(), tlCenter);
    EXPECT_FALSE(grid->WordWrap());
    EXPECT_EQ(grid->DisabledColor(), 0xF0F0F0);
}

TEST_F(LabelGridTest, CellsDividerAndFrameFollowTheCaptionWidthAndTheSides) {
    const struct {
        TSides Sides;
        int CaptionWidth;
    } cases[] = {
        {AllSides, 130}, {AllSides, 100}, {sdTop | sdBottom, 130},
        {0, 130},        {AllSides, 0},   {sdLeft | sdRight, 0},
    };
    for (const auto& c : cases) {
        grid->SetFrameSides(c.Sides);
        grid->SetCaptionWidth(c.CaptionWidth);
        // Without text, the pixels are either frame, divider or fill, which lets the areas below
        // be counted exactly.
        grid->SetCaption("");
        grid->SetValue("");
        const QImage img = Picture();
        const std::string what =
            "sides " + std::to_string(c.Sides) + ", caption " + std::to_string(c.CaptionWidth);
        // The inner area left by the frame; right and bottom are exclusive. With all sides it runs
        // from (1, 1) to (249, 27), without sides it is the full 250 by 28.
        const int left = c.Sides & sdLeft ? 1 : 0, top = c.Sides & sdTop ? 1 : 0;
        const int right = c.Sides & sdRight ? W - 1 : W, bottom = c.Sides & sdBottom ? H - 1 : H;
        // the frame on the chosen sides only; the divider crosses the top and bottom rows
        const int divider = c.CaptionWidth != 0 ? 1 : 0;
        // Corners are left out here, because they belong to the top and bottom rows too and would
        // blur which side drew them.
        EXPECT_EQ(CountPixels(img, Rect(0, top, 1, bottom), Frame),
                  c.Sides & sdLeft ? bottom - top : 0)
            << what;
        EXPECT_EQ(CountPixels(img, Rect(W - 1, top, W, bottom), Frame),
                  c.Sides & sdRight ? bottom - top : 0)
            << what;
        // Without a top side the one frame-coloured pixel left in this row is the divider's, and
        // with caption width 0 there is none.
        EXPECT_EQ(CountPixels(img, Rect(left, 0, right, 1), Frame),
                  c.Sides & sdTop ? right - left : divider)
            << what;
        EXPECT_EQ(CountPixels(img, Rect(left, H - 1, right, H), Frame),
                  c.Sides & sdBottom ? right - left : divider)
            << what;
        const int cw = c.CaptionWidth;
        if (cw == 0) {
            // Width 0 removes caption cell and divider together, so the value's fill takes up the
            // whole inner area.
            EXPECT_EQ(CountPixels(img, Rect(0, 0, W, H), Focus), 0) << what << ": no caption cell";
            EXPECT_EQ(CountPixels(img, Rect(left, top, right, bottom), Value),
                      (right - left) * (bottom - top))
                << what;
            continue;
        }
        // the caption cell up to and with x = caption width, then the divider over the full
        // height, then the value cell
        EXPECT_EQ(CountPixels(img, Rect(left, top, cw + 1, bottom), Focus),
                  (cw + 1 - left) * (bottom - top))
            << what;
        EXPECT_EQ(CountPixels(img, Rect(cw + 1, 0, cw + 2, H), Frame), H) << what;
        EXPECT_EQ(CountPixels(img, Rect(cw + 2, top, right, bottom), Value),
                  (right - cw - 2) * (bottom - top))
            << what;
    }
}

TEST_F(LabelGridTest, TheValueIsPlacedByAlignmentMarginAndLayout) {
    grid->SetCaptionWidth(130);
    // Measured once for the whole table, which holds as long as no case changes the value font or
    // the text.
    const TTextShape s = ShapeOf("XXX", grid->ValueFont());
    const int w = s.Width, th = s.Height;
    const struct {
        TSides Sides;
        int CaptionWidth;
        TAlignment Alignment;
        // Counts for left and right alignment only: the centred case has margin 10, yet its
        // expected origin leaves it out.
        int Margin;
        TTextLayout Layout;
        // Example for the centred layout with a text height of 16: the text starts at 3 and ends
        // at 19, (28 - 19) / 2 = 4 moves it down to 7, and one pixel up gives 6. At the bottom it
        // is 3 + 9 - 1 = 11, which is H - th - 1.
        TPoint Origin;
    } cases[] = {
        // the cell from caption width + 1 (+ 1 with a left side), less 2 on every side
        {AllSides, 130, taLeftJustify, 10, tlTop, {130 + 2 + 2 + 10, 1 + 2}},
        {AllSides, 130, taLeftJustify, 0, tlTop, {130 + 2 + 2, 1 + 2}},
        {sdTop | sdBottom, 130, taLeftJustify, 0, tlTop, {130 + 1 + 2, 1 + 2}},
        {0, 130, taLeftJustify, 0, tlTop, {130 + 1 + 2, 2}},
        {AllSides, 0, taLeftJustify, 0, tlTop, {2 + 2, 1 + 2}},
        {sdTop, 0, taLeftJustify, 0, tlTop, {1 + 2, 1 + 2}},
        // the right side does not narrow the cell: 2 pixels inside the right edge at margin 0
        {AllSides, 130, taRightJustify, 0, tlTop, {W - 2 - w, 1 + 2}},
        {sdTop, 130, taRightJustify, 0, tlTop, {W - 2 - w, 1 + 2}},
        {AllSides, 130, taRightJustify, 10, tlTop, {W - 2 - 10 - w, 1 + 2}},
        {AllSides, 130, taCenter, 10, tlTop, {134 + (W - 2 - 134 - w) / 2, 1 + 2}},
        // moved down by (height - measured bottom) div 2, or all of it, then one pixel up
        {AllSides, 130, taLeftJustify, 0, tlCenter, {134, 3 + (H - (3 + th)) / 2 - 1}},
        {AllSides, 130, taLeftJustify, 0, tlBottom, {134, H - th - 1}},
        {0, 130, taLeftJustify, 0, tlBottom, {133, H - th - 1}},
    };
    // The loop sets the five properties for each case, so no case depends on the one before it.
    for (const auto& c : cases) {
        grid->SetFrameSides(c.Sides);
        grid->SetCaptionWidth(c.CaptionWidth);
        grid->SetValueAlignment(c.Alignment);
        grid->SetValueMargin(c.Margin);
        grid->SetValueLayout(c.Layout);
        EXPECT_EQ(ValueOrigin(), c.Origin)
            << "sides " << int(c.Sides) << ", caption " << c.CaptionWidth << ", alignment "
            << int(c.Alignment) << ", margin " << c.Margin << ", layout " << int(c.Layout);
    }
    // at the bottom the text's last row ends one pixel above the control's bottom edge
    EXPECT_EQ(ValueOrigin().Y + th, H - 1);
}

TEST_F(LabelGridTest, TheCaptionIsOneLineCentredUpAndDownAndKeepsItsMargin) {
    grid->SetCaptionWidth(130);
    const TTextShape s = ShapeOf("项目代码", grid->Font());
    const struct {
        TAlignment Alignment;
        int Margin;
        int X;
    } cases[] = {
        // the cell is 1 .. 130 less 2: from 3 to 128
        {taLeftJustify, 10, 3 + 10},
        {taLeftJustify, 0, 3},
        {taRightJustify, 10, 128 - 10 - s.Width},
        {taCenter, 10, 3 + (125 - s.Width) / 2},
    };
    for (const auto& c : cases) {
        grid->SetCaptionAlignMent(c.Alignment);
        grid->SetCaptionMargin(c.Margin);
        const TRect ink = *InkOf(Picture(), CaptionInk);
        EXPECT_EQ(ink.Left - s.Ink.Left, c.X) << int(c.Alignment) << " " << c.Margin;
        // 22 is the height of 28 less one frame row and an inset of 2 at top and bottom. A text 16
        // high would start at 3 + 3 = 6.
        EXPECT_EQ(ink.Top - s.Ink.Top, 3 + (22 - s.Height) / 2);
        // Right is exclusive, so 131 still allows ink in column 130, the last one of the caption
        // cell.
        EXPECT_LE(ink.Right, 131) << "inside the caption cell";
    }
    // The glyphs are the same as before, so a first ink row that has not moved shows that the
    // break did not turn the caption into a centred block of two lines.
    grid->SetCaption("项目\r\n代码");
    EXPECT_EQ(InkOf(Picture(), CaptionInk)->Top - s.Ink.Top, 3 + (22 - s.Height) / 2) << "one line";
}

TEST_F(LabelGridTest, WordWrapBreaksTheValueIntoLines) {
    grid->SetCaptionWidth(130);
    grid->SetValueLayout(tlTop);
    // Gives a second line room below the first; at the default height it could be cut off.
    grid->SetHeight(60);
    grid->SetValue("第一行内容 second line of the value");
    const int oneLine = InkOf(Picture(), ValueInk)->Height();
    grid->SetWordWrap(true);
    // The surplus of 8 pixels asks for a real further line, not just a glyph that reaches a little
    // deeper.
    EXPECT_GT(InkOf(Picture(), ValueInk)->Height(), oneLine + 8);
    EXPECT_LE(InkOf(Picture(), ValueInk)->Right, W - 2);
}

TEST_F(LabelGridTest, ADisabledGridFillsItsValueCellWithTheDisabledColour) {
    grid->SetCaptionWidth(130);
    grid->SetValue("");
    // The default disabled colour equals the caption cell's fill, so another one is needed to tell
    // the two cells apart.
    grid->SetDisabledColor(0xC8C8C8);
    grid->SetEnabled(false);
    const QImage img = Picture();
    EXPECT_EQ(CountPixels(img, Rect(132, 1, W - 1, H - 1), 0xC8C8C8), (W - 133) * (H - 2));
    // Row 1 lies just below the frame and above the text inset, so the caption's glyphs cannot
    // cover this pixel.
    EXPECT_EQ(PixelAt(img, 60, 1), Focus) << "the caption cell keeps its fill";
}

TEST_F(LabelGridTest, TheSameValueDoesNotRepaint) {
    // Lets the paints pending from SetUp happen first. Painting is done from the event loop, so
    // the counter is meaningful only after the events have been processed.
    QApplication::processEvents();
    const int before = grid->paints;
    // Without a first paint, an unchanged counter would prove nothing about the repeated value.
    ASSERT_GT(before, 0);
    grid->SetValue("XXX");
    QApplication::processEvents();
    EXPECT_EQ(grid->paints, before);
    grid->SetValue("0.00");
    QApplication::processEvents();
    EXPECT_EQ(grid->paints, before + 1);
    // The style is set on the font object and not through the grid, so the grid has to notice
    // changes made inside its font.
    grid->ValueFont().SetStyle(fsBold);
    QApplication::processEvents();
    EXPECT_EQ(grid->paints, before + 2) << "a change of the value font repaints";
}

TEST_F(LabelGridTest, ChildControlsGoIntoTheValueCell) {
    grid->SetCaptionWidth(130);
    auto* edit = Create<TPanel>(form.get());
    // The panel is owned by the form but has the grid as its parent, and it is the parent that
    // aligns it.
    edit->SetParent(grid);
    edit->SetAlign(alClient);
    EXPECT_EQ(edit->BoundsRect(), Rect(132, 1, W - 1, H - 1));
    // Without left and right sides the area gains a column at either end. The bounds are read
    // right after the call, so the setter itself must align the children again.
    grid->SetFrameSides(sdTop | sdBottom);
    EXPECT_EQ(edit->BoundsRect(), Rect(131, 1, W, H - 1));
}

TEST_F(LabelGridTest, AFrameControllerPushesItsColoursAndSides) {
    auto* controller = Create<TN7FrameController>(form.get());
    controller->SetFrameColor(0xBFBFBF);
    controller->SetFocusColor(0xBFBFBF);
    controller->SetFrameSides(sdBottom);
    // The controller got its values before it was attached, so attaching alone must hand the
    // current ones over.
    grid->SetFrameController(controller);
    EXPECT_EQ(grid->FrameColor(), 0xBFBFBF);
    EXPECT_EQ(grid->FocusColor(), 0xBFBFBF);
    EXPECT_EQ(grid->FrameSides(), sdBottom);
    // Set while attached: a later change has to reach the grid without attaching again.
    controller->SetDisabledColor(0x102030);
    EXPECT_EQ(grid->DisabledColor(), 0x102030);
    TComponentDeleter{}(controller); // freed before its owner: the grid forgets it
    EXPECT_EQ(grid->FrameController(), nullptr);
    // The grid must still take a colour of its own after its controller is gone.
    grid->SetFrameColor(0x202020);
    EXPECT_EQ(grid->FrameColor(), 0x202020);
}

TEST_F(LabelGridTest, CaptionTranslationReachesTheCaptionNotTheValue) {
    // The value gets the same text as the caption, so the translator would match it too if it were
    // ever passed in.
    grid->SetValue("项目代码");
    TranslateCaptions(
        [](std::string_view s) {
            return s == "项目代码" ? std::string("Item code") : std::string(s);
        },
        form.get());
    EXPECT_EQ(grid->Caption(), "Item code");
    EXPECT_EQ(grid->GetValue(), "项目代码");
}
