/*
 * Checks where a pop-up form opens: below its anchor if there is room, otherwise above, and moved
 * as far as needed to stay on the screen. The first test passes made-up anchors and a made-up
 * screen area to the static placing function, so it needs no window. The second shows a real
 * pop-up and compares its position with the area reported for the actual screen, then checks that
 * a press outside closes it.
 */
#include "Platform/Vcl/PopupForm.h"

#include <QApplication>
#include <gtest/gtest.h>

#include "VclTestApp.h"

using namespace vcl;

TEST(PopupFormTest, ADropDownStaysWithinTheScreenOnEveryEdge) {
    const TRect area = Rect(0, 30, 1000, 700); // a task bar above
    const TSize size{200, 130};
    // An anchor at y 200, 21 high, puts the pop-up at 221. At y 600 it would end at 621 + 130 =
    // 751, past 700, so it goes above, to 600 - 130 = 470. At x 900 it would reach 1100, so the
    // right edges meet: 990 - 200 = 790.
    const struct {
        const char* What;
        TRect Anchor;
        TPoint Want;
    } cases[] = {
        {"room below", Bounds(100, 200, 121, 21), {100, 221}},
        {"near the bottom: above", Bounds(100, 600, 121, 21), {100, 470}},
        {"near the right: right edges aligned", Bounds(900, 200, 90, 21), {790, 221}},
        {"bottom right corner", Bounds(900, 660, 90, 21), {790, 530}},
        {"wider than the room on the left", Bounds(-50, 200, 100, 21), {0, 221}},
        {"above would pass the top", Bounds(100, 40, 121, 640), {100, 30}},
        {"left of the screen", Bounds(-300, 200, 121, 21), {0, 221}},
        {"right of the screen", Bounds(1100, 200, 121, 21), {800, 221}},
        {"below the screen", Bounds(100, 800, 121, 21), {100, 570}},
        {"above the screen", Bounds(100, -200, 121, 21), {100, 30}},
    };
    for (const auto& c : cases) {
        const TPoint p = TPopupForm::DropDownPoint(c.Anchor, size, area);
        EXPECT_EQ(p, c.Want) << c.What;
        // Checked besides the exact point, so that a wrong expectation in the table cannot hide a
        // pop-up that leaves the area.
        EXPECT_GE(p.X, area.Left) << c.What;
        EXPECT_GE(p.Y, area.Top) << c.What;
        EXPECT_LE(p.X + size.cx, area.Right) << c.What;
        EXPECT_LE(p.Y + size.cy, area.Bottom) << c.What;
    }
    // Larger than the area: its top-left corner shows.
    EXPECT_EQ(TPopupForm::DropDownPoint(Bounds(500, 500, 10, 10), {2000, 2000}, area),
              (TPoint{0, 30}));
}

TEST(PopupFormTest, APopUpShownAtAPointIsMovedOntoTheScreen) {
    vcltest::App();
    const TRect area = TPopupForm::ScreenAreaAt({0, 0});
    auto owner = CreateOwnerless<TComponent>();
    auto* pop = Create<TPopupForm>(owner.get());
    pop->SetBounds(0, 0, 150, 100);
    int closes = 0;
    pop->OnClose = [&](TComponent*, TCloseAction&) { ++closes; };
    const struct {
        TPoint At, Want;
    } cases[] = {
        {{40, 50}, {40, 50}},
        {{area.Right - 10, 50}, {area.Right - 150, 50}},
        {{40, area.Bottom - 10}, {40, area.Bottom - 100}},
        {{-40, -50}, {area.Left, area.Top}},
        {{area.Right + 500, area.Bottom + 500}, {area.Right - 150, area.Bottom - 100}},
    };
    for (const auto& c : cases) {
        pop->ShowAt(c.At);
        EXPECT_TRUE(pop->isVisible());
        EXPECT_EQ(pop->pos(), QPoint(c.Want.X, c.Want.Y)) << c.At.X << "," << c.At.Y;
        pop->Hide();
    }
    EXPECT_EQ(closes, 5); // each hiding lost the activation once

    // Dropped down from a control at the bottom of the screen, it opens above it.
    TForm form(nullptr);
    // The form starts 60 pixels above the bottom of the area, so a pop-up 100 high has no room
    // below the edit and must end at its top edge.
    form.SetBounds(area.Left + 20, area.Bottom - 60, 300, 50);
    form.Show();
    auto* edit = Create<TWinControl>(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 121, 21);
    QApplication::processEvents();
    const TPoint origin = edit->ClientToScreen({0, 0});
    pop->DropDownFrom(*edit);
    EXPECT_EQ(pop->pos(), QPoint(origin.X, origin.Y - 100));
    // A press outside it is a click elsewhere.
    vcltest::Mouse(*pop, QEvent::MouseButtonPress, -5, 40);
    EXPECT_FALSE(pop->isVisible());
    // Five closings from the loop and one from the press outside.
    EXPECT_EQ(closes, 6);
}
