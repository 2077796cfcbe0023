/*
 * Drives a scrolling tab strip with mouse, keyboard and timer events, then reads back its state,
 * the order of its notifications and the colours of rendered pixels. The fixture puts a strip of
 * twelve tabs on a form, and the helper that builds it can add further strips that report into the
 * same event log. Expected coordinates follow from the default size of 300 by 21 and the 14 pixel
 * scroll buttons, so changing those defaults moves many probed pixels. Several tests run their
 * steps on one strip, so later expectations depend on the scroll position, selection or log that
 * earlier steps left behind.
 */
#include "Controls/N7_FlatControls.h"
#include "Controls/uUIColors.h"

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
using vcltest::CountPixels;
using vcltest::PixelAt;

namespace {

// The values all differ, so one pixel tells which part was painted there. TabFill, RectInk,
// Highlight, HotInk and Enabled are set by Make; Back, Frame, NormalInk and Disabled are the
// control's own defaults, which the first test checks.
constexpr TColor Back = 0x555555, Frame = 0x999999, TabFill = 0x666666, RectInk = 0x0000FF,
                 FaceStart = 0xA4A4A4, FaceEnd = 0xE6E6E6, Highlight = 0x00FF00,
                 SelectInk = 0x000000, HotInk = 0xFFFF00, NormalInk = 0xBBBBBB, Disabled = 0x878787,
                 Enabled = 0xFF00FF;

// Twelve two- to four-character block names: at 300 pixels the strip shows tabs 0 to 5, the last
// of them cut at the right arrow.
const std::vector<const char*> Blocks = {"钢材", "煤炭", "有色金属", "化工", "农产品", "橡胶",
                                         "纸浆", "原油", "玻璃",     "棉花", "白糖",   "焦炭"};

class N7FlatTabSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcltest::App();
        form = vcl::CreateOwnerless<vcl::TForm>();
        tabs = Make(Blocks);
    }

    // Every strip made here shares events and refuse, so a test with two strips must know which
    // one can raise a notification. The handlers are attached after the captions, which keeps
    // anything raised while filling the list out of the log.
    TN7FlatTabSet* Make(const std::vector<const char*>& captions) {
        auto* t = vcl::Create<TN7FlatTabSet>(form.get());
        t->SetParent(form.get());
        t->SetTabFrameColor(TabFill);
        t->SetTabRectColor(RectInk);
        t->SetTabHighlight(Highlight);
        t->SetTabHot(HotInk);
        t->SetScrollEnable(Enabled);
        for (const char* c : captions)
            t->Tabs().Add(c);
        // Logs the tab asked for even when the change is refused; the answer goes back through
        // allow.
        t->OnChange = [this](vcl::TComponent*, int tab, bool& allow) {
            events += "change:" + std::to_string(tab) + " ";
            allow = !refuse;
        };
        t->OnClick = [this](vcl::TComponent*) { events += "click "; };
        return t;
    }

    // The user's mouse: the cursor goes where the event happens.
    void Move(int x, int y) {
        // The cursor moves before the event is sent because the strip also looks at the real
        // cursor position, as the timer step with the missing leave event shows.
        cursor.Over(*tabs, x, y);
        vcltest::Mouse(*tabs, QEvent::MouseMove, x, y);
    }
    void Press(int x, int y = 10) {
        cursor.Over(*tabs, x, y);
        vcltest::Mouse(*tabs, QEvent::MouseButtonPress, x, y);
    }
    void Release(int x, int y = 10) {
        cursor.Over(*tabs, x, y);
        vcltest::Mouse(*tabs, QEvent::MouseButtonRelease, x, y);
    }
    void Click(int x, int y = 10) {
        Press(x, y);
        Release(x, y);
    }
    // Uses the layout of the moment, so the result is only good until the strip scrolls or
    // resizes. A tab cut at the right arrow is measured in full, and its middle must still lie
    // left of the arrow for a click to reach it.
    int Middle(int tab) {
        const TRect r = tabs->TabRect(tab);
        return (r.Left + r.Right) / 2;
    }

    hovertest::TCursor cursor;
    vcl::TComponentPtr<vcl::TForm> form;
    // Created with the form as its owner, so the fixture holds a plain pointer and does not delete
    // it.
    TN7FlatTabSet* tabs = nullptr;
    std::string events;
    bool refuse = false;
};

struct TPixel {
    int X, Y;
    TColor Color;
};

} // namespace

// Built without Make, so none of the fixture's colours hide the control's own values.
TEST_F(N7FlatTabSetTest, StartsWithItsDefaults) {
    auto t = vcl::CreateOwnerless<TN7FlatTabSet>();
    EXPECT_EQ(t->Width(), 300);
    EXPECT_EQ(t->Height(), 21);
    EXPECT_EQ(t->Color(), Back);
    EXPECT_FALSE(t->ParentFont());
    EXPECT_EQ(t->TabIndex(), -1);
    EXPECT_EQ(t->TabsMargin(), 8);
    EXPECT_EQ(t->ScrollButtonSize(), 14);
    EXPECT_EQ(t->TabHighlightStyle(), thsNone);
    EXPECT_EQ(t->TabHighlight(), UIColors.UI_COLOR_RED);
    EXPECT_EQ(t->FrameColor(), Frame);
    EXPECT_EQ(t->TabNormal(), NormalInk);
    EXPECT_EQ(t->ScrollDisable(), Disabled);
}

TEST_F(N7FlatTabSetTest, AnOverflowingStripInEachHighlightStyleHotAndSelected) {
    ASSERT_EQ(tabs->VisibleTabs(), 6);
    const TRect selected = tabs->TabRect(1), hot = tabs->TabRect(3), cut = tabs->TabRect(5);
    // The left button takes 14 pixels and the first two-character tab 40, so tab 1 starts at 54
    // and ends before 94. Rows 1 to 19 leave one row of frame above and below.
    ASSERT_EQ(selected, TRect(54, 1, 94, 20));
    ASSERT_GT(cut.Right, 300 - 14) << "the last tab shown reaches under the right arrow";
    const TRect plain = tabs->TabRect(0);
    // With s = 54 and e = 94 the filled styles paint columns 53 to 94, one beyond the rectangle on
    // each side, while the outline of thsRect stays inside it at 54 and 93.
    const int s = selected.Left, e = selected.Right;
    const struct {
        TTabHighlightStyle Style;
        std::vector<TPixel> Pixels;
    } cases[] = {
        {thsNone,
         {{s - 1, 10, TabFill}, // the face, a pixel wider on each side
          {s, 10, FaceEnd},
          {s + 1, 3, FaceStart},
          {e, 10, TabFill},
          {s + 5, 20, Frame}, // the strip's frame below it
          {plain.Left, 10, Frame},
          {hot.Left, 10, Frame},
          {hot.Right, 10, Frame}}},
        {thsTab,
         {{s - 1, 10, Highlight},
          {s, 10, Highlight},
          {s + 1, 3, Highlight},
          {e, 10, Highlight},
          {s + 5, 20, Frame},
          {hot.Right, 10, Frame}}},
        {thsLine,
         {{s - 1, 10, TabFill},
          {s + 1, 3, FaceStart},
          {s - 1, 20, Highlight}, // two lines along the bottom
          {s + 5, 19, Highlight},
          {e, 20, Highlight},
          {e + 1, 20, Frame},
          {hot.Right, 10, Frame}}},
        {thsRect,
         {{s - 1, 10, Back}, // only an outline, and no separators anywhere
          {s, 10, RectInk},
          {e - 1, 10, RectInk},
          {s + 5, 2, RectInk},
          {s + 5, 18, RectInk},
          {plain.Left, 10, Back},
          {hot.Right, 10, Back}}},
    };
    // Selection and hover are set once and must survive each change of style, since the loop only
    // switches the style and renders again.
    tabs->SetTabIndex(1);
    Move(Middle(3), 10);
    for (const auto& c : cases) {
        tabs->SetTabHighlightStyle(c.Style);
        const QImage image = vcltest::Render(*tabs);
        const std::string what = "style " + std::to_string(static_cast<int>(c.Style));
        for (const TPixel& p : c.Pixels)
            EXPECT_EQ(PixelAt(image, p.X, p.Y), p.Color) << what << " at " << p.X << "," << p.Y;
        // The strip's frame, and the arrows: none to the left, one to the right at rest.
        EXPECT_EQ(PixelAt(image, 150, 0), Frame) << what;
        EXPECT_EQ(PixelAt(image, 0, 10), Frame) << what;
        EXPECT_EQ(PixelAt(image, 299, 10), Frame) << what;
        EXPECT_EQ(PixelAt(image, 5, 10), Disabled) << what;
        EXPECT_EQ(PixelAt(image, 9, 6), Disabled) << what;
        EXPECT_EQ(PixelAt(image, 295, 10), NormalInk) << what;
        EXPECT_EQ(PixelAt(image, 291, 14), NormalInk) << what;
        // Captions: the selected one embossed, the hot one in its colour, the rest plain.
        const TRect face = InflateRect(selected, -2, -2);
        // The face is shrunk by two pixels to 56..91 by 3..17, so border pixels cannot be counted
        // as caption ink. Glyph shapes depend on the font, hence a lower bound and not an exact
        // count.
        EXPECT_GT(CountPixels(image, face, SelectInk), 10) << what;
        EXPECT_GT(CountPixels(image, face, vcl::clWhite), 10) << what;
        EXPECT_GT(CountPixels(image, hot, HotInk), 10) << what;
        // No normal ink at all proves the hot caption replaces the plain one and is not drawn over
        // it.
        EXPECT_EQ(CountPixels(image, hot, NormalInk), 0) << what;
        EXPECT_GT(CountPixels(image, plain, NormalInk), 10) << what;
        EXPECT_EQ(CountPixels(image, plain, HotInk), 0) << what;
        // The cut tab stops short of the arrow: between them only the strip's colour.
        EXPECT_GT(CountPixels(image, {cut.Left, 2, 300 - 14 - 1, 19}, NormalInk), 10) << what;
        // Right and bottom are exclusive: columns 286 to 290 and rows 2 to 18 give 5 * 17 = 85
        // pixels, up to column 291 where the arrow itself begins.
        EXPECT_EQ(CountPixels(image, {300 - 14, 2, 291, 19}, Back), 5 * 17) << what;
        if (c.Style == thsRect) {
            // The rectangle leaves out the outer frame at rows 0 and 20 and columns 0 and 299, so
            // any frame colour found inside would be a separator.
            EXPECT_EQ(CountPixels(image, {1, 1, 299, 20}, Frame), 0) << what;
        }
    }

    // The strip is still in the thsRect style from the last round of the loop, with tab 1
    // selected.
    tabs->SetFlatText(true);
    const QImage flat = vcltest::Render(*tabs);
    EXPECT_EQ(CountPixels(flat, InflateRect(selected, -2, -2), vcl::clWhite), 0)
        << "flat text draws the selected caption once";
}

TEST_F(N7FlatTabSetTest, TheRightArrowScrollsOnAClickAndEverySecondTickWhileHeld) {
    vcl::TTimer& timer = TimerOf(*tabs);
    Move(295, 10);
    QImage image = vcltest::Render(*tabs);
    EXPECT_EQ(PixelAt(image, 295, 10), Enabled) << "the arrow under the mouse can scroll";
    EXPECT_EQ(PixelAt(image, 5, 10), Disabled);
    EXPECT_FALSE(timer.Enabled()) << "a move over an arrow does not start the timer";

    Click(295);
    EXPECT_EQ(tabs->FirstIndex(), 1);
    EXPECT_EQ(tabs->TabIndex(), -1) << "scrolling selects nothing";
    EXPECT_EQ(PixelAt(vcltest::Render(*tabs), 5, 10), NormalInk) << "now it can scroll left";

    Press(295);
    EXPECT_EQ(tabs->FirstIndex(), 2) << "a press scrolls at once";
    EXPECT_TRUE(timer.Enabled());
    image = vcltest::Render(*tabs);
    EXPECT_EQ(PixelAt(image, 296, 10), Enabled) << "a held arrow moves towards its edge";
    EXPECT_NE(PixelAt(image, 291, 10), Enabled);
    std::vector<int> firsts;
    for (int t = 0; t < 10; ++t) {
        Tick(timer);
        firsts.push_back(tabs->FirstIndex());
    }
    // The press has already scrolled to 2, so the first tick only counts and the second moves to
    // 3. Ticks 4, 6 and 8 reach 6, where tabs 6 to 11 fill the strip, and tick 10 finds nothing
    // left to scroll.
    EXPECT_EQ(firsts, (std::vector<int>{2, 3, 3, 4, 4, 5, 5, 6, 6, 6}));
    Release(295);
    EXPECT_FALSE(tabs->CanScrollRight());
    EXPECT_EQ(PixelAt(vcltest::Render(*tabs), 295, 10), Disabled) << "at the end";
    Click(295);
    EXPECT_EQ(tabs->FirstIndex(), 6);
    EXPECT_EQ(tabs->TabIndex(), -1);

    Click(5);
    EXPECT_EQ(tabs->FirstIndex(), 5);
    // The log has not been cleared since the start, so this covers every arrow click and the held
    // press: scrolling raises neither notification.
    EXPECT_EQ(events, "");

    // The mouse leaves without a leave event: the next tick notices and the timer stops.
    Move(Middle(6), 10);
    EXPECT_GT(CountPixels(vcltest::Render(*tabs), tabs->TabRect(6), HotInk), 10);
    // Moves only the cursor, to a point below the 21 pixel high strip, and sends the control no
    // event.
    cursor.Over(*tabs, 150, 40);
    Tick(timer);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(CountPixels(vcltest::Render(*tabs), tabs->TabRect(6), HotInk), 0);
}

TEST_F(N7FlatTabSetTest, SelectingATabAsksFirstThenTellsInOrder) {
    // The rows run in order on one strip, each starting from the selection and scroll position the
    // row before left. Selecting the current tab or a number outside -1 to 11 asks nothing, and a
    // refused change logs the question but no click.
    const struct {
        const char* What;
        bool Refuse;
        int ClickTab; // -1: SetTabIndex(Value) instead
        int Value;
        int TabIndex, FirstIndex;
        const char* Events;
    } steps[] = {
        {"a click on a tab", false, 2, 0, 2, 0, "change:2 click "},
        {"the same tab again", false, 2, 0, 2, 0, ""},
        {"a refused change", true, 3, 0, 2, 0, "change:3 "},
        {"the tab cut at the right scrolls the strip by one", false, 5, 0, 5, 1, "change:5 click "},
        {"below -1", false, -1, -2, 5, 1, ""},
        {"past the last tab", false, -1, 12, 5, 1, ""},
        {"a tab out of view comes into view", false, -1, 11, 11, 6, "change:11 click "},
        {"a tab left of the strip becomes the first", false, -1, 0, 0, 0, "change:0 click "},
        {"no tab", false, -1, -1, -1, 0, "change:-1 click "},
    };
    for (const auto& s : steps) {
        events.clear();
        // Must be set before the action, because OnChange reads it while the selection is being
        // made.
        refuse = s.Refuse;
        if (s.ClickTab >= 0)
            Click(Middle(s.ClickTab));
        else
            tabs->SetTabIndex(s.Value);
        EXPECT_EQ(tabs->TabIndex(), s.TabIndex) << s.What;
        EXPECT_EQ(tabs->FirstIndex(), s.FirstIndex) << s.What;
        EXPECT_EQ(events, s.Events) << s.What;
    }
}

// Nothing is rendered before the clicks, so hit testing cannot rely on positions worked out by
// painting. The first click scrolls by one, which puts tab 1 at x = 14, and the click at 20 then
// selects tab 1 and not tab 0.
TEST_F(N7FlatTabSetTest, BeforeAnyPaintingTheMouseFindsTheTabsWhereTheyWillShow) {
    TN7FlatTabSet* fresh = Make(Blocks);
    vcltest::Click(*fresh, 295, 10); // the right arrow
    vcltest::Click(*fresh, 20, 10);  // the first tab shown
    EXPECT_EQ(fresh->FirstIndex(), 1);
    EXPECT_EQ(fresh->TabIndex(), 1);
    EXPECT_EQ(events, "change:1 click ");
    const QImage image = vcltest::Render(*fresh);
    EXPECT_EQ(PixelAt(image, 13, 10), TabFill) << "the selected face is the first one";
    EXPECT_EQ(PixelAt(image, 14, 10), FaceEnd);
}

TEST_F(N7FlatTabSetTest, EditingTheListKeepsTheSelectionOnATab) {
    // Deleting keeps the selected number, lowered when it would pass the end: with 3 selected,
    // deleting tab 1 leaves 3, which is now T4. Inserting at or before the selection raises the
    // number, so the same caption stays selected. Deleting the selected tab raises a click without
    // asking OnChange first.
    const struct {
        const char* What;
        int Selected;
        std::function<void(TN7FlatTabList&)> Edit;
        int TabIndex;
        const char* Caption; // at the new TabIndex
        const char* Events;
    } cases[] = {
        {"deleting the selected last tab", 4, [](TN7FlatTabList& l) { l.Delete(4); }, 3, "T3",
         "click "},
        {"deleting the selected tab", 2, [](TN7FlatTabList& l) { l.Delete(2); }, 2, "T3", "click "},
        {"deleting a tab before the selected one keeps the number", 3,
         [](TN7FlatTabList& l) { l.Delete(1); }, 3, "T4", ""},
        {"deleting a tab after it", 1, [](TN7FlatTabList& l) { l.Delete(3); }, 1, "T1", ""},
        {"inserting before it moves it on", 3, [](TN7FlatTabList& l) { l.Insert(1, "N"); }, 4, "T3",
         ""},
        {"inserting at it moves it on", 3, [](TN7FlatTabList& l) { l.Insert(3, "N"); }, 4, "T3",
         ""},
        {"inserting after it", 3, [](TN7FlatTabList& l) { l.Insert(4, "N"); }, 3, "T3", ""},
        {"renaming it", 3, [](TN7FlatTabList& l) { l.Put(3, "R"); }, 3, "R", ""},
        {"clearing", 3, [](TN7FlatTabList& l) { l.Clear(); }, -1, "", ""},
    };
    for (const auto& c : cases) {
        TN7FlatTabSet* t = Make({"T0", "T1", "T2", "T3", "T4"});
        t->SetTabIndex(c.Selected);
        // Drops the change and click that the initial selection logged, leaving only what the edit
        // raises.
        events.clear();
        c.Edit(t->Tabs());
        EXPECT_EQ(t->TabIndex(), c.TabIndex) << c.What;
        // TabIndex is -1 after clearing, which would turn into a huge index in the cast below.
        if (c.TabIndex >= 0) {
            EXPECT_EQ(t->Tabs()[static_cast<std::size_t>(c.TabIndex)], c.Caption) << c.What;
        }
        EXPECT_EQ(events, c.Events) << c.What;
    }

    TN7FlatTabSet* one = Make({"T0"});
    one->SetTabIndex(0);
    events.clear();
    // Deleting the only tab raises a click, unlike Clear in the table above, though both end with
    // no selection.
    one->Tabs().Delete(0);
    EXPECT_EQ(one->TabIndex(), -1);
    EXPECT_EQ(events, "click ");

    text::TStringList captions;
    captions.Add("A");
    captions.Add("B");
    one->SetTabs(captions);
    EXPECT_EQ(one->TabIndex(), 0);
    // The leading click is still the one from the deletion, as the log was not cleared; SetTabs
    // itself adds "change:0 click ".
    EXPECT_EQ(events, "click change:0 click ") << "new tabs select the first as a click would";
    EXPECT_EQ(one->Tabs().Count(), 2u);
}

// The long caption is wider than the room between the arrows, so it can never fit whole. Selecting
// it makes it the first tab shown, skipping past tab 1 in one go.
TEST_F(N7FlatTabSetTest, AWideSelectedTabInANarrowStripStillShowsCutAndClosed) {
    TN7FlatTabSet* narrow = Make({"甲", "乙", "一个很长的板块名称", "丙"});
    narrow->SetWidth(80);
    narrow->SetTabIndex(0);
    narrow->SetTabIndex(2);
    EXPECT_EQ(narrow->FirstIndex(), 2);
    EXPECT_FALSE(narrow->TabRect(2).IsEmpty());
    const QImage image = vcltest::Render(*narrow);
    EXPECT_EQ(PixelAt(image, 13, 10), TabFill);
    EXPECT_GT(CountPixels(image, {14, 2, 63, 19}, SelectInk), 10);
    // Cut at the right arrow and closed there by two lines.
    const int cutEnd = 80 - 14 - 1;
    EXPECT_EQ(PixelAt(image, cutEnd - 1, 5), TabFill);
    EXPECT_EQ(PixelAt(image, cutEnd - 2, 5), FaceEnd);
    EXPECT_EQ(CountPixels(image, {cutEnd, 2, 71, 19}, Back), (71 - cutEnd) * 17);
}

// Widening must undo scrolling that is no longer needed, and narrowing must scroll again for the
// selected tab.
TEST_F(N7FlatTabSetTest, ResizingShowsWhatFitsAndKeepsTheSelectionInView) {
    Click(295);
    Click(295);
    Click(295);
    ASSERT_EQ(tabs->FirstIndex(), 3);
    tabs->SetWidth(1000);
    EXPECT_EQ(tabs->FirstIndex(), 0) << "every tab fits: all of them from the first";
    EXPECT_EQ(tabs->VisibleTabs(), 12);
    EXPECT_FALSE(tabs->CanScrollLeft());
    EXPECT_FALSE(tabs->CanScrollRight());

    tabs->SetTabIndex(11);
    tabs->SetWidth(300);
    EXPECT_FALSE(tabs->TabRect(11).IsEmpty()) << "the selected tab is brought into view";
    // Unlike the tab too wide for its strip, this one fits, so it must end before the right arrow
    // and not be cut by it.
    EXPECT_LE(tabs->TabRect(11).Right, 300 - 14);
    EXPECT_TRUE(tabs->CanScrollLeft());
}

// The fixture's own strip sits on the same form, but its captions hold no ampersand, so the logged
// events come from the strip made here.
TEST_F(N7FlatTabSetTest, ATypedAcceleratorSelectsItsTab) {
    TN7FlatTabSet* t = Make({"&A股", "&B股", "C&&D"});
    // Typed into another control of the form, the character goes round the form's controls.
    auto* other = vcl::Create<vcl::TCustomControl>(form.get());
    other->SetParent(form.get());
    other->SetTabStop(true);
    const auto type = [&](int key, const char* text) {
        vcltest::Key(*other, key, Qt::NoModifier, QString::fromUtf8(text));
    };
    type(Qt::Key_B, "b");
    EXPECT_EQ(t->TabIndex(), 1);
    EXPECT_EQ(events, "change:1 click ");
    events.clear();
    type(Qt::Key_B, "B");
    EXPECT_EQ(events, "") << "already selected";
    type(Qt::Key_D, "d"); // a doubled ampersand is no accelerator
    type(Qt::Key_Z, "z");
    EXPECT_EQ(t->TabIndex(), 1);
    EXPECT_EQ(events, "");
    // The result tells whether a tab claims the character, and a lower case letter matches the
    // upper case accelerator.
    EXPECT_TRUE(t->DialogChar(U'a', 0));
    EXPECT_FALSE(t->DialogChar(U'z', 0));
    EXPECT_EQ(t->DialogCode(), vcl::DLGC_WANTALLKEYS);

    // The ampersand is neither drawn nor measured.
    TN7FlatTabSet* plain = Make({"A股"});
    EXPECT_EQ(t->TabRect(0).Width(), plain->TabRect(0).Width());
}
