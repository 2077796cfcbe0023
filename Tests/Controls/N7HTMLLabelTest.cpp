/*
 * Checks a label that draws tagged text by rendering its form to an image and counting pixels of
 * exact colours in chosen rows and columns. The fixture builds a new form and label for each test
 * and keeps a small bitmap with a copy of the label's font, so expected sizes and positions come
 * from measured text and not from fixed numbers. A typical test sets properties and a caption,
 * compares the label's size, then renders to see where text and background landed. The last test
 * uses a form of its own whose label gets its caption inside the constructor.
 */
#include "Controls/N7_Control.h"
#include "Controls/uUIColors.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/StdCtrls.h"
#include "Vcl/VclTestApp.h"

#include <gtest/gtest.h>

#include <string>

using namespace n7;
using namespace vcl;
using vcltest::CountPixels;
using vcltest::PixelAt;

namespace {

// The three colours must stay different from one another and from Red and Green: a pixel count
// tells form, label fill and text apart by exact value alone.
constexpr TColor Back = 0x262626, Face = 0x303030, Ink = clWhite;
// Taken from default-constructed settings, so the expected colours follow a change of those
// defaults.
const TColor Red = TUIColorSettings{}.UI_COLOR_RED;
const TColor Green = TUIColorSettings{}.UI_COLOR_GREEN;

// The two-line texts of the order dialogs.
const std::string TakeOverText =
    "接手受托需支付本金<RED><B>0.00</F></C>元<BR>预期未来总收益<RED><B>0.00</F></C>元";
const std::string SettleText = "了结受托将收回本金<RED><B>1,000.00</F></C>元<BR>"
                               "预期损失总收益约12.50-3.00=<GREEN><B>9.50</F></C>元";

// The form owns the label, so the raw pointer is valid only as long as form is.
class HTMLLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcltest::App();
        form = CreateOwnerless<TForm>();
        form->SetBounds(0, 0, 400, 200);
        form->SetColor(Back);
        label = Create<TN7HTMLLabel>(form.get());
        label->SetParent(form.get());
        // The 10 by 10 size is only a start; the tests that leave auto-size on expect the label to
        // replace it with the size of its text.
        label->SetBounds(10, 20, 10, 10);
        label->Font().SetName("微软雅黑");
        label->Font().SetHeight(-14);
        label->Font().SetColor(Ink);
        label->SetColor(Face);
        // Copies the font as it is now. A test that changed the label's font later would have to
        // assign it again, or LineHeight and TextWidth would measure the old one.
        measure.Canvas().Font().Assign(label->Font());
        form->Show();
    }

    QImage Picture() { return vcltest::Render(*form); }
    // Rows of the form's picture between top and bottom that hold a pixel of the colour.
    int FirstRowWith(const QImage& img, TColor c, int top = 0, int bottom = 200) {
        for (int y = top; y < bottom; ++y)
            if (CountPixels(img, Rect(0, y, 400, y + 1), c) > 0)
                return y;
        return -1;
    }
    int LastRowWith(const QImage& img, TColor c) {
        for (int y = 199; y >= 0; --y)
            if (CountPixels(img, Rect(0, y, 400, y + 1), c) > 0)
                return y;
        return -1;
    }
    int LineHeight() { return measure.Canvas().TextHeight("|"); }
    int TextWidth(std::string_view s) { return measure.Canvas().TextWidth(s); }

    TComponentPtr<TForm> form;
    TN7HTMLLabel* label = nullptr;
    TBitmap measure{1, 1};
};

} // namespace

TEST_F(HTMLLabelTest, ACaptionWithoutTagsIsAPlainLabel) {
    auto* plain = Create<TLabel>(form.get());
    plain->SetParent(form.get());
    plain->SetBounds(10, 120, 10, 10);
    plain->Font().Assign(label->Font());
    plain->SetColor(Face);
    label->SetCaption("项目代码 A1001");
    plain->SetCaption("项目代码 A1001");
    // Sizes are compared first because the two picture areas below are cut out with them and can
    // only be equal if they match.
    EXPECT_EQ(label->Width(), plain->Width());
    EXPECT_EQ(label->Height(), plain->Height());
    const QImage img = Picture();
    EXPECT_EQ(img.copy(10, 20, label->Width(), label->Height()),
              img.copy(10, 120, plain->Width(), plain->Height()))
        << "painted from the top-left corner like the plain label";
    // Guards the comparison above: two areas without any text would be equal as well.
    EXPECT_GT(CountPixels(img, label->BoundsRect(), Ink), 20);
}

TEST_F(HTMLLabelTest, TwoLinesTakeTheirHeightsAndTheSpacingInSizeAndPicture) {
    const int h = LineHeight();
    for (const int spacing : {4, 8}) {
        label->SetSpacing(spacing);
        // On the second pass the caption already holds this text, so the new height has to come
        // out right although only the spacing differs.
        label->SetCaption(TakeOverText);
        EXPECT_EQ(label->StrippedText(), "接手受托需支付本金0.00元\r\n预期未来总收益0.00元");
        EXPECT_EQ(label->Height(), 2 * h + spacing) << spacing;
        // The longer line sets the width. It is measured without tags in the label's own font, so
        // the tags, <B> included, must add nothing to it.
        EXPECT_EQ(label->Width(), std::max(TextWidth("接手受托需支付本金0.00元"),
                                           TextWidth("预期未来总收益0.00元")));

        const QImage img = Picture();
        const int top = label->Top();
        // the first line in the first text height, the second one spacing below it
        EXPECT_GT(CountPixels(img, Rect(0, top, 400, top + h), Ink), 20);
        EXPECT_GT(CountPixels(img, Rect(0, top, 400, top + h), Red), 5);
        // The gap between the lines holds no text. With spacing 4 these are the four rows from top
        // + h to top + h + 3.
        EXPECT_EQ(CountPixels(img, Rect(0, top + h, 400, top + h + spacing), Ink), 0);
        EXPECT_GT(CountPixels(img, Rect(0, top + h + spacing, 400, top + 2 * h + spacing), Red), 5);
        // Both lines show the same digits, so the distance from the line's top to the first red
        // row is the same in each and cancels out, leaving the pure line pitch.
        EXPECT_EQ(FirstRowWith(img, Red, top + h) - FirstRowWith(img, Red, top), h + spacing)
            << "the amount of the second line one line and the spacing below the first one";
    }
}

TEST_F(HTMLLabelTest, TheSettleTextShowsItsAmountsInRedAndGreen) {
    label->SetCaption(SettleText);
    const QImage img = Picture();
    const int top = label->Top(), h = LineHeight(), spacing = label->Spacing();
    // The stripped text before the amount gives the column where red may begin; this holds because
    // the text starts at the label's left edge.
    const int amountLeft = label->Left() + TextWidth("了结受托将收回本金");
    EXPECT_GT(CountPixels(img, Rect(amountLeft, top, 400, top + h), Red), 5);
    EXPECT_EQ(CountPixels(img, Rect(0, top, amountLeft, top + h), Red), 0);
    EXPECT_EQ(CountPixels(img, Rect(0, top, 400, top + h), Green), 0);
    const int profitLeft = label->Left() + TextWidth("预期损失总收益约12.50-3.00=");
    EXPECT_GT(
        CountPixels(img, Rect(profitLeft, top + h + spacing, 400, top + 2 * h + spacing), Green),
        5);
    // Reaches down to the form's last row, so the green must not show left of the profit anywhere
    // below the first line.
    EXPECT_EQ(CountPixels(img, Rect(0, top + h, profitLeft, 200), Green), 0);
}

TEST_F(HTMLLabelTest, WithoutSpacingThePlainLabelSizes) {
    label->SetWordWrap(true);
    label->SetWidth(300);
    // Spacing 0 is the case in which the plain label's sizing rule applies: word wrap keeps the
    // 300 pixels and only the height follows the text.
    label->SetSpacing(0);
    label->SetCaption(TakeOverText);
    EXPECT_EQ(label->Width(), 300) << "the plain label keeps its width with word wrap";
    EXPECT_EQ(label->Height(), 2 * LineHeight());
    // The caption is not set again, so changing the spacing must by itself size the label anew,
    // now shrinking the width to the longer line.
    label->SetSpacing(4);
    EXPECT_EQ(label->Width(), TextWidth("接手受托需支付本金0.00元")) << "the tag label's own size";
    EXPECT_EQ(label->Height(), 2 * LineHeight() + 4);
}

TEST_F(HTMLLabelTest, ARightJustifiedLabelKeepsItsRightEdgeAsItsCaptionGrows) {
    label->SetAlignment(taRightJustify);
    label->SetCaption("最大可了结<RED><B>0.00</F></C>元");
    // Read after the first caption, when the label has its fitted size. If the longer amount adds
    // 60 pixels to the width, Left must drop by 60.
    const int right = label->Left() + label->Width();
    label->SetCaption("最大可了结<RED><B>1,234,567.89</F></C>元");
    EXPECT_EQ(label->Width(), TextWidth("最大可了结1,234,567.89元"));
    EXPECT_EQ(label->Left() + label->Width(), right);
}

TEST_F(HTMLLabelTest, ABlinkingLabelShowsOnlyItsBackground) {
    label->SetCaption("最大可了结<RED><B>100.00</F></C>元");
    const TRect area = label->BoundsRect();
    label->SetBlinking(true);
    QImage img = Picture();
    // The count equals the whole area, so not a single pixel of text is left, while the label
    // keeps its own fill.
    EXPECT_EQ(CountPixels(img, area, Face), area.Width() * area.Height());
    label->SetTransparent(true);
    img = Picture();
    EXPECT_EQ(CountPixels(img, area, Back), area.Width() * area.Height()) << "nothing at all";
    label->SetBlinking(false);
    img = Picture();
    EXPECT_GT(CountPixels(img, area, Red), 5);
    EXPECT_GT(CountPixels(img, area, Back), 0) << "the text on the form's own colour";
    // The label is still transparent from the step above, so its own fill must stay away once the
    // text is back.
    EXPECT_EQ(CountPixels(img, area, Face), 0);
}

TEST_F(HTMLLabelTest, ALayoutCentresByTheMeasuredHeightOfTheStrippedText) {
    // With auto-size on, the label would be as high as its text and a layout would have no room to
    // move it.
    label->SetAutoSize(false);
    label->SetBounds(10, 20, 200, 20);
    label->SetCaption("最大可了结<RED><B>100.00</F></C>元");
    // The first row of ink at the initial layout is the reference. For a line height of 17 the
    // text moves down (20 - 17) / 2 = 1 row when centred and 3 rows at the bottom.
    const int topRow = FirstRowWith(Picture(), Ink);
    label->SetLayout(tlCenter);
    EXPECT_EQ(FirstRowWith(Picture(), Ink), topRow + (20 - LineHeight()) / 2);
    label->SetLayout(tlBottom);
    EXPECT_EQ(FirstRowWith(Picture(), Ink), topRow + 20 - LineHeight());
}

TEST_F(HTMLLabelTest, ALongChineseCaptionWrapsInsideItsWidth) {
    label->SetAutoSize(false);
    label->SetBounds(10, 20, 120, 100);
    label->SetSpacing(2);
    label->SetCaption("补贴上限<RED><B>1,000.00</F></C>，补贴下限<RED><B>-1,000.00</F></C>"
                      "，正值代表接手方支出费用");
    const QImage img = Picture();
    const int h = LineHeight();
    // Every line stays in the label; at least three lines hold text.
    for (int line = 0; line < 3; ++line) {
        // The line pitch is the text height plus the spacing of 2, counted from the label's top at
        // 20.
        const int top = 20 + line * (h + 2);
        // Ink and red are added up because a wrapped line may consist largely of an amount.
        EXPECT_GT(CountPixels(img, Rect(10, top, 130, top + h), Ink) +
                      CountPixels(img, Rect(10, top, 130, top + h), Red),
                  10)
            << line;
    }
    EXPECT_GT(LastRowWith(img, Ink), 20 + 2 * (h + 2));
}

namespace {
// A dialog built in code: its label is set up while the form loads.
class TfrmTip : public TForm {
    VCL_CLASS(TfrmTip, TForm)
public:
    explicit TfrmTip(TComponent* owner) : TForm(owner) {
        lblMemo = Create<TN7HTMLLabel>(this);
        lblMemo->SetParent(this);
        lblMemo->Font().SetName("微软雅黑");
        lblMemo->Font().SetHeight(-14);
        lblMemo->SetCaption(TakeOverText);
        // Read inside the constructor, while the form is still being built, so the test can
        // compare it with the size after creation.
        sizeWhileLoading = lblMemo->Height();
    }
    TN7HTMLLabel* lblMemo = nullptr;
    int sizeWhileLoading = 0;
};
} // namespace

TEST_F(HTMLLabelTest, ALabelOfAFormBeingBuiltTakesItsSizeWhenTheBuildEnds) {
    auto tip = CreateOwnerless<TfrmTip>();
    EXPECT_LT(tip->sizeWhileLoading, 2 * LineHeight()) << "not sized while the form loads";
    // Uses the fixture's line height, which fits because both labels have the same font name and
    // height. The 4 is the label's initial spacing, as nothing here sets it.
    EXPECT_EQ(tip->lblMemo->Height(), 2 * LineHeight() + 4);
    EXPECT_EQ(tip->lblMemo->Width(), TextWidth("接手受托需支付本金0.00元"));
}
