/*
 * Checks the free helper functions that forms share: window relations, embedding a foreign form,
 * caption translation, key forwarding, published properties and class registration. Tests build
 * real controls on forms without an owner, call the helper directly and read the outcome from its
 * answer or from the controls. The fixture brings up the application object first, because widgets
 * cannot exist without one. Translation is passed in as a lambda that marks its text, such as "价格"
 * to "[价格]", so a caption that went through it differs visibly from one left alone.
 */
#include "Controls/N7_Button.h"
#include "Controls/N7_CmboBx.h"
#include "Controls/N7_Edits.h"
#include "Module/uCommonFuncs.h"
#include "Module/uMemoryIniFile.h"
#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/StdCtrls.h"
#include "Vcl/VclTestApp.h"

#include <gtest/gtest.h>

using namespace vcl;

namespace {

// A form with a panel holding an edit-like control, and a second form that is foreign to it.
struct Windows {
    // Must stay the first member: the panels are created from it in declaration order, and it owns
    // them, so the raw pointers are valid only while it lives.
    TComponentPtr<TForm> form = CreateOwnerless<TForm>();
    TPanel* panel = Create<TPanel>(form.get());
    TPanel* inner = Create<TPanel>(form.get());
    TPanel* other = Create<TPanel>(form.get());
    TComponentPtr<TForm> foreign = CreateOwnerless<TForm>();
    Windows() {
        // Owner and parent are separate here. The form owns all three panels, but inner sits in
        // panel, which gives the chain form, panel, inner, with other beside panel.
        panel->SetParent(form.get());
        inner->SetParent(panel);
        other->SetParent(form.get());
    }
};

struct GuiHelpersTest : ::testing::Test {
    void SetUp() override { vcltest::App(); }
};

} // namespace

TEST_F(GuiHelpersTest, WindowTests) {
    Windows w;
    const win::HWND form = w.form->Handle(), panel = w.panel->Handle(), inner = w.inner->Handle(),
                    other = w.other->Handle(), foreign = w.foreign->Handle();
    struct Case {
        const char* name;
        // The tested functions share this signature, so one table and one loop can cover them.
        bool (*test)(TWinControl*, win::HWND);
        TWinControl* control;
        win::HWND window;
        bool expected;
    };
    // Only IsControlWindow accepts the control's own window; the other functions look strictly
    // below it, at any depth. With inner placed in panel, IsControlWindow(panel, inner) is false
    // and IsChildOfControl(panel, inner) is true; for panel's own window the two answers swap.
    const Case cases[] = {
        {"own window", IsControlWindow, w.panel, panel, true},
        {"child is not own", IsControlWindow, w.panel, inner, false},
        {"missing control", IsControlWindow, nullptr, panel, false},
        {"window 0", IsControlWindow, w.panel, 0, false},
        {"child below", IsChildOfControl, w.panel, inner, true},
        {"grandchild below the form", IsChildOfControl, w.form.get(), inner, true},
        {"itself is no child", IsChildOfControl, w.panel, panel, false},
        {"sibling", IsChildOfControl, w.panel, other, false},
        {"foreign form", IsChildOfControl, w.form.get(), foreign, false},
        {"search finds a child", SearchChildControls, w.form.get(), panel, true},
        {"search finds a grandchild", SearchChildControls, w.form.get(), inner, true},
        {"search does not find itself", SearchChildControls, w.form.get(), form, false},
        {"inside: grandchild", IsWindowInsideControl, w.form.get(), inner, true},
        {"inside: not itself", IsWindowInsideControl, w.form.get(), form, false},
        {"inside: foreign", IsWindowInsideControl, w.form.get(), foreign, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.test(c.control, c.window), c.expected) << c.name;
}

TEST_F(GuiHelpersTest, WindowInControlFormClimbsOutOfAFormPlacedInAForeignWindow) {
    Windows w;
    EXPECT_TRUE(IsWindowInControlForm(w.inner, w.form->Handle()));
    // The question is asked of the whole form: other is neither above nor below inner, but it
    // shares its form and so counts.
    EXPECT_TRUE(IsWindowInControlForm(w.inner, w.other->Handle()));
    EXPECT_FALSE(IsWindowInControlForm(w.inner, w.foreign->Handle()));
    EXPECT_FALSE(IsWindowInControlForm(nullptr, w.form->Handle()));

    // The form placed inside a foreign window (no parent control of its own): windows of the
    // outer window count too.
    auto sibling = Create<TPanel>(w.foreign.get());
    sibling->SetParent(w.foreign.get());
    // The qualified call goes to Qt's own function. It puts the widget into the foreign window
    // without giving the form a parent control, so the helper has to climb by window.
    w.form->QWidget::setParent(w.foreign.get());
    EXPECT_TRUE(IsWindowInControlForm(w.inner, w.foreign->Handle()));
    EXPECT_TRUE(IsWindowInControlForm(w.inner, sibling->Handle()));
    // Undone before w is destroyed: foreign goes before form, members being destroyed in reverse
    // order, and a Qt parent deletes its children, so form would be deleted while w still points
    // to it.
    w.form->QWidget::setParent(nullptr);
}

TEST_F(GuiHelpersTest, EmbedWindowMakesAForeignFormABorderlessChildFillingThePanel) {
    Windows w;
    w.panel->SetBounds(0, 0, 300, 200);
    w.foreign->SetBounds(50, 60, 120, 80);
    EmbedWindow(w.foreign->Handle(), w.panel);
    EXPECT_EQ(w.foreign->Parent(), w.panel);
    EXPECT_EQ(w.foreign->BorderStyle(), bsNone);
    EXPECT_FALSE(w.foreign->BorderIcons() & biSystemMenu);
    // The old position (50, 60) and size 120 x 80 are dropped; the form starts at the panel's
    // origin and takes its full 300 x 200.
    EXPECT_EQ(w.foreign->BoundsRect(), Rect(0, 0, 300, 200));
    // The test never shows the form, so it is the embedding that does.
    EXPECT_TRUE(w.foreign->Visible());
    // Nothing happens for a window that is no control or no panel, and nothing is raised.
    EmbedWindow(0, w.panel);
    EmbedWindow(w.other->Handle(), nullptr);
    // The window already has a parent, so an unchanged Parent() shows that a missing panel does
    // not detach it either.
    EXPECT_EQ(w.other->Parent(), w.form.get());
}

TEST_F(GuiHelpersTest, TranslateCaptionsPassesTheListedClassesThroughTheTranslation) {
    auto form = CreateOwnerless<TForm>();
    form->SetName("frmTest");
    auto* label = Create<TLabel>(form.get());
    label->SetName("lblName");
    label->SetCaption("价格");
    auto* button = Create<n7::TN7BitBtn>(form.get());
    button->SetName("btnGo");
    button->SetCaption("价格");
    button->SetHeight(18);
    auto* panel = Create<TPanel>(form.get()); // not a listed class
    panel->SetName("pnlPlain");
    panel->SetCaption("价格");
    // None of these controls has been given a parent, so the walk has to reach them through the
    // form that owns them.
    TranslateCaptions([](std::string_view t) { return "[" + std::string(t) + "]"; }, form.get());
    EXPECT_EQ(label->Caption(), "[价格]");
    EXPECT_EQ(button->Caption(), "[价格]");
    EXPECT_EQ(button->Height(), 24) << "a button lower than 24 is made 24 high";
    EXPECT_EQ(panel->Caption(), "价格");
}

TEST_F(GuiHelpersTest, KitEditsAndComboBoxesTranslateTheirCaptionLabelsNeverTheirText) {
    auto form = CreateOwnerless<TForm>();
    form->SetName("frmOrder");
    auto* edit = Create<n7::TN7Edit>(form.get());
    edit->SetParent(form.get());
    edit->SetCaption("项目名称");
    // The text is one the translation would change, so finding it unmarked afterwards proves that
    // entered data is not passed through.
    edit->SetText("价格");
    auto* combo = Create<n7::TN7ComboBox>(form.get());
    combo->SetParent(form.get());
    combo->SetCaption("项目代码");
    combo->SetText("价格");
    auto* button = Create<n7::TN7BitBtn>(form.get());
    button->SetCaption("价格");
    TranslateCaptions([](std::string_view t) { return "[" + std::string(t) + "]"; }, form.get());
    EXPECT_EQ(edit->Text(), "价格");
    EXPECT_EQ(edit->Caption(), "[项目名称]");
    EXPECT_EQ(edit->EditLabel()->Caption(), "[项目名称]") << "the label beside it shows it";
    EXPECT_EQ(combo->Text(), "价格");
    EXPECT_EQ(combo->Caption(), "[项目代码]");
    EXPECT_EQ(button->Caption(), "[价格]");
}

TEST_F(GuiHelpersTest, WordDataReplacesLabelTextsByContainerAndName) {
    // Item1 is missing although Count is 3. The reader covers items 0 to 2 and the gap adds no
    // empty line, so the result is Item0 and Item2 joined by a single line break.
    TMemoryIniFile wordData("[frmTest.lblHelp]\n"
                            "Count=3\n"
                            "Item0=第一行\n"
                            "Item2=第三行\n"
                            "[frmTest.lblBlank]\n"
                            "Count=1\n"
                            "Item0=  \n"
                            "[frmTest.btnGo]\n"
                            "Count=1\n"
                            "Item0=不用\n");
    auto form = CreateOwnerless<TForm>();
    form->SetName("frmTest");
    auto* help = Create<TLabel>(form.get());
    help->SetName("lblHelp");
    help->SetCaption("x");
    auto* blank = Create<TLabel>(form.get());
    blank->SetName("lblBlank");
    blank->SetCaption("x");
    auto* button = Create<n7::TN7BitBtn>(form.get());
    button->SetName("btnGo");
    button->SetCaption("x");
    // The lookup is handed in as a function, so the word data comes from the memory file above and
    // needs no file on disk.
    TranslateCaptions([](std::string_view t) { return std::string(t) + "!"; }, form.get(),
                      [&](std::string_view key) { return ReadWordDataFrom(wordData, key); });
    // There is no "!" at the end: word data replaces the translated caption and is not translated
    // itself.
    EXPECT_EQ(help->Caption(), "第一行\r\n第三行");
    EXPECT_EQ(blank->Caption(), "x!") << "a blank word data text keeps the translation";
    EXPECT_EQ(button->Caption(), "x!") << "buttons take no word data";
}

TEST_F(GuiHelpersTest, HandleFormKeyDownOffersTheKeyToTheActiveControlItOwns) {
    auto form = CreateOwnerless<TForm>();
    form->SetBounds(0, 0, 200, 100);
    auto* button = Create<n7::TN7BitBtn>(form.get());
    button->SetParent(form.get());
    auto holder = CreateOwnerless<TPanel>();
    std::vector<std::string> seen;
    button->OnKeyDown = [&](TComponent*, std::uint16_t& k, TShiftState) {
        seen.push_back("down " + std::to_string(k));
    };
    button->OnKeyUp = [&](TComponent*, std::uint16_t& k, TShiftState) {
        seen.push_back("up " + std::to_string(k));
    };
    int clicks = 0;
    button->OnClick = [&](TComponent*) { ++clicks; };
    form->Show();
    // Keyboard focus counts only in the active window, and showing a form need not activate it, so
    // the test does that before SetFocus.
    QApplication::setActiveWindow(form.get());
    button->SetFocus();

    std::uint16_t key = VK_SPACE;
    EXPECT_FALSE(HandleFormKeyDown(form.get(), key, 0, form.get()));
    // One call delivers both halves of the stroke to the button's handlers; 32 is the code of
    // VK_SPACE. The stroke does not click the button, and the false answer leaves the key to the
    // caller.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 32", "up 32"}));
    EXPECT_EQ(clicks, 0);

    key = VK_RETURN;
    // Enter does click the button. The true answer and the key set to 0 tell the caller that the
    // stroke is used up.
    EXPECT_TRUE(HandleFormKeyDown(form.get(), key, 0, form.get()));
    EXPECT_EQ(key, 0);
    EXPECT_EQ(clicks, 1);

    // Set again because the handled call left it at 0.
    key = VK_RETURN; // a container that does not own the active control
    EXPECT_FALSE(HandleFormKeyDown(holder.get(), key, 0, form.get()));
    EXPECT_EQ(key, VK_RETURN);
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiHelpersTest, HasPropertyAnswersWhatTheClassPublishes) {
    auto panel = CreateOwnerless<TPanel>();
    auto timer = CreateOwnerless<TTimer>();
    struct Case {
        const TComponent* component;
        const char* name;
        bool published;
    };
    // Names match without regard to case, as "onclick" shows. An empty name and a missing
    // component both answer false.
    for (const Case& c : {Case{panel.get(), "Caption", true}, Case{panel.get(), "onclick", true},
                          Case{panel.get(), "OnKeyDown", true}, Case{panel.get(), "Color", true},
                          Case{panel.get(), "BevelOuter", true}, Case{panel.get(), "Name", true},
                          Case{panel.get(), "TabOnEnter", false}, Case{panel.get(), "", false},
                          Case{timer.get(), "Tag", true}, Case{timer.get(), "Caption", false},
                          Case{nullptr, "Tag", false}})
        EXPECT_EQ(HasProperty(c.component, c.name), c.published)
            << (c.component ? c.component->ClassName() : "none") << "." << c.name;
}

namespace {
// A class record whose name is chosen at run time, so that two distinct objects can claim the same
// name in different case.
struct TListedClass final : TPersistentClass {
    explicit TListedClass(std::string n) : name(std::move(n)) {}
    std::string_view ClassName() const override { return name; }
    std::string name;
};
} // namespace

TEST_F(GuiHelpersTest, RegisterFrameClassesPassesOverNamesAlreadyRegistered) {
    // The registry gives back the very addresses it was handed, so these objects must outlive
    // their registration.
    static const TListedClass first("TProbeListedFrame"), again("TPROBELISTEDFRAME"),
        second("TProbeOtherFrame");
    // The first two names differ only in case: the first entry keeps the name and the second is
    // passed over. The null entry is skipped as well.
    RegisterFrameClasses({&first, &again, &second, nullptr});
    EXPECT_EQ(GetClass("tprobelistedframe"), &first);
    EXPECT_EQ(GetClass("TProbeOtherFrame"), &second);
    EXPECT_NO_THROW(RegisterFrameClasses({&again}));
    EXPECT_EQ(GetClass("TProbeListedFrame"), &first);
    // The registry outlives the test, so both entries are taken out again; again never got in and
    // needs no removal.
    UnRegisterClass(first);
    UnRegisterClass(second);
}
