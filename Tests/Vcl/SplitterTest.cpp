/*
 * Checks a vertical splitter that fills a 400 by 600 form: how it divides its height between two
 * panes and a bar, how that changes on resizing, hiding and dragging, and what gets painted. The
 * fixture builds a fresh form and splitter for each test with the bar at 55 percent, so tests that
 * leave the position alone find the bar on rows 330 and 331.
 */
#include "Platform/Vcl/Splitter.h"

#include "Platform/Vcl/Forms.h"

#include <gtest/gtest.h>

#include "VclTestApp.h"

using namespace vcl;
using vcltest::PixelAt;

namespace {

class SplitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcltest::App();
        form = CreateOwnerless<TForm>();
        form->SetBounds(0, 0, 400, 600);
        splitter = Create<TRzSplitter>(form.get());
        splitter->SetParent(form.get());
        splitter->SetAlign(alClient);
        splitter->SetOrientation(orVertical);
        splitter->SetSplitterWidth(2);
        splitter->SetUsePercent(true);
        splitter->SetPositionPercent(55);
        splitter->SetColor(clBlack);
    }
    TComponentPtr<TForm> form;
    TRzSplitter* splitter = nullptr;
};

} // namespace

TEST_F(SplitterTest, PercentageGivesTheUpperPaneItsShare) {
    struct Case {
        int percent;
        int formHeight;
        int upper;
    };
    // The upper pane gets height * percent / 100, so 600 * 55 / 100 = 330, and the lower pane
    // starts below the 2 pixel bar. At 100 percent the bar still has to fit: the upper pane stops
    // at 600 - 2 = 598 and the lower one is left with no height.
    const Case cases[] = {
        {55, 600, 330}, {70, 600, 420}, {70, 800, 560}, {0, 600, 0}, {100, 600, 598}};
    for (const Case& c : cases) {
        form->SetHeight(c.formHeight);
        splitter->SetPositionPercent(c.percent);
        EXPECT_EQ(splitter->UpperLeft()->BoundsRect(), Rect(0, 0, 400, c.upper)) << c.percent;
        EXPECT_EQ(splitter->LowerRight()->BoundsRect(), Rect(0, c.upper + 2, 400, c.formHeight))
            << c.percent;
    }
}

TEST_F(SplitterTest, AHiddenPaneLeavesTheWholeAreaToTheOther) {
    splitter->UpperLeft()->Hide();
    EXPECT_EQ(splitter->LowerRight()->BoundsRect(), Rect(0, 0, 400, 600));
    EXPECT_TRUE(splitter->BarRect().IsEmpty());
    splitter->UpperLeft()->Show();
    splitter->LowerRight()->Hide();
    EXPECT_EQ(splitter->UpperLeft()->BoundsRect(), Rect(0, 0, 400, 600));
}

TEST_F(SplitterTest, DraggingTheBarMovesItAndTellsOnChange) {
    int changes = 0;
    splitter->OnChange = [&](TComponent*) { ++changes; };
    ASSERT_EQ(splitter->BarRect(), Rect(0, 330, 400, 332));
    // The press lands 1 pixel below the bar's top and that offset is kept, so a move to 421 puts
    // the top at 420, which is 70 percent of 600. Mouse sends moves with no button held, so the
    // splitter must remember the drag from the press.
    vcltest::Mouse(*splitter, QEvent::MouseButtonPress, 100, 331);
    vcltest::Mouse(*splitter, QEvent::MouseMove, 100, 421);
    vcltest::Mouse(*splitter, QEvent::MouseButtonRelease, 100, 421);
    EXPECT_EQ(splitter->Position(), 420);
    EXPECT_EQ(splitter->PositionPercent(), 70);
    EXPECT_GE(changes, 1);
    EXPECT_EQ(splitter->UpperLeft()->Height(), 420);
}

TEST_F(SplitterTest, PanesAndBarAsTheUserSeesThem) {
    splitter->UpperLeft()->SetColor(0x262626);
    splitter->LowerRight()->SetColor(0x404040);
    form->Show();
    const QImage img = vcltest::Render(*form);
    EXPECT_EQ(PixelAt(img, 200, 10), 0x262626);
    // Rows 329 and 332 are the direct neighbours of the bar, so a bar one pixel off or too wide
    // shows here.
    EXPECT_EQ(PixelAt(img, 200, 329), 0x262626);
    EXPECT_EQ(PixelAt(img, 200, 330), clBlack);
    EXPECT_EQ(PixelAt(img, 200, 331), clBlack);
    EXPECT_EQ(PixelAt(img, 200, 332), 0x404040);
    EXPECT_EQ(PixelAt(img, 200, 599), 0x404040);
}
