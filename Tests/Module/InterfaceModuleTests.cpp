/*
 * Checks a module that owns a window, and the sending of coded messages to windows, all in one
 * process. A recording subclass notes which of its two handlers each message reaches. The
 * interface tests use a TJXModuleFrame on the stack, so references to it must not decide its
 * lifetime. The last test sends through TProcMessage to a window backed by a lambda and pumps the
 * queue by hand, which tells sent messages from posted ones.
 */
#include "Module/uJXFormMain.h"
#include "Module/uMessageUnit.h"
#include "Module/uModuleIntf.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingModule final : public TInterfaceModule {
public:
    std::vector<win::UINT> handled, defaulted;

protected:
    void HandleMessage(win::TMessage& msg) override {
        handled.push_back(msg.Msg);
        msg.Result = 1;
    }
    void DefaultHandler(win::TMessage& msg) override {
        defaulted.push_back(msg.Msg);
        // The base still runs, so the result of a message outside the range is the base's own; the
        // routing test expects 0 for it.
        TInterfaceModule::DefaultHandler(msg);
    }
};

} // namespace

TEST(InterfaceModule, RoutesTheModuleRangeToItsHandler) {
    RecordingModule m;
    const win::HWND wnd = m.GetHandle();
    EXPECT_EQ(m.GetHandle(), wnd) << "one window, made on first call";
    // The values stand on both sides of each edge: 0xE001 and 0xEFFF are handled, while 0xE000 and
    // 0xF000 go to the default.
    const std::pair<win::UINT, bool> cases[] = {
        {0xE000, false}, {0xE001, true}, {0xE50B, true}, {0xEFFF, true}, {0xF000, false}};
    for (const auto& [msg, handled] : cases) {
        // Both lists are emptied in each round so that the sizes below count this one message.
        m.handled.clear();
        m.defaulted.clear();
        const auto result = win::SendMessage(wnd, msg, 0, 0);
        EXPECT_EQ(m.handled.size(), handled ? 1u : 0u) << std::hex << msg;
        EXPECT_EQ(m.defaulted.size(), handled ? 0u : 1u) << std::hex << msg;
        EXPECT_EQ(result, handled ? 1 : 0);
    }
}

TEST(InterfaceModule, ItsWindowGoesWithIt) {
    win::HWND wnd;
    {
        RecordingModule m;
        wnd = m.GetHandle();
        ASSERT_TRUE(win::IsWindow(wnd));
    }
    EXPECT_FALSE(win::IsWindow(wnd));
    // RecordingModule answers 1 to 0xE001, so 0 shows that no handler ran for the stale handle.
    EXPECT_EQ(win::SendMessage(wnd, 0xE001, 0, 0), 0);
}

TEST(InterfaceModule, AnswersItsInterfaceTableOnly) {
    TJXModuleFrame frame;
    // Starting from a non-null value shows that a refused query writes null instead of leaving the
    // pointer alone.
    void* obj = reinterpret_cast<void*>(1);
    constexpr com::TGUID foreign = com::MakeGUID("{00000000-0000-0000-0000-000000000001}");
    EXPECT_EQ(frame.QueryInterface(foreign, &obj), com::E_NOINTERFACE);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(frame.QueryInterface(IID_ITCPService, &obj), com::E_NOINTERFACE);

    ASSERT_EQ(frame.QueryInterface(IModuleFrame::IID, &obj), com::S_OK);
    // The cast matters: a base may lie at another address than the frame, and the void pointer
    // must be the one of the interface asked for.
    EXPECT_EQ(obj, static_cast<IModuleFrame*>(&frame));
    ASSERT_EQ(frame.QueryInterface(IModuleInfo::IID, &obj), com::S_OK);
    EXPECT_EQ(obj, static_cast<IModuleInfo*>(&frame));
    ASSERT_EQ(frame.QueryInterface(com::IInterface::IID, &obj), com::S_OK);
}

TEST(InterfaceModule, ReferencesNeverFreeIt) {
    TJXModuleFrame frame;
    EXPECT_EQ(frame._AddRef(), -1);
    EXPECT_EQ(frame._Release(), -1);
    for (int i = 0; i < 3; ++i) {
        auto info = com::QueryInterface<IModuleInfo>(static_cast<IModuleFrame*>(&frame));
        ASSERT_TRUE(info);
    } // every reference released: the object must still answer
    std::string id;
    frame.GetModuleID(id);
    EXPECT_EQ(id, "JXModule.Main");
}

TEST(ProcMessage, SendsPostsOrDropsByMode) {
    std::vector<std::pair<win::UINT, win::LPARAM>> seen;
    std::string text;
    win::TWindowHandle wnd([&](win::TMessage& m) {
        seen.emplace_back(m.Msg, m.LParam);
        if (m.Text)
            text = *m.Text;
    });
    const TProcMessage pm;
    struct Case {
        int mode;
        bool atOnce;
        bool afterPump;
    };
    // A posted message shows up only after the pump. A mode that is neither pmSend nor pmPost,
    // such as 2 or -1, must leave the list empty at both checks.
    const Case cases[] = {
        {pmSend, true, true}, {pmPost, false, true}, {2, false, false}, {-1, false, false}};
    for (const auto& c : cases) {
        seen.clear();
        pm.Send(wnd.Get(), 0, pcDataReady, 10291, c.mode);
        EXPECT_EQ(seen.size(), c.atOnce ? 1u : 0u) << "mode " << c.mode;
        win::ProcessPostedMessages();
        EXPECT_EQ(seen.size(), c.afterPump ? 1u : 0u) << "mode " << c.mode;
        if (!seen.empty()) {
            EXPECT_EQ(seen[0], (std::pair<win::UINT, win::LPARAM>{1225, 10291}));
        }
    }

    seen.clear();
    pm.Send(0, 0, pcDataReady, 1, pmSend);
    pm.Send(0, 0, pcDataReady, 1, pmPost);
    pm.SendText(0, "x", pcTextLine, 0, pmSend);
    win::ProcessPostedMessages();
    EXPECT_TRUE(seen.empty()) << "window 0 receives nothing";

    pm.SendCode(wnd.Get(), pcRelayout, 0, 2012, pmSend);
    pm.Send(wnd.Get(), 0, 256 + pcBroadcast11, 0, pmSend); // the code is taken as a byte
    pm.SendText(wnd.Get(), "委托成功", pcTextLine, 0, pmSend);
    // A posted text must not arrive even after the pump, so three messages are counted and the
    // text stays that of the call before.
    pm.SendText(wnd.Get(), "never", pcTextLine, 0, pmPost);
    win::ProcessPostedMessages();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (std::pair<win::UINT, win::LPARAM>{1230, 2012}));
    EXPECT_EQ(seen[1].first, 1235u);
    EXPECT_EQ(seen[2].first, 1226u);
    EXPECT_EQ(text, "委托成功");
}
