/*
 * Pins down how windowed controls behave on a form: alignment and anchors, ownership against
 * parentage, inherited colour and font, painting, input events, focus and window handles. Each
 * test gets a fresh 400 by 300 form from the fixture, puts controls on it and drives them through
 * setters, simulated input or messages. Layout results are read back from BoundsRect, painted ones
 * from a rendered image, and the input tests append to a list of strings whose order is compared
 * whole.
 */
#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/Forms.h"

#include <gtest/gtest.h>

#include "VclTestApp.h"

#include <string>
#include <vector>

using namespace vcl;
using vcltest::PixelAt;

namespace {

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcltest::App();
        form = CreateOwnerless<TForm>();
        form->SetBounds(0, 0, 400, 300);
    }
    // The form owns the panel whatever its parent is, so a panel nested in another is still freed
    // with the form at the latest. Size and alignment are set before the parent, so the panel
    // already has them when it joins the parent's layout.
    TPanel* Panel(TWinControl* parent, TAlign align, int w, int h, std::string_view name = {}) {
        auto* p = Create<TPanel>(form.get());
        if (!name.empty())
            p->SetName(name);
        p->SetBounds(0, 0, w, h);
        p->SetAlign(align);
        p->SetParent(parent);
        return p;
    }
    TComponentPtr<TForm> form;
};

} // namespace

// Top and bottom panels take full-width bands, left and right share the height between them, and
// the client panel gets the rest. Within one alignment creation order counts: top2 lands under
// top1 although bottom was created between them. The client panel is left with 50 to 400 - 60 =
// 340 across and 50 to 300 - 40 = 260 down.
TEST_F(ControlsTest, AlignedControlsShareTheClientAreaInCreationOrder) {
    auto* top1 = Panel(form.get(), alTop, 10, 20);
    auto* bottom = Panel(form.get(), alBottom, 10, 40);
    auto* top2 = Panel(form.get(), alTop, 10, 30);
    auto* left = Panel(form.get(), alLeft, 50, 10);
    auto* right = Panel(form.get(), alRight, 60, 10);
    auto* client = Panel(form.get(), alClient, 1, 1);
    struct Case {
        TControl* control;
        TRect bounds;
    };
    const Case cases[] = {
        {top1, Rect(0, 0, 400, 20)},      {top2, Rect(0, 20, 400, 50)},
        {bottom, Rect(0, 260, 400, 300)}, {left, Rect(0, 50, 50, 260)},
        {right, Rect(340, 50, 400, 260)}, {client, Rect(50, 50, 340, 260)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.control->BoundsRect(), c.bounds);

    // The form grows by 100 each way: the bands keep their thickness and the client panel takes
    // the growth, its right edge going from 340 to 440.
    form->SetBounds(0, 0, 500, 400);
    EXPECT_EQ(client->BoundsRect(), Rect(50, 50, 440, 360));
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 360, 500, 400));

    top1->Hide();
    EXPECT_EQ(top2->BoundsRect(), Rect(0, 0, 500, 30));
    EXPECT_EQ(client->BoundsRect(), Rect(50, 30, 440, 360));

    top2->SetHeight(60); // an aligned control that changes its size moves the others
    EXPECT_EQ(client->BoundsRect(), Rect(50, 60, 440, 360));
}

TEST_F(ControlsTest, BordersShrinkTheAlignedArea) {
    auto* outer = Panel(form.get(), alClient, 1, 1);
    outer->SetBevelOuter(bvNone);
    // With the outer bevel off only the border width counts, giving 5 to 400 - 5 = 395 across and
    // 5 to 300 - 5 = 295 down.
    outer->SetBorderWidth(5);
    auto* inner = Panel(outer, alClient, 1, 1);
    EXPECT_EQ(inner->BoundsRect(), Rect(5, 5, 395, 295));
}

TEST_F(ControlsTest, AnchorsFollowTheParentsSize) {
    struct Case {
        TAnchors anchors;
        TRect after;
    };
    // The form grows by 100 across and 50 down. Opposite anchors stretch the panel (right edge 110
    // + 100 = 210), a far anchor alone moves it (left edge 10 + 100 = 110, or top 10 + 50 = 60),
    // and near anchors leave it in place.
    const Case cases[] = {
        {akLeft | akTop, Rect(10, 10, 110, 30)},
        {akLeft | akTop | akRight, Rect(10, 10, 210, 30)},
        {akTop | akRight, Rect(110, 10, 210, 30)},
        {akLeft | akBottom, Rect(10, 60, 110, 80)},
        {akLeft | akTop | akRight | akBottom, Rect(10, 10, 210, 80)},
    };
    for (const Case& c : cases) {
        form->SetBounds(0, 0, 400, 300);
        auto* p = Panel(form.get(), alNone, 100, 20);
        p->SetBounds(10, 10, 100, 20);
        p->SetAnchors(c.anchors);
        form->SetBounds(0, 0, 500, 350);
        EXPECT_EQ(p->BoundsRect(), c.after) << int(c.anchors);
        TComponentDeleter()(p);
    }
}

TEST_F(ControlsTest, OwnerAndParentAreKeptApart) {
    auto other = CreateOwnerless<TForm>();
    auto* panel = Panel(form.get(), alClient, 1, 1);
    auto* owned = Create<TPanel>(other.get()); // owned by the other form, shown in this one
    owned->SetParent(panel);
    EXPECT_EQ(owned->Owner(), other.get());
    EXPECT_EQ(owned->Parent(), panel);
    EXPECT_EQ(panel->ControlCount(), 1);
    EXPECT_EQ(owned->parentWidget(), panel);

    other.reset(); // the owner frees it; the parent forgets it
    EXPECT_EQ(panel->ControlCount(), 0);

    auto third = CreateOwnerless<TForm>();
    auto* shown = Create<TPanel>(third.get());
    shown->SetParent(panel);
    // The panel belongs to form and the control in it to third, so the count of 0 shows that
    // deletion through the parent also takes the control off its owner's list.
    TComponentDeleter()(panel); // the parent goes: the control shown in it goes with it
    EXPECT_EQ(third->ComponentCount(), 0);
}

TEST_F(ControlsTest, ColourIsInheritedWhileParentColorIsOn) {
    auto* panel = Panel(form.get(), alClient, 1, 1);
    panel->SetColor(clRed);
    EXPECT_FALSE(panel->ParentColor());
    auto* child = Create<TWinControl>(form.get());
    child->SetParent(panel);
    auto* own = Create<TWinControl>(form.get());
    // Setting a colour switches ParentColor off, here even before there is a parent, so joining
    // the red panel leaves the lime alone.
    own->SetColor(clLime);
    own->SetParent(panel);
    EXPECT_TRUE(child->ParentColor());
    EXPECT_EQ(child->Color(), clRed);
    EXPECT_EQ(own->Color(), clLime);

    panel->SetColor(clBlue);
    EXPECT_EQ(child->Color(), clBlue);
    EXPECT_TRUE(child->ParentColor());
    EXPECT_EQ(own->Color(), clLime);

    own->SetParentColor(true);
    EXPECT_EQ(own->Color(), clBlue);
    child->SetColor(clYellow);
    EXPECT_FALSE(child->ParentColor());
    panel->SetColor(clWhite);
    EXPECT_EQ(child->Color(), clYellow);
}

TEST_F(ControlsTest, FontIsInheritedWhileParentFontIsOn) {
    form->Font().SetName("宋体");
    form->Font().SetHeight(-12);
    auto* panel = Panel(form.get(), alClient, 1, 1);
    EXPECT_TRUE(panel->ParentFont());
    EXPECT_EQ(panel->Font().Height(), -12);
    form->Font().SetStyle(fsBold);
    EXPECT_EQ(panel->Font().Style(), fsBold);
    // Changing just the font's colour on the panel cuts the whole font loose: the form's later
    // height of -16 does not reach it until ParentFont is set again.
    panel->Font().SetColor(clRed);
    EXPECT_FALSE(panel->ParentFont());
    form->Font().SetHeight(-16);
    EXPECT_EQ(panel->Font().Height(), -12);
    panel->SetParentFont(true);
    EXPECT_EQ(panel->Font().Height(), -16);
    EXPECT_EQ(panel->font().pixelSize(), 16);
}

TEST_F(ControlsTest, WhatTheUserSeesOfColourCaptionAndVisibility) {
    auto* top = Panel(form.get(), alTop, 1, 50);
    top->SetBevelOuter(bvNone);
    top->SetColor(0x262626);
    auto* rest = Panel(form.get(), alClient, 1, 1);
    rest->SetBevelOuter(bvNone);
    rest->SetColor(clRed);
    rest->SetCaption("交易");
    rest->Font().SetColor(clWhite);
    rest->Font().SetHeight(-24);
    form->Show();
    QImage img = vcltest::Render(*form);
    EXPECT_EQ(PixelAt(img, 5, 5), 0x262626);
    EXPECT_EQ(PixelAt(img, 5, 100), clRed);
    int white = 0; // the caption's strokes, centred
    // The panel covers y 50 to 300, so its centre is (200, 175) and the scan reads 30 pixels to
    // each side and 25 up and down. Only exact white counts, so blended stroke edges add nothing.
    for (int y = 150; y < 200; ++y)
        for (int x = 170; x < 230; ++x)
            white += PixelAt(img, x, y) == clWhite;
    EXPECT_GT(white, 20);

    top->Hide();
    EXPECT_FALSE(top->Visible());
    EXPECT_TRUE(top->isHidden());
    img = vcltest::Render(*form);
    EXPECT_EQ(PixelAt(img, 5, 5), clRed);

    // Visible is the control's own setting and survives hiding the form; Showing also depends on
    // the form.
    form->Hide();
    EXPECT_TRUE(rest->Visible());
    EXPECT_FALSE(rest->Showing());
}

TEST_F(ControlsTest, EnabledTabStopAndHint) {
    auto* w = Create<TWinControl>(form.get());
    w->SetParent(form.get());
    w->SetEnabled(false);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_FALSE(w->CanFocus());
    w->SetEnabled(true);
    w->SetTabStop(true);
    EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus);
    w->SetHint("提示");
    EXPECT_TRUE(w->toolTip().isEmpty());
    w->SetShowHint(true);
    EXPECT_EQ(w->toolTip().toStdString(), "提示");
    EXPECT_TRUE(w->SetOrdProp("Visible", 0));
    EXPECT_FALSE(w->Visible());
    EXPECT_EQ(w->GetOrdProp("TabStop"), 1);
}

TEST_F(ControlsTest, MouseEventsInThePlatformsOrder) {
    auto* p = Panel(form.get(), alClient, 1, 1);
    std::vector<std::string> seen;
    p->OnMouseDown = [&](TComponent*, TMouseButton b, TShiftState s, int x, int y) {
        seen.push_back("down " + std::to_string(int(b)) + " " + std::to_string(s) + " " +
                       std::to_string(x) + "," + std::to_string(y));
    };
    p->OnMouseUp = [&](TComponent*, TMouseButton, TShiftState, int, int) { seen.push_back("up"); };
    p->OnClick = [&](TComponent*) { seen.push_back("click"); };
    p->OnDblClick = [&](TComponent*) { seen.push_back("dblclick"); };
    p->OnMouseMove = [&](TComponent*, TShiftState, int x, int y) {
        seen.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    };
    vcltest::Click(*p, 10, 12);
    vcltest::Mouse(*p, QEvent::MouseButtonDblClick, 10, 12);
    vcltest::Mouse(*p, QEvent::MouseButtonRelease, 10, 12);
    vcltest::Click(*p, 5, 6, Qt::RightButton);
    vcltest::Mouse(*p, QEvent::MouseMove, 7, 8);
    // The number after the button is the shift state: 8 with the left button, 16 with the right,
    // and 72 = 64 + 8 for the second press of a double click. That press is told as dblclick
    // before its own down, and the right button brings no click.
    const std::vector<std::string> expected = {"down 0 8 10,12",  "up", "click",   "dblclick",
                                               "down 0 72 10,12", "up", // no second click
                                               "down 1 16 5,6",   "up", "move 7,8"};
    EXPECT_EQ(seen, expected);
}

TEST_F(ControlsTest, KeysGoToTheFormFirstWithKeyPreview) {
    auto* w = Create<TWinControl>(form.get());
    w->SetParent(form.get());
    std::vector<std::string> seen;
    form->OnKeyDown = [&](TComponent*, std::uint16_t& key, TShiftState s) {
        seen.push_back("form " + std::to_string(key) + " " + std::to_string(s));
        // The key is passed by reference; setting it to 0 uses it up, so Escape does not get to
        // the control.
        if (key == VK_ESCAPE)
            key = 0;
    };
    w->OnKeyDown = [&](TComponent*, std::uint16_t& key, TShiftState) {
        seen.push_back("control " + std::to_string(key));
    };
    w->OnKeyPress = [&](TComponent*, char32_t& c) { seen.push_back("press " + std::to_string(c)); };
    vcltest::Key(*w, Qt::Key_Return, Qt::NoModifier, "\r");
    form->SetKeyPreview(true);
    vcltest::Key(*w, Qt::Key_Escape);
    vcltest::Key(*w, Qt::Key_Plus, Qt::KeypadModifier, "+");
    vcltest::Key(*w, Qt::Key_A, Qt::ShiftModifier, "A");
    // The first Return comes before key preview is on, so the form does not hear it. The 1 after
    // 65 is Shift.
    const std::vector<std::string> expected = {"control 13", "press 13",    "form 27 0",
                                               "form 107 0", "control 107", "press 43",
                                               "form 65 1",  "control 65",  "press 65"};
    EXPECT_EQ(seen, expected);
}

TEST_F(ControlsTest, ResizeEventOnlyWhenTheSizeChanges) {
    auto* p = Panel(form.get(), alNone, 100, 20);
    int resized = 0;
    p->OnResize = [&](TComponent*) { ++resized; };
    p->SetLeft(30);
    EXPECT_EQ(resized, 0);
    // This changes the width and counts once; SetBounds then repeats the same size and adds
    // nothing.
    p->SetWidth(120);
    p->SetBounds(30, 0, 120, 20);
    EXPECT_EQ(resized, 1);
}

TEST_F(ControlsTest, FocusMovesWithEnterAndExitEvents) {
    auto* a = Create<TWinControl>(form.get());
    a->SetParent(form.get());
    a->SetTabStop(true);
    auto* b = Create<TWinControl>(form.get());
    b->SetParent(form.get());
    b->SetTabStop(true);
    std::vector<std::string> seen;
    a->OnEnter = [&](TComponent*) { seen.push_back("enter a"); };
    a->OnExit = [&](TComponent*) { seen.push_back("exit a"); };
    b->OnEnter = [&](TComponent*) { seen.push_back("enter b"); };
    form->Show();
    // Qt gives keyboard focus only within the active window, so this has to come before SetFocus.
    QApplication::setActiveWindow(form.get());
    a->SetFocus();
    vcltest::Key(*a, Qt::Key_Tab);
    EXPECT_TRUE(b->Focused());
    const std::vector<std::string> expected = {"enter a", "exit a", "enter b"};
    EXPECT_EQ(seen, expected);
}

namespace {
// Answers message 1230 itself, keeping its LParam and returning 7 through Result, and passes other
// messages to the base class. The two values let a test prove that the message went in and the
// answer came back.
class TMessageControl : public TWinControl {
public:
    using TWinControl::TWinControl;
    void WndProc(win::TMessage& msg) override {
        if (msg.Msg == 1230) {
            last = msg.LParam;
            msg.Result = 7;
            return;
        }
        TWinControl::WndProc(msg);
    }
    win::LPARAM last = 0;
};
} // namespace

TEST_F(ControlsTest, WindowHandleReachesWndProcUntilTheControlGoes) {
    auto* c = Create<TMessageControl>(form.get());
    const win::HWND h = c->Handle();
    EXPECT_NE(h, 0u);
    EXPECT_EQ(c->Handle(), h);
    EXPECT_EQ(win::SendMessage(h, 1230, 0, 2012), 7);
    EXPECT_EQ(c->last, 2012);
    // From here the handle names no window, and a message sent to it returns 0 instead of reaching
    // the freed object.
    TComponentDeleter()(c);
    EXPECT_FALSE(win::IsWindow(h));
    EXPECT_EQ(win::SendMessage(h, 1230, 0, 2012), 0);
}

TEST_F(ControlsTest, ClassNamesOfThePlatform) {
    auto* p = Panel(form.get(), alNone, 1, 1);
    EXPECT_EQ(p->ClassName(), "TPanel");
    EXPECT_TRUE(p->InheritsFrom("TCustomPanel"));
    EXPECT_TRUE(p->InheritsFrom("TWinControl"));
    EXPECT_TRUE(p->InheritsFrom("TControl"));
    EXPECT_EQ(form->ClassName(), "TForm");
    p->SetName("pl_Container");
    EXPECT_EQ(p->objectName().toStdString(), "pl_Container");
}

TEST_F(ControlsTest, WindowsOfControlsAndTheirParents) {
    auto* outer = Panel(form.get(), alClient, 1, 1);
    auto* inner = Panel(outer, alClient, 1, 1);
    auto other = CreateOwnerless<TForm>();
    const win::HWND f = form->Handle(), o = outer->Handle(), i = inner->Handle();
    EXPECT_EQ(FindControl(i), inner);
    EXPECT_EQ(FindControl(0), nullptr);
    EXPECT_EQ(GetParentWindow(i), o);
    EXPECT_EQ(GetParentWindow(f), 0u);
    EXPECT_TRUE(IsChildWindow(f, i));
    EXPECT_TRUE(IsChildWindow(o, i));
    EXPECT_FALSE(IsChildWindow(i, o));
    EXPECT_FALSE(IsChildWindow(i, i));
    EXPECT_FALSE(IsChildWindow(other->Handle(), i));
    {
        // The block destroys the widget before inner is deleted below; a Qt parent deletes its
        // children, and this one lives on the stack.
        QWidget plain(inner); // a Qt widget inside a control belongs to that control
        EXPECT_EQ(ControlOfWidget(&plain), inner);
    }
    TComponentDeleter()(inner);
    EXPECT_EQ(FindControl(i), nullptr);
    EXPECT_FALSE(IsChildWindow(f, i));
}
