// An error raised in a handler stops where the platform called the handler: its text goes to
// the installed reporter and the program goes on, for every kind of handler.

#include "Platform/Win/HandlerGuard.h"
#include "Platform/Grid/GridControl.h"
#include "Platform/Grid/GridView.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/Grids.h"
#include "Platform/Vcl/ListView.h"
#include "Platform/Vcl/Menus.h"
#include "Platform/Vcl/StdCtrls.h"
#include "Platform/Vcl/Timers.h"
#include "Platform/Vcl/TreeView.h"
#include "Platform/Win/Messages.h"

#include <gtest/gtest.h>

#include "VclTestApp.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vcl;

namespace {

// The list is a function-local static because the reporter is called with the text alone and has
// no other way to reach a test's data. It lives as long as the process, so SetUp empties it before
// each test.
std::vector<std::string>& Reported() {
    static std::vector<std::string> texts;
    return texts;
}

// Stores a copy: a string_view does not own its characters, and the tests read the text after the
// reporter has returned.
void Record(std::string_view text) {
    Reported().emplace_back(text);
}

// A control whose painting fails while `failing` is set.
class FailingPaintControl : public TCustomControl {
    VCL_CLASS(FailingPaintControl, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    std::function<void()> onPaint;

protected:
    // The background is filled before the hook runs, so an error from the hook leaves Paint with
    // the canvas already in use. An empty onPaint is skipped, which lets the control paint
    // normally in tests that set no hook.
    void Paint() override {
        Canvas().FillRect(ClientRect());
        if (onPaint)
            onPaint();
    }
};

class HandlerGuardTest : public ::testing::Test {
protected:
    // The reporter in force is read before Record replaces it, so that TearDown can put it back.
    // The form is shown last, once the control has its bounds and its parent.
    void SetUp() override {
        vcltest::App();
        win::BindPostedMessagesToQt();
        Reported().clear();
        previous_ = win::HandlerErrorReporter();
        win::SetHandlerErrorReporter(Record);
        form = CreateOwnerless<TForm>();
        form->SetBounds(0, 0, 300, 200);
        control = Create<FailingPaintControl>(form.get());
        control->SetBounds(10, 10, 100, 50);
        control->SetTabStop(true);
        control->SetParent(form.get());
        form->Show();
    }
    // The form goes first and the event loop runs once more while Record and the posted-message
    // binding are still in place. The old reporter and the unbinding come after that, so late
    // events do not reach the program's own reporter.
    void TearDown() override {
        form.reset();
        QCoreApplication::processEvents(); // what the views posted for later goes with them
        win::SetHandlerErrorReporter(previous_);
        win::UnbindPostedMessagesFromQt();
    }

    TComponentPtr<TForm> form;
    FailingPaintControl* control = nullptr;

private:
    win::THandlerErrorReporter previous_ = nullptr;
};

} // namespace

// Each case is provoked twice. The first call of its handler raises and must give exactly one
// report; the second must reach the handler again and add no report, which shows that the error
// neither unhooked the handler nor stopped the program.
TEST_F(HandlerGuardTest, EveryKindOfHandlerThatRaisesIsReportedAndTheProgramGoesOn) {
    struct Case {
        const char* kind;
        // Sets the handler.
        std::function<void(std::function<void()> handler)> install;
        // Does what a user (or the event loop) does to call the handler once.
        std::function<void()> provoke;
    };
    // Filled in by the install steps of the two message cases and used later by their provoke
    // steps, so they are declared outside the table. The lambdas below reach them, like the
    // controls, by reference.
    win::TWindowHandle posted, sent;
    auto* timer = Create<TTimer>(form.get());
    // Kept off until its own case turns it on; with an interval of 1 it would otherwise fire while
    // other cases run.
    timer->SetEnabled(false);
    timer->SetInterval(1);
    auto* grid = Create<TStringGrid>(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(0, 80, 200, 100);
    // Far more rows than fit in a height of 100, so the grid needs the vertical scroll bar that
    // the last case clicks.
    grid->SetRowCount(50);
    grid->SetFixedRows(1);
    auto* menu = Create<TPopupMenu>(form.get());
    TMenuItem* item = menu->Items().AddNew();
    item->SetCaption("刷新数据");
    auto* view = Create<grid::TcxGridDBTableView>(form.get());
    auto* table = Create<grid::TcxGrid>(form.get());
    table->SetParent(form.get());
    table->SetBounds(0, 0, 100, 60);
    table->SetView(view);
    auto* tree = Create<TRzTreeView>(form.get());
    tree->SetParent(form.get());
    tree->SetBounds(150, 0, 140, 120);
    TTreeNode* node = tree->Items().AddChild(nullptr, "项目行情");
    // NodeRect answers in the tree's coordinates while the click goes to the viewport of the Qt
    // view inside it, so the point is mapped first. The click lands 25 pixels in from the row's
    // left edge, at half its height.
    const auto clickNode = [&] {
        const TRect r = tree->NodeRect(node);
        QWidget* viewport = tree->View()->viewport();
        const QPoint p = viewport->mapFrom(tree, QPoint(r.Left + 25, r.Top + r.Height() / 2));
        vcltest::Click(*viewport, p.x(), p.y());
    };
    auto* list = Create<TListView>(form.get());
    list->SetParent(form.get());
    list->SetBounds(0, 120, 140, 70);
    list->SetViewStyle(vsReport);
    list->Columns().Add()->SetWidth(100);
    list->Items().Add()->SetCaption("成交回报");
    // Pending events are handled before ItemRect is asked, so that the rectangle belongs to the
    // list as it is now laid out. As for the tree, the point is then mapped from the control to
    // the viewport.
    const auto clickItem = [&] {
        QCoreApplication::processEvents();
        const TRect r = list->ItemRect(0);
        QWidget* viewport = list->View().viewport();
        const QPoint p = viewport->mapFrom(list, QPoint(r.Left + 10, (r.Top + r.Bottom) / 2));
        vcltest::Click(*viewport, p.x(), p.y());
    };
    auto* edit = Create<TEdit>(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(150, 130, 100, 21);
    const Case cases[] = {
        {"click", [&](auto h) { control->OnClick = [h](TComponent*) { h(); }; },
         [&] { vcltest::Click(*control, 5, 5); }},
        {"double click", [&](auto h) { control->OnDblClick = [h](TComponent*) { h(); }; },
         [&] { vcltest::Mouse(*control, QEvent::MouseButtonDblClick, 5, 5); }},
        {"mouse down",
         [&](auto h) {
             control->OnMouseDown = [h](TComponent*, TMouseButton, TShiftState, int, int) { h(); };
         },
         [&] { vcltest::Mouse(*control, QEvent::MouseButtonPress, 5, 5, Qt::RightButton); }},
        {"mouse move",
         [&](auto h) { control->OnMouseMove = [h](TComponent*, TShiftState, int, int) { h(); }; },
         [&] { vcltest::Mouse(*control, QEvent::MouseMove, 6, 6); }},
        {"key down",
         [&](auto h) {
             control->OnKeyDown = [h](TComponent*, std::uint16_t&, TShiftState) { h(); };
         },
         [&] { vcltest::Key(*control, Qt::Key_F2); }},
        {"key press", [&](auto h) { control->OnKeyPress = [h](TComponent*, char32_t&) { h(); }; },
         [&] { vcltest::Key(*control, Qt::Key_A, Qt::NoModifier, "a"); }},
        {"paint", [&](auto h) { control->onPaint = h; }, [&] { (void)vcltest::Render(*control); }},
        {"timer",
         [&](auto h) {
             // The timer is switched off before h is called, because h raises on its first call
             // and anything after it would be skipped. The provoke step waits for this switch as
             // its sign that the handler ran.
             timer->SetOnTimer([h, timer](TComponent*) {
                 timer->SetEnabled(false);
                 h();
             });
         },
         [&] {
             timer->SetEnabled(true);
             vcltest::RunUntil([&] { return !timer->Enabled(); });
         }},
        {"posted message",
         [&](auto h) { posted = win::TWindowHandle([h](win::TMessage&) { h(); }); },
         [&] {
             // An ASSERT here leaves the lambda and not the test, so the checks after provoke
             // still run. The wait ends when no posted message is pending; the extra processEvents
             // then handles what Qt still has queued.
             ASSERT_TRUE(win::PostMessage(posted.Get(), 0xE001, 0, 0));
             vcltest::RunUntil([] { return win::PendingPostedMessages() == 0; });
             QCoreApplication::processEvents();
         }},
        {"sent message",
         [&](auto h) {
             // The result is set before h raises. The provoke step expects 7 on both calls, so a
             // value written ahead of the error must still reach the sender.
             sent = win::TWindowHandle([h](win::TMessage& m) {
                 m.Result = 7;
                 h();
             });
         },
         [&] { EXPECT_EQ(win::SendMessage(sent.Get(), 0xE001, 0, 0), 7); }},
        {"menu item", [&](auto h) { item->OnClick = [h](TComponent*) { h(); }; },
         [&] {
             // The Qt menu is built anew on each provoke and held in `shown` until the action has
             // been triggered. Its one action must lead back to the handler set on `item`.
             const auto shown = menu->BuildMenu(form.get());
             ASSERT_EQ(shown->actions().size(), 1);
             shown->actions().front()->trigger(); // as a click on it does
         }},
        {"grid key",
         [&](auto h) {
             // The handler belongs to the view, but the key is sent to the QTableView inside the
             // grid control, the widget that would have the focus when a user types.
             view->OnKeyDown = [h](grid::TcxGridDBTableView&, std::uint16_t&, TShiftState) { h(); };
         },
         [&] { vcltest::Key(*table->findChild<QTableView*>(), Qt::Key_F5); }},
        {"list click", [&](auto h) { list->OnClick = [h](TComponent*) { h(); }; }, clickItem},
        {"edit change", [&](auto h) { edit->OnChange = [h](TComponent*) { h(); }; },
         [&] { vcltest::Key(*edit->findChild<QLineEdit*>(), Qt::Key_A, Qt::NoModifier, "a"); }},
        {"tree click", [&](auto h) { tree->OnClick = [h](TComponent*) { h(); }; }, clickNode},
        {"scroll bar", [&](auto h) { grid->OnTopLeftChanged = [h](TComponent*) { h(); }; },
         [&] {
             // Picks the vertical bar among the grid's children, as a horizontal one may exist
             // too. The pointer is tested before isVisible, so a grid without such a bar fails the
             // check and is not dereferenced.
             QScrollBar* bar = nullptr;
             for (auto* b : grid->findChildren<QScrollBar*>())
                 if (b->orientation() == Qt::Vertical)
                     bar = b;
             ASSERT_TRUE(bar && bar->isVisible());
             vcltest::Click(*bar, bar->width() / 2, bar->height() - 3); // its lower arrow
         }},
    };
    // Each handler acts only while its case runs (painting, for one, happens at other times too)
    // and raises on its first call.
    std::string running;
    // Shared by all handlers through references, so one pair of variables steers the whole table.
    // `running` stays empty while the handlers are installed, and an event raised by the
    // installing itself then counts for no case.
    int calls = 0;
    for (const Case& c : cases)
        c.install([&running, &calls, kind = std::string(c.kind)] {
            // The name is compared first, so the count rises only for the case that is running.
            // Each handler holds its own copy of its name, from which the expected text is built,
            // such as "click failed".
            if (running == kind && ++calls == 1)
                throw std::runtime_error(kind + " failed");
        });
    // For "click", the first provoke brings calls to 1 and one report; the second brings it to 2
    // and raises nothing, so one report remains. The lower bound of 2 leaves room for events that
    // call a handler more than once per provoke, as painting may.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Reported().clear();
        running = c.kind;
        calls = 0;
        c.provoke();
        EXPECT_EQ(Reported(), std::vector<std::string>{running + " failed"});
        c.provoke();
        EXPECT_GE(calls, 2) << "the handler runs again";
        EXPECT_EQ(Reported().size(), 1u);
    }
    running.clear();
}

TEST_F(HandlerGuardTest, AnErrorThatIsNoStandardOneIsReportedAsUnknown) {
    // An int carries no what() to read, so the guard has to report a fixed text in its place.
    control->OnClick = [](TComponent*) { throw 42; };
    vcltest::Click(*control, 5, 5);
    EXPECT_EQ(Reported(), std::vector<std::string>{"未知错误"});
}

// Both the handler and the reporter raise here. The handler's text must survive the second
// failure, and it is looked for on stderr as a substring, so anything printed around it does not
// matter. TearDown replaces this reporter.
TEST_F(HandlerGuardTest, AReporterThatFailsLeavesTheTextOnTheDebuggerOutput) {
    win::SetHandlerErrorReporter([](std::string_view) { throw std::runtime_error("box failed"); });
    control->OnClick = [](TComponent*) { throw std::runtime_error("click failed"); };
    testing::internal::CaptureStderr();
    vcltest::Click(*control, 5, 5);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("click failed"), std::string::npos);
}
