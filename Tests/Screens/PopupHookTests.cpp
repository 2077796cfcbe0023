// The pop-up hook: a press elsewhere in the anchor's form hides the held pop-up form; presses on
// the pop-up, or outside the anchor's form, leave it; every press goes on to its control.

#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/Forms.h"
#include "Screens/uPopupHook.h"
#include "Vcl/VclTestApp.h"

#include <gtest/gtest.h>

using namespace vcl;

TEST(PopupHookTest, APressElsewhereInTheAnchorsFormHidesThePopup) {
    vcltest::App();
    auto form = CreateOwnerless<TForm>();
    auto* anchor = Create<TPanel>(form.get());
    auto* other = Create<TPanel>(form.get());
    anchor->SetParent(form.get());
    other->SetParent(form.get());
    other->SetLeft(200);
    auto popup = CreateOwnerless<TForm>();
    auto* inside = Create<TPanel>(popup.get());
    inside->SetParent(popup.get());
    auto foreign = CreateOwnerless<TForm>();
    auto* far = Create<TPanel>(foreign.get());
    far->SetParent(foreign.get());
    int presses = 0;
    other->OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int, int) { ++presses; };
    form->Show();
    foreign->Show();

    struct Case {
        const char* name;
        QWidget* pressed;
        Qt::MouseButton button;
        bool hidden;
    };
    for (const Case& c : {Case{"on the pop-up", inside, Qt::LeftButton, false},
                          Case{"in another form", far, Qt::LeftButton, false},
                          Case{"the right button", other, Qt::RightButton, false},
                          Case{"elsewhere in the anchor's form", other, Qt::LeftButton, true}}) {
        popup->Show();
        SetPopupForm(popup.get(), anchor);
        vcltest::Click(*c.pressed, 5, 5, c.button);
        EXPECT_EQ(!popup->isVisible(), c.hidden) << c.name;
    }
    EXPECT_EQ(presses, 2) << "the presses went on to the panel";

    // Without a pop-up form nothing is hidden.
    popup->Show();
    SetPopupForm(nullptr, nullptr);
    EXPECT_EQ(PopupForm(), nullptr);
    vcltest::Click(*other, 5, 5);
    EXPECT_TRUE(popup->isVisible());
    // A pop-up form that goes lets go by itself.
    SetPopupForm(popup.get(), anchor);
    popup.reset();
    EXPECT_EQ(PopupForm(), nullptr);
    vcltest::Click(*other, 5, 5);
    SetPopupForm(nullptr, nullptr);
}
