/*
 * Checks the kit's panel, container and page control by what they paint and where they put their
 * children. Painting is judged by rendering a control to an image and reading single pixels;
 * layout is judged by the bounds of a child that fills the client area, or of the active page. The
 * fixtures build a new form for each test, and the tables run on one control, so a row sets the
 * properties it depends on. Pixel coordinates start at zero, while the right and bottom of a
 * rectangle lie one past the last pixel.
 */
#include "Controls/N7_Panels.h"
#include "Platform/Vcl/Forms.h"

#include <gtest/gtest.h>

#include "Vcl/VclTestApp.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace vcl;
using namespace n7;
using vcltest::PixelAt;

namespace {

// None of the colours the rounding test gives its panel, so a pixel of this colour there is the
// form showing at the corner.
constexpr TColor FormColor = 0x405060;

struct PanelTest : ::testing::Test {
    void SetUp() override {
        // Qt needs its application object before the first widget is made.
        vcltest::App();
        form = CreateOwnerless<TForm>();
        form->SetColor(FormColor);
        form->SetBounds(0, 0, 200, 100);
        panel = Create<TN7Panel>(form.get());
        panel->SetParent(form.get());
        // 60 by 20, so the last column is 59 and the last row 19. The points in the panel tests
        // rest on this size.
        panel->SetBounds(10, 10, 60, 20);
        form->Show();
    }
    // The panel as the user sees it.
    QImage Look() { return vcltest::Render(*panel); }
    // The pixels of one colour, as (x, y).
    static std::set<std::pair<int, int>> PixelsOf(const QImage& image, TColor color) {
        std::set<std::pair<int, int>> pixels;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (PixelAt(image, x, y) == color)
                    pixels.emplace(x, y);
        return pixels;
    }

    TComponentPtr<TForm> form;
    TN7Panel* panel = nullptr;
};

} // namespace

TEST_F(PanelTest, TheDefaultsOfTheKitsPanel) {
    // A new panel, because the one from SetUp already has its bounds changed.
    auto* fresh = Create<TN7Panel>(form.get());
    EXPECT_EQ(fresh->Width(), 185);
    EXPECT_EQ(fresh->Height(), 41);
    EXPECT_EQ(fresh->BorderSides(), AllSides);
    EXPECT_EQ(fresh->GradientColorStop(), 0xFFE3BD);
    EXPECT_EQ(fresh->BorderColor(), 0xC68A52);
    EXPECT_EQ(fresh->Alignment(), taCenter);
    fresh->SetParent(form.get());
    EXPECT_EQ(fresh->Color(), FormColor) << "takes its parent's colour";
}

TEST_F(PanelTest, AGradientPanelRunsFromTheStartColourAtTheTopToTheStopColourAtTheBottom) {
    panel->SetVisualStyle(vsGradient);
    panel->SetGradientColorStart(clWhite);
    panel->SetGradientColorStop(0xC1C1C1);
    // Without this the bevel would cover rows 0 and 19, where the two end colours are read.
    panel->SetBevelOuter(bvNone);
    QImage look = Look();
    EXPECT_EQ(PixelAt(look, 30, 0), clWhite);
    EXPECT_EQ(PixelAt(look, 30, 19), 0xC1C1C1);
    EXPECT_EQ(PixelAt(look, 0, 10), PixelAt(look, 59, 10)) << "horizontal bands";
    // Another direction: the stop colour at the right.
    panel->SetGradientDirection(gdVerticalEnd);
    look = Look();
    EXPECT_EQ(PixelAt(look, 0, 10), clWhite);
    EXPECT_EQ(PixelAt(look, 59, 10), 0xC1C1C1);
}

TEST_F(PanelTest, BorderLinesOnTheChosenSidesWhileABevelIsOn) {
    // Flat also makes the panel white, which is why the points without a line are expected to be
    // white below.
    panel->SetFlated(true);
    panel->SetBorderColor(clRed);
    struct Case {
        const char* name;
        TSides sides;
        TBevelCut inner, outer;
        // The points are the middles of the left, top, right and bottom edges. (1, 10) and (30, 1)
        // lie one pixel further in and show that the line is one pixel thick.
        std::vector<TPoint> red, notRed;
    };
    const Case cases[] = {
        {"all sides",
         AllSides,
         bvNone,
         bvRaised,
         {{0, 10}, {30, 0}, {59, 10}, {30, 19}},
         {{1, 10}, {30, 1}}},
        {"left and bottom",
         sdLeft | sdBottom,
         bvNone,
         bvRaised,
         {{0, 10}, {30, 19}},
         {{30, 0}, {59, 10}}},
        {"no sides", 0, bvNone, bvRaised, {}, {{0, 10}, {30, 0}, {59, 10}, {30, 19}}},
        {"bevels off", AllSides, bvNone, bvNone, {}, {{0, 10}, {30, 0}, {59, 10}, {30, 19}}},
        {"the inner bevel alone", sdTop, bvLowered, bvNone, {{30, 0}}, {{0, 10}}},
    };
    // Either bevel is enough to turn the lines on, and neither is painted itself: with both off,
    // even AllSides draws nothing.
    for (const Case& c : cases) {
        panel->SetBorderSides(c.sides);
        panel->SetBevelInner(c.inner);
        panel->SetBevelOuter(c.outer);
        const QImage look = Look();
        for (TPoint p : c.red)
            EXPECT_EQ(PixelAt(look, p.X, p.Y), clRed) << c.name << " " << p.X << "," << p.Y;
        for (TPoint p : c.notRed)
            EXPECT_EQ(PixelAt(look, p.X, p.Y), clWhite) << c.name << " " << p.X << "," << p.Y;
    }
}

TEST_F(PanelTest, FlatedMakesThePanelWhiteEvenWhenItsColourWasSetBefore) {
    panel->SetColor(clNavy);
    panel->SetFlated(true);
    EXPECT_EQ(panel->Color(), clWhite);
    EXPECT_EQ(PixelAt(Look(), 30, 10), clWhite);
    // Classic and not flat: the platform panel paints its bevel.
    panel->SetFlated(false);
    // Flat had replaced the navy by white, so the colour is set again.
    panel->SetColor(clNavy);
    const QImage look = Look();
    EXPECT_EQ(PixelAt(look, 0, 0), GetSysColor(20)) << "raised bevel, upper left";
    EXPECT_EQ(PixelAt(look, 59, 19), GetSysColor(16)) << "raised bevel, lower right";
}

TEST_F(PanelTest, RoundedTopCornersShowTheParentsColour) {
    panel->SetFlated(true);
    panel->SetBorderColor(clRed);
    panel->SetRoundStyle(rtTop);
    const QImage look = Look();
    // Three pixels go at each top corner: the corner itself and its neighbour along either edge.
    // The line then closes through (1, 1) and (58, 1), and the top edge goes on from (2, 0).
    for (TPoint p :
         {Point(0, 0), Point(1, 0), Point(0, 1), Point(59, 0), Point(58, 0), Point(59, 1)})
        EXPECT_EQ(PixelAt(look, p.X, p.Y), FormColor) << p.X << "," << p.Y;
    EXPECT_EQ(PixelAt(look, 1, 1), clRed);
    EXPECT_EQ(PixelAt(look, 58, 1), clRed);
    EXPECT_EQ(PixelAt(look, 0, 19), clRed) << "the bottom corners stay square";
    EXPECT_EQ(PixelAt(look, 2, 0), clRed);
    // A corner without both its sides is not rounded.
    panel->SetBorderSides(sdTop | sdRight | sdBottom);
    EXPECT_EQ(PixelAt(Look(), 0, 0), clRed);
}

TEST_F(PanelTest, ADisabledCaptionIsTheBorderColourDoubledOnePixelDownAndRight) {
    panel->SetFlated(true);
    // Border lines need a bevel. With it off, the red found later belongs to the caption alone.
    panel->SetBevelOuter(bvNone);
    panel->SetCaption("确定");
    panel->Font().SetColor(clBlack);
    // The enabled caption serves as the mask from which the disabled one is worked out.
    const std::set<std::pair<int, int>> text = PixelsOf(Look(), clBlack);
    // An empty mask would make the comparison below pass with no caption painted at all.
    ASSERT_FALSE(text.empty());
    std::set<std::pair<int, int>> doubled = text;
    for (auto [x, y] : text)
        if (x + 1 < 60 && y + 1 < 20)
            doubled.emplace(x + 1, y + 1);
    panel->SetBorderColor(clRed);
    panel->SetEnabled(false);
    const QImage look = Look();
    EXPECT_EQ(PixelsOf(look, clRed), doubled);
    EXPECT_TRUE(PixelsOf(look, clBlack).empty());
}

TEST_F(PanelTest, ChildrenLieInsideTheBorderLinesAndTheRoundedRing) {
    auto* child = Create<TPanel>(form.get());
    child->SetParent(panel);
    child->SetAlign(alClient);
    EXPECT_EQ(child->BoundsRect(), Rect(1, 1, 59, 19)) << "the bevel";
    // The other three sides give up their pixel at once, without a resize: the child is realigned
    // by the setter.
    panel->SetBorderSides(sdLeft);
    EXPECT_EQ(child->BoundsRect(), Rect(1, 0, 60, 20));
    // Rounding adds one pixel on every side to the room for the lines: left 1 + 1 = 2, top 0 + 1 =
    // 1, right 60 - 1 = 59, bottom 20 - 1 = 19.
    panel->SetRoundStyle(rtBottom);
    EXPECT_EQ(child->BoundsRect(), Rect(2, 1, 59, 19));
    // With no bevel there are no lines, so AllSides takes no room either.
    panel->SetBevelOuter(bvNone);
    panel->SetRoundStyle(0);
    panel->SetBorderSides(AllSides);
    EXPECT_EQ(child->BoundsRect(), Rect(0, 0, 60, 20));
}

// The container ----------------------------------------------------------------------------------

TEST(ContainerTest, AlignedChildrenLieInsideTheFrameOnItsSides) {
    vcltest::App();
    auto form = CreateOwnerless<TForm>();
    auto* container = Create<TN7Container>(form.get());
    container->SetParent(form.get());
    container->SetBounds(0, 0, 100, 60);
    auto* child = Create<TPanel>(form.get());
    child->SetParent(container);
    child->SetAlign(alClient);
    EXPECT_EQ(child->BoundsRect(), Rect(10, 10, 90, 50)) << "10 on every side by default";
    struct Case {
        TSides sides;
        int width;
        TRect child;
    };
    // The width is taken off the chosen sides alone: left and right with 2 turn 0..100 into 2..98
    // and leave the height at 0..60. No sides, or a width of 0, gives the child the whole
    // container.
    const Case cases[] = {
        {sdTop, 5, Rect(0, 5, 100, 60)},   {sdLeft | sdRight, 2, Rect(2, 0, 98, 60)},
        {AllSides, 1, Rect(1, 1, 99, 59)}, {AllSides, 0, Rect(0, 0, 100, 60)},
        {0, 5, Rect(0, 0, 100, 60)},
    };
    for (const Case& c : cases) {
        container->SetFrameSides(c.sides);
        container->SetFrameWidth(c.width);
        EXPECT_EQ(child->BoundsRect(), c.child) << int(c.sides) << " " << c.width;
    }
}

TEST(ContainerTest, PaintsItsColourAndPictureThenTellsOnPaintAndDrawsNoFrame) {
    vcltest::App();
    auto form = CreateOwnerless<TForm>();
    form->SetColor(clTeal);
    auto* container = Create<TN7Container>(form.get());
    container->SetParent(form.get());
    container->SetBounds(0, 0, 40, 20);
    EXPECT_EQ(container->Color(), clTeal) << "takes its parent's colour";
    container->SetColor(clNavy);
    int painted = 0;
    container->OnPaint = [&](TComponent* sender) {
        EXPECT_EQ(sender, container);
        ++painted;
    };
    form->Show();
    QImage look = vcltest::Render(*container);
    EXPECT_EQ(PixelAt(look, 0, 0), clNavy) << "the frame is empty space";
    EXPECT_EQ(PixelAt(look, 20, 10), clNavy);
    // A lower bound, since showing the form and rendering the container may each cause a paint.
    EXPECT_GE(painted, 1);

    // One red and one blue pixel. Stretched over 40 pixels they meet at x = 20, so x = 5 and x =
    // 35 lie well away from any blending at the seam.
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 0, 255));
    container->Picture().Assign(picture);
    look = vcltest::Render(*container);
    EXPECT_EQ(PixelAt(look, 5, 15), clRed) << "stretched over the client area";
    EXPECT_EQ(PixelAt(look, 35, 2), clBlue);
}

// The page control -------------------------------------------------------------------------------

namespace {
struct N7PageControlTest : ::testing::Test {
    void SetUp() override {
        vcltest::App();
        form = CreateOwnerless<TForm>();
        pages = Create<TN7PageControl>(form.get());
        pages->SetParent(form.get());
        pages->SetBounds(0, 0, 200, 120);
        pages->SetStyle(tsFlatButtons);
        // The page areas below depend on the style and on this fixed tab height, which keeps them
        // independent of the font.
        pages->SetTabHeight(20);
        for (int i = 0; i < 3; ++i) {
            auto* sheet = Create<TTabSheet>(form.get());
            sheet->SetCaption("页" + std::to_string(i));
            // This adds the sheet as the next tab, so `sheets[i]` is the page with index i.
            sheet->SetPageControl(pages);
            sheets.push_back(sheet);
        }
    }
    TComponentPtr<TForm> form;
    TN7PageControl* pages = nullptr;
    std::vector<TTabSheet*> sheets;
};
} // namespace

TEST_F(N7PageControlTest, TheBorderStyleMovesThePageArea) {
    EXPECT_EQ(pages->BorderStyle(), bsSingle);
    // The platform would put the page at (4, 26, 196, 116).
    struct Case {
        TTabPosition position;
        TBorderStyle border;
        TRect area;
    };
    // With tabs at the top, the 20 pixels of tabs are followed by the page; a single border moves
    // its top to 22 and takes 1 from the other sides. At the bottom the border style changes
    // nothing.
    const Case cases[] = {
        {tpTop, bsSingle, Rect(1, 22, 199, 119)},  {tpTop, bsNone, Rect(0, 20, 200, 120)},
        {tpBottom, bsSingle, Rect(0, 1, 200, 94)}, {tpBottom, bsNone, Rect(0, 1, 200, 94)},
        {tpLeft, bsNone, pages->DisplayRect()},
    };
    for (const Case& c : cases) {
        pages->SetTabPosition(c.position);
        pages->SetBorderStyle(c.border);
        // The table's rectangle for this row was taken while the tabs were still at the top and is
        // not compared. What counts is that both border styles give the same area.
        if (c.position == tpLeft) {
            pages->SetBorderStyle(bsSingle);
            const TRect single = pages->DisplayRect();
            pages->SetBorderStyle(bsNone);
            EXPECT_EQ(pages->DisplayRect(), single) << "other positions keep the platform's";
            continue;
        }
        EXPECT_EQ(pages->DisplayRect(), c.area) << int(c.position) << " " << int(c.border);
        // The page has to be moved there too, not just the area reported.
        EXPECT_EQ(pages->ActivePage()->BoundsRect(), c.area);
    }
}

TEST_F(N7PageControlTest, HideTabsKeepsTheThirdPageShowingWithoutTabs) {
    pages->SetBorderStyle(bsNone);
    // Chosen before the tabs are hidden, to show that hiding them does not switch the page.
    pages->SetActivePageIndex(2);
    pages->HideTabs();
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pages->TabRect(i).IsEmpty()) << i;
    EXPECT_EQ(sheets[2]->BoundsRect(), Rect(0, 0, 200, 120)) << "the page fills the control";
    // A widget is visible in Qt only when its parents are shown, so visibility can be asked from
    // here on.
    form->Show();
    EXPECT_TRUE(sheets[2]->isVisible());
    EXPECT_FALSE(sheets[0]->isVisible());
    pages->SetActivePageIndex(0); // switched from elsewhere
    EXPECT_TRUE(sheets[0]->isVisible());
}
