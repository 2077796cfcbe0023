/*
 * These tests check a window-message layer in which a handle stands for a handler function.
 * SendMessage runs the handler before it returns, while PostMessage queues the message until
 * ProcessPostedMessages or a bound Qt event loop delivers it. TWindowHandle owns its handle, and
 * once it is destroyed both ways of delivery must stop, even for messages already queued.
 */
#include "Platform/Win/Messages.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace win;

TEST(WindowMessages, SendCallsTheHandlerAtOnceAndAnswersItsResult) {
    std::vector<UINT> seen;
    TWindowHandle wnd([&](TMessage& m) {
        seen.push_back(m.Msg);
        m.Result = static_cast<LRESULT>(m.WParam + m.LParam);
    });
    EXPECT_EQ(SendMessage(wnd.Get(), 1225, 2, 40), 42);
    EXPECT_EQ(seen, std::vector<UINT>{1225});
}

TEST(WindowMessages, TextPayloadIsReadableDuringTheCallOnly) {
    std::string received;
    // Starts at 99 so that the zero checked below must have come from the message.
    WPARAM wParam = 99;
    TWindowHandle wnd([&](TMessage& m) {
        ASSERT_NE(m.Text, nullptr);
        received = *m.Text;
        wParam = m.WParam;
    });
    SendTextMessage(wnd.Get(), 1226, "成交 10 吨", 0);
    EXPECT_EQ(received, "成交 10 吨");
    EXPECT_EQ(wParam, 0u) << "no address travels as an integer";
}

TEST(WindowMessages, DestroyedHandlesAndZeroReceiveNothing) {
    int calls = 0;
    HWND gone;
    {
        TWindowHandle wnd([&](TMessage&) { ++calls; });
        gone = wnd.Get();
        ASSERT_TRUE(IsWindow(gone));
        // Posting succeeds because the window still exists at this point; delivery is decided
        // later, when the queue is pumped.
        EXPECT_TRUE(PostMessage(gone, 1, 0, 0));
    }
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(SendMessage(gone, 1, 0, 0), 0);
    EXPECT_FALSE(PostMessage(gone, 1, 0, 0));
    EXPECT_EQ(SendMessage(0, 1, 0, 0), 0);
    EXPECT_FALSE(PostMessage(0, 1, 0, 0));
    ProcessPostedMessages(); // the message posted before the window went is dropped
    EXPECT_EQ(calls, 0);

    TWindowHandle next([](TMessage&) {});
    // A handle kept after its window is gone therefore cannot reach a newer window by accident.
    EXPECT_GT(next.Get(), gone) << "handles are never reused";
}

TEST(WindowMessages, TheWindowSentToLastFollowsReplacementAndDestruction) {
    // messages to the window sent to last skip the look-up; a new handler or the end of the
    // window must still be seen
    int first = 0, second = 0;
    auto wnd = std::make_unique<TWindowHandle>([&](TMessage&) { ++first; });
    const HWND handle = wnd->Get();
    SendMessage(handle, 1, 0, 0);
    ASSERT_TRUE(SetWndMethod(handle, [&](TMessage&) { ++second; }));
    SendMessage(handle, 1, 0, 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    wnd.reset();
    EXPECT_EQ(SendMessage(handle, 1, 0, 0), 0);
    EXPECT_EQ(second, 1);
}

TEST(WindowMessages, PostedMessagesWaitForThePumpInOrder) {
    std::vector<LPARAM> seen;
    HWND self = 0;
    TWindowHandle wnd([&](TMessage& m) {
        seen.push_back(m.LParam);
        if (m.LParam == 1)
            PostMessage(self, 5, 0, 3); // queued behind what is already waiting
    });
    self = wnd.Get();
    PostMessage(self, 5, 0, 1);
    PostMessage(self, 5, 0, 2);
    EXPECT_TRUE(seen.empty());
    // The count includes the message posted by the handler during the pump, so one call drains the
    // queue until it is empty.
    EXPECT_EQ(ProcessPostedMessages(), 3u);
    EXPECT_EQ(seen, (std::vector<LPARAM>{1, 2, 3}));
}

TEST(WindowMessages, AHandlerMayDestroyItsOwnWindow) {
    // The window is made first and given its handler by assignment, because the handler refers to
    // wnd. Its reset destroys the owner of the handler while that handler is still running, so the
    // call must keep the function alive until it returns.
    auto wnd = std::make_unique<TWindowHandle>();
    int calls = 0;
    *wnd = TWindowHandle([&](TMessage&) {
        ++calls;
        wnd.reset();
    });
    // Copied now, since wnd is null once the handler has run.
    const HWND h = wnd->Get();
    SendMessage(h, 1, 0, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(IsWindow(h));
}

TEST(WindowMessages, UnhandledMessagesGetTheDefaultAnswer) {
    // The result is preset to 77, so the zero must be set by DefWindowProc.
    TMessage m{123, 4, 5, 77, nullptr};
    DefWindowProc(m);
    EXPECT_EQ(m.Result, 0);
    const HWND wnd = AllocateHWnd(nullptr);
    EXPECT_EQ(SendMessage(wnd, 1, 0, 0), 0);
    DeallocateHWnd(wnd);
}

TEST(WindowMessages, QtEventLoopDrainsPostedMessages) {
    // QCoreApplication keeps a reference to argc, so the variable has to outlive it.
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    BindPostedMessagesToQt();
    std::vector<LPARAM> seen;
    TWindowHandle wnd([&](TMessage& m) {
        seen.push_back(m.LParam);
        if (seen.size() == 2)
            QCoreApplication::quit();
    });
    PostMessage(wnd.Get(), 10, 0, 1);
    PostMessage(wnd.Get(), 10, 0, 2);
    QTimer::singleShot(5000, &app, &QCoreApplication::quit); // a hang fails, it does not block
    app.exec();
    // The binding is undone while the application object still exists.
    UnbindPostedMessagesFromQt();
    EXPECT_EQ(seen, (std::vector<LPARAM>{1, 2}));
}
