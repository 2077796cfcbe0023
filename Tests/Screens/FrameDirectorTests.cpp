// The frame director: a screen by registered class name in the work panel, reused for the same
// class, freed for another; what goes wrong goes to the general log and leaves no screen behind.

#include "Module/uCommonFuncs.h"
#include "Platform/Vcl/RzPanel.h"
#include "Screens/ShellHost.h"
#include "Screens/uFrameBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace vcl;

namespace {

// Filled by the probe screens and compared as a whole sequence, so the tests check the order of
// the calls and not just their number. It is shared by the tests here, so SetUp empties it.
std::vector<std::string> events;

// Logs its start, activation and cleanup under ClassName, so the derived probes appear under their
// own names without overriding the logging.
class TProbeScreen : public TFrameBase {
    VCL_CLASS(TProbeScreen, TFrameBase)
public:
    explicit TProbeScreen(TComponent* owner) : TFrameBase(owner) {}
    void InitFrame() override {
        TFrameBase::InitFrame();
        events.push_back("init " + std::string(ClassName()));
    }
    void RefreshFrame() override {
        events.push_back("activate " + std::string(ClassName()) + " " + std::to_string(FrameID()));
    }
    void DoneFrame() override { events.push_back("free " + std::string(ClassName())); }
};

class TProbeOtherScreen : public TProbeScreen {
    VCL_CLASS(TProbeOtherScreen, TProbeScreen)
public:
    using TProbeScreen::TProbeScreen;
};

class TProbeFailingScreen : public TProbeScreen {
    VCL_CLASS(TProbeFailingScreen, TProbeScreen)
public:
    using TProbeScreen::TProbeScreen;
    // Throws after the inherited part has logged, so a failed start still leaves an "init" entry
    // and a screen that has to be disposed of.
    void InitFrame() override {
        TProbeScreen::InitFrame();
        throw std::runtime_error("启动失败");
    }
};

struct FrameDirectorTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse, so the shell exists before the
    // form and is still there while the form frees the panel and its screens.
    ShellHost shell;
    TComponentPtr<TForm> form = CreateOwnerless<TForm>();
    TRzPanel* panel = Create<TRzPanel>(form.get());

    void SetUp() override {
        // The director looks screens up by class name, so the probes have to be registered before
        // the first Show.
        RegisterFrameClasses({&FrameClassOf<TProbeScreen>(), &FrameClassOf<TProbeOtherScreen>(),
                              &FrameClassOf<TProbeFailingScreen>()});
        panel->SetParent(form.get());
        panel->SetBorderOuter(fsNone);
        panel->SetAlign(alClient);
        form->SetBounds(0, 0, 400, 300);
        events.clear();
    }
    // The screens the panel holds, by class.
    std::vector<std::string> Screens() const {
        std::vector<std::string> names;
        for (TControl* c : panel->ControlList())
            names.emplace_back(c->ClassName());
        return names;
    }
};

} // namespace

TEST_F(FrameDirectorTest, ShowsReusesAndReplacesScreensByClassName) {
    TFrameDirector director(panel);
    EXPECT_EQ(director.Builder(), nullptr);
    struct Step {
        const char* className;
        std::int32_t id;
        std::vector<std::string> events;
        std::vector<std::string> screens;
    };
    // The steps share one director, so each begins with the screen the last one left. The second
    // reuses it with no new "init", the third does so although the name differs in case, the
    // fourth frees the old screen before the new one starts, and the blank name changes nothing.
    const std::vector<Step> steps = {
        {"TProbeScreen", 3, {"init TProbeScreen", "activate TProbeScreen 3"}, {"TProbeScreen"}},
        {"TProbeScreen", 3, {"activate TProbeScreen 3"}, {"TProbeScreen"}},
        {"tprobescreen", 4, {"activate TProbeScreen 4"}, {"TProbeScreen"}},
        {"TProbeOtherScreen",
         5,
         {"free TProbeScreen", "init TProbeOtherScreen", "activate TProbeOtherScreen 5"},
         {"TProbeOtherScreen"}},
        {"  ", 5, {}, {"TProbeOtherScreen"}},
    };
    TFrameBase* shown = nullptr;
    for (const Step& s : steps) {
        events.clear();
        director.Show(s.className, s.id);
        EXPECT_EQ(events, s.events) << s.className;
        EXPECT_EQ(Screens(), s.screens) << s.className;
        ASSERT_NE(director.CurrentFrame(), nullptr);
        EXPECT_EQ(director.CurrentFrame()->Parent(), panel);
        EXPECT_EQ(director.CurrentFrame()->BoundsRect(), panel->ClientRect()) << "aligned";
        // Compares with the pointer kept from the step before, because a new screen of the same
        // class would have the same name.
        if (std::string_view(s.className) == "tprobescreen") {
            EXPECT_EQ(director.CurrentFrame(), shown) << "the same screen, not a new one";
        }
        shown = director.CurrentFrame();
    }
    EXPECT_EQ(shown->FrameID(), 5);
    EXPECT_EQ(shell.GeneralLog().find("TFrameDirector.Construct->"), std::string::npos)
        << "a blank name writes nothing";
}

TEST_F(FrameDirectorTest, AnUnknownClassKeepsTheScreenAndAFailingOneLeavesNoneBehind) {
    TFrameDirector director(panel);
    director.Show("TProbeScreen", 1);
    TFrameBase* first = director.CurrentFrame();
    events.clear();
    // An unregistered name is turned down before the old screen is given up: no "free" is logged
    // and the pointer stays the same.
    director.Show("TJXFrameNoSuchScreen", 2);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(director.CurrentFrame(), first);
    EXPECT_EQ(Screens(), std::vector<std::string>{"TProbeScreen"});

    // A known class frees the screen first; its start fails twice and leaves nothing.
    director.Show("TProbeFailingScreen", 3);
    // There is no current screen at this point, so the second failure adds just its own "init" and
    // "free"; "free TProbeScreen" appears once in the whole sequence.
    director.Show("TProbeFailingScreen", 4);
    EXPECT_EQ(director.CurrentFrame(), nullptr);
    EXPECT_TRUE(Screens().empty());
    EXPECT_EQ(events,
              (std::vector<std::string>{"free TProbeScreen", "init TProbeFailingScreen",
                                        "free TProbeFailingScreen", "init TProbeFailingScreen",
                                        "free TProbeFailingScreen"}));
    // Two failed starts must not block the director: the next good class is shown as usual.
    director.Show("TProbeOtherScreen", 5);
    EXPECT_EQ(Screens(), std::vector<std::string>{"TProbeOtherScreen"});

    // The log keeps the lines as its filter writes them, without blanks.
    const std::string log = shell.GeneralLog();
    for (const char* line :
         {"TFrameDirector.Construct->没有配置活动的Frame [TJXFrameNoSuchScreen]...",
          "TFrameDirector.Construct->启动失败"})
        EXPECT_NE(log.find(StripTags(line)), std::string::npos) << line << "\n" << log;
}

TEST_F(FrameDirectorTest, ThePanelFreedFirstLeavesTheDirectorNothingToFree) {
    // Held by pointer so that the test can choose the order of destruction: the form first, the
    // director after it.
    auto director = std::make_unique<TFrameDirector>(panel);
    director->Show("TProbeScreen", 1);
    form.reset(); // the panel and its screen go
    EXPECT_EQ(director->CurrentFrame(), nullptr);
    // Destroying the form has already logged the screen's "free". With the list emptied, an entry
    // after the reset would mean that the director freed the screen a second time.
    events.clear();
    director.reset();
    EXPECT_TRUE(events.empty());
}
