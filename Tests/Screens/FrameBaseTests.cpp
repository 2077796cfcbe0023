/*
 * Checks the life of a frame built on TFrameBase: creation under an owner, a start that happens
 * once, activation with an id, and the cleanup call when its owner is destroyed. A probe subclass
 * counts the virtual calls, so the tests see the base class through its overrides and its public
 * state. Later tests build container, trading and page frames and send keys and clicks to their
 * child controls. The form made in a test owns the frames, so they are held by plain pointers and
 * end with the form.
 */
#include "Controls/N7_Button.h"
#include "Controls/N7_Panels.h"
#include "Module/uMessageUnit.h"
#include "Module/uShare.h"
#include "Platform/Vcl/PageControl.h"
#include "Screens/FakeHost.h"
#include "Screens/uFrameContainerBase.h"
#include "Screens/uFramePageBase.h"
#include "Screens/uJXFrameBase.h"
#include "Vcl/VclTestApp.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vcl;

namespace {

class ProbeFrame : public TFrameBase {
public:
    explicit ProbeFrame(TComponent* owner) : TFrameBase(owner) {}
    // Counts before it can throw, so a failed start is counted too; the base part has finished by
    // then.
    void InitFrame() override {
        ++initCount;
        TFrameBase::InitFrame();
        if (fail)
            throw std::runtime_error("init failed");
    }
    void RefreshFrame() override { ++refreshCount; }
    void DoneFrame() override {
        if (done)
            ++*done;
    }
    int initCount = 0, refreshCount = 0;
    bool fail = false;
    // Points outside the frame, because the frame no longer exists when a test reads the count;
    // null means that nobody is watching.
    int* done = nullptr;
};

// Qt needs its application object before the first widget is built, hence SetUp. TearDown also
// runs when an ASSERT ends a test early, so shared interfaces are released either way.
struct FrameBaseTest : ::testing::Test {
    void SetUp() override { vcltest::App(); }
    void TearDown() override { ReleaseShareInterfaces(); }
};

} // namespace

TEST_F(FrameBaseTest, AWindowedOwnerBecomesTheParentAnyOtherOwnerGivesNone) {
    auto form = CreateOwnerless<TForm>();
    ProbeFrame* onForm = TFrameBase::Create<ProbeFrame>(form.get(), 3);
    EXPECT_EQ(onForm->Parent(), form.get());
    EXPECT_EQ(onForm->FrameID(), 3);
    EXPECT_EQ(onForm->initCount, 1);
    EXPECT_TRUE(onForm->Initialized());
    EXPECT_TRUE(onForm->Shown());
    EXPECT_EQ(onForm->Align(), alClient);

    auto plain = CreateOwnerless<TTimer>(); // a component that is no control
    ProbeFrame* loose = TFrameBase::Create<ProbeFrame>(plain.get(), 4);
    // Owning and parenting are separate: the timer owns the frame and frees it, but has no window
    // to put it in.
    EXPECT_EQ(loose->Parent(), nullptr);
    EXPECT_EQ(loose->Owner(), plain.get());
}

TEST_F(FrameBaseTest, ActivateFrameKeepsTheIdForZeroAndRefreshes) {
    auto form = CreateOwnerless<TForm>();
    ProbeFrame* frame = TFrameBase::Create<ProbeFrame>(form.get(), 5);
    // Zero keeps the id 5 and 7 replaces it. Both calls refresh, and the total of 2 leaves no room
    // for a refresh during creation.
    frame->ActivateFrame(0);
    EXPECT_EQ(frame->FrameID(), 5);
    frame->ActivateFrame(7);
    EXPECT_EQ(frame->FrameID(), 7);
    EXPECT_EQ(frame->refreshCount, 2);
}

TEST_F(FrameBaseTest, InitOnceRunsOnceAndAFailingInitLeavesTheFrameVisible) {
    auto form = CreateOwnerless<TForm>();
    auto* inline_ = Create<ProbeFrame>(form.get()); // streamed inline: not started yet
    inline_->SetParent(form.get());
    inline_->SetVisible(false);
    EXPECT_FALSE(inline_->Initialized());
    inline_->InitOnce();
    inline_->InitOnce();
    EXPECT_EQ(inline_->initCount, 1);

    // The frame is hidden before its start, so being visible afterwards can only be the work of
    // the failing InitOnce.
    auto* failing = Create<ProbeFrame>(form.get());
    failing->SetParent(form.get());
    failing->SetVisible(false);
    failing->fail = true;
    EXPECT_THROW(failing->InitOnce(), std::runtime_error);
    EXPECT_TRUE(failing->Visible());
    EXPECT_TRUE(failing->Shown());
}

TEST_F(FrameBaseTest, DoneFrameRunsWhenTheFrameIsFreed) {
    int done = 0;
    {
        auto form = CreateOwnerless<TForm>();
        ProbeFrame* frame = TFrameBase::Create<ProbeFrame>(form.get(), 1);
        frame->done = &done;
    }
    // The form's scope has closed by now and taken the frame with it; 1 and not 2 shows that the
    // cleanup was not repeated.
    EXPECT_EQ(done, 1);
}

TEST_F(FrameBaseTest, SendHintSendsMessage1226WithTheTextToItsOwnWindow) {
    auto form = CreateOwnerless<TForm>();
    ProbeFrame* frame = TFrameBase::Create<ProbeFrame>(form.get(), 1);
    std::string seen;
    win::LPARAM lParam = -1;
    // The text is copied inside the handler, since the message holds just a pointer to it.
    // Starting lParam at -1 makes sure the 9 came with the message.
    win::SetWndMethod(frame->Handle(), [&](win::TMessage& m) {
        if (m.Msg == 1226 && m.Text) {
            seen = *m.Text;
            lParam = m.LParam;
        }
    });
    frame->SendHint("已申报", 9);
    EXPECT_EQ(seen, "已申报");
    EXPECT_EQ(lParam, 9);
}

TEST_F(FrameBaseTest, AContainerFrameRegistersWithTheSkinServiceWhenOneIsHeld) {
    auto form = CreateOwnerless<TForm>();
    // Created while no service is held, so it must be missing from the registrations: the list has
    // one entry, and that is the second frame.
    TFrameContainerBase* without = TFrameBase::Create<TFrameContainerBase>(form.get(), 1);
    FakeSkinService skin;
    SkinService = com::ComPtr<ISkinService>(&skin);
    TFrameContainerBase* with = TFrameBase::Create<TFrameContainerBase>(form.get(), 2);
    ASSERT_EQ(skin.registered.size(), 1u);
    EXPECT_EQ(skin.registered[0].first, with);
    EXPECT_EQ(skin.registered[0].second, -1);
    EXPECT_EQ(without->N7Container->FrameWidth(), 5);
    // The fake service is a local and dies before TearDown runs, so the shared pointer has to let
    // go of it here.
    SkinService.Reset();
}

TEST_F(FrameBaseTest, TheTradingFrameSkinsItsContainer) {
    auto form = CreateOwnerless<TForm>();
    TJXFrameBase* frame = TFrameBase::Create<TJXFrameBase>(form.get(), 1);
    EXPECT_EQ(frame->N7Container->Color(), 0x262626u);
}

TEST_F(FrameBaseTest, DialogKeysGoToTheActiveButtonThenMoveTheFocus) {
    auto form = CreateOwnerless<TForm>();
    form->SetBounds(0, 0, 300, 200);
    ProbeFrame* frame = TFrameBase::Create<ProbeFrame>(form.get(), 1);
    auto* first = Create<n7::TN7BitBtn>(frame);
    first->SetParent(frame);
    first->SetBounds(10, 10, 75, 25);
    auto* second = Create<n7::TN7BitBtn>(frame);
    second->SetParent(frame);
    second->SetBounds(10, 50, 75, 25);
    int clicks = 0, keyDowns = 0;
    first->OnClick = [&](TComponent*) { ++clicks; };
    first->OnKeyDown = [&](TComponent*, std::uint16_t&, TShiftState) { ++keyDowns; };
    form->Show();
    // Qt gives keyboard focus inside the active window, so the form is activated before the button
    // asks for it.
    QApplication::setActiveWindow(form.get());
    first->SetFocus();
    ASSERT_EQ(form->ActiveControl(), first);

    std::uint16_t key = VK_RETURN;
    // The key goes in by reference and comes back as 0 once it is used up. The button sees the key
    // press as well as the click, so both counters reach 1.
    frame->HandleDialogKey(form.get(), key, 0);
    EXPECT_EQ(key, 0) << "Enter on a kit button is a click";
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(keyDowns, 1);
    EXPECT_EQ(form->ActiveControl(), first);

    key = VK_TAB;
    frame->HandleDialogKey(form.get(), key, 0);
    EXPECT_EQ(form->ActiveControl(), second);
    key = VK_LEFT;
    frame->HandleDialogKey(form.get(), key, 0);
    EXPECT_EQ(form->ActiveControl(), first);

    // Enter and Tab were offered to the first button, Left to the second.
    EXPECT_EQ(keyDowns, 2);
    key = 'A'; // not a dialog key: nobody is asked
    frame->HandleDialogKey(form.get(), key, 0);
    EXPECT_EQ(keyDowns, 2);
    EXPECT_EQ(form->ActiveControl(), first);
}

TEST_F(FrameBaseTest, APageFrameShowsItsFirstPageWhenStarted) {
    auto form = CreateOwnerless<TForm>();
    form->SetBounds(0, 0, 400, 300);
    auto* frame = Create<TFramePageBase>(form.get()); // inline: started by its parent
    frame->SetParent(form.get());
    // Starts from the second page, so that index 0 after InitOnce comes from the start and not
    // from a default.
    frame->Page->SetActivePageIndex(1);
    ASSERT_EQ(frame->Page->ActivePage(), frame->TabSheet2);
    frame->InitOnce();
    EXPECT_EQ(frame->Page->ActivePageIndex(), 0);
    EXPECT_TRUE(frame->TabSheet1->Visible());
    EXPECT_FALSE(frame->TabSheet2->Visible());
    EXPECT_EQ(frame->Page->TabOrientation(), toLeft);
    // The tabs form a column 150 wide with rows 30 high: tab 1 runs from y 30 to y 60.
    EXPECT_EQ(frame->Page->TabRect(1), Rect(0, 30, 150, 60));
    // The pages fill the space right of the tabs.
    EXPECT_EQ(frame->TabSheet1->Left(), 150);
    EXPECT_EQ(frame->TabSheet1->Width(), frame->Page->Width() - 150);
}

TEST_F(FrameBaseTest, ClickingATabShowsItsPage) {
    auto form = CreateOwnerless<TForm>();
    form->SetBounds(0, 0, 400, 300);
    TFramePageBase* frame = TFrameBase::Create<TFramePageBase>(form.get(), 1);
    int changes = 0;
    frame->Page->OnChange = [&](TComponent*) { ++changes; };
    form->Show();
    // y 45 falls within tab 1, which runs from 30 to 60. The handler was attached after the frame
    // had started, so the count covers the clicks alone.
    vcltest::Click(*frame->Page, 20, 45);
    EXPECT_EQ(frame->Page->ActivePage(), frame->TabSheet2);
    EXPECT_EQ(changes, 1);
    vcltest::Click(*frame->Page, 20, 200); // below the tabs
    EXPECT_EQ(frame->Page->ActivePage(), frame->TabSheet2);
    EXPECT_EQ(changes, 1);
}
