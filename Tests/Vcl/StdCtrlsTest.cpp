/*
 * Checks labels and images both by their properties and by the pixels of the rendered form. The
 * label fixture gives the label a lime font on a dark form, a colour nothing else there uses, so
 * counting lime pixels tells where the text was drawn. The image test paints its own small picture
 * and samples single points of it.
 */
#include "Platform/Vcl/StdCtrls.h"

#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Forms.h"

#include <gtest/gtest.h>

#include "VclTestApp.h"

using namespace vcl;
using vcltest::PixelAt;

namespace {

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcltest::App();
        form = CreateOwnerless<TForm>();
        form->SetBounds(0, 0, 300, 200);
        form->SetColor(0x262626);
        label = Create<TLabel>(form.get());
        label->SetParent(form.get());
        label->SetBounds(10, 10, 10, 10);
        label->Font().SetHeight(-19);
        label->Font().SetStyle(fsBold);
        label->Font().SetColor(clLime);
    }
    // Right and Bottom are exclusive, as in TRect. Only exact matches count, so pixels where a
    // glyph's edge is blended with the background are left out, and the tests ask for a modest
    // minimum rather than an exact number.
    int CountOf(const QImage& img, TColor c, const TRect& r) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += PixelAt(img, x, y) == c;
        return n;
    }
    TComponentPtr<TForm> form;
    TLabel* label = nullptr;
};

} // namespace

TEST_F(LabelTest, SizesItselfToItsCaption) {
    // The bitmap is there only for its canvas, which measures text in the label's own font; the
    // expected sizes therefore hold for whatever font the machine supplies.
    TBitmap measure(1, 1);
    measure.Canvas().Font().Assign(label->Font());
    label->SetCaption("对话框标题");
    EXPECT_EQ(label->Width(), measure.Canvas().TextWidth("对话框标题"));
    EXPECT_EQ(label->Height(), measure.Canvas().TextHeight("对话框标题"));
    // The ampersand marks the shortcut letter and is not drawn as a character, so only "OK" counts
    // for the width.
    label->SetCaption("&OK");
    EXPECT_EQ(label->Width(), measure.Canvas().TextWidth("OK"));
    // With auto size off, a new caption must leave the width at that of the previous one.
    label->SetAutoSize(false);
    label->SetCaption("a longer caption than before");
    EXPECT_EQ(label->Width(), measure.Canvas().TextWidth("OK"));
}

TEST_F(LabelTest, DrawnInItsFontOnItsParentsColourUnlessTransparent) {
    label->SetCaption("对话框标题");
    EXPECT_TRUE(label->ParentColor());
    EXPECT_EQ(label->Color(), 0x262626);
    form->Show();
    QImage img = vcltest::Render(*form);
    // Taken once for all three renderings, since changing the colour or the transparency does not
    // alter the caption or the font that set the size.
    const TRect area = label->BoundsRect();
    EXPECT_GT(CountOf(img, clLime, area), 20);
    EXPECT_EQ(CountOf(img, clLime, Rect(area.Right, 0, 300, 200)), 0);
    EXPECT_EQ(PixelAt(img, area.Left, area.Top), 0x262626);

    label->SetColor(clNavy);
    img = vcltest::Render(*form);
    EXPECT_EQ(PixelAt(img, area.Left, area.Top), clNavy);
    label->SetTransparent(true);
    img = vcltest::Render(*form);
    EXPECT_EQ(PixelAt(img, area.Left, area.Top), 0x262626);
    EXPECT_GT(CountOf(img, clLime, area), 20);
}

TEST_F(LabelTest, AlignmentAndLayoutInsideFixedBounds) {
    // Auto size goes off first; otherwise setting the caption would shrink the label to its text
    // and leave no room to align in.
    label->SetAutoSize(false);
    label->SetBounds(0, 0, 200, 60);
    label->SetCaption("III");
    label->SetAlignment(taRightJustify);
    label->SetLayout(tlBottom);
    form->Show();
    const QImage img = vcltest::Render(*form);
    // The narrow caption must fall wholly within the rightmost 50 columns and the lower 30 rows,
    // so the left part and the upper half are checked to be free of text.
    EXPECT_EQ(CountOf(img, clLime, Rect(0, 0, 150, 60)), 0);
    EXPECT_EQ(CountOf(img, clLime, Rect(0, 0, 200, 30)), 0);
    EXPECT_GT(CountOf(img, clLime, Rect(150, 30, 200, 60)), 10);
}

TEST(ImageTest, ShowsItsPictureTransparentOrStretched) {
    vcltest::App();
    auto form = CreateOwnerless<TForm>();
    form->SetColor(clWhite);
    auto* image = Create<TImage>(form.get());
    image->SetParent(form.get());
    image->SetBounds(0, 0, 16, 16);
    image->Picture().SetSize(8, 8);
    image->Picture().Canvas().Brush().SetColor(clFuchsia);
    image->Picture().Canvas().FillRect(Rect(0, 0, 8, 8));
    image->Picture().Canvas().Brush().SetColor(clRed);
    // The picture is now a fuchsia frame 2 pixels wide around a red 4 by 4 square.
    image->Picture().Canvas().FillRect(Rect(2, 2, 6, 6));
    form->Show();
    QImage img = vcltest::Render(*form);
    EXPECT_EQ(PixelAt(img, 0, 0), clFuchsia);
    EXPECT_EQ(PixelAt(img, 3, 3), clRed);
    // Unstretched, the 8 by 8 picture ends before (9, 9), where the form shows through.
    EXPECT_EQ(PixelAt(img, 9, 9), clWhite);
    image->SetTransparent(true);
    image->SetStretch(true);
    img = vcltest::Render(*form);
    EXPECT_EQ(PixelAt(img, 0, 0), clWhite);
    // Stretching doubles each picture pixel: (10, 10) comes from (5, 5), inside the red square,
    // and (14, 14) from (7, 7) in the frame, which is now transparent.
    EXPECT_EQ(PixelAt(img, 10, 10), clRed);
    EXPECT_EQ(PixelAt(img, 14, 14), clWhite);
}
