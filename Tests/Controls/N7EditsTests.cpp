/*
 * Checks the kit's edit, memo, button pair and frame controller on a live form, both by their
 * properties and by what they paint. Make builds a control inside a build scope, as a loading form
 * would, and gives it a separate colour for each state, so a pixel of the rendered image tells
 * which state was painted. The second control, other, is where the focus goes when a test needs
 * the edit to lose it. Event handlers write short strings into a local list, and comparing the
 * whole list checks order and number together.
 */
#include "Controls/N7_Controller.h"
#include "Controls/N7_Edits.h"
#include "Platform/Vcl/Forms.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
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

// All five differ, so a painted pixel can be traced to one property. A TColor has blue in its high
// byte: 0x0000FF is red and 0x00FFFF is yellow.
constexpr TColor Normal = 0xF0F0F0;
constexpr TColor Focus = 0x00FFFF;
constexpr TColor Disabled = 0xC0C0C0;
constexpr TColor Frame = 0x808080;
constexpr TColor Hot = 0x0000FF;

struct N7EditsTest : ::testing::Test {
    void SetUp() override {
        vcltest::App();
        form = vcltest::ActiveForm();
        // Owned by the form like the controls from Make, so the plain pointer needs no delete.
        other = Create<TEdit>(form.get());
        other->SetParent(form.get());
        other->SetBounds(10, 250, 100, 21);
    }
    // A kit control as a form builds it: properties set while the build runs.
    template <class T> T* Make(int left, int top, int width = 120, int height = 21) {
        TBuildScope build;
        auto* c = Create<T>(form.get());
        c->SetParent(form.get());
        c->SetBounds(left, top, width, height);
        c->SetColor(Normal);
        c->SetFocusColor(Focus);
        c->SetDisabledColor(Disabled);
        c->SetFrameColor(Frame);
        c->SetFrameHotColor(Hot);
        build.Finish();
        return c;
    }
    // The platform's editor that sits inside the frame. Events sent to the control itself land on
    // its frame; those meant for the text go here.
    static QWidget& Inner(TWinControl& c) { return *c.findChild<QWidget*>(); }

    TComponentPtr<TForm> form;
    TEdit* other = nullptr;
};

} // namespace

TEST_F(N7EditsTest, TheColourFollowsTheStateAndSettingColorChangesTheNormalColour) {
    auto* edit = Make<TN7Edit>(100, 10);
    struct Step {
        const char* What;
        std::function<void()> Act;
        TColor Shown;
    };
    // One edit passes through the steps in order, so each builds on the state left before it. Once
    // Color was set to Focus, the normal and focus colours are the same; setting white with the
    // focus elsewhere then changes both, and the next focus shows white instead of Focus.
    const Step steps[] = {
        {"loaded", [] {}, Normal},
        {"focused", [&] { edit->SetFocus(); }, Focus},
        {"left", [&] { other->SetFocus(); }, Normal},
        {"disabled", [&] { edit->SetEnabled(false); }, Disabled},
        {"enabled again: the state colour at once", [&] { edit->SetEnabled(true); }, Normal},
        {"focused", [&] { edit->SetFocus(); }, Focus},
        // Color set to the shown focus colour still becomes the normal colour.
        {"Color := the focus colour while focused", [&] { edit->SetColor(Focus); }, Focus},
        {"left", [&] { other->SetFocus(); }, Focus},
        {"Color := white", [&] { edit->SetColor(clWhite); }, clWhite},
        {"focused: the focus colour had equalled the normal one and moved along",
         [&] { edit->SetFocus(); }, clWhite},
        {"FocusColor while focused shows at once", [&] { edit->SetFocusColor(clLime); }, clLime},
        {"DisabledColor while enabled shows nothing", [&] { edit->SetDisabledColor(clRed); },
         clLime},
    };
    for (const Step& s : steps) {
        s.Act();
        EXPECT_EQ(edit->Color(), s.Shown) << s.What;
        // What the user sees inside the edit.
        EXPECT_EQ(PixelAt(vcltest::Render(*edit), 60, 10), s.Shown) << s.What;
    }
}

TEST_F(N7EditsTest, AParentsColourReachesTheNormalColourOfAnEditThatFollowsIt) {
    auto* edit = Make<TN7Edit>(100, 10);
    // Make gave the edit a colour of its own, so following the parent is switched on after it.
    edit->SetParentColor(true);
    form->SetColor(0x203040);
    EXPECT_EQ(edit->Color(), 0x203040);
    edit->SetFocus();
    // The parent's colour replaced only the normal colour; the focus colour is still the one from
    // Make.
    EXPECT_EQ(edit->Color(), Focus);
    other->SetFocus();
    EXPECT_EQ(edit->Color(), 0x203040);
}

TEST_F(N7EditsTest, TheFramePaintsTwoRingsInTheColourAndLinesOnItsSides) {
    struct Case {
        const char* What;
        TSides Sides;
        bool HotTrack;
        bool Hover;
        TColor Left, Top, Right, Bottom;
    };
    const Case cases[] = {
        {"all sides", AllSides, false, false, Frame, Frame, Frame, Frame},
        {"no sides: the ring alone", 0, false, false, Normal, Normal, Normal, Normal},
        {"left and bottom", sdLeft | sdBottom, false, false, Frame, Normal, Normal, Frame},
        {"hover without hot tracking", AllSides, false, true, Frame, Frame, Frame, Frame},
        {"hover with hot tracking", sdTop, true, true, Normal, Hot, Normal, Normal},
        {"hot tracking, not hot", sdTop, true, false, Normal, Frame, Normal, Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TBuildScope build; // set while loading: FrameHotTrack keeps the sides
        // Make opens and finishes a scope of its own. The outer one keeps the loading state going
        // for the two setters below, so that switching hot tracking on does not replace the sides.
        auto* edit = Make<TN7Edit>(100, 10);
        edit->SetFrameSides(c.Sides);
        edit->SetFrameHotTrack(c.HotTrack);
        build.Finish();
        EXPECT_EQ(edit->FrameSides(), c.Sides);
        if (c.Hover)
            vcltest::Hover(*edit);
        // Rendered after Finish and after the hover, so the image shows the settled state.
        const QImage image = vcltest::Render(*edit);
        // The samples lie at the middle of each side, away from the corners where two sides meet.
        // For a width of 120 the outer ring is at x 0 and 119, the inner one at 1 and 118.
        const int w = edit->Width(), h = edit->Height();
        EXPECT_EQ(PixelAt(image, 0, h / 2), c.Left);
        EXPECT_EQ(PixelAt(image, w / 2, 0), c.Top);
        EXPECT_EQ(PixelAt(image, w - 1, h / 2), c.Right);
        EXPECT_EQ(PixelAt(image, w / 2, h - 1), c.Bottom);
        // The inner ring covers the platform's sunken border in the control's colour.
        EXPECT_EQ(PixelAt(image, 1, h / 2), Normal);
        EXPECT_EQ(PixelAt(image, w - 2, h / 2), Normal);
        // The next case puts its edit in the same place.
        delete edit;
    }
}

TEST_F(N7EditsTest, HotTrackingSwitchedOnAfterLoadingTakesAllSidesAndLightsWithFocus) {
    auto* edit = Make<TN7Edit>(100, 10);
    // A single side first, so that the change to all sides can be seen. Unlike in the test above,
    // no build scope is open when hot tracking goes on.
    edit->SetFrameSides(sdBottom);
    std::vector<std::string> seen;
    edit->OnMouseEnter = [&](TComponent*) { seen.push_back("enter"); };
    edit->OnMouseLeave = [&](TComponent*) { seen.push_back("leave"); };
    edit->SetFrameHotTrack(true);
    EXPECT_EQ(edit->FrameSides(), AllSides);
    EXPECT_EQ(PixelAt(vcltest::Render(*edit), 0, 10), Frame);
    edit->SetFocus();
    EXPECT_EQ(PixelAt(vcltest::Render(*edit), 0, 10), Hot);
    // Takes the focus away first, so that the hot frame after the next line comes from the mouse
    // alone.
    other->SetFocus();
    vcltest::Hover(*edit);
    EXPECT_EQ(PixelAt(vcltest::Render(*edit), 0, 10), Hot);
    vcltest::Unhover(*edit);
    EXPECT_EQ(PixelAt(vcltest::Render(*edit), 0, 10), Frame);
    // One pair only: gaining and losing the focus lit the frame without raising the mouse events.
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(N7EditsTest, TheCaptionLabelSitsBesideTheEditAndMovesWithIt) {
    auto* edit = Make<TN7Edit>(150, 40);
    edit->SetCaption("项目名称");
    TBoundLabel* label = edit->EditLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Name(), "SubLabel");
    EXPECT_EQ(label->Parent(), form.get());
    EXPECT_EQ(label->FocusControl(), edit);
    const int lw = label->Width();
    const int lh = label->Height();
    const int h = edit->Height();
    // The label stands to the left with a default gap of 8 and is centred on the edit's height. A
    // label 48 wide and 13 high would be at 150 - 48 - 8 = 94 and at 40 + (21 - 13) / 2 = 44.
    EXPECT_EQ(label->Left(), 150 - lw - 8);
    EXPECT_EQ(label->Top(), 40 + (h - lh) / 2);

    // A label taller than the edit stands above its top by half the difference, rounded
    // toward zero.
    label->Font().SetHeight(-30);
    const int tall = label->Height();
    ASSERT_GT(tall, h);
    // Integer division cuts toward zero: a label 36 high beside an edit of 21 gives -15 / 2 = -7,
    // so its top is at 33 and not 32.
    EXPECT_EQ(label->Top(), 40 + (h - tall) / 2);
    EXPECT_LT(label->Top(), 40);
    EXPECT_EQ(label->Left(), 150 - label->Width() - 8);

    edit->SetLabelPosition(lpAbove);
    edit->SetLabelSpacing(3);
    // Above the edit the left edges line up, and the spacing now counts from the label's bottom to
    // the edit's top.
    EXPECT_EQ(label->Left(), 150);
    EXPECT_EQ(label->Top(), 40 - tall - 3);
    // Keeps the height, so only the move can change the label's place.
    edit->SetBounds(200, 100, 120, h);
    EXPECT_EQ(label->Left(), 200);
    EXPECT_EQ(label->Top(), 100 - tall - 3);

    edit->Hide();
    EXPECT_FALSE(label->Visible());
    edit->Show();
    EXPECT_TRUE(label->Visible());
    edit->SetEnabled(false);
    EXPECT_FALSE(label->Enabled());
}

TEST_F(N7EditsTest, AHiddenCaptionLabelStaysHiddenWhenTheEditIsPlaced) {
    auto* edit = Create<TN7Edit>(form.get());
    edit->SetLabelVisible(false);
    edit->SetParent(form.get());
    // Show normally brings the label along, as the test above checks. Here the label was hidden by
    // its own setting, which has to outlast both the new parent and Show.
    edit->Show();
    EXPECT_FALSE(edit->EditLabel()->Visible());
    edit->SetLabelVisible(true);
    EXPECT_TRUE(edit->EditLabel()->Visible());
}

TEST_F(N7EditsTest, TheLabelsAcceleratorFocusesTheEdit) {
    auto* edit = Make<TN7Edit>(150, 40);
    edit->SetCaption("名称(&N)");
    other->SetFocus();
    // Alt+N goes to the focused control, which is other. The edit can get the focus only through
    // the label's accelerator and its FocusControl.
    QTest::keyClick(&vcltest::FocusWidget(), Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(edit->Focused());
}

TEST_F(N7EditsTest, AClickOnTheFrameFocusesWithoutMovingTheCaret) {
    auto* edit = Make<TN7Edit>(100, 10);
    // With AutoSelect on, gaining the focus would select the whole text and hide whether the caret
    // stayed at 2.
    edit->SetAutoSelect(false);
    std::vector<std::string> seen;
    edit->OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int, int) {
        seen.push_back("down");
    };
    edit->SetText("600001");
    edit->SetSelStart(2);
    other->SetFocus();
    // The last pixel column belongs to the outer frame ring, not to the inner editor.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->Width() - 1, 10));
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->SelStart(), 2);
    EXPECT_EQ(edit->SelLength(), 0);
    QTest::mouseClick(edit, Qt::RightButton, {}, QPoint(0, 10));
    EXPECT_TRUE(seen.empty()); // the frame's presses go no further

    // Inside, the click is the editor's: the caret moves and OnMouseDown runs.
    QTest::mouseClick(&Inner(*edit), Qt::LeftButton, {}, QPoint(1, 5));
    EXPECT_EQ(edit->SelStart(), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"down"}));
}

TEST_F(N7EditsTest, EnterMovesOnLikeTabWhenAsked) {
    auto* first = Make<TN7Edit>(100, 10);
    auto* second = Make<TN7Edit>(100, 40);
    std::vector<std::string> seen;
    first->OnKeyPress = [&](TComponent*, char32_t& ch) { seen.push_back(std::to_string(ch)); };
    first->SetFocus();
    // Without TabOnEnter the Enter reaches OnKeyPress as character 13 and the focus stays. The
    // events are processed before the check, so that a posted Tab would show itself.
    Press(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(first->Focused());
    EXPECT_EQ(seen, (std::vector<std::string>{"13"}));

    first->SetTabOnEnter(true);
    Press(Qt::Key_Return);
    EXPECT_TRUE(first->Focused()); // the Tab is posted, not sent
    QApplication::processEvents();
    EXPECT_TRUE(second->Focused());
    EXPECT_EQ(seen, (std::vector<std::string>{"13"})); // the Enter was consumed
}

TEST_F(N7EditsTest, AFrameControllerPushesItsSettingsIntoTheEdit) {
    auto* controller = Create<TN7FrameController>(form.get());
    controller->SetFocusColor(clYellow);
    controller->SetFrameHotTrack(true);
    controller->SetFrameSides(sdLeft);
    // Comes with the colours set by Make, so the values checked below can only have come from the
    // controller.
    auto* edit = Make<TN7Edit>(100, 10);
    edit->SetFrameController(controller);
    EXPECT_EQ(edit->FocusColor(), clYellow);
    EXPECT_TRUE(edit->FrameHotTrack());
    // Switching hot tracking on in a loaded edit takes all sides by itself; the controller's sides
    // must still win.
    EXPECT_EQ(edit->FrameSides(), sdLeft);
    EXPECT_EQ(edit->Color(), clWindow); // the controller's colour
    // A later change in the controller has to reach an edit that is already attached.
    controller->SetDisabledColor(clRed);
    edit->SetEnabled(false);
    EXPECT_EQ(edit->Color(), clRed);
    // The edit must drop its pointer to the controller, or it would be left pointing at freed
    // memory.
    delete controller;
    EXPECT_EQ(edit->FrameController(), nullptr);
}

TEST_F(N7EditsTest, TheMemoTellsLineAndColumnAndScrollsByItsOwnWheelRule) {
    auto* memo = Make<TN7Memo>(100, 10, 200, 60);
    // A memo's label is not centred on its height but stands 4 below its top.
    EXPECT_EQ(memo->EditLabel()->Top(), 10 + 4);
    std::vector<std::string> seen;
    memo->OnLineColChange = [&](TComponent*, int line, int column) {
        seen.push_back(std::to_string(line) + ":" + std::to_string(column));
    };
    memo->OnClipboardChange = [&](TComponent*, bool selection, bool text) {
        seen.push_back(std::string(selection ? "sel" : "-") + (text ? "+text" : ""));
    };
    // Puts text on the clipboard, so that the second flag is set whatever was there before.
    QApplication::clipboard()->setText("x");
    std::vector<std::string> lines;
    for (int i = 1; i <= 30; ++i)
        lines.push_back("line " + std::to_string(i));
    memo->SetLines(lines);
    // Replacing the lines reports the caret once, at its start, followed by the clipboard state.
    // That order holds for the later pairs too.
    EXPECT_EQ(seen, (std::vector<std::string>{"1:1", "-+text"}));

    seen.clear();
    memo->SetCaretLine(5);
    EXPECT_EQ(memo->GetCaretLine(), 5);
    // Caret lines count from 1, visible lines from 0.
    EXPECT_EQ(memo->FirstVisibleLine(), 4); // line 5 on top
    memo->SetCaretColumn(7);                // "line 5" has 6 characters: column 7 is its end
    EXPECT_EQ(memo->GetCaretColumn(), 7);
    memo->SetCaretColumn(8); // past the end plus one: nothing, no event
    EXPECT_EQ(memo->GetCaretColumn(), 7);
    memo->SetCaretLine(31); // no such line
    EXPECT_EQ(memo->GetCaretLine(), 5);
    EXPECT_EQ(seen, (std::vector<std::string>{"5:1", "-+text", "5:7", "-+text"}));

    // The text area is a scroll area, whose wheel events arrive at its viewport.
    QWidget& viewport = *memo->findChild<QPlainTextEdit*>()->viewport();
    memo->SetFocus();
    vcltest::Wheel(viewport, -1);
    EXPECT_EQ(memo->FirstVisibleLine(), 5); // one line a notch
    // Two notches of three lines each: 5 + 6 = 11.
    vcltest::Wheel(viewport, -2, Qt::ControlModifier);
    EXPECT_EQ(memo->FirstVisibleLine(), 11); // the system's three lines with Ctrl
    vcltest::Wheel(viewport, 1);
    EXPECT_EQ(memo->FirstVisibleLine(), 10);

    seen.clear();
    Press(Qt::Key_End);
    EXPECT_EQ(seen, (std::vector<std::string>{"5:7", "-+text", "5:7", "-+text"})); // down, up
}

TEST_F(N7EditsTest, TheButtonPairPlacesItsButtonsAndFocusesBeforeItClicks) {
    auto* edit = Make<TN7Edit>(100, 10);
    auto* pair = Create<TN7ButtonPair>(form.get());
    pair->SetParent(form.get());
    EXPECT_EQ(pair->Width(), 34);
    EXPECT_EQ(pair->Height(), 21);
    EXPECT_TRUE(pair->MainButton()->Visible());
    EXPECT_FALSE(pair->AltButton()->Visible());
    // Each button is 17 wide, half the pair, and one pixel less high than the pair. The main
    // button keeps its half even while the other one is hidden.
    EXPECT_EQ(pair->MainButton()->BoundsRect(), Rect(0, 0, 17, 20));
    pair->AltButton()->Show();
    pair->SetBounds(230, 10, 34, 19);
    EXPECT_EQ(pair->MainButton()->BoundsRect(), Rect(0, 0, 17, 18));
    EXPECT_EQ(pair->AltButton()->BoundsRect(), Rect(17, 0, 34, 18));

    std::vector<std::string> seen;
    pair->OnButtonClick = [&](TComponent*) { seen.push_back("main"); };
    pair->OnAltBtnClick = [&](TComponent*) { seen.push_back("alt"); };
    pair->SetFocusControl(edit);
    other->SetFocus();
    // The focus is on other at this point, so the click has to move it to the edit before
    // OnButtonClick runs.
    QTest::mouseClick(pair->MainButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(edit->Focused());
    QTest::mouseClick(pair->AltButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(seen, (std::vector<std::string>{"main", "alt"}));

    // The edit refuses the focus (it hands it on at once): the click does not happen.
    edit->OnEnter = [&](TComponent*) { other->SetFocus(); };
    other->SetFocus();
    QTest::mouseClick(pair->MainButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(seen, (std::vector<std::string>{"main", "alt"}));

    // Enabled, Flat and FrameColor are set on the pair and have to arrive at its buttons.
    pair->SetEnabled(false);
    EXPECT_FALSE(pair->MainButton()->Enabled());
    pair->SetFlat(true);
    EXPECT_TRUE(pair->AltButton()->Flat());
    pair->SetFrameColor(clRed);
    EXPECT_EQ(pair->MainButton()->FrameColor(), clRed);
    // Deleting the focus target must clear the pair's reference to it.
    delete edit;
    EXPECT_EQ(pair->FocusControl(), nullptr);
}
