// The page control's paint events, the Raize panel's flat frame and the painting lock.

#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/PageControl.h"
#include "Platform/Vcl/RzPanel.h"
#include "Platform/Vcl/WindowLock.h"

#include <gtest/gtest.h>

#include "VclTestApp.h"

#include <stdexcept>
#include <string>
#include <vector>

using namespace vcl;
using vcltest::PixelAt;

namespace {

// The form is created but not shown; most tests render a control straight into an image. Controls
// made here have the form as owner, so the tests delete none of them.
struct PagesAndPanelsTest : ::testing::Test {
    void SetUp() override {
        vcltest::App();
        form = CreateOwnerless<TForm>();
        form->SetBounds(0, 0, 400, 300);
    }
    // Two tabs of 109 pixels start at 0 and 109 and end at 218, which leaves a narrow strip of
    // background in a width of 220. The colours set here differ, so a single pixel tells which
    // part was painted. Each call adds a new control to the form.
    TRzPageControl* Pages() {
        auto* page = Create<TRzPageControl>(form.get());
        page->SetParent(form.get());
        page->SetBounds(0, 0, 220, 200);
        page->SetTabWidth(109);
        page->SetTabHeight(26);
        page->SetBackgroundColor(clGray);
        page->SetColor(clNavy);
        page->SetFlatColor(clYellow);
        for (const char* caption : {"One", "Two"}) {
            auto* sheet = Create<TRzTabSheet>(form.get());
            sheet->SetCaption(caption);
            sheet->SetPageControl(page);
        }
        return page;
    }
    TComponentPtr<TForm> form;
};

} // namespace

TEST_F(PagesAndPanelsTest, PaintEventsTakeOverWhatTheyMarkHandled) {
    struct Case {
        const char* name;
        bool background, card, tab1;
    };
    // The first case handles nothing and so shows the control's own painting; the others take over
    // one or two parts. The unhandled parts must look the same as in the first case.
    for (const Case& c : {Case{"none", false, false, false}, Case{"background", true, false, false},
                          Case{"card and tab", false, true, true}}) {
        TRzPageControl* page = Pages();
        page->SetShowCardFrame(true);
        std::vector<std::string> calls;
        // Each handler records its call before it decides, so the list shows the order of the
        // events even when `handled` stays false and the control paints the part itself.
        page->OnPaintBackground = [&](TComponent*, TCanvas& canvas, const TRect& r, bool& handled) {
            calls.push_back("background " + std::to_string(r.Width()));
            if (!c.background)
                return;
            canvas.Brush().SetColor(clGreen);
            canvas.FillRect(r);
            handled = true;
        };
        page->OnPaintCardBackground = [&](TComponent*, TCanvas& canvas, const TRect& r,
                                          bool& handled) {
            calls.push_back("card " + std::to_string(r.Top));
            if (!c.card)
                return;
            canvas.Brush().SetColor(clAqua);
            canvas.FillRect(r);
            handled = true;
        };
        page->OnPaintTabBackground = [&](TComponent*, TCanvas& canvas, int index, const TRect& r,
                                         bool& handled) {
            calls.push_back("tab " + std::to_string(index) + " " + std::to_string(r.Left));
            // Only the second tab is taken over; returning for index 0 shows that `handled` counts
            // for one tab and not for the whole row.
            if (!c.tab1 || index != 1)
                return;
            canvas.Brush().SetColor(clFuchsia);
            canvas.FillRect(r);
            handled = true;
        };
        const QImage shot = vcltest::Render(*page);
        // The numbers come from the sizes in Pages: the background is 220 wide, the card starts
        // below tabs 26 high, and the tabs start at 0 and 109. Each event is raised once per
        // painting, background first and tabs last.
        EXPECT_EQ(calls,
                  (std::vector<std::string>{"background 220", "card 26", "tab 0 0", "tab 1 109"}))
            << c.name;
        // The three points are chosen to hit one part each: x 219 is past the last tab's end at
        // 218, x 0 at y 100 is the card's left frame line, and x 115 is six pixels into the second
        // tab.
        EXPECT_EQ(PixelAt(shot, 219, 5), c.background ? clGreen : clGray) << c.name;
        EXPECT_EQ(PixelAt(shot, 0, 100), c.card ? clAqua : clYellow) << c.name << ": card frame";
        EXPECT_EQ(PixelAt(shot, 115, 13), c.tab1 ? clFuchsia : ColorToRGB(page->UnselectedColor()))
            << c.name;
        // The pages lie inside the card's frame.
        EXPECT_EQ(page->ActivePage()->BoundsRect(), Rect(1, 27, 219, 199)) << c.name;
    }
}

TEST_F(PagesAndPanelsTest, TheSelectedTabJoinsItsCardUnderABarInTheHighlightColour) {
    struct Case {
        TTabOrientation orientation;
        int barX, barY;   // inside the bar of the selected tab
        int faceX, faceY; // inside the selected tab, off the bar and its caption
    };
    // With tabs on top the bar lies along the upper edge, so y 1 hits it; with tabs on the left it
    // lies along the left edge, so x 1 does. The second point of each case is well away from that
    // edge.
    for (const Case& c : {Case{toTop, 50, 1, 5, 20}, Case{toLeft, 1, 13, 100, 3}}) {
        TRzPageControl* page = Pages();
        page->SetTabOrientation(c.orientation);
        page->SetHighlightColor(clRed);
        page->SetSelectedTextColor(clRed);
        const QImage shot = vcltest::Render(*page);
        EXPECT_EQ(PixelAt(shot, c.barX, c.barY), clRed);
        // a caption in the highlight colour stays readable on the card's colour
        EXPECT_EQ(PixelAt(shot, c.faceX, c.faceY), clNavy);
    }
}

TEST_F(PagesAndPanelsTest, TheTabUnderTheMouseIsHot) {
    TRzPageControl* page = Pages();
    page->SetHotTrackColor(clWhite);
    form->Show();
    // The point (150, 10) is in the second tab, which spans 109 to 218 in a strip 26 high. At y
    // 100 the mouse is over the page, and the hot index must fall back to -1.
    vcltest::Mouse(*page, QEvent::MouseMove, 150, 10);
    EXPECT_EQ(page->HotIndex(), 1);
    vcltest::Mouse(*page, QEvent::MouseMove, 150, 100);
    EXPECT_EQ(page->HotIndex(), -1);
}

TEST_F(PagesAndPanelsTest, TheRaizePanelDrawsItsFlatFrameAndKeepsChildrenInside) {
    struct Case {
        TFrameStyleEx outer;
        int adjustment;
        TColor edge;
        int childLeft;
    };
    // An adjustment of 0 leaves the flat colour as given and 100 turns it white. Without a frame
    // the edge shows the panel's own colour and the child starts at 0.
    for (const Case& c : {Case{fsFlat, 0, 0x595959, 1}, Case{fsFlat, 100, clWhite, 1},
                          Case{fsNone, 0, 0x262626, 0}}) {
        auto* panel = Create<TRzPanel>(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(0, 0, 100, 60);
        panel->SetColor(0x262626);
        panel->SetFlatColor(0x595959);
        panel->SetFlatColorAdjustment(c.adjustment);
        panel->SetBorderOuter(c.outer);
        auto* child = Create<TRzPanel>(form.get());
        child->SetParent(panel);
        child->SetAlign(alClient);
        EXPECT_EQ(child->Left(), c.childLeft);
        // A child aligned to the client area loses the frame on both sides: 100 - 2 * 1 = 98 with
        // a frame, the full 100 without.
        EXPECT_EQ(child->Width(), 100 - 2 * c.childLeft);
        // Hidden before rendering, so that the centre pixel shows the panel and not the child
        // lying over it.
        child->SetVisible(false);
        const QImage shot = vcltest::Render(*panel);
        EXPECT_EQ(PixelAt(shot, 0, 30), c.edge);
        EXPECT_EQ(PixelAt(shot, 99, 59), c.edge);
        EXPECT_EQ(PixelAt(shot, 50, 30), 0x262626);
    }
}

TEST_F(PagesAndPanelsTest, ThePaintingLockHoldsOneWindowUntilItGoes) {
    auto* panel = Create<TRzPanel>(form.get());
    panel->SetParent(form.get());
    auto other = CreateOwnerless<TForm>();
    // The error is thrown while both locks exist, so the checks after the catch show that
    // unwinding the stack releases the lock, with no explicit unlock.
    try {
        TWindowUpdateLock lock(panel);
        EXPECT_TRUE(lock.Holds());
        // The lock was asked for on the panel, yet the window it holds is the form around it,
        // whose updates stop as a whole.
        EXPECT_EQ(LockedWindow(), form.get());
        EXPECT_FALSE(form->updatesEnabled());
        // The refused lock must leave its window's updates on. It is also destroyed first, ahead
        // of the lock that does hold.
        TWindowUpdateLock second(other.get());
        EXPECT_FALSE(second.Holds()) << "one window at a time";
        EXPECT_TRUE(other->updatesEnabled());
        throw std::runtime_error("a step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(LockedWindow(), nullptr);
    EXPECT_TRUE(form->updatesEnabled());
    // A window that went while locked releases the lock with it.
    {
        // The window is declared before the lock and reset by hand, so the lock's destructor runs
        // when its window no longer exists and must not touch it.
        auto gone = CreateOwnerless<TForm>();
        TWindowUpdateLock lock(gone.get());
        gone.reset();
        EXPECT_EQ(LockedWindow(), nullptr);
    }
    // Taking the lock once more proves that neither the exception nor the vanished window left it
    // marked as held.
    TWindowUpdateLock again(other.get());
    EXPECT_TRUE(again.Holds());
}
