/*
 * Checks the small tag language in which texts carry colours, font styles and line breaks: how it
 * is split into runs, how two filters strip it, and how it is painted. Painting is checked by
 * comparing the painter's picture, pixel for pixel, with one composed from untagged pieces at
 * positions worked out from measured widths and heights. The expected places therefore follow
 * whatever font is really in use. The tag colours come from the global `UIColors`, which one test
 * overwrites and TearDown restores.
 */
#include "Controls/FakeSkinService.h"
#include "Controls/N7_Common.h"
#include "Controls/uUIColors.h"
#include "Module/uCommonFuncs.h"
#include "Platform/Vcl/Canvas.h"
#include "Vcl/VclTestApp.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace n7;
using namespace vcl;
using vcltest::CountPixels;

namespace {

// Keeps its own copy of a run, so a whole list can be built up and compared after the parser has
// returned.
struct TRun {
    std::string Text; // "BR" for a line break
    TFontStyles Style = 0;
    TColor Color = 0;
    friend bool operator==(const TRun&, const TRun&) = default;
    // Lets a failed comparison print its runs. The stream is set back to decimal, as the test
    // framework goes on writing to it.
    friend std::ostream& operator<<(std::ostream& os, const TRun& r) {
        return os << "{\"" << r.Text << "\", " << int(r.Style) << ", $" << std::hex << r.Color
                  << std::dec << "}";
    }
};

constexpr TColor Start = 0x123456; // the font colour the text starts in
// A colour tag saves the colour it replaces, so "<RED>y</C>" returns to Start. This value shows up
// when no colour tag came first.
constexpr TColor Saved = 0x9C5500; // what "</C>" gives before any colour tag
// These come from a fresh settings object, not from the global, so the expectations stay the same
// after a skin is loaded.
const TColor Red = TUIColorSettings{}.UI_COLOR_RED;
const TColor Green = TUIColorSettings{}.UI_COLOR_GREEN;
const TColor Blue = TUIColorSettings{}.UI_COLOR_BLUE;
const TColor Black = TUIColorSettings{}.UI_COLOR_BLACK;
constexpr TFontStyles B = fsBold, I = fsItalic, U = fsUnderline;

// Parsing starts with no style and the Start colour. A line break is entered as a run of its own,
// with the style and colour in force where it stands.
std::vector<TRun> RunsOf(std::string_view text) {
    std::vector<TRun> runs;
    ForEachTaggedRun(text, 0, Start, [&](const TTaggedRun& r) {
        runs.push_back({r.LineBreak ? "BR" : std::string(r.Text), r.Style, r.Color});
    });
    return runs;
}

struct TagTextTest : ::testing::Test {
    void SetUp() override { vcltest::App(); }
    // The colours are global, so a skin loaded by one test would otherwise colour the following
    // ones.
    void TearDown() override { UIColors = TUIColorSettings{}; }
};

} // namespace

TEST_F(TagTextTest, TagTextsGiveTheirRuns) {
    // There is one saved colour and no stack. In "<RED>a<GREEN>b</C>c</C>d" GREEN saves Red, the
    // first "</C>" brings Red back, and the second brings Red again, not Start. A colour that does
    // not convert saves as well: after "<RED><$XYZ>" the saved colour is Red, so "</C>" gives Red.
    // "</F>" clears the style altogether, whichever tag set it.
    const struct {
        const char* Text;
        std::vector<TRun> Runs;
    } cases[] = {
        {"", {}},
        {"plain text", {{"plain text", 0, Start}}},
        {"最大可了结<RED><B>%s</F></C>元",
         {{"最大可了结", 0, Start}, {"%s", B, Red}, {"元", 0, Start}}},
        {"接手受托需支付本金<RED><B>0.00</F></C>元<BR>预期未来总收益<RED><B>0.00</F></C>元",
         {{"接手受托需支付本金", 0, Start},
          {"0.00", B, Red},
          {"元", 0, Start},
          {"BR", 0, Start},
          {"预期未来总收益", 0, Start},
          {"0.00", B, Red},
          {"元", 0, Start}}},
        {"了结受托将收回本金<RED><B>%f</F></C>元<BR>预期损失总收益约%s=<GREEN><B>%f</F></C>元",
         {{"了结受托将收回本金", 0, Start},
          {"%f", B, Red},
          {"元", 0, Start},
          {"BR", 0, Start},
          {"预期损失总收益约%s=", 0, Start},
          {"%f", B, Green},
          {"元", 0, Start}}},
        {"了结受托将收回本金<RED><B>1,000.00</F></C>元<BR>"
         "预期损失总收益约12.50-3.00=<GREEN><B>9.50</F></C>元",
         {{"了结受托将收回本金", 0, Start},
          {"1,000.00", B, Red},
          {"元", 0, Start},
          {"BR", 0, Start},
          {"预期损失总收益约12.50-3.00=", 0, Start},
          {"9.50", B, Green},
          {"元", 0, Start}}},
        // letter case does not matter
        {"<b>x</f><Red>y</c>z<bR>w",
         {{"x", B, Start}, {"y", 0, Red}, {"z", 0, Start}, {"BR", 0, Start}, {"w", 0, Start}}},
        // styles replace each other
        {"<B><I>x</F>y<U>z", {{"x", I, Start}, {"y", 0, Start}, {"z", U, Start}}},
        // one saved colour: every colour tag overwrites it, "</C>" does not
        {"<RED>a<GREEN>b</C>c</C>d",
         {{"a", 0, Red}, {"b", 0, Green}, {"c", 0, Red}, {"d", 0, Red}}},
        {"</C>x", {{"x", 0, Saved}}},
        {"<YELLOW>y<PURPLE>p<BLUE>b<BLACK>k",
         {{"y", 0, 0x00FFFF}, {"p", 0, 0x800080}, {"b", 0, Blue}, {"k", 0, Black}}},
        // nested tags do not nest
        {"<RED><B>a<GREEN><I>b</C>c</F>d</C>e",
         {{"a", B, Red}, {"b", I, Green}, {"c", I, Red}, {"d", 0, Red}, {"e", 0, Red}}},
        // literal colours; a value that does not convert keeps the colour, yet is saved
        {"<$FF0000>x<$0000ff>y", {{"x", 0, 0xFF0000}, {"y", 0, 0x0000FF}}},
        {"<$00FF0000>x", {{"x", 0, 0xFF0000}}},
        {"<RED><$XYZ>x</C>y", {{"x", 0, Red}, {"y", 0, Red}}},
        {"<$>x<$FFFFFFFF>y<$-1>z", {{"x", 0, Start}, {"y", 0, Start}, {"z", 0, Start}}},
        // unknown and empty tags are swallowed, but end a run
        {"a<X>b<>c<B >d", {{"a", 0, Start}, {"b", 0, Start}, {"c", 0, Start}, {"d", 0, Start}}},
        // a tag the text ends inside is text; a "<" inside a tag drops the one begun
        {"a<B", {{"a", 0, Start}, {"<B", 0, Start}}},
        {"<RED>a<", {{"a", 0, Red}, {"<", 0, Red}}},
        {"a<b<B>c", {{"a", 0, Start}, {"c", B, Start}}},
        {"a<<<RED>b", {{"a", 0, Start}, {"b", 0, Red}}},
        // ">" outside tags is text
        {"x>y>", {{"x>y>", 0, Start}}},
        // a line break takes the style where it stands
        {"<B><BR></F><BR>", {{"BR", B, Start}, {"BR", 0, Start}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunsOf(c.Text), c.Runs) << c.Text;
}

TEST_F(TagTextTest, StrippedTextsKeepLineBreaksAndOpenTags) {
    // The tags are read as in the runs above, with a break turned into CR LF. "<BR >" is not a
    // break, because of the blank, and vanishes like other unknown tags. Placeholders such as "%s"
    // come through untouched, so a text can be stripped before it is filled in.
    const struct {
        const char* Text;
        const char* Stripped;
    } cases[] = {
        {"", ""},
        {"A<br>B<RED>C", "A\r\nBC"},
        {"最大可了结<RED><B>%s</F></C>元", "最大可了结%s元"},
        {"接手受托需支付本金<RED><B>0.00</F></C>元<BR>预期未来总收益<RED><B>0.00</F></C>元",
         "接手受托需支付本金0.00元\r\n预期未来总收益0.00元"},
        {"了结受托将收回本金<RED><B>%f</F></C>元<BR>预期损失总收益约%s=<GREEN><B>%f</F></C>元",
         "了结受托将收回本金%f元\r\n预期损失总收益约%s=%f元"},
        {"(<RED>正值</F></C>代表接手方支出)", "(正值代表接手方支出)"},
        {"x<RED", "x<RED"},
        {"a<B>b<", "ab<"},
        {"a<b<BR>c", "a\r\nc"},
        {"<BR >x", "x"},
        {"<X>y<>", "y"},
        {"x >y\tz", "x >y\tz"},
        {"<$FF0000>蓝<B>", "蓝"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripTextTags(c.Text), c.Stripped) << c.Text;
}

TEST_F(TagTextTest, TheLogFilterReadsTagsAlikeButDropsBlanks) {
    // A break becomes a single blank and the blanks of the text itself go, so in "接手受托 预期收益" the
    // blank marks the line break. In "tail <open tag" the blank before the "<" goes, but the one
    // inside the unfinished tag stays.
    const struct {
        const char* Text;
        const char* Logged;
    } cases[] = {
        {"最大可了结<RED><B>100.00</F></C>元", "最大可了结100.00元"},
        {"接手 受托<BR>预期 收益", "接手受托 预期收益"},
        {"a<b<BR>c", "a c"},
        {"tail <open tag", "tail<open tag"},
        {"x >y", "x>y"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripTags(c.Text), c.Logged) << c.Text;
}

// Painting ---------------------------------------------------------------------------------------

namespace {

// One piece of text as a test expects it on the picture.
struct TPiece {
    std::string Text;
    int X, Y;
    TFontStyles Style;
    TColor Color;
};

// Painted and composed pictures share this size, since images of different sizes would not compare
// equal.
constexpr int PictureWidth = 240, PictureHeight = 120;

// A negative height follows the Windows convention: it gives the height of the characters, not of
// the whole line.
TFont FontNamed(std::string_view name, int height = -12) {
    TFont f;
    f.SetName(name);
    f.SetHeight(height);
    f.SetColor(clBlack);
    return f;
}

QImage PaintTagged(std::string_view text, const TRect& rect, int spacing, const TFont& font) {
    TBitmap bitmap(PictureWidth, PictureHeight);
    TCanvas& c = bitmap.Canvas();
    // Text is drawn without filling its background, here and in Compose, so neighbouring pieces
    // cannot wipe out each other's edges.
    c.Brush().SetStyle(bsClear);
    c.Font().Assign(font);
    PaintTaggedText(c, text, rect, spacing);
    // A deep copy, so the result does not depend on the bitmap, which ends with this function.
    return bitmap.Image().copy();
}

// The reference picture. Each piece states its own place, style and colour, and nothing here knows
// about tags or line breaks, so an error in the painter cannot repeat itself in the expectation.
QImage Compose(const std::vector<TPiece>& pieces, const TFont& font) {
    TBitmap bitmap(PictureWidth, PictureHeight);
    TCanvas& c = bitmap.Canvas();
    c.Brush().SetStyle(bsClear);
    c.Font().Assign(font);
    for (const TPiece& p : pieces) {
        c.Font().SetStyle(p.Style);
        c.Font().SetColor(p.Color);
        c.TextOut(p.X, p.Y, p.Text);
    }
    return bitmap.Image().copy();
}

// Width and height of texts in a font.
struct TMeasure {
    // One pixel is enough, since nothing is drawn: the canvas serves just to measure in the given
    // font.
    explicit TMeasure(const TFont& font) : bitmap(1, 1) { bitmap.Canvas().Font().Assign(font); }
    // The style is set at each call, because the canvas keeps the one from the call before. Bold
    // text may be wider, so it has to be measured in the style it is painted in.
    int Width(std::string_view s, TFontStyles style = 0) {
        bitmap.Canvas().Font().SetStyle(style);
        return bitmap.Canvas().TextWidth(s);
    }
    int LineHeight(TFontStyles style = 0) {
        bitmap.Canvas().Font().SetStyle(style);
        return bitmap.Canvas().TextHeight("|");
    }
    TBitmap bitmap;
};

} // namespace

TEST_F(TagTextTest, ColouredAndBoldPartsArePaintedWhereTheyBelong) {
    const TFont font = FontNamed("宋体");
    TMeasure m(font);
    const std::string text = "最大可了结<RED><B>12,345.67</F></C>元";
    const QImage picture = PaintTagged(text, Rect(4, 3, 230, 100), 4, font);

    const int redLeft = 4 + m.Width("最大可了结");
    // Each run begins where the one before ends, so the amount's width in bold decides where the
    // last character goes.
    const int redRight = redLeft + m.Width("12,345.67", B);
    EXPECT_EQ(picture, Compose({{"最大可了结", 4, 3, 0, clBlack},
                                {"12,345.67", redLeft, 3, B, Red},
                                {"元", redRight, 3, 0, clBlack}},
                               font));
    // The amount is red and nothing else is; it is drawn bold, with more ink than plain.
    const int h = m.LineHeight(B);
    // These counts look at the picture alone. They would catch a fault that both pictures share,
    // such as no text being drawn at all.
    EXPECT_GT(CountPixels(picture, Rect(redLeft, 3, redRight, 3 + h), Red), 0);
    EXPECT_EQ(CountPixels(picture, Rect(0, 0, redLeft, PictureHeight), Red), 0);
    EXPECT_EQ(CountPixels(picture, Rect(redRight, 0, PictureWidth, PictureHeight), Red), 0);
    EXPECT_GT(CountPixels(picture, Rect(0, 3, redLeft, 3 + h), clBlack), 0);
    EXPECT_GT(CountPixels(picture, Rect(redRight, 3, PictureWidth, 3 + h), clBlack), 0);
    const QImage plain =
        PaintTagged("最大可了结<RED>12,345.67</C>元", Rect(4, 3, 230, 100), 4, font);
    EXPECT_GT(CountPixels(picture, Rect(redLeft, 3, redRight, 3 + h), Red),
              CountPixels(plain, Rect(redLeft, 3, redRight, 3 + h), Red));
}

TEST_F(TagTextTest, ALineBreakGoesOneLineAndTheSpacingDownToTheLeftEdge) {
    const TFont font = FontNamed("宋体");
    TMeasure m(font);
    const int h = m.LineHeight();
    for (const int spacing : {0, 4, 8}) {
        const QImage picture =
            PaintTagged("接手受托<BR><GREEN>预期收益", Rect(10, 5, 230, 100), spacing, font);
        // The second line starts at the rectangle's left edge, 10, again, and not below the end of
        // the first.
        EXPECT_EQ(picture, Compose({{"接手受托", 10, 5, 0, clBlack},
                                    {"预期收益", 10, 5 + h + spacing, 0, Green}},
                                   font))
            << spacing;
        // Neither count can be negative, so a sum of zero means that both are zero.
        EXPECT_EQ(CountPixels(picture, Rect(0, 5 + h, PictureWidth, 5 + h + spacing), clBlack) +
                      CountPixels(picture, Rect(0, 0, PictureWidth, 5 + h), Green),
                  0)
            << "nothing between the lines, the second line below the first";
    }
}

TEST_F(TagTextTest, LongRunsAreCutByTheWidthOfAInCodePageBytes) {
    // A fixed-pitch font: every character is as wide as "A".
    const TFont mono = FontNamed("Liberation Mono", -15);
    TMeasure mm(mono);
    const int a = mm.Width("A"), h = mm.LineHeight();
    // The expected cuts hold for a fixed-pitch font alone. Should another font stand in for it,
    // the test stops here and not at a puzzling difference in the pictures.
    ASSERT_EQ(mm.Width("ABCDEF"), 6 * a);
    // "ABCD" fits; of "EFGHIJ" two widths of "A" are left on the line, the rest goes below.
    EXPECT_EQ(
        PaintTagged("ABCD<RED>EFGHIJ", Rect(0, 0, 6 * a + 2, 100), 3, mono),
        Compose({{"ABCD", 0, 0, 0, clBlack}, {"EF", 4 * a, 0, 0, Red}, {"GHIJ", 0, h + 3, 0, Red}},
                mono));

    // A long Chinese caption: seven widths of "A" hold seven bytes, three characters; the
    // fourth would be cut and goes to the next line whole.
    const TFont font = FontNamed("宋体");
    TMeasure m(font);
    const int wa = m.Width("A"), lh = m.LineHeight();
    const std::string caption = "了结受托将收回本金的金额超过最大可了结金额";
    // Half a width of "A" is added to the seven, so that the edge does not fall exactly on a
    // character boundary. A Chinese character counts as two bytes: three make six, and a fourth
    // would need eight.
    const QImage picture = PaintTagged(caption, Rect(2, 1, 2 + 7 * wa + wa / 2, 120), 2, font);
    std::vector<TPiece> lines;
    const char* expected[] = {"了结受", "托将收", "回本金", "的金额", "超过最", "大可了", "结金额"};
    // The 21 characters fill seven lines of three, and line i starts at 1 + i * (lh + 2).
    for (int i = 0; i < 7; ++i)
        lines.push_back({expected[i], 2, 1 + i * (lh + 2), 0, clBlack});
    EXPECT_EQ(picture, Compose(lines, font));

    // Mixed text counts ASCII as one byte: "AB" and one character fill four widths.
    EXPECT_EQ(PaintTagged("AB中文CD", Rect(0, 0, 4 * wa + 1, 120), 0, font),
              Compose({{"AB中", 0, 0, 0, clBlack}, {"文CD", 0, lh, 0, clBlack}}, font));
}

TEST_F(TagTextTest, ARectangleNarrowerThanOneCharacterStillEnds) {
    // Where not even one character fits, the painter still puts one on each line. Without that
    // minimum it would never get to the end of the text.
    const TFont font = FontNamed("宋体");
    const int lh = TMeasure(font).LineHeight();
    EXPECT_EQ(PaintTagged("中文A", Rect(0, 0, 1, 100), 1, font),
              Compose({{"中", 0, 0, 0, clBlack},
                       {"文", 0, lh + 1, 0, clBlack},
                       {"A", 0, 2 * (lh + 1), 0, clBlack}},
                      font));
    // A rectangle whose right edge lies left of its left edge: one character a line.
    EXPECT_EQ(
        PaintTagged("x<B>yz", Rect(50, 0, 40, 100), 0, font),
        Compose({{"x", 50, 0, 0, clBlack},
                 {"y", 50, TMeasure(font).LineHeight(), B, clBlack},
                 {"z", 50, TMeasure(font).LineHeight() + TMeasure(font).LineHeight(B), B, clBlack}},
                font));
}

TEST_F(TagTextTest, ASkinLoadedLaterColoursTheNextPaint) {
    const TFont font = FontNamed("宋体");
    const std::string text = "<RED>亏损</C><GREEN>盈利";
    const QImage before = PaintTagged(text, Rect(0, 0, 200, 50), 0, font);
    // Makes sure there was red to begin with; otherwise its absence after the skin is loaded would
    // prove nothing.
    EXPECT_GT(CountPixels(before, Rect(0, 0, 200, 50), Red), 0);

    FakeSkinService skin;
    skin.values["UI_COLOR_RED"] = "$000000FF";
    skin.values["UI_COLOR_GREEN"] = "$0000FF00";
    // Writes the skin's values into the global colours. The same tagged text is then painted
    // again, which shows that the painter looks the colours up at each paint.
    LoadUIColors(&skin);
    const QImage after = PaintTagged(text, Rect(0, 0, 200, 50), 0, font);
    EXPECT_EQ(CountPixels(after, Rect(0, 0, 200, 50), Red), 0);
    EXPECT_EQ(CountPixels(after, Rect(0, 0, 200, 50), Green), 0);
    // As many pixels in the new red as there were in the old: the text has kept its shape and
    // changed its colour. TColor has red in its lowest byte, so 0x0000FF is pure red.
    EXPECT_EQ(CountPixels(after, Rect(0, 0, 200, 50), 0x0000FF),
              CountPixels(before, Rect(0, 0, 200, 50), Red));
    EXPECT_EQ(CountPixels(after, Rect(0, 0, 200, 50), 0x00FF00),
              CountPixels(before, Rect(0, 0, 200, 50), Green));
}

TEST_F(TagTextTest, ThePainterLeavesTheCanvasInTheLastStyleAndColour) {
    TBitmap bitmap(50, 20);
    TCanvas& c = bitmap.Canvas();
    c.Font().SetColor(clBlack);
    // The painter works on the canvas's own font and does not put it back, so a caller that goes
    // on drawing must set the font itself. The closing "<I>" has no text after it and still takes
    // effect, replacing bold.
    PaintTaggedText(c, "a<B><RED>b<I>", Rect(0, 0, 50, 20), 0);
    EXPECT_EQ(c.Font().Style(), fsItalic);
    EXPECT_EQ(c.Font().Color(), Red);
}
