/*
 * Checks the life of a form from creation to destruction: the order of its events, closing by code
 * and by key, modal runs, placing and embedding. Forms without an owner are held by a smart
 * pointer, so leaving the scope destroys them. The event tests share one global list and clear it
 * before they start. State is read both from the form's own properties and from the Qt widget
 * beneath, since the two have to agree.
 */
#include "Platform/Vcl/Forms.h"

#include <QTimer>
#include <gtest/gtest.h>

#include "VclTestApp.h"

#include <string>
#include <vector>

using namespace vcl;

namespace {

// Global because the handlers that fill it capture nothing and the last entry arrives while the
// form is being destroyed.
std::vector<std::string> events;

class TTestForm : public TForm {
    VCL_CLASS(TTestForm, TForm)
public:
    // The handlers are attached in the constructor, which is early enough for OnCreate because
    // DoCreate runs later.
    explicit TTestForm(TComponent* owner) : TForm(owner) {
        OnCreate = [](TComponent*) { events.push_back("create"); };
        OnShow = [](TComponent*) { events.push_back("show"); };
        OnDestroy = [](TComponent*) { events.push_back("destroy"); };
    }

protected:
    void DoCreate() override {
        // Logged ahead of the base call, which fires OnCreate; hence "DoCreate" comes before
        // "create".
        events.push_back("DoCreate");
        TForm::DoCreate();
    }
};

} // namespace

TEST(FormTest, LifeCycleEvents) {
    vcltest::App();
    events.clear();
    {
        auto form = CreateOwnerless<TTestForm>();
        EXPECT_FALSE(form->Visible());
        form->SetCaption("Zelqora交易模式");
        EXPECT_EQ(form->windowTitle().toStdString(), "Zelqora交易模式");
        form->Show();
        EXPECT_TRUE(form->Visible());
        EXPECT_TRUE(form->isVisible());
        // Hiding and showing again repeats the show event but not the creation.
        form->Hide();
        form->Show();
    }
    const std::vector<std::string> expected = {"DoCreate", "create", "show", "show", "destroy"};
    EXPECT_EQ(events, expected);
}

TEST(FormTest, FormHeldAsAWidgetRunsItsDestroyEventsWhenFreed) {
    vcltest::App();
    events.clear();
    // Ownership moves to a pointer that knows the form only as a QWidget. FreeWidget still has to
    // run the destroy event and leave the pointer null.
    std::unique_ptr<QWidget> held(CreateOwnerless<TTestForm>().release());
    FreeWidget(held);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"DoCreate", "create", "destroy"}));
}

// Closing passes two gates: OnCloseQuery may refuse, then OnClose picks the action. The first try
// fails at the query although caHide is wanted, the second at caNone.
TEST(FormTest, CloseAsksAndHides) {
    vcltest::App();
    auto form = CreateOwnerless<TForm>();
    bool allow = false;
    TCloseAction wanted = caHide;
    form->OnCloseQuery = [&](TComponent*, bool& can) { can = allow; };
    form->OnClose = [&](TComponent*, TCloseAction& a) { a = wanted; };
    form->Show();
    form->Close();
    EXPECT_TRUE(form->Visible());
    allow = true;
    wanted = caNone;
    form->Close();
    EXPECT_TRUE(form->Visible());
    wanted = caHide;
    form->Close();
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->isVisible());
}

TEST(FormTest, AltF4ClosesUnlessTheKeyIsTaken) {
    vcltest::App();
    auto form = CreateOwnerless<TForm>();
    // With the preview on, the form's handler sees keys sent to its child, and zeroing the key
    // there keeps Alt+F4 from closing the form.
    form->SetKeyPreview(true);
    auto* edit = Create<TWinControl>(form.get());
    edit->SetParent(form.get());
    bool swallow = true;
    form->OnKeyDown = [&](TComponent*, std::uint16_t& key, TShiftState shift) {
        if (swallow && key == VK_F4 && (shift & ssAlt))
            key = 0;
    };
    form->Show();
    vcltest::Key(*edit, Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(form->Visible());
    swallow = false;
    vcltest::Key(*edit, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(form->Visible());
}

TEST(FormTest, ShowModalEndsWithTheModalResult) {
    vcltest::App();
    auto form = CreateOwnerless<TForm>();
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    // ShowModal blocks, so the result is queued beforehand; the timer fires once the modal loop
    // runs.
    QTimer::singleShot(0, form.get(), [&] { form->SetModalResult(mrOk); });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_FALSE(form->Visible());
    // Closed without a result of its own, the form returns mrCancel.
    QTimer::singleShot(0, form.get(), [&] { form->Close(); });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    const TRect area = ScreenWorkArea();
    // Half the leftover width goes to the left: an area 1000 wide and a form 400 wide give an
    // offset of 300.
    EXPECT_EQ(form->Left(), area.Left + (area.Width() - form->Width()) / 2);
}

TEST(FormTest, MaximisedFormTakesTheWorkArea) {
    vcltest::App();
    auto form = CreateOwnerless<TForm>();
    auto* client = Create<TWinControl>(form.get());
    client->SetAlign(alClient);
    client->SetParent(form.get());
    form->SetWindowState(wsMaximized);
    form->Show();
    // Lets pending resize events arrive before the sizes are read.
    QApplication::processEvents();
    const TRect area = ScreenWorkArea();
    EXPECT_EQ(form->frameGeometry().width(), area.Width()); // the frame, if any, included
    EXPECT_EQ(form->frameGeometry().height(), area.Height());
    EXPECT_EQ(form->Width(), form->width());
    EXPECT_EQ(client->Width(), form->Width());
    EXPECT_EQ(client->Height(), form->Height());
    EXPECT_EQ(form->WindowState(), wsMaximized);
}

TEST(FormTest, FormEmbeddedInAParentIsAChildWidget) {
    vcltest::App();
    auto host = CreateOwnerless<TForm>();
    auto form = CreateOwnerless<TForm>();
    form->SetParent(host.get());
    form->SetAlign(alClient);
    form->Show();
    host->Show();
    EXPECT_FALSE(form->isWindow());
    EXPECT_EQ(form->Width(), host->Width());
    // Without a parent the form becomes a window of its own again.
    form->SetParent(nullptr);
    EXPECT_TRUE(form->isWindow());
}

TEST(FrameTest, FrameIsAWindowedControlWithAHandle) {
    vcltest::App();
    auto form = CreateOwnerless<TForm>();
    auto* frame = Create<TFrame>(form.get());
    frame->SetParent(form.get());
    EXPECT_EQ(frame->ClassName(), "TFrame");
    EXPECT_TRUE(frame->InheritsFrom("TCustomFrame"));
    EXPECT_NE(frame->Handle(), 0u);
    EXPECT_EQ(frame->Width(), 320);
}
