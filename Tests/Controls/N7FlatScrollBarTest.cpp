/*
 * Checks the flat scroll bar and the flat button, and that the timers of these and of the flat tab
 * set start switched off. Mouse, key and wheel events are sent straight to the control, while its
 * timer is ticked by hand, so repeating and hovering can be followed tick by tick without waiting.
 * The cursor is moved separately from the events, because a tick goes by where the cursor is and
 * not by the last event. Handlers append to one string, events, whose content shows the order and
 * the number of notifications.
 */
#include "Controls/N7_FlatControls.h"

#include <gtest/gtest.h>

#include "HoverTestKit.h"
#include "Vcl/VclTestApp.h"

#include <string>
#include <vector>

using namespace n7;
using hovertest::Tick;
using hovertest::TimerOf;
using vcl::TColor;
using vcl::TRect;
using vcltest::PixelAt;

namespace {

// Different from each other, so a pixel tells which part was painted there. Start and End are the
// two ends of the gradient.
constexpr TColor Frame = 0x0000FF, Track = 0x00FF00, ButtonFill = 0xFF0000, Start = 0x212121,
                 End = 0x818181, ArrowInk = 0x00FFFF;

// The pixels of the rectangle in the colour, bounded.
TRect Extent(const QImage& image, TColor color) {
    // Starts inside out, with the left edge at the full width and the right edge at 0, so a colour
    // that does not occur leaves an empty rectangle. Right and Bottom are exclusive: a single
    // pixel at (3, 4) gives {3, 4, 4, 5}.
    TRect r{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelAt(image, x, y) == color)
                r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
                     std::max(r.Bottom, y + 1)};
    return r;
}

struct TPixel {
    int X, Y;
    TColor Color;
    bool Is = true; // false: any colour but this one
};

void ExpectPixels(const QImage& image, const std::vector<TPixel>& pixels, const char* what) {
    for (const TPixel& p : pixels) {
        if (p.Is)
            EXPECT_EQ(PixelAt(image, p.X, p.Y), p.Color) << what << " at " << p.X << "," << p.Y;
        else
            EXPECT_NE(PixelAt(image, p.X, p.Y), p.Color) << what << " at " << p.X << "," << p.Y;
    }
}

// A bar on a form, 336 pixels wide by default: a 300-pixel track between two 17-pixel arrows.
class N7FlatScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcltest::App();
        form = vcl::CreateOwnerless<vcl::TForm>();
        bar = vcl::Create<TN7FlatScrollBar>(form.get());
        bar->SetParent(form.get());
        // 336 is 300 of track, twice 17 for the arrows and one pixel of frame at either end. The
        // track therefore runs from 18 to 318, the numbers behind the thumb rectangles below.
        bar->SetBounds(0, 0, 336, 21);
        // Writes "P" and the new position, the page size handler "S" and the size. A missing,
        // doubled or misplaced notification changes the string.
        bar->OnPositionChanged = [this](vcl::TComponent* sender, int position) {
            EXPECT_EQ(sender, bar);
            events += "P" + std::to_string(position) + " ";
        };
        bar->OnPageSizeChanged = [this](vcl::TComponent*, int size) {
            events += "S" + std::to_string(size) + " ";
        };
    }

    // Not part of SetUp, because the test of the defaults needs the bar's own colour.
    void Colour() {
        bar->SetFrameColor(Frame);
        bar->SetColor(Track);
        bar->SetButtonFrameColor(ButtonFill);
        bar->SetGradientColorStart(Start);
        bar->SetGradientColorEnd(End);
        bar->SetArrowColor(ArrowInk);
    }
    // The user's mouse: the cursor goes where the event happens.
    void Press(int x, int y) {
        // The cursor goes first, so that a tick following the event finds it in the right place.
        cursor.Over(*bar, x, y);
        vcltest::Mouse(*bar, QEvent::MouseButtonPress, x, y);
    }
    void Move(int x, int y) {
        cursor.Over(*bar, x, y);
        vcltest::Mouse(*bar, QEvent::MouseMove, x, y);
    }
    void Release(int x, int y) {
        cursor.Over(*bar, x, y);
        vcltest::Mouse(*bar, QEvent::MouseButtonRelease, x, y);
    }

    hovertest::TCursor cursor;
    vcl::TComponentPtr<vcl::TForm> form;
    // Owned by the form, which frees it.
    TN7FlatScrollBar* bar = nullptr;
    std::string events;
};

} // namespace

TEST(N7FlatControlsTimers, EveryTimerStartsSwitchedOff) {
    vcltest::App();
    auto form = vcl::CreateOwnerless<vcl::TForm>();
    const struct {
        vcl::TComponent* Control;
        int Interval;
    } cases[] = {{vcl::Create<TN7FlatButton>(form.get()), 50},
                 {vcl::Create<TN7FlatScrollBar>(form.get()), 100},
                 {vcl::Create<TN7FlatTabSet>(form.get()), 100}};
    // These timers serve hovering and held buttons, so none may be on before the mouse has done
    // anything.
    for (const auto& c : cases) {
        vcl::TTimer& timer = TimerOf(*c.Control);
        EXPECT_FALSE(timer.Enabled()) << c.Control->ClassName();
        EXPECT_FALSE(timer.Running()) << c.Control->ClassName();
        EXPECT_EQ(timer.Interval(), c.Interval) << c.Control->ClassName();
    }
}

TEST_F(N7FlatScrollBarTest, StartsWithItsDefaultsAndTheSystemsArrowSize) {
    EXPECT_EQ(bar->Kind(), vcl::sbHorizontal);
    EXPECT_EQ(bar->Color(), 0x555555);
    EXPECT_FALSE(bar->TabStop());
    EXPECT_EQ(bar->ScrollButtonSize(), 17);
    EXPECT_EQ(bar->Max(), 100);
    EXPECT_EQ(bar->PageSize(), 1);
    // The fixture has already resized its bar, so the default size is read from a new one that has
    // neither owner nor parent.
    auto lone = vcl::CreateOwnerless<TN7FlatScrollBar>();
    EXPECT_EQ(lone->Width(), 300);
    EXPECT_EQ(lone->Height(), 21);
}

TEST_F(N7FlatScrollBarTest, SettersClampAndTellOnlyRealChanges) {
    // Every step starts from what the one before it left. Max := 40 cuts the page size from 100 to
    // 40 but leaves the position at 100, outside the new range; a position is clamped only when it
    // is set. With Min 200 and Max 100, setting 5 is first raised to 200 and then cut to 100, as
    // the upper limit is applied last.
    const struct {
        const char* Property;
        int Value;
        int Position, Min, Max, PageSize;
        const char* Events;
    } steps[] = {
        {"Position", 150, 100, 0, 100, 1, "P100 "},
        {"Position", 150, 100, 0, 100, 1, ""}, // already there: nothing to tell
        {"PageSize", 500, 100, 0, 100, 100, "S100 "},
        {"Max", 40, 100, 0, 40, 40, ""}, // the page size follows without telling
        {"Max", -5, 100, 0, 0, 0, ""},
        {"Min", -3, 100, 0, 0, 0, ""},
        {"Max", 100, 100, 0, 100, 0, ""},
        {"PageSize", -7, 100, 0, 100, 0, ""},
        {"Position", 20, 20, 0, 100, 0, "P20 "},
        {"Min", 60, 20, 60, 100, 0, ""}, // Min moves nothing else
        {"Position", 10, 60, 60, 100, 0, "P60 "},
        {"Min", 200, 60, 200, 100, 0, ""},
        {"Position", 5, 100, 200, 100, 0, "P100 "}, // Min above Max: Max wins
    };
    for (const auto& s : steps) {
        // Leaves only what this one setter reports.
        events.clear();
        const std::string p = s.Property;
        if (p == "Position")
            bar->SetPosition(s.Value);
        else if (p == "PageSize")
            bar->SetPageSize(s.Value);
        else if (p == "Max")
            bar->SetMax(s.Value);
        else
            bar->SetMin(s.Value);
        const std::string what = p + " := " + std::to_string(s.Value);
        EXPECT_EQ(bar->Position(), s.Position) << what;
        EXPECT_EQ(bar->Min(), s.Min) << what;
        EXPECT_EQ(bar->Max(), s.Max) << what;
        EXPECT_EQ(bar->PageSize(), s.PageSize) << what;
        EXPECT_EQ(events, s.Events) << what;
    }
}

TEST_F(N7FlatScrollBarTest, TheThumbFollowsRangePageAndPosition) {
    // The thumb's length is the track times the page size over the range, but at least 44. Its
    // start is the free rest of the track times the position's share of the range. For position 30
    // of 100 with the least thumb, 300 - 44 = 256 is free and 0.3 * 256 = 76.8 rounds to 77, so
    // the thumb runs from 18 + 77 = 95 to 139. With a minimum of 20, position 70 is halfway: 18 +
    // 128 = 146.
    const struct {
        const char* What;
        vcl::TScrollBarKind Kind;
        int Width, Height, Min, Max, PageSize, Position;
        TRect Thumb;
    } cases[] = {
        {"a tenth of a 300-pixel track is less than the least thumb",
         vcl::sbHorizontal,
         336,
         21,
         0,
         100,
         10,
         0,
         {18, 1, 62, 20}},
        {"no page size: the least thumb",
         vcl::sbHorizontal,
         336,
         21,
         0,
         100,
         0,
         0,
         {18, 1, 62, 20}},
        {"half a page", vcl::sbHorizontal, 336, 21, 0, 100, 50, 0, {18, 1, 168, 20}},
        {"half a page at the end", vcl::sbHorizontal, 336, 21, 0, 100, 50, 100, {168, 1, 318, 20}},
        {"a position in between, rounded",
         vcl::sbHorizontal,
         336,
         21,
         0,
         100,
         10,
         30,
         {95, 1, 139, 20}},
        {"no range: the page is the whole track",
         vcl::sbHorizontal,
         336,
         21,
         0,
         0,
         10,
         0,
         {18, 1, 318, 20}},
        {"from a minimum", vcl::sbHorizontal, 336, 21, 20, 120, 10, 70, {146, 1, 190, 20}},
        {"vertical", vcl::sbVertical, 21, 200, 0, 100, 50, 50, {1, 59, 20, 141}},
        {"a thumb longer than the track stays at its start",
         vcl::sbVertical,
         21,
         60,
         0,
         100,
         10,
         50,
         {1, 18, 20, 62}},
    };
    for (const auto& c : cases) {
        bar->SetKind(c.Kind);
        bar->SetBounds(0, 0, c.Width, c.Height);
        // Takes back the minimum of the case before, so that the new maximum is set against 0.
        // Page size and position are clamped to the range in force when they are set, so they come
        // after it.
        bar->SetMin(0);
        bar->SetMax(c.Max);
        bar->SetMin(c.Min);
        bar->SetPageSize(c.PageSize);
        bar->SetPosition(c.Position);
        // In the vertical case of 200 pixels the track is 200 - 36 = 164 long, and half a page
        // makes a thumb of 82. Position 50 moves it by half of the free 82, from 18 to 59. In the
        // bar of 60 pixels the track has only 24, less than the least thumb, which then starts at
        // 18 and runs over the end.
        EXPECT_EQ(bar->ThumbRect(), c.Thumb) << c.What;
    }
}

TEST_F(N7FlatScrollBarTest, PaintsFrameTrackButtonsArrowsAndThumbInEachState) {
    Colour();
    const struct {
        const char* What;
        vcl::TScrollBarKind Kind;
        int Width, Height;
        int PressX, PressY; // -1: nothing held
        std::vector<TPixel> Pixels;
    } cases[] = {
        {"horizontal at rest",
         vcl::sbHorizontal,
         336,
         21,
         -1,
         -1,
         {// the frame line along the track; the button faces cover it at the ends
          {100, 0, Frame},
          {100, 20, Frame},
          {0, 0, ButtonFill},
          // the track on both sides of the thumb at (146, 1, 190, 20)
          {100, 10, Track},
          {250, 10, Track},
          {146, 10, ButtonFill},
          {147, 10, End},
          {148, 3, Start},
          {189, 10, ButtonFill},
          // the first arrow points left, its tip 6 pixels into the face
          {1, 10, End},
          {6, 10, ArrowInk},
          {5, 10, ArrowInk, false},
          {10, 6, ArrowInk},
          {10, 14, ArrowInk},
          {10, 5, ArrowInk, false},
          {11, 10, ArrowInk, false},
          // the second points right, its tip 10 pixels into its face at 317
          {327, 10, ArrowInk},
          {328, 10, ArrowInk, false},
          {323, 6, ArrowInk},
          {323, 14, ArrowInk},
          {322, 10, ArrowInk, false}}},
        {"horizontal, first arrow held",
         vcl::sbHorizontal,
         336,
         21,
         9,
         10,
         {{5, 10, ArrowInk}, {9, 6, ArrowInk}, {10, 6, ArrowInk, false}, {327, 10, ArrowInk}}},
        {"horizontal, second arrow held",
         vcl::sbHorizontal,
         336,
         21,
         326,
         10,
         {{328, 10, ArrowInk}, {324, 6, ArrowInk}, {323, 6, ArrowInk, false}, {6, 10, ArrowInk}}},
        {"vertical at rest",
         vcl::sbVertical,
         21,
         200,
         -1,
         -1,
         {{0, 100, Frame},
          {20, 100, Frame},
          {10, 50, Track},
          {10, 150, Track},
          {10, 78, ButtonFill},
          {10, 79, End},
          {3, 80, Start},
          {10, 6, ArrowInk},
          {10, 5, ArrowInk, false},
          {6, 10, ArrowInk},
          {14, 10, ArrowInk},
          {10, 191, ArrowInk},
          {10, 192, ArrowInk, false},
          {6, 187, ArrowInk}}},
        {"vertical, second arrow held",
         vcl::sbVertical,
         21,
         200,
         10,
         190,
         {{10, 192, ArrowInk}, {6, 188, ArrowInk}, {6, 187, ArrowInk, false}}},
    };
    for (const auto& c : cases) {
        bar->SetKind(c.Kind);
        bar->SetBounds(0, 0, c.Width, c.Height);
        // Page size 10 and position 50 put the thumb in the middle, with bare track on both sides
        // to sample.
        bar->SetPageSize(10);
        bar->SetPosition(50);
        if (c.PressX >= 0)
            Press(c.PressX, c.PressY);
        // A held arrow is drawn one pixel further in the direction it points: the first one's tip
        // goes from x 6 to 5 and its base from 10 to 9. The arrow that is not held stays where it
        // was, which the last pixel of the horizontal cases checks.
        ExpectPixels(vcltest::Render(*bar), c.Pixels, c.What);
        // Released outside the bar, because a release over the held arrow would scroll by one
        // step.
        if (c.PressX >= 0)
            Release(-5, -5);
        EXPECT_EQ(bar->Position(), 50) << c.What << ": a press alone does not scroll";
    }
}

TEST_F(N7FlatScrollBarTest, AHeldArrowOrPageRepeatsFromTheFourthTick) {
    // The press itself moves nothing. Three ticks pass as a delay, each tick from the fourth on
    // makes a step, and a release over the same part adds one more: ten ticks give 7, the release
    // makes it 8. A quick click without ticks thus scrolls just once, on the release.
    const struct {
        const char* What;
        int Start, PressX;
        int Ticks;
        int LeaveAfter; // the cursor leaves the bar after this tick (no leave event); -1 never
        std::vector<int> AfterTicks;
        int ReleaseX, ReleaseY;
        int Final;
    } cases[] = {
        {"second arrow, released over it: one more",
         0,
         326,
         10,
         -1,
         {0, 0, 0, 1, 2, 3, 4, 5, 6, 7},
         326,
         10,
         8},
        {"second arrow, released outside: nothing more",
         0,
         326,
         5,
         -1,
         {0, 0, 0, 1, 2},
         326,
         40,
         2},
        {"first arrow", 50, 9, 5, -1, {50, 50, 50, 49, 48}, 9, 10, 47},
        {"the track after the thumb pages", 0, 250, 5, -1, {0, 0, 0, 10, 20}, 250, 10, 30},
        {"a click on the track before the thumb pages once", 50, 100, 0, -1, {}, 100, 10, 40},
        {"the cursor leaves: that tick still acts, then the timer is off",
         0,
         326,
         7,
         4,
         {0, 0, 0, 1, 2, 2, 2},
         326,
         40,
         2},
    };
    // One page step is 10, while the arrows move by the default small change of 1. The page size
    // of 10 gives the least thumb, so x 250 lies after it and x 100 before it where the cases need
    // that.
    bar->SetLargeChange(10);
    bar->SetPageSize(10);
    for (const auto& c : cases) {
        bar->SetPosition(c.Start);
        events.clear();
        vcl::TTimer& timer = TimerOf(*bar);
        Press(c.PressX, 10);
        // Pressing starts the timer even though no enter event was sent.
        EXPECT_TRUE(timer.Enabled()) << c.What;
        std::vector<int> seen;
        for (int t = 1; t <= c.Ticks; ++t) {
            Tick(timer);
            seen.push_back(bar->Position());
            // Moves only the cursor, to a point below the bar of 21 pixels. The control can find
            // this out only on a tick: the fifth still steps from 1 to 2, and the two after it do
            // nothing.
            if (t == c.LeaveAfter)
                cursor.Over(*bar, c.PressX, 60);
        }
        EXPECT_EQ(seen, c.AfterTicks) << c.What;
        Release(c.ReleaseX, c.ReleaseY);
        EXPECT_EQ(bar->Position(), c.Final) << c.What;
        EXPECT_FALSE(timer.Enabled()) << c.What;
        // Every move was told, once.
        std::string told;
        // Builds the expected notifications from the observed positions, one for each change and
        // none for a repeat. The assignment inside to_string moves last along. For 0, 0, 0, 1, 2,
        // 2, 2 with a final 2 the result is "P1 P2 ".
        int last = c.Start;
        for (int p : seen)
            if (p != last)
                told += "P" + std::to_string(last = p) + " ";
        if (c.Final != last)
            told += "P" + std::to_string(c.Final) + " ";
        EXPECT_EQ(events, told) << c.What;
    }
}

TEST_F(N7FlatScrollBarTest, TheDraggedThumbFollowsTheMouse) {
    bar->SetPageSize(10);
    bar->SetPosition(30); // the thumb at 95 to 139
    events.clear();
    // Grips the thumb 22 pixels from its left edge, and that distance is kept during the drag.
    Press(117, 10);
    // The free way is 300 - 44 = 256 pixels for 100 positions. The mouse at 181 is 64 pixels to
    // the right of the press, a quarter of the way, so 30 becomes 55; at 130 it is 13 pixels,
    // about 5 positions. Beyond the ends the position stops at 100 and 0, and the return to 117
    // gives 30 again, so nothing is lost by overshooting.
    const struct {
        int X, Position;
    } moves[] = {{181, 55}, {130, 35}, {400, 100}, {-50, 0}, {117, 30}};
    for (const auto& m : moves) {
        Move(m.X, 10);
        EXPECT_EQ(bar->Position(), m.Position) << "mouse at " << m.X;
    }
    Release(117, 10);
    EXPECT_EQ(bar->Position(), 30) << "releasing a dragged thumb adds nothing";
    EXPECT_EQ(events, "P55 P35 P100 P0 P30 ");

    // A thumb that fills the track has nowhere to go.
    bar->SetKind(vcl::sbVertical);
    // The track is 60 - 36 = 24 pixels, shorter than the least thumb of 44, so there is no free
    // way to turn a mouse move into a position.
    bar->SetBounds(0, 0, 21, 60);
    bar->SetPosition(40);
    // Drops what setting the position reported, so that only the drag could add something.
    events.clear();
    Press(10, 30);
    Move(10, 50);
    Move(10, 5);
    Release(10, 5);
    EXPECT_EQ(bar->Position(), 40);
    EXPECT_EQ(events, "");
}

TEST_F(N7FlatScrollBarTest, KeysAndTheWheelMoveThePosition) {
    bar->SetLargeChange(10);
    bar->SetSmallChange(2);
    // All start from 50. The pages move by 10 and the arrows by 2; the vertical arrow keys work on
    // this horizontal bar as well. A letter key has no effect.
    const struct {
        int Key;
        int Position;
    } keys[] = {{Qt::Key_PageUp, 40}, {Qt::Key_PageDown, 60}, {Qt::Key_End, 100},
                {Qt::Key_Home, 0},    {Qt::Key_Left, 48},     {Qt::Key_Up, 48},
                {Qt::Key_Right, 52},  {Qt::Key_Down, 52},     {Qt::Key_A, 50}};
    for (const auto& k : keys) {
        bar->SetPosition(50);
        vcltest::Key(*bar, k.Key);
        EXPECT_EQ(bar->Position(), k.Position) << k.Key;
    }
    bool ownHandler = false;
    bar->OnKeyDown = [&](vcl::TComponent*, std::uint16_t& key, vcl::TShiftState) {
        ownHandler = true;
        // A key code set to 0 tells the control that the handler has dealt with the key.
        key = 0;
    };
    vcltest::Key(*bar, Qt::Key_End);
    EXPECT_TRUE(ownHandler);
    EXPECT_EQ(bar->Position(), 50) << "a key taken by the handler moves nothing";

    // 120 is one wheel notch and moves by the large change, with a negative delta going forward.
    // Smaller deltas add up: two of -60 make a notch and give 60, a single one leaves 50, and -240
    // counts as two notches.
    const struct {
        std::vector<int> Deltas;
        int Position;
    } wheels[] = {{{-120}, 60}, {{120}, 40}, {{-60, -60}, 60}, {{-60}, 50}, {{-240}, 70}};
    for (const auto& w : wheels) {
        // A new bar for each case, since half a notch left over from one would count toward the
        // next.
        auto* fresh = vcl::Create<TN7FlatScrollBar>(form.get());
        fresh->SetLargeChange(10);
        fresh->SetPosition(50);
        for (int d : w.Deltas)
            hovertest::Wheel(*fresh, 100, 10, d);
        EXPECT_EQ(fresh->Position(), w.Position) << w.Deltas.front();
    }
}

TEST_F(N7FlatScrollBarTest, TheTimerWatchesTheMouseOnlyWhileItIsOver) {
    vcl::TTimer& timer = TimerOf(*bar);
    cursor.Over(*bar, 100, 10);
    hovertest::Enter(*bar, 100, 10);
    EXPECT_TRUE(timer.Enabled());
    // Together with the tick further down this makes four, as many as a held arrow needs for its
    // first step. The position must still be 0 at the end, because hovering does not scroll.
    Tick(timer, 3);
    EXPECT_TRUE(timer.Enabled());
    // y 30 is below the bar. No leave event is sent, so the tick has to notice it.
    cursor.Over(*bar, 100, 30);
    Tick(timer);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(bar->Position(), 0);
}

// Flat button ----------------------------------------------------------------------------------

namespace {

// The caption's colour, found in the image by Extent to tell where the text was painted.
constexpr TColor Ink = 0x00FF00;

class N7FlatButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcltest::App();
        form = vcl::CreateOwnerless<vcl::TForm>();
        button = vcl::Create<TN7FlatButton>(form.get());
        button->SetParent(form.get());
        button->SetCaption("刷");
        button->SetFrameColor(Frame);
        button->SetGradientColorStart(Start);
        button->SetGradientColorEnd(End);
        button->Font().SetColor(Ink);
        // Clicks and double clicks go into the same string, so a double click reported in place of
        // a click, or in addition to it, would show.
        button->OnClick = [this](vcl::TComponent*) { events += "click "; };
        button->OnDblClick = [this](vcl::TComponent*) { events += "double "; };
    }

    hovertest::TCursor cursor;
    vcl::TComponentPtr<vcl::TForm> form;
    TN7FlatButton* button = nullptr;
    std::string events;
};

} // namespace

TEST_F(N7FlatButtonTest, TheFaceLightensWhenHotAndShrinksWhilePressed) {
    EXPECT_EQ(button->Width(), 75);
    EXPECT_EQ(button->Height(), 23);
    const QImage idle = vcltest::Render(*button);
    // From the outside in: the frame, a ring in the end colour, then the gradient. (2, 2) and (2,
    // 12) both have the start colour, so the gradient runs from left to right and not from top to
    // bottom.
    ExpectPixels(idle, {{0, 0, Frame}, {1, 1, End}, {2, 2, Start}, {2, 12, Start}}, "at rest");
    const TRect text = Extent(idle, Ink);
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_NEAR((text.Left + text.Right) / 2, 37, 1);

    cursor.Over(*button, 30, 10);
    hovertest::Enter(*button, 30, 10);
    ASSERT_TRUE(button->Hot());
    // Only the gradient gets lighter, here from 0x21 to 0x45 in each channel; the ring around it
    // keeps its colour.
    ExpectPixels(vcltest::Render(*button), {{1, 1, End}, {2, 2, 0x454545}}, "hot");

    vcltest::Mouse(*button, QEvent::MouseButtonPress, 30, 10);
    EXPECT_FALSE(button->Hot()) << "a press clears the hot face";
    const QImage pressed = vcltest::Render(*button);
    // The frame is now two pixels thick, so the ring and the gradient each begin one pixel further
    // in than at rest.
    ExpectPixels(pressed, {{0, 0, Frame}, {1, 1, Frame}, {2, 2, End}, {3, 3, Start}}, "pressed");
    EXPECT_EQ(Extent(pressed, Ink), OffsetRect(text, 1, 1)) << "the caption moves by (1, 1)";
    vcltest::Mouse(*button, QEvent::MouseButtonRelease, 30, 10);
    EXPECT_EQ(events, "click ");
    // The release has to put the caption back where it was before the press.
    EXPECT_EQ(Extent(vcltest::Render(*button), Ink), text);

    button->SetEnabled(false);
    const QImage disabled = vcltest::Render(*button);
    EXPECT_TRUE(Extent(disabled, Ink).IsEmpty());
    // A disabled caption stays in place and only changes its colour. clBtnShadow is a system
    // colour number, which ColorToRGB turns into the value found in the pixels.
    EXPECT_EQ(Extent(disabled, vcl::ColorToRGB(vcl::clBtnShadow)), text);
}

TEST_F(N7FlatButtonTest, TheHoverTimerClearsTheHotFaceWithoutALeaveMessage) {
    vcl::TTimer& timer = TimerOf(*button);
    cursor.Over(*button, 10, 10);
    hovertest::Enter(*button, 10, 10);
    EXPECT_TRUE(button->Hot());
    EXPECT_TRUE(timer.Enabled());
    Tick(timer, 2);
    EXPECT_TRUE(button->Hot()) << "still over the button";
    // The button is 75 wide, so x 80 lies just outside it.
    cursor.Over(*button, 80, 10); // left quickly: no leave event arrives
    Tick(timer);
    EXPECT_FALSE(button->Hot());
    EXPECT_FALSE(timer.Enabled());
    // The pixel proves that the face is also painted without the highlight, not only that the flag
    // was cleared.
    EXPECT_EQ(PixelAt(vcltest::Render(*button), 2, 2), Start);

    // A move over it makes it hot again; a leave event clears it at once.
    cursor.Over(*button, 10, 10);
    vcltest::Mouse(*button, QEvent::MouseMove, 10, 10);
    EXPECT_TRUE(button->Hot());
    EXPECT_TRUE(timer.Enabled());
    // Unlike the cursor's silent departure above, this needs no tick to take effect.
    hovertest::Leave(*button);
    EXPECT_FALSE(button->Hot());
}

TEST_F(N7FlatButtonTest, TwoQuickClicksAreTwoClicks) {
    cursor.Over(*button, 20, 10);
    vcltest::Mouse(*button, QEvent::MouseButtonPress, 20, 10);
    vcltest::Mouse(*button, QEvent::MouseButtonRelease, 20, 10);
    // Qt delivers the second press of a quick pair as a double click event in place of a press.
    // The button has to treat it as a press, or the second click would be lost; OnDblClick stays
    // silent, as "double " is not in the expected string.
    vcltest::Mouse(*button, QEvent::MouseButtonDblClick, 20, 10);
    EXPECT_TRUE(button->Pressed());
    vcltest::Mouse(*button, QEvent::MouseButtonRelease, 20, 10);
    EXPECT_EQ(events, "click click ");
    EXPECT_FALSE(button->Pressed());
}
