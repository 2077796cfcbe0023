// With the module in the host, an error raised by a click, key, timer or posted-message handler
// shows the host's error box, goes to the general log, and the program goes on.

#include "Host/HostStandIn.h"
#include "Module/uCommonFuncs.h"
#include "Module/uLogsManager.h"
#include "Module/uModuleEntry.h"
#include "Module/uSelfParams.h"
#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/Timers.h"
#include "Platform/Win/Messages.h"
#include "TempFolder.h"
#include "Vcl/VclTestApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

using namespace vcl;

namespace {

class HandlerErrorEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        vcltest::App();
        win::BindPostedMessagesToQt();
        host.commonDataPath = folder.Dir() + "Common/";
        host.userDataPath = folder.Dir() + "User/";
        std::filesystem::create_directories(host.commonDataPath + "JXModule");
        // The container must lie here before InitModuleWith, since the dictionary is looked for in
        // the module's folder under the host's common data path.
        std::filesystem::copy_file(std::string(JX_BIN_DIR) + "/Data/JXModule/JXModule.dat",
                                   host.commonDataPath + "JXModule/JXModule.dat");
        InitModuleWith(&host);
        ASSERT_FALSE(SelfParams().Logs().LogFileName.empty());
        ASSERT_TRUE(host.errorBoxes.empty());
        form = CreateOwnerless<TForm>();
        form->SetBounds(0, 0, 200, 100);
        panel = Create<TPanel>(form.get());
        panel->SetBounds(0, 0, 100, 50);
        // Lets the panel take the focus, which the key case needs.
        panel->SetTabStop(true);
        panel->SetParent(form.get());
        form->Show();
    }
    void TearDown() override {
        form.reset();
        FreeSelfParams();
        LogManager().Flush();
        host.ReleaseModule();
        LibraryUnload();
        win::UnbindPostedMessagesFromQt();
    }

    TempFolder folder;
    HostStandIn host;
    TComponentPtr<TForm> form;
    // Owned by the form, so it is not freed here and must not be used after form.reset().
    TPanel* panel = nullptr;
};

} // namespace

TEST_F(HandlerErrorEndToEnd, AThrowingHandlerShowsTheErrorBoxAndTheProgramGoesOn) {
    int calls = 0;
    // Throws on the first call after calls was set to 0 and only counts after that, so one handler
    // shows both the failure and the program going on.
    const auto failOnce = [&calls](const char* text) {
        if (++calls == 1)
            throw std::runtime_error(text);
    };
    auto* timer = Create<TTimer>(form.get());
    // Off until its own case switches it on; otherwise it could fire while another case runs the
    // event loop.
    timer->SetEnabled(false);
    timer->SetInterval(1);
    // Lives outside the table because one function creates the window and another posts to it.
    win::TWindowHandle window;
    struct Case {
        const char* text;
        std::function<void()> install, act;
    };
    const Case cases[] = {
        {"click failed", [&] { panel->OnClick = [&](TComponent*) { failOnce("click failed"); }; },
         [&] { vcltest::Click(*panel, 5, 5); }},
        {"key failed",
         [&] {
             panel->OnKeyDown = [&](TComponent*, std::uint16_t&, TShiftState) {
                 failOnce("key failed");
             };
         },
         [&] { vcltest::Key(*panel, Qt::Key_Return); }},
        {"timer failed",
         [&] {
             timer->SetOnTimer([&](TComponent*) {
                 // Must come before failOnce, which may leave the handler by throwing. The act
                 // function waits for the timer to be off, and a timer left on would go on firing.
                 timer->SetEnabled(false);
                 failOnce("timer failed");
             });
         },
         [&] {
             timer->SetEnabled(true);
             vcltest::RunUntil([&] { return !timer->Enabled(); });
         }},
        {"message failed",
         [&] { window = win::TWindowHandle([&](win::TMessage&) { failOnce("message failed"); }); },
         [&] {
             win::PostMessage(window.Get(), 0xE001, 0, 0);
             // Posting only queues the message, so the loop has to run until the queue is empty.
             vcltest::RunUntil([] { return win::PendingPostedMessages() == 0; });
         }},
    };
    const std::string logFile = SelfParams().Logs().LogFileName;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        calls = 0;
        host.errorBoxes.clear();
        c.install();
        c.act();
        EXPECT_EQ(host.errorBoxes, std::vector<std::string>{c.text});
        // The same handler runs again without being installed anew. It must be called, giving
        // calls == 2, and must add no second box.
        c.act();
        EXPECT_EQ(calls, 2) << "the program went on";
        EXPECT_EQ(host.errorBoxes.size(), 1u);
        // Writes out what the log manager still holds before the file is read. The logged text is
        // the last field of its line and has lost its blanks, so "click failed" is searched for as
        // "clickfailed".
        LogManager().Flush();
        // as every log text, without the blanks outside tags
        EXPECT_NE(ReadFileBytes(logFile).find("\x01" + StripTags(c.text) + "\r\n"),
                  std::string::npos)
            << logFile;
    }
}
