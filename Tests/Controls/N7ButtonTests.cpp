/*
 * Checks how a push button and a smaller control button paint, click, repeat and answer keys. The
 * fixture gives each test a form of a known colour, on which the test creates its components.
 * Painting is judged by rendering a button or the whole form to an image, then comparing single
 * pixels or the set of pixels of one colour. Input is sent as Qt events, and handlers set in the
 * test count the clicks or note the sender. Focus and keys need the form shown and active first.
 * The repeat timer's handler is called directly, so the repeat tests don't wait for real time.
 */
#include "Controls/N7_Button.h"
#include "Controls/N7_Controller.h"
#include "Platform/Vcl/Timers.h"

#include <gtest/gtest.h>

#include "Controls/TwoColourParent.h"
#include "Vcl/VclTestApp.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QTimer>

#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace vcl;
using namespace n7;
using vcltest::PixelAt;

namespace {

// Where a rendered pixel has this colour, the form shows through and the button has painted
// nothing of its own.
constexpr TColor FormColor = 0x405060;

using TPixels = std::set<std::pair<int, int>>;

// Right and Bottom are exclusive. Only exact matches count, so blended pixels at the edges of
// smoothed text are left out and two renderings can be compared as sets.
TPixels PixelsOf(const QImage& image, TColor color, const TRect& area) {
    TPixels pixels;
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            if (PixelAt(image, x, y) == color)
                pixels.emplace(x, y);
    return pixels;
}

TPixels Moved(const TPixels& pixels, int dx, int dy) {
    TPixels moved;
    for (auto [x, y] : pixels)
        moved.emplace(x + dx, y + dy);
    return moved;
}

void Enter(QWidget& w) {
    // Sent straight to the widget, so hover doesn't depend on where the real cursor is, and
    // handled before the call returns.
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&w, &e);
}

void Leave(QWidget& w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(&w, &e);
}

// The form has no owner, so the smart pointer frees it with the fixture. Components created on it
// belong to the form; tests hold plain pointers to them.
struct ButtonTest : ::testing::Test {
    void SetUp() override {
        vcltest::App();
        form = CreateOwnerless<TForm>();
        form->SetColor(FormColor);
        form->SetBounds(0, 0, 200, 120);
    }
    template <class T = TN7BitBtn> T* Add(const char* name, int left, int top, int w, int h) {
        auto* b = Create<T>(form.get());
        // The name matters where a test finds a control by it or a handler reports its sender.
        b->SetName(name);
        b->SetParent(form.get());
        b->SetBounds(left, top, w, h);
        return b;
    }
    void ShowActive() {
        form->Show();
        // Qt gives keyboard focus only within the active window, so tests that use SetFocus or
        // keys call this first.
        QApplication::setActiveWindow(form.get());
    }
    TComponentPtr<TForm> form;
};

} // namespace

// The push button's face
// ---------------------------------------------------------------------------

TEST_F(ButtonTest, TheDefaultFaceIsAGradientInARoundedFrame) {
    auto* fresh = Create<TN7BitBtn>(form.get());
    EXPECT_EQ(fresh->Width(), 80);
    EXPECT_EQ(fresh->Height(), 25);
    EXPECT_TRUE(fresh->RoundStyle());
    auto* b = Add("b", 10, 10, 40, 20);
    ShowActive();
    const QImage look = vcltest::Render(*b);
    for (TPoint p : {Point(0, 0), Point(39, 0), Point(0, 19), Point(39, 19)})
        EXPECT_EQ(PixelAt(look, p.X, p.Y), FormColor) << "corner " << p.X << "," << p.Y;
    // 0x80 + 20 is 0x94 in each channel, a lighter step between the frame and the face at the
    // rounded corners.
    for (TPoint p : {Point(1, 1), Point(38, 1), Point(1, 18), Point(38, 18)})
        EXPECT_EQ(PixelAt(look, p.X, p.Y), 0x949494) << "inside the corner: the frame + 20";
    for (TPoint p : {Point(0, 10), Point(20, 0), Point(39, 10), Point(20, 19)})
        EXPECT_EQ(PixelAt(look, p.X, p.Y), 0x808080) << "frame " << p.X << "," << p.Y;
    // Rows 1 and 18 are the first and last inside the frame of a button 20 high, so they show the
    // two ends of the gradient. Column 3 stays clear of the rounded corners.
    EXPECT_EQ(PixelAt(look, 3, 1), clWhite) << "Color at the top";
    EXPECT_EQ(PixelAt(look, 3, 18), 0xC0C0C0) << "FlatButtonColor at the bottom row";

    b->SetRoundStyle(false);
    const QImage square = vcltest::Render(*b);
    EXPECT_EQ(PixelAt(square, 0, 0), 0x808080);
    EXPECT_EQ(PixelAt(square, 1, 1), clWhite);
}

TEST_F(ButtonTest, TheFrameTakesItsHotColourWhileHoveredOrFocusedWhenHotTracking) {
    auto* b = Add("b", 10, 10, 40, 20);
    auto* other = Add("other", 10, 40, 40, 20);
    b->SetFrameHotColor(clRed);
    ShowActive();
    // Focus alone makes a button hot, so it is parked on another button to let the effect of
    // hovering be seen by itself.
    other->SetFocus();
    Enter(*b);
    // Hot() follows hover and focus whether or not tracking is on; FrameHotTrack only decides if
    // the frame is painted in the hot colour.
    EXPECT_TRUE(b->Hot());
    EXPECT_EQ(PixelAt(vcltest::Render(*b), 20, 0), 0x808080) << "no hot tracking: no hot frame";
    b->SetFrameHotTrack(true);
    EXPECT_EQ(PixelAt(vcltest::Render(*b), 20, 0), clRed);
    Leave(*b);
    EXPECT_FALSE(b->Hot());
    EXPECT_EQ(PixelAt(vcltest::Render(*b), 20, 0), 0x808080);
    b->SetFocus();
    EXPECT_TRUE(b->Hot()) << "focused";
    Leave(*b);
    EXPECT_TRUE(b->Hot()) << "leaving keeps a focused button hot";
    other->SetFocus();
    EXPECT_FALSE(b->Hot());
}

TEST_F(ButtonTest, PressedTheCaptionMovesOnePixelDownAndRight) {
    auto* b = Add("b", 10, 10, 60, 24);
    b->SetCaption("申 报");
    b->Font().SetColor(clBlack);
    ShowActive();
    const TRect inside = Rect(2, 2, 58, 22);
    const TPixels up = PixelsOf(vcltest::Render(*b), clBlack, inside);
    // Two empty sets would be equal too, so the comparison below proves a move only if the caption
    // has black pixels.
    ASSERT_FALSE(up.empty());
    vcltest::Mouse(*b, QEvent::MouseButtonPress, 30, 12);
    EXPECT_TRUE(b->Down());
    EXPECT_TRUE(b->Focused()) << "a press takes the focus first";
    EXPECT_EQ(PixelsOf(vcltest::Render(*b), clBlack, inside), Moved(up, 1, 1));
    vcltest::Mouse(*b, QEvent::MouseButtonRelease, 30, 12);
    EXPECT_FALSE(b->Down());
}

TEST_F(ButtonTest, ADisabledCaptionIsTheFrameColourOverAWhiteCopyMovedByOne) {
    auto* b = Add("b", 10, 10, 60, 24);
    b->SetCaption("关 闭");
    // Both ends of the gradient get the same grey. The default face starts at white, and its top
    // rows would be counted as part of the caption's white copy.
    b->SetColor(0xE0E0E0);
    b->SetFlatButtonColor(0xE0E0E0);
    b->SetFrameColor(clNavy);
    b->Font().SetColor(clBlack);
    ShowActive();
    const TRect inside = Rect(2, 2, 58, 22);
    const TPixels text = PixelsOf(vcltest::Render(*b), clBlack, inside);
    ASSERT_FALSE(text.empty());
    b->SetEnabled(false);
    const QImage look = vcltest::Render(*b);
    EXPECT_EQ(PixelsOf(look, clNavy, inside), text);
    // The white copy lies under the caption, so pixels covered by the text are taken out of the
    // expected set, as are those shifted out of the compared area.
    TPixels white;
    for (const auto& p : Moved(text, 1, 1))
        if (!text.count(p) && inside.Contains({p.first, p.second}))
            white.insert(p);
    EXPECT_EQ(PixelsOf(look, clWhite, inside), white);
}

TEST_F(ButtonTest, ATransparentButtonShowsItsParentsImageAtTheCorners) {
    auto* parent = Create<TTwoColourParent>(form.get());
    parent->SetParent(form.get());
    parent->SetBounds(0, 0, 100, 40);
    auto* b = Create<TN7BitBtn>(form.get());
    b->SetParent(parent);
    // Covers x 30 to 69 and y 10 to 29 of the parent, so that opposite corners fall on its two
    // different colours.
    b->SetBounds(30, 10, 40, 20);
    b->SetTransparent(true);
    ShowActive();
    const QImage look = vcltest::Render(*b);
    EXPECT_EQ(PixelAt(look, 0, 0), clRed);
    EXPECT_EQ(PixelAt(look, 39, 19), clBlue);
    EXPECT_EQ(PixelAt(look, 3, 1), clWhite) << "the face is painted over it";
}

// Clicks ----------------------------------------------------------------------------------------

TEST_F(ButtonTest, AClickHandsTheModalResultToTheFormBeforeOnClickRuns) {
    auto* b = Add("b", 10, 10, 60, 24);
    b->SetModalResult(mrCancel);
    // -1 is none of the results used here, so it would show that the handler never ran.
    TModalResult seen = -1;
    b->OnClick = [&](TComponent*) { seen = form->ModalResult(); };
    // The form starts with another result, so the value seen in OnClick must have come from the
    // button. In the second round mrNone is handed over as well and replaces mrYes with 0.
    form->SetModalResult(mrYes);
    ShowActive();
    vcltest::Click(*b, 5, 5);
    EXPECT_EQ(seen, mrCancel);
    b->SetModalResult(mrNone);
    form->SetModalResult(mrYes);
    vcltest::Click(*b, 5, 5);
    EXPECT_EQ(seen, mrNone) << "also 0";
}

TEST_F(ButtonTest, APressClicksWhenLetGoInsideTheButtonOnly) {
    auto* b = Add("b", 10, 10, 60, 24);
    int clicks = 0;
    b->OnClick = [&](TComponent*) { ++clicks; };
    ShowActive();
    vcltest::Mouse(*b, QEvent::MouseButtonPress, 5, 5);
    vcltest::Mouse(*b, QEvent::MouseMove, 70, 5);
    EXPECT_FALSE(b->Down()) << "moved out";
    // The rows are 0 to 23, so y = 24 is one past the button. A move there still presses it again,
    // but a release there doesn't click; (59, 23), used next, is the last pixel that does.
    vcltest::Mouse(*b, QEvent::MouseMove, 5, 24);
    EXPECT_TRUE(b->Down()) << "the bottom edge still counts while moving";
    vcltest::Mouse(*b, QEvent::MouseButtonRelease, 5, 24);
    EXPECT_EQ(clicks, 0) << "but not for the release";
    vcltest::Click(*b, 59, 23);
    EXPECT_EQ(clicks, 1);
    vcltest::Click(*b, 5, 5, Qt::RightButton);
    EXPECT_EQ(clicks, 1);
    b->SetEnabled(false);
    vcltest::Click(*b, 5, 5);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, SpaceClicksOnItsReleaseOnceHowLongItIsHeld) {
    auto* b = Add("b", 10, 10, 60, 24);
    int clicks = 0;
    b->OnClick = [&](TComponent*) { ++clicks; };
    ShowActive();
    b->SetFocus();
    for (int i = 0; i < 5; ++i) {
        // From the second round on the press is marked as a repeat, as is each release in the
        // loop, like a key being held. Only a release that isn't a repeat ends the press and
        // clicks.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", i > 0);
        QApplication::sendEvent(b, &down);
        EXPECT_TRUE(b->Down());
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", true);
        QApplication::sendEvent(b, &repeat);
    }
    EXPECT_EQ(clicks, 0);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(b, &up);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->Down());
    // A click needs the pressed state, which the first release has already cleared.
    QApplication::sendEvent(b, &up);
    EXPECT_EQ(clicks, 1) << "a release without its press";
}

TEST_F(ButtonTest, EnterClicksTheActiveDefaultEscTheCancelButton) {
    struct Case {
        const char* name;
        const char* focus; // "edit" or a button's name
        int key;
        Qt::KeyboardModifiers modifiers;
        std::string clicked;
    };
    // Enter goes to the focused button, or to the default one when the focus is in the edit; Esc
    // goes to the cancel button from either place. Ctrl and Shift stop Enter and Alt stops Esc,
    // while the keypad flag makes no difference.
    const Case cases[] = {
        {"Enter in an edit", "edit", Qt::Key_Return, Qt::NoModifier, "ok"},
        {"Enter on the keypad", "edit", Qt::Key_Enter, Qt::KeypadModifier, "ok"},
        {"Enter on another kit button", "other", Qt::Key_Return, Qt::NoModifier, "other"},
        {"Enter on the default button", "ok", Qt::Key_Return, Qt::NoModifier, "ok"},
        {"Ctrl+Enter", "edit", Qt::Key_Return, Qt::ControlModifier, ""},
        {"Shift+Enter", "edit", Qt::Key_Return, Qt::ShiftModifier, ""},
        {"Esc", "edit", Qt::Key_Escape, Qt::NoModifier, "cancel"},
        {"Esc on another button", "other", Qt::Key_Escape, Qt::NoModifier, "cancel"},
        {"Alt+Esc", "edit", Qt::Key_Escape, Qt::AltModifier, ""},
    };
    auto* ok = Add("ok", 10, 10, 50, 24);
    ok->SetDefault(true);
    auto* cancel = Add("cancel", 70, 10, 50, 24);
    cancel->SetCancel(true);
    auto* other = Add("other", 130, 10, 50, 24);
    // A plain control that can take the focus but isn't a button, so Enter and Esc pressed in it
    // must be answered by a button elsewhere on the form.
    auto* edit = Create<TCustomControl>(form.get());
    edit->SetName("edit");
    edit->SetParent(form.get());
    edit->SetTabStop(true);
    edit->SetBounds(10, 50, 100, 20);
    std::string clicked;
    for (TN7BitBtn* b : {ok, cancel, other})
        b->OnClick = [&](TComponent* sender) { clicked = sender->Name(); };
    ShowActive();
    for (const Case& c : cases) {
        // The cast is unchecked, so each focus entry must match a name given above and belong to a
        // TWinControl.
        auto* focus = static_cast<TWinControl*>(form->FindComponent(c.focus));
        focus->SetFocus();
        ASSERT_TRUE(focus->Focused()) << c.name;
        clicked.clear();
        vcltest::Key(*focus, c.key, c.modifiers);
        EXPECT_EQ(clicked, c.clicked) << c.name;
    }
    // Relies on the last case having put the focus in the edit, which lets "ok" take Enter back
    // from "other". A new last case must do the same.
    EXPECT_TRUE(other->ActiveDefault() == false && ok->ActiveDefault()) << "back with the edit";
    // A default button that cannot take the focus answers nothing.
    edit->SetFocus();
    ok->SetEnabled(false);
    clicked.clear();
    vcltest::Key(*edit, Qt::Key_Return);
    EXPECT_EQ(clicked, "");
}

TEST_F(ButtonTest, TheCaptionsAcceleratorClicksTheButton) {
    auto* yes = Add("yes", 10, 10, 60, 24);
    yes->SetCaption("确定(&Y)");
    auto* no = Add("no", 80, 10, 60, 24);
    no->SetCaption("取消(&N)");
    std::string clicked;
    for (TN7BitBtn* b : {yes, no})
        b->OnClick = [&](TComponent* sender) { clicked = sender->Name(); };
    ShowActive();
    yes->SetFocus();
    // While a button has the focus the plain letter is enough, and it clicks the button whose
    // caption marks it, not the focused one. Alt with the letter works too.
    vcltest::Key(*yes, Qt::Key_N, Qt::NoModifier, "n");
    EXPECT_EQ(clicked, "no");
    vcltest::Key(*yes, Qt::Key_Y, Qt::AltModifier);
    EXPECT_EQ(clicked, "yes");
}

TEST_F(ButtonTest, SettingDefaultMakesEveryButtonDecideAgain) {
    auto* a = Add("a", 10, 10, 50, 24);
    auto* b = Add("b", 70, 10, 50, 24);
    auto* edit = Create<TCustomControl>(form.get());
    edit->SetParent(form.get());
    edit->SetTabStop(true);
    ShowActive();
    edit->SetFocus();
    a->SetDefault(true);
    EXPECT_TRUE(a->ActiveDefault());
    // For a moment both are default; clearing a must leave b answering Enter. Focusing a then
    // takes that role from b although a is no longer a default button.
    b->SetDefault(true);
    a->SetDefault(false);
    EXPECT_FALSE(a->ActiveDefault());
    EXPECT_TRUE(b->ActiveDefault());
    a->SetFocus();
    EXPECT_TRUE(a->ActiveDefault()) << "the focused button answers Enter";
    EXPECT_FALSE(b->ActiveDefault());
}

TEST_F(ButtonTest, AFrameControllerPushesItsColoursIntoTheButton) {
    auto* controller = Create<TN7FrameController>(form.get());
    // These are set before the link is made, so linking itself has to copy them. FrameHotTrack is
    // changed afterwards to show that later changes reach the button too.
    controller->SetFrameColor(clRed);
    controller->SetFlatButtonColor(clBlue);
    controller->SetColor(clYellow);
    auto* b = Add("b", 10, 10, 50, 24);
    b->SetFrameController(controller);
    EXPECT_EQ(b->FrameColor(), clRed);
    EXPECT_EQ(b->FlatButtonColor(), clBlue);
    EXPECT_EQ(b->Color(), clYellow);
    controller->SetFrameHotTrack(true);
    EXPECT_TRUE(b->FrameHotTrack());
    // Freeing the controller has to clear the button's link, or the button would keep a pointer to
    // a destroyed object.
    TComponentDeleter()(controller);
    EXPECT_EQ(b->FrameController(), nullptr);
}

// The bitmap button
// --------------------------------------------------------------------------------

TEST_F(ButtonTest, AGlyphStripsCellCountFollowsItsShape) {
    struct Case {
        int w, h, before, after;
    };
    // A width that is a whole multiple of the height gives the number of square cells: 64 / 16 =
    // 4, 32 / 16 = 2. Five cells, from 80 / 16, give 1 instead. With 30 x 16, or a height of 0,
    // the earlier count stays.
    const Case cases[] = {{64, 16, 1, 4}, {80, 16, 1, 1}, {30, 16, 3, 3},
                          {32, 16, 1, 2}, {16, 16, 4, 1}, {16, 0, 2, 2}};
    auto* b = Add("b", 0, 0, 80, 25);
    auto* c = Add<TN7ControlButton>("c", 0, 30, 17, 21);
    for (const Case& k : cases) {
        QImage strip(k.w, k.h, QImage::Format_RGB32); // no pixels at all with a height of 0
        strip.fill(Qt::green);
        // Set before the glyph, so a count that was kept can be told from one worked out from the
        // strip.
        b->SetNumGlyphs(k.before);
        b->SetGlyph(strip);
        EXPECT_EQ(b->NumGlyphs(), k.after) << k.w << "x" << k.h;
        c->SetNumGlyphs(k.before);
        c->SetGlyph(strip);
        EXPECT_EQ(c->NumGlyphs(), k.after) << k.w << "x" << k.h;
    }
}

namespace {
// Cells of 16 x 16: a green square with a fuchsia border (the key colour) and, in the second
// cell, a blue square.
QImage TwoCells() {
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    // Runs from 2 to 13 both ways, so each square has 12 x 12 = 144 pixels, the number the layout
    // test expects.
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x) {
            strip.setPixel(x, y, qRgb(0, 255, 0));
            strip.setPixel(16 + x, y, qRgb(0, 0, 255));
        }
    return strip;
}
} // namespace

TEST_F(ButtonTest, AGlyphRightWithNoMarginOrSpacingSitsFlushAgainstTheCaptionArea) {
    auto* b = Add("b", 10, 10, 80, 25);
    b->SetGlyph(TwoCells().copy(0, 0, 16, 16));
    b->SetLayout(blGlyphRight);
    b->SetMargin(0);
    b->SetSpacing(0);
    b->SetCaption("刷新");
    b->SetAlignment(taRightJustify);
    b->Font().SetColor(clBlack);
    b->SetColor(0xE0E0E0);
    b->SetFlatButtonColor(0xE0E0E0);
    // A margin of 0 still leaves the one pixel frame: the glyph ends at 80 - 1 = 79 and starts at
    // 79 - 16 = 63.
    EXPECT_EQ(b->CalcGlyphRect(), Rect(63, 5, 79, 21));
    ShowActive();
    const QImage look = vcltest::Render(*b);
    const TPixels green = PixelsOf(look, clLime, Rect(0, 0, 80, 25));
    ASSERT_EQ(green.size(), 144u) << "the key colour is left out";
    // The set is ordered by x first, so its first element is the leftmost green pixel: 63 plus the
    // border of 2.
    EXPECT_EQ(green.begin()->first, 65);
    EXPECT_EQ(PixelAt(look, 63, 5), 0xE0E0E0) << "the face shows through the key colour";
    int rightmost = 0;
    for (auto [x, y] : PixelsOf(look, clBlack, Rect(2, 2, 78, 23)))
        rightmost = std::max(rightmost, x);
    EXPECT_GE(rightmost, 58);
    EXPECT_LT(rightmost, 63) << "the caption ends where the glyph begins";
    // Other layouts.
    b->SetMargin(2);
    b->SetSpacing(4);
    struct Case {
        TButtonLayout layout;
        TRect glyph;
    };
    // With a margin of 2 the left glyph starts at 1 + 2 = 3 and the right one ends at 80 - 3 = 77.
    // Above or below the caption it is centred across: (80 - 16) / 2 = 32.
    for (const Case& c :
         {Case{blGlyphLeft, Rect(3, 5, 19, 21)}, Case{blGlyphRight, Rect(61, 5, 77, 21)},
          Case{blGlyphTop, Rect(32, 4, 48, 20)}, Case{blGlyphBottom, Rect(32, 6, 48, 22)}}) {
        b->SetLayout(c.layout);
        EXPECT_EQ(b->CalcGlyphRect(), c.glyph) << int(c.layout);
    }
    b->SetMargin(-2);
    EXPECT_EQ(b->Margin(), 2) << "below -1 is ignored";
}

TEST_F(ButtonTest, ADisabledButtonShowsTheSecondGlyphCellWhenThereIsOne) {
    struct Case {
        bool twoCells, enabled;
        TColor middle;
    };
    // The third case has no second cell to switch to, so the disabled button goes on showing the
    // first in its own green.
    const Case cases[] = {{true, true, clLime}, {true, false, clBlue}, {false, false, clLime}};
    for (const Case& c : cases) {
        auto* cb = Add<TN7ControlButton>("c", 10, 10, 17, 21);
        cb->SetGlyph(c.twoCells ? TwoCells() : TwoCells().copy(0, 0, 16, 16));
        cb->SetEnabled(c.enabled);
        form->Show();
        // The whole form is rendered because the control button leaves pixels to its parent. Its
        // position of 10, 10 is therefore added to the offsets inside it.
        const QImage look = vcltest::Render(*form);
        EXPECT_EQ(PixelAt(look, 10 + 8, 10 + 10), c.middle) << c.twoCells << c.enabled;
        EXPECT_EQ(PixelAt(look, 10 + 1, 10 + 3), FormColor) << "the parent shows around";
        // Freed at once, so the next case's button doesn't lie on top of this one.
        TComponentDeleter()(cb);
    }
}

TEST_F(ButtonTest, AnImageListsDisabledIndexShowsUndimmedWhileDisabled) {
    auto* list = Create<TImageList>(form.get());
    // Four images of 16 x 16 side by side: index 3 starts at 3 x 16 = 48, and 1 and 2 stay
    // transparent.
    QImage strip(64, 16, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            strip.setPixel(x, y, qRgb(255, 0, 0));      // 0 red
            strip.setPixel(48 + x, y, qRgb(0, 0, 255)); // 3 blue
        }
    list->Add(strip);
    auto* b = Add("b", 10, 10, 80, 25);
    b->SetImages(list);
    b->SetImageIndex(0);
    b->SetDisabledIndex(3);
    ShowActive();
    const TRect g = b->CalcGlyphRect();
    EXPECT_EQ(PixelAt(vcltest::Render(*b), g.Left + 8, g.Top + 8), clRed);
    b->SetEnabled(false);
    EXPECT_EQ(PixelAt(vcltest::Render(*b), g.Left + 8, g.Top + 8), clBlue);
    // With no image of its own for the disabled state, the button falls back to image 0, drawn
    // greyed.
    b->SetDisabledIndex(-1);
    EXPECT_EQ(PixelAt(vcltest::Render(*b), g.Left + 8, g.Top + 8), GetSysColor(16))
        << "the list's own disabled look";
    // The button must drop its pointer when the list is freed, since the render that follows would
    // otherwise use a destroyed list.
    TComponentDeleter()(list);
    EXPECT_EQ(b->Images(), nullptr);
    vcltest::Render(*b);
}

// The control button ------------------------------------------------------------------------------

TEST_F(ButtonTest, TheArrowFacesWithoutVisualStyles) {
    auto* c = Add<TN7ControlButton>("c", 10, 10, 17, 21);
    c->SetStyle(cbsDown);
    c->SetColor(clYellow);
    ShowActive();
    QImage look = vcltest::Render(*form);
    EXPECT_EQ(PixelAt(look, 10, 10), GetSysColor(16)) << "the frame";
    EXPECT_EQ(PixelAt(look, 12, 12), GetSysColor(15)) << "the button face";
    // Column 8 is the middle of a button 17 wide. When pressed, the same point is looked for at 9,
    // 13, one pixel right and down.
    EXPECT_EQ(PixelAt(look, 10 + 8, 10 + 12), clBlack) << "the point of the arrow";
    c->SetFlat(true);
    look = vcltest::Render(*form);
    EXPECT_EQ(PixelAt(look, 10, 10), clYellow) << "flat and idle: no frame, its own colour";
    Enter(*c);
    look = vcltest::Render(*form);
    EXPECT_EQ(PixelAt(look, 10, 10), GetSysColor(16)) << "hot: the frame";
    EXPECT_EQ(PixelAt(look, 12, 12), clYellow);
    vcltest::Mouse(*c, QEvent::MouseButtonPress, 5, 5);
    look = vcltest::Render(*form);
    EXPECT_EQ(PixelAt(look, 10 + 9, 10 + 13), clBlack) << "pressed: the arrow moves";
    vcltest::Mouse(*c, QEvent::MouseButtonRelease, 5, 5);
    c->SetStyle(cbsDropDown);
    c->SetFlat(false);
    look = vcltest::Render(*form);
    EXPECT_EQ(PixelAt(look, 10 + 8, 10 + 11), clBlack) << "the drop-down arrow";
}

TEST_F(ButtonTest, HeldDownTheControlButtonRepeatsItsClick) {
    auto* c = Add<TN7ControlButton>("c", 10, 10, 17, 21);
    c->SetStyle(cbsUp);
    c->SetRepeatClicks(true);
    int clicks = 0;
    c->OnClick = [&](TComponent*) { ++clicks; };
    ShowActive();
    EXPECT_EQ(c->RepeatTimer(), nullptr) << "made on the first press";
    vcltest::Mouse(*c, QEvent::MouseButtonPress, 5, 5);
    TTimer* timer = c->RepeatTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->Running());
    EXPECT_EQ(timer->Interval(), 400);
    // Held for one second: ticks at 400, 500, ... 1000 ms.
    for (int tick = 0; tick < 7; ++tick) {
        // Calling the handler stands in for the time passing. The first tick comes after 400 ms
        // and shortens the interval to 100, so six more fit into the second: seven clicks.
        timer->OnTimer()(timer);
        EXPECT_EQ(timer->Interval(), 100);
    }
    EXPECT_EQ(clicks, 7);
    // x = 40 is well outside the 17 pixel width. Unlike the push button, which comes up when the
    // mouse leaves, this one stays pressed and goes on repeating.
    vcltest::Mouse(*c, QEvent::MouseMove, 40, 5);
    EXPECT_TRUE(c->Pressed()) << "moving away does not let go";
    timer->OnTimer()(timer);
    EXPECT_EQ(clicks, 8);
    vcltest::Mouse(*c, QEvent::MouseMove, 5, 5);
    vcltest::Mouse(*c, QEvent::MouseButtonRelease, 5, 5);
    EXPECT_EQ(clicks, 9) << "and one more on release inside";
    EXPECT_FALSE(timer->Enabled());
    // A tick that arrives after the release must not click, so the handler has to check the
    // pressed state itself.
    timer->OnTimer()(timer);
    EXPECT_EQ(clicks, 9) << "not pressed: no click";

    vcltest::Mouse(*c, QEvent::MouseButtonPress, 5, 5);
    EXPECT_EQ(c->RepeatTimer(), timer) << "one timer";
    // The last hold left the interval at 100, so each press has to set it back to the first delay.
    EXPECT_EQ(timer->Interval(), 400) << "the first delay again";
    timer->OnTimer()(timer);
    vcltest::Mouse(*c, QEvent::MouseButtonRelease, 40, 5);
    EXPECT_EQ(clicks, 10) << "released outside: no release click";

    // A delay of 0 is no delay to wait for: the timer stays off.
    c->SetInitialDelay(0);
    vcltest::Mouse(*c, QEvent::MouseButtonPress, 5, 5);
    EXPECT_FALSE(timer->Running());
    vcltest::Mouse(*c, QEvent::MouseButtonRelease, 5, 5);
    c->SetInitialDelay(400);
    // The first tick still comes after 400 ms and clicks, then takes over the delay of 0, which
    // stops the timer.
    c->SetDelay(0);
    vcltest::Mouse(*c, QEvent::MouseButtonPress, 5, 5);
    timer->OnTimer()(timer);
    EXPECT_FALSE(timer->Running()) << "one click at the first delay, then no more";
    vcltest::Mouse(*c, QEvent::MouseButtonRelease, 40, 5);
}

TEST_F(ButtonTest, AFailingRepeatClickStopsTheRepeatAndPassesTheFailureOn) {
    auto* c = Add<TN7ControlButton>("c", 10, 10, 17, 21);
    c->SetRepeatClicks(true);
    c->OnClick = [](TComponent*) { throw std::runtime_error("no such ware"); };
    ShowActive();
    vcltest::Mouse(*c, QEvent::MouseButtonPress, 5, 5);
    TTimer* timer = c->RepeatTimer();
    // The click runs inside the timer's handler, so the exception leaves through it. The timer has
    // to be stopped by then, or each further tick would raise the same failure again.
    EXPECT_THROW(timer->OnTimer()(timer), std::runtime_error);
    EXPECT_FALSE(timer->Running());
    c->OnClick = nullptr;
    vcltest::Mouse(*c, QEvent::MouseButtonRelease, 40, 5);
}
