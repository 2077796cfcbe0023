/*
 * Checks an edit that carries a main and an alternative button at its right edge: layout, glyphs,
 * shortcuts, blocked key editing and colours. Each test builds its edit through the fixture,
 * changes it by property, key or mouse, and reads back properties, text or rendered pixels. Clicks
 * and beeps go into one shared list, so a test sees which happened and in what order. Text, focus
 * and clipboard carry over between the steps of a test.
 */
#include "Controls/N7_Common.h"
#include "Controls/N7_Edits.h"
#include "Platform/Vcl/Beep.h"
#include "Platform/Vcl/Forms.h"

#include <QApplication>
#include <QClipboard>
#include <gtest/gtest.h>

#include "Vcl/EditorInput.h"
#include "Vcl/VclTestApp.h"

#include <string>
#include <vector>

using namespace vcl;
using namespace n7;
using vcltest::PixelAt;
using vcltest::Press;

namespace {

constexpr TColor Normal = 0xF0E0D0;

struct N7ButtonEditTest : ::testing::Test {
    void SetUp() override {
        vcltest::App();
        form = vcltest::ActiveForm();
        // The lambda captures this fixture, so the handler it replaces is kept and must go back in
        // TearDown; otherwise a later beep would call into a destroyed object.
        previousBeep = SetBeepHandler([this] { seen.push_back("beep"); });
    }
    void TearDown() override { SetBeepHandler(previousBeep); }

    // As a form builds it: properties set while the build runs.
    TN7ButtonEdit* Make() {
        // Open while the properties are set and finished before the edit is handed back. No width
        // is set, which lets the layout test see the default of 121.
        TBuildScope build;
        auto* edit = Create<TN7ButtonEdit>(form.get());
        edit->SetParent(form.get());
        edit->SetLeft(100);
        edit->SetTop(10);
        edit->SetColor(Normal);
        edit->OnButtonClick = [this](TComponent*) { seen.push_back("main"); };
        edit->OnAltBtnClick = [this](TComponent*) { seen.push_back("alt"); };
        build.Finish();
        return edit;
    }
    // Where the button's glyph shows in the edit.
    static TRect GlyphRect(TN7CustomButtonEdit& edit, int index) {
        const TN7ControlButton& b = *edit.GetButton(index);
        // A button's bounds are relative to the strip that holds it, so the strip's position is
        // added to get coordinates in the edit. The glyph is centred in what remains after one
        // pixel is taken off each side.
        const TRect r = OffsetRect(b.BoundsRect(), edit.Buttons()->Left(), edit.Buttons()->Top());
        const TSize g = b.GetGlyphSize();
        return CenterRectIn(InflateRect(r, -1, -1), g.cx, g.cy);
    }

    TComponentPtr<TForm> form;
    TBeepHandler previousBeep;
    std::vector<std::string> seen;
};

} // namespace

TEST_F(N7ButtonEditTest, TheButtonsSitInsideTheRightEdgeAndKeepTheTextClearOfThem) {
    auto* edit = Make();
    EXPECT_EQ(edit->Width(), 121);
    EXPECT_EQ(edit->ButtonKind(), bkLookup);
    EXPECT_TRUE(edit->ButtonVisible());
    EXPECT_FALSE(edit->AltBtnVisible());
    const int h = edit->Height();
    // With one button of 17 and a gap of 2, the strip starts at 121 - 19 = 102, exactly where the
    // text area ends.
    EXPECT_EQ(edit->Buttons()->BoundsRect(), Bounds(121 - 17 - 2, 2, 17, h - 3));
    EXPECT_EQ(edit->GetTextArea(), Rect(0, 0, 121 - 19, h));

    edit->SetAltBtnVisible(true);
    edit->SetAltBtnWidth(20);
    EXPECT_EQ(edit->Buttons()->BoundsRect(), Bounds(121 - 37 - 2, 2, 37, h - 3));
    EXPECT_EQ(edit->Buttons()->AltButton()->Left(), 17);
    edit->SetButtonVisible(false);
    edit->SetAltBtnVisible(false);
    EXPECT_EQ(edit->Buttons()->Width(), 0);
    EXPECT_EQ(edit->GetTextArea(), Rect(0, 0, 121 - 2, h));

    // Never lower than a line of its font.
    edit->SetAutoSize(false);
    edit->SetHeight(8);
    EXPECT_EQ(edit->Height(), FontLineHeight(edit->Font()));
}

TEST_F(N7ButtonEditTest, EachKindShowsItsOwnGlyphAndAGlyphOfItsOwnMakesTheKindCustom) {
    auto* edit = Make();
    edit->SetAltBtnVisible(true);
    edit->SetAltBtnKind(bkCalendar);
    const QImage image = vcltest::Render(*edit);
    // The lookup glyph's dots in black, the button's ground in the edit's colour between them.
    const TRect dots = GlyphRect(*edit, TN7CustomButtonEdit::MainBtn);
    EXPECT_EQ(dots.Width(), 11);
    // Row 6 holds the dots: column 1 hits one and column 3 the gap after it, while row 3 lies
    // above them.
    EXPECT_EQ(PixelAt(image, dots.Left + 1, dots.Top + 6), clBlack);
    EXPECT_EQ(PixelAt(image, dots.Left + 3, dots.Top + 6), Normal);
    EXPECT_EQ(PixelAt(image, dots.Left + 1, dots.Top + 3), Normal);
    // The calendar's red head.
    const TRect leaf = GlyphRect(*edit, TN7CustomButtonEdit::AltBtn);
    EXPECT_EQ(PixelAt(image, leaf.Left + 5, leaf.Top + 1), 0x0000C0);
    EXPECT_EQ(PixelAt(image, leaf.Left + 5, leaf.Top + 3), clBlack);

    // Every stock kind has a glyph of its own; bkCustom has none.
    std::vector<QImage> glyphs;
    // Counts on the stock kinds being consecutive with bkCustom outside them, since its null image
    // would fail the size check. Sizes are asserted first, so glyphs that compare unequal differ
    // in more than size.
    for (int k = static_cast<int>(bkLookup); k <= static_cast<int>(bkCalc); ++k) {
        const QImage& g = GetButtonKindGlyph(static_cast<TButtonKind>(k));
        ASSERT_EQ(g.size(), QSize(11, 11)) << k;
        for (const QImage& before : glyphs)
            EXPECT_NE(g, before) << k;
        glyphs.push_back(g);
    }
    EXPECT_TRUE(GetButtonKindGlyph(bkCustom).isNull());

    QImage own(8, 8, QImage::Format_RGB32);
    own.fill(Qt::green);
    // Kind and glyph drive each other: assigning an image turns the kind to bkCustom, and choosing
    // a stock kind replaces the 8 pixel image with its 11 pixel one.
    edit->SetButtonGlyph(own);
    EXPECT_EQ(edit->ButtonKind(), bkCustom);
    EXPECT_EQ(edit->ButtonGlyph().Width(), 8);
    edit->SetButtonKind(bkFind);
    EXPECT_EQ(edit->ButtonGlyph().Width(), 11);
    EXPECT_EQ(edit->ButtonNumGlyphs(), 1);
}

TEST_F(N7ButtonEditTest, ShortCutsClickTheButtonsAndTheirCharacterIsDropped) {
    auto* edit = Make();
    edit->SetAltBtnVisible(true);
    // A shortcut is the key code plus 16384 for Ctrl or 8192 for Shift. The modifiers have to
    // match exactly, so Shift+F4 clicks neither button.
    edit->SetAltBtnShortCut(VK_F4 + 16384); // Ctrl+F4
    edit->SetFocus();
    edit->SetText("");
    struct Step {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        std::vector<std::string> Seen;
        const char* Text;
    };
    const Step steps[] = {
        {Qt::Key_F4, Qt::NoModifier, {"main"}, ""},
        {Qt::Key_F4, Qt::ControlModifier, {"alt"}, ""},
        {Qt::Key_F4, Qt::ShiftModifier, {}, ""},
        {Qt::Key_A, Qt::NoModifier, {}, "a"},
    };
    // The text isn't reset between steps, so the last one leaves the "a" that the checks below
    // start from.
    for (const Step& s : steps) {
        seen.clear();
        Press(s.Key, s.Modifiers);
        EXPECT_EQ(seen, s.Seen) << s.Key;
        EXPECT_EQ(edit->Text(), s.Text) << s.Key;
    }
    // A shortcut that types a character: the character goes with the click.
    edit->SetButtonShortCut('A' + 8192); // Shift+A
    seen.clear();
    Press(Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(seen, (std::vector<std::string>{"main"}));
    EXPECT_EQ(edit->Text(), "a");
    // A hidden or disabled button takes no shortcut.
    edit->SetButtonVisible(false);
    vcltest::Type("A");
    EXPECT_EQ(edit->Text(), "aA");
}

TEST_F(N7ButtonEditTest, WithoutKeyEditingTheTextOnlyChangesByTheButtons) {
    auto* edit = Make();
    edit->SetAllowKeyEdit(false);
    edit->OnButtonClick = [&](TComponent*) {
        seen.push_back("main");
        edit->SetText("宋体, 9");
    };
    edit->SetText("微软雅黑, 10");
    edit->SetFocus();
    edit->SetSelStart(2);
    // Differs from both texts used here, so a paste that got through would show. It also has to
    // survive the two cuts below, as the last check pastes it.
    QApplication::clipboard()->setText("pasted");
    // Keystrokes and input method text are refused with a beep, paste and cut silently, hence
    // their empty lists.
    const struct {
        const char* What;
        std::function<void()> Act;
        std::vector<std::string> Seen;
    } steps[] = {
        {"typing", [] { vcltest::Type("x"); }, {"beep"}},
        {"an input method", [] { vcltest::Commit("字"); }, {"beep"}},
        {"Delete", [] { Press(Qt::Key_Delete); }, {"beep"}},
        {"Backspace", [] { Press(Qt::Key_Backspace); }, {"beep"}},
        {"Ctrl+V", [] { Press(Qt::Key_V, Qt::ControlModifier); }, {}},
        {"Shift+Insert", [] { Press(Qt::Key_Insert, Qt::ShiftModifier); }, {}},
        {"Ctrl+X",
         [&] {
             // A cut without a selection would change nothing anyway, so the step proves something
             // only with text selected.
             edit->SelectAll();
             Press(Qt::Key_X, Qt::ControlModifier);
         },
         {}},
        {"the menu's paste", [&] { edit->PasteFromClipboard(); }, {}},
        {"the menu's cut",
         [&] {
             edit->SelectAll();
             edit->CutToClipboard();
         },
         {}},
    };
    for (const auto& s : steps) {
        seen.clear();
        s.Act();
        EXPECT_EQ(seen, s.Seen) << s.What;
        EXPECT_EQ(edit->Text(), "微软雅黑, 10") << s.What;
    }
    // The buttons still work, by key and by mouse.
    seen.clear();
    Press(Qt::Key_F4);
    EXPECT_EQ(edit->Text(), "宋体, 9");
    edit->SetText("");
    QTest::mouseClick(edit->Buttons()->MainButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(edit->Text(), "宋体, 9");
    EXPECT_EQ(seen, (std::vector<std::string>{"main", "main"}));

    // With key editing on again, paste works.
    edit->SetAllowKeyEdit(true);
    edit->SelectAll();
    // Getting "pasted" here also shows that the refused cuts left the clipboard untouched.
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "pasted");
}

TEST_F(N7ButtonEditTest, TheButtonsTakeTheEditsColours) {
    auto* edit = Make();
    EXPECT_EQ(edit->FlatButtonColor(), Normal);
    EXPECT_EQ(edit->Buttons()->Color(), Normal);
    edit->SetFocusColor(clYellow);
    edit->SetFocus();
    EXPECT_EQ(edit->Buttons()->Color(), clYellow);
    // Column 3 of the dots' row is a gap, so the pixel shows the ground as painted, not just the
    // colour property.
    const TRect g = GlyphRect(*edit, TN7CustomButtonEdit::MainBtn);
    EXPECT_EQ(PixelAt(vcltest::Render(*edit), g.Left + 3, g.Top + 6), clYellow);
    edit->SetFrameColor(clRed);
    EXPECT_EQ(edit->Buttons()->MainButton()->FrameColor(), clRed);
    EXPECT_EQ(edit->Buttons()->FrameColor(), clRed);
    edit->SetEnabled(false);
    EXPECT_FALSE(edit->Buttons()->Enabled());
    EXPECT_FALSE(edit->Buttons()->MainButton()->Enabled());
}
