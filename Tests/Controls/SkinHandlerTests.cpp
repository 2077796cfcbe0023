/*
 * Builds small control trees, runs the skinning code over them and compares colours, fonts and
 * sizes with the UIColors settings or with the answers of a fake skin service. SkinControls starts
 * at a whole form, SkinControlTree at one control with its children, and SkinByClassName applies
 * the rule for a single control, which needs no parent for that. UIColors, SkinService and the
 * grid formatter are shared by the whole program. The fixture restores only UIColors, so a test
 * that installs a skin service or causes the formatter to be made has to undo that itself before
 * it ends.
 */
#include "Controls/FakeSkinService.h"
#include "Controls/N7_Button.h"
#include "Controls/N7_CmboBx.h"
#include "Controls/N7_Control.h"
#include "Controls/N7_Edits.h"
#include "Controls/N7_FlatControls.h"
#include "Controls/N7_Panels.h"
#include "Controls/N7_WebControl.h"
#include "Controls/uSkinHandler.h"
#include "Controls/uUIColors.h"
#include "Module/uShare.h"
#include "Platform/Grid/GridControl.h"
#include "Platform/Vcl/Splitter.h"
#include "Platform/Vcl/StdCtrls.h"
#include "Vcl/VclTestApp.h"

#include <gtest/gtest.h>

using namespace vcl;

namespace {

// Written as a number rather than read from UIColors, so a changed default shows up here as a
// failure instead of moving along with the expectation.
constexpr TColor PanelBack = 0x262626; // UI_COLOR_PANEL_BACK's built-in value

// A screen's form: a descendant of TForm under its own name.
class TfrmScreen : public TForm {
    // The name given here is what the walk's rules are matched against. TfrmScreen is not TForm to
    // them, although it is one to C++.
    VCL_CLASS(TfrmScreen, TForm)
public:
    explicit TfrmScreen(TComponent* owner) : TForm(owner) {}
};

// A button class of its own name: no rule.
class TMyButton : public n7::TN7BitBtn {
    VCL_CLASS(TMyButton, n7::TN7BitBtn)
public:
    explicit TMyButton(TComponent* owner) : n7::TN7BitBtn(owner) {}
};

// SetUp makes sure the application object exists before a test creates controls, as Qt needs it
// for widgets. TearDown puts default settings back because some tests change the default font
// name, which would otherwise reach the tests that run after them. SkinService is not touched
// here.
struct SkinHandlerTest : ::testing::Test {
    void SetUp() override { vcltest::App(); }
    void TearDown() override { UIColors = TUIColorSettings{}; }
};

} // namespace

TEST_F(SkinHandlerTest, AScreensFormIsNotRecolouredButItsControlsAre) {
    auto form = CreateOwnerless<TfrmScreen>();
    // Set by hand so that the later check compares with a known colour, not with whatever a new
    // form starts with.
    form->SetColor(clBtnFace);
    auto* panel = Create<TPanel>(form.get());
    // Owner and parent are two separate links: Create makes the form the owner, which frees the
    // panel, and SetParent places the panel inside it. The walk follows both.
    panel->SetParent(form.get());
    SkinControls(form.get());
    EXPECT_EQ(form->Color(), clBtnFace);
    EXPECT_EQ(panel->Color(), PanelBack);

    // The counterpart: a form whose class name is exactly TForm is recoloured like a panel, so it
    // is the name that spares TfrmScreen and not the fact of being a form.
    auto plain = CreateOwnerless<TForm>();
    SkinControls(plain.get());
    EXPECT_EQ(plain->Color(), PanelBack);
}

TEST_F(SkinHandlerTest, ClassNamesMatchOnlyWhole) {
    auto form = CreateOwnerless<TForm>();
    auto* kit = Create<n7::TN7BitBtn>(form.get());
    kit->SetParent(form.get());
    // TMyButton inherits everything from TN7BitBtn, so only its name can explain a different
    // outcome from that of `kit`.
    auto* mine = Create<TMyButton>(form.get());
    mine->SetParent(form.get());
    auto* plain = Create<n7::TN7Button>(form.get());
    plain->SetParent(form.get());
    SkinControls(form.get());
    EXPECT_EQ(plain->Color(), UIColors.UI_COLOR_BUTTON_COLOR_START) << "the push button too";
    EXPECT_EQ(plain->RoundStyle(), UIColors.UI_STYLE_BUTTON_ROUND);
    EXPECT_EQ(kit->Color(), UIColors.UI_COLOR_BUTTON_COLOR_START);
    EXPECT_EQ(kit->FrameColor(), UIColors.UI_COLOR_BUTTON_FRAME);
    EXPECT_TRUE(kit->FrameHotTrack());
    // clWhite is the colour the button had before the walk. A rule lookup that also tried base
    // classes would give it the start colour of `kit`.
    EXPECT_EQ(mine->Color(), clWhite) << "a derived class under another name has no rule";
}

TEST_F(SkinHandlerTest, AButton24HighBecomes22OthersKeepTheirHeight) {
    auto form = CreateOwnerless<TForm>();
    struct Case {
        int height, expected, fontSize, expectedSize;
    };
    // Height 24 becomes 22 while its neighbours 23 and 25 stay, so the match is on one exact value
    // and not on a range. The font size is adjusted separately: 9 and 11 both end at 10, and 12 is
    // left as it is.
    const Case cases[] = {{24, 22, 9, 10}, {23, 23, 11, 10}, {25, 25, 12, 12}};
    for (const Case& c : cases) {
        auto* b = Create<n7::TN7BitBtn>(form.get());
        b->SetHeight(c.height);
        b->Font().SetSize(c.fontSize);
        // The button is owned by the form but has no parent. The rule is applied straight to it,
        // without any walk.
        SkinByClassName(b);
        EXPECT_EQ(b->Height(), c.expected) << c.height;
        EXPECT_EQ(b->Font().Size(), c.expectedSize) << c.fontSize;
    }
}

TEST_F(SkinHandlerTest, LabelColoursAreRelabelledOthersStay) {
    auto form = CreateOwnerless<TForm>();
    struct Case {
        TColor design, expected;
    };
    // TColor keeps red in the lowest byte, so 0x0000FF is pure red and 0x008000 a dark green. Each
    // of the first three design colours is swapped for its counterpart in the settings; clNavy has
    // none and must come through unchanged.
    const Case cases[] = {{clBlack, UIColors.UI_COLOR_DEFAULT_FONT},
                          {0x0000FF, UIColors.UI_COLOR_RED},
                          {0x008000, UIColors.UI_COLOR_GREEN},
                          {clNavy, clNavy}};
    for (const Case& c : cases) {
        auto* l = Create<TLabel>(form.get());
        l->Font().SetColor(c.design);
        SkinByClassName(l);
        EXPECT_EQ(l->Font().Color(), c.expected) << ColorToString(c.design);
        // Holds for the navy label too: transparency does not depend on whether the colour was one
        // of those swapped.
        EXPECT_TRUE(l->Transparent());
    }
}

TEST_F(SkinHandlerTest, OnlyTheFontNamedSongTiTakesTheDefaultUnlessForced) {
    // Needs a name that differs from both fonts below, or a rename could not be told from no
    // change. TearDown restores the setting.
    UIColors.UI_FONT_DEFAULT_NAME = "微软雅黑";
    TFont song, arial;
    song.SetName("宋体");
    arial.SetName("Arial");
    // The second argument is the force flag. Without it only a font named 宋体 is renamed, which
    // leaves a deliberately chosen font such as Arial alone.
    ApplyDefaultFont(song, false);
    ApplyDefaultFont(arial, false);
    EXPECT_EQ(song.Name(), "微软雅黑");
    EXPECT_EQ(arial.Name(), "Arial");
    // With the flag set the current name no longer matters, so the same Arial font that was just
    // spared is now renamed.
    ApplyDefaultFont(arial, true);
    EXPECT_EQ(arial.Name(), "微软雅黑");
}

TEST_F(SkinHandlerTest, Tag77KeepsAPanelOutButTheComponentWalkStillReachesWhatTheFormOwns) {
    auto form = CreateOwnerless<TForm>();
    auto* kept = Create<TPanel>(form.get());
    kept->SetParent(form.get());
    // The tag spares this panel and stops the descent into its children, but it does not cover
    // controls that can be reached by another route.
    kept->SetTag(SkinSkipTag);
    kept->SetColor(clRed);
    auto* inside = Create<TPanel>(form.get());
    // Parent and owner differ on purpose: the panel sits inside the skipped one but belongs to the
    // form. Going down by parents would miss it; going through the form's components finds it.
    inside->SetParent(kept);
    inside->SetColor(clBlue);
    SkinControls(form.get());
    EXPECT_EQ(kept->Color(), clRed);
    EXPECT_EQ(inside->Color(), PanelBack) << "owned by the form: the component walk styles it";

    // A frame with Tag 77 keeps its colours and what it owns is not visited.
    auto host = CreateOwnerless<TForm>();
    auto* frame = Create<TFrame>(host.get());
    frame->SetParent(host.get());
    frame->SetTag(SkinSkipTag);
    frame->SetColor(clRed);
    // Here the frame is both owner and parent, so neither route leads past the skipped frame and
    // the panel stays blue. Compare `inside` above, which differs only in who owns it.
    auto* owned = Create<TPanel>(frame);
    owned->SetParent(frame);
    owned->SetColor(clBlue);
    SkinControls(host.get());
    EXPECT_EQ(frame->Color(), clRed);
    EXPECT_EQ(owned->Color(), clBlue);

    // Nothing at all for a root with Tag 77.
    auto root = CreateOwnerless<TForm>();
    // The tag is honoured on the starting control as well, not just on those found below it.
    root->SetTag(SkinSkipTag);
    root->SetColor(clRed);
    SkinControls(root.get());
    EXPECT_EQ(root->Color(), clRed);
}

TEST_F(SkinHandlerTest, TheSplitterTakesItsSkinKeyAndItsPanesAreWalked) {
    auto form = CreateOwnerless<TForm>();
    auto* splitter = Create<TRzSplitter>(form.get());
    splitter->SetParent(form.get());
    auto* panel = Create<TPanel>(form.get());
    // The form owns this panel, but the walk below starts at the splitter. It can therefore be
    // reached only through the splitter's pane, which proves that panes are walked as children.
    panel->SetParent(splitter->LowerRight());
    SkinControlTree(splitter);
    // SkinService is empty in this test, so asking for a colour hands back the default passed in,
    // which is the splitter's own current colour.
    EXPECT_EQ(splitter->Color(), clBtnFace) << "no skin: the key answers the current colour";
    EXPECT_EQ(splitter->FlatColor(), clBtnFace);
    EXPECT_EQ(panel->Color(), PanelBack);
}

TEST_F(SkinHandlerTest, WalkingTwiceGivesTheSameResult) {
    auto form = CreateOwnerless<TForm>();
    auto* container = Create<n7::TN7Container>(form.get());
    container->SetParent(form.get());
    auto* b = Create<n7::TN7BitBtn>(form.get());
    b->SetParent(container);
    // 24 is the height that gets changed, which makes it a good probe for repeats: the first walk
    // turns it into 22, and the second finds 22, which matches nothing, and leaves it.
    b->SetHeight(24);
    SkinControls(form.get());
    SkinControls(form.get());
    EXPECT_EQ(container->Color(), PanelBack);
    EXPECT_EQ(b->Height(), 22);
}

namespace {
// An edit class of its own name: no rule.
class TMyEdit : public n7::TN7Edit {
    // Same purpose as TMyButton: the behaviour of a TN7Edit under a name that the rules do not
    // know.
    VCL_CLASS(TMyEdit, n7::TN7Edit)
public:
    explicit TMyEdit(TComponent* owner) : n7::TN7Edit(owner) {}
};
} // namespace

TEST_F(SkinHandlerTest, EditsAndTheComboBoxTakeTheDefaultFontOnThemAndTheirCaptionLabels) {
    UIColors.UI_FONT_DEFAULT_NAME = "微软雅黑";
    auto form = CreateOwnerless<TfrmScreen>();
    auto* edit = Create<n7::TN7Edit>(form.get());
    edit->SetParent(form.get());
    auto* box = Create<n7::TN7ComboBox>(form.get());
    box->SetParent(form.get());
    // The two combo boxes differ in style because the item height depends on it: the owner-drawn
    // one is set to 21, the plain drop-down list keeps its own.
    box->SetStyle(csOwnerDrawVariable);
    auto* list = Create<n7::TN7ComboBox>(form.get());
    list->SetParent(form.get());
    list->SetStyle(csDropDownList);
    auto* arial = Create<n7::TN7Edit>(form.get());
    arial->SetParent(form.get());
    arial->Font().SetName("Arial");
    auto* memo = Create<n7::TN7Memo>(form.get());
    memo->SetParent(form.get());
    auto* mine = Create<TMyEdit>(form.get());
    mine->SetParent(form.get());
    // Read before the walk, since the height of a drop-down list is not a fixed number to compare
    // with but whatever the control had.
    const int listHeight = list->ItemHeight();

    SkinControls(form.get());
    SkinControls(form.get()); // a second walk changes nothing
    // The Arial edit belongs in this loop: its own font is spared, yet its caption label has a
    // separate font that still takes the default name and the second font colour.
    for (n7::TN7CustomEdit* e : std::initializer_list<n7::TN7CustomEdit*>{edit, arial}) {
        EXPECT_EQ(e->LabelFont().Name(), "微软雅黑");
        EXPECT_EQ(e->LabelFont().Color(), UIColors.UI_COLOR_DEFAULT_FONT2);
    }
    EXPECT_EQ(edit->Font().Name(), "微软雅黑");
    EXPECT_EQ(arial->Font().Name(), "Arial"); // only a font named 宋体 is renamed
    EXPECT_EQ(box->Font().Name(), "微软雅黑");
    EXPECT_EQ(box->LabelFont().Color(), UIColors.UI_COLOR_DEFAULT_FONT2);
    EXPECT_EQ(box->ItemHeight(), 21);
    EXPECT_EQ(list->ItemHeight(), listHeight);
    // The memo has no rule, nor has a class of another name; the caption labels have none.
    EXPECT_EQ(memo->Font().Name(), "宋体");
    // Shows that the label font is set by the edit's rule. Without a rule for TMyEdit its label
    // keeps 宋体.
    EXPECT_EQ(mine->LabelFont().Name(), "宋体");
    // The rule for plain labels would have made it transparent, so this shows that the caption
    // label was not treated as a TLabel.
    EXPECT_FALSE(edit->EditLabel()->Transparent());
}

TEST_F(SkinHandlerTest, TheFlatControlsTakeTheirColoursFromTheSettingsAndTheSkin) {
    FakeSkinService skin;
    // Colours are given as Delphi text, so "$00112233" is read as 0x112233. Some keys that the tab
    // set asks for are left out on purpose, to show what happens when the skin has no answer.
    skin.values = {{"UI_COLOR_FlatTabSet_Color", "$00112233"},
                   {"UI_COLOR_FlatTabSet_TabHighlight", "$00000099"},
                   {"UI_COLOR_FlatTabSet_Arrow", "$00445566"},
                   {"UI_COLOR_FLATSCROLLBAR_BK", "$00010203"},
                   {"UI_COLOR_FLATSCROLLBAR_ARROW", "$00040506"}};
    SkinService = com::ComPtr<ISkinService>(&skin);
    // Locals are destroyed in reverse order: the form goes first, then this guard clears the
    // global, and `skin`, which lives on the stack, goes last. Moving the declaration above `skin`
    // would leave SkinService pointing at a dead object.
    struct TUnset {
        ~TUnset() { SkinService = nullptr; } // before the skin goes
    } unset;
    auto form = CreateOwnerless<TForm>();
    auto* button = Create<n7::TN7FlatButton>(form.get());
    button->SetParent(form.get());
    auto* tabs = Create<n7::TN7FlatTabSet>(form.get());
    tabs->SetParent(form.get());
    tabs->Font().SetName("Arial");
    tabs->Font().SetSize(8);
    auto* bar = Create<n7::TN7FlatScrollBar>(form.get());
    bar->SetParent(form.get());
    bar->Font().SetName("Arial");

    // Done for the tab set alone and before any walk, so that the recorded questions come from
    // this one control and its colours are still the initial ones.
    SkinByClassName(tabs);
    // Each key asked with the property's own colour as the default, the arrow key twice.
    const std::vector<FakeSkinService::Question> asked = {
        {"GetColor", "UI_COLOR_FlatTabSet_Color", "$00555555"},
        {"GetColor", "UI_COLOR_FlatTabSet_TabColorStart", "$00A4A4A4"},
        {"GetColor", "UI_COLOR_FlatTabSet_TabColorEnd", "$00E6E6E6"},
        {"GetColor", "UI_COLOR_FlatTabSet_TabFrameColor", "$00666666"},
        {"GetColor", "UI_COLOR_FlatTabSet_TabRectColor", "$00666666"},
        {"GetColor", "UI_COLOR_FlatTabSet_FrameColor", "$00999999"},
        {"GetColor", "UI_COLOR_FlatTabSet_TabHighlight", ColorToString(UIColors.UI_COLOR_RED)},
        {"GetColor", "UI_COLOR_FlatTabSet_TabSelect", "clBlack"},
        {"GetColor", "UI_COLOR_FlatTabSet_Arrow", "clWhite"},
        {"GetColor", "UI_COLOR_FlatTabSet_Arrow", "$00878787"},
    };
    // Compares the whole list, so the order, the number of questions and each default count, not
    // just the set of keys. The arrow key appears twice because two properties share it, each with
    // its own default.
    EXPECT_EQ(skin.questions, asked);

    SkinControls(form.get());
    SkinControls(form.get());
    EXPECT_EQ(button->Font().Name(), UIColors.UI_FONT_DEFAULT_NAME);
    EXPECT_EQ(button->Font().Color(), UIColors.UI_COLOR_DEFAULT_FONT);
    EXPECT_EQ(button->GradientColorStart(), UIColors.UI_COLOR_FLATBUTTON_COLOR_START);
    EXPECT_EQ(button->GradientColorEnd(), UIColors.UI_COLOR_FLATBUTTON_COLOR_STOP);
    EXPECT_EQ(button->FrameColor(), UIColors.UI_COLOR_FLATBUTTON_FRAME);

    // The tab set's Arial is replaced, unlike the Arial edit's in the test above: this rule forces
    // the default name.
    EXPECT_EQ(tabs->Font().Name(), UIColors.UI_FONT_DEFAULT_NAME) << "forced";
    EXPECT_EQ(tabs->Font().Size(), 9);
    EXPECT_EQ(tabs->Font().Color(), UIColors.UI_COLOR_DEFAULT_FONT);
    EXPECT_EQ(tabs->Color(), 0x112233);
    EXPECT_EQ(tabs->TabHighlight(), 0x000099);
    // One answer serves both states of the arrows: their defaults differ, clWhite and $00878787,
    // but the skin's value replaces both.
    EXPECT_EQ(tabs->ScrollEnable(), 0x445566);
    EXPECT_EQ(tabs->ScrollDisable(), 0x445566);
    // The skin has no value for this key, so the default sent with the question, the property's
    // own $00A4A4A4, comes back and nothing changes.
    EXPECT_EQ(tabs->TabColorStart(), 0xA4A4A4) << "a key the skin does not know";

    EXPECT_EQ(bar->Color(), 0x010203);
    EXPECT_EQ(bar->ArrowColor(), 0x040506);
    EXPECT_EQ(bar->FrameColor(), 0xA8A8A8);
    EXPECT_EQ(bar->Font().Name(), "Arial") << "the scroll bar's font is not touched";
}

TEST_F(SkinHandlerTest, TagLabelsTakeTheDefaultFontColourWhateverTheirDesign) {
    auto form = CreateOwnerless<TForm>();
    // For a plain label these colours would lead to different results, with red going to the
    // settings' red and navy staying. The tag label takes one colour for all of them.
    for (const TColor design : {clBlack, clRed, clNavy, clWindowText}) {
        auto* l = Create<n7::TN7HTMLLabel>(form.get());
        l->Font().SetColor(design);
        SkinByClassName(l);
        EXPECT_EQ(l->Font().Color(), UIColors.UI_COLOR_DEFAULT_FONT) << ColorToString(design);
        EXPECT_EQ(l->Font().Name(), UIColors.UI_FONT_DEFAULT_NAME);
        EXPECT_FALSE(l->Transparent()) << "not the plain label's rule";
    }
    auto* named = Create<n7::TN7HTMLLabel>(form.get());
    // Only the colour is unconditional. The name still follows the unforced rule, so Arial
    // survives.
    named->Font().SetName("Arial");
    SkinByClassName(named);
    EXPECT_EQ(named->Font().Name(), "Arial");
}

TEST_F(SkinHandlerTest, LabelGridsTakeTheirSkinKeysOrTheUniformLookWithTag1) {
    FakeSkinService skin;
    skin.values = {{"UI_COLOR_LABELGRID_VALUE", "$00202020"},
                   {"UI_COLOR_LABELGRID_FRAME", "$00404040"},
                   {"UI_COLOR_LABELGRID_CAPTION", "$00303030"},
                   {"UI_COLOR_LABELGRID_CAPTION_FONT", "$00C8C8C8"},
                   {"UI_COLOR_LABELGRID_VALUE_FONT", "$00FFFFFF"}};
    SkinService = com::ComPtr<ISkinService>(&skin);
    auto form = CreateOwnerless<TForm>();
    // With Tag 0 each part follows its own key, for example the focus colour takes the caption's
    // 0x303030. With Tag 1 the focus takes the value background 0x202020 and the value text the
    // caption font's 0xC8C8C8, so both columns look alike. The caption font size goes from 9 to
    // 10, while 12 stays.
    const struct {
        int Tag;
        int FontSize, SkinnedSize;
        TColor Frame, Focus, Caption, ValueText;
    } cases[] = {
        {0, 9, 10, 0x404040, 0x303030, 0xC8C8C8, 0xFFFFFF},
        {1, 12, 12, 0x2E2E2E, 0x202020, 0xC8C8C8, 0xC8C8C8},
    };
    for (const auto& c : cases) {
        auto* g = Create<n7::TN7LabelGrid>(form.get());
        g->SetTag(c.Tag);
        g->Font().SetSize(c.FontSize);
        g->ValueFont().SetSize(9);
        // Emptied for each grid, so that front() and back() below refer to this grid's questions
        // and not to those of the one before.
        skin.questions.clear();
        SkinByClassName(g);
        EXPECT_EQ(g->Color(), 0x202020) << c.Tag;
        EXPECT_EQ(g->FrameColor(), c.Frame) << c.Tag;
        EXPECT_EQ(g->FocusColor(), c.Focus) << c.Tag;
        EXPECT_EQ(g->Font().Color(), c.Caption) << c.Tag;
        EXPECT_EQ(g->ValueFont().Color(), c.ValueText) << c.Tag;
        EXPECT_EQ(g->Font().Size(), c.SkinnedSize) << c.Tag;
        EXPECT_EQ(g->Font().Name(), UIColors.UI_FONT_DEFAULT_NAME);
        EXPECT_EQ(g->ValueFont().Size(), 9) << "the value font keeps its size";
        EXPECT_EQ(skin.questions.front(),
                  (FakeSkinService::Question{"GetColor", "UI_COLOR_LABELGRID_VALUE", "clWhite"}))
            << "asked with the current value as the default";
    }
    // Tag 1 asks for the value text's colour with the caption font's new colour as the default.
    EXPECT_EQ(
        skin.questions.back(),
        (FakeSkinService::Question{"GetColor", "UI_COLOR_LABELGRID_CAPTION_FONT", "$00C8C8C8"}));
    // Has to happen before `skin` leaves scope, as TearDown leaves this global alone.
    SkinService.Reset();
}

namespace {
// A table view class of its own name: the grid rule leaves it alone.
class TMyTableView : public grid::TcxGridDBTableView {
    VCL_CLASS(TMyTableView, grid::TcxGridDBTableView)
public:
    explicit TMyTableView(TComponent* owner) : grid::TcxGridDBTableView(owner) {}
};
} // namespace

TEST_F(SkinHandlerTest, GridsTakeTheOptionsAndStylesOfTheWalksOwnFormatter) {
    // Declared before the form so that it runs after the form and its grids are gone; their views
    // still refer to the formatter's styles until then.
    struct TFree {
        ~TFree() { FreeGridSkinFormatter(); }
    } free;
    auto form = CreateOwnerless<TfrmScreen>();
    struct Case {
        const char* what;
        bool subclass;
        int tag;
        bool styled;
    };
    // One grid that must be styled and two that must not, each for a different reason: the view's
    // class name in the second, the grid's own tag in the third.
    const Case cases[] = {{"a table view", false, 0, true},
                          {"a view of another class", true, 0, false},
                          {"a grid with Tag 77", false, SkinSkipTag, false}};
    // Keeps pointers into `cases`, which outlives the list, so the checks can run after all three
    // grids have been walked together.
    std::vector<std::pair<grid::TcxGrid*, const Case*>> grids;
    for (const Case& c : cases) {
        grid::TcxGridDBTableView* view = c.subclass ? Create<TMyTableView>(form.get())
                                                    : Create<grid::TcxGridDBTableView>(form.get());
        auto* g = Create<grid::TcxGrid>(form.get());
        g->SetParent(form.get());
        g->SetTag(c.tag);
        g->SetView(view);
        // Designed otherwise than any formatter leaves a view.
        view->Options().GroupByBox = true;
        view->Options().Indicator = true;
        view->Options().NavigatorOffset = 50;
        view->Options().FocusRect = true;
        view->Options().Deleting = true;
        view->Options().HeaderEndEllipsis = false;
        view->Options().DataRowHeight = 40;
        grids.emplace_back(g, &c);
    }
    SkinControls(form.get());
    // Taken between the two walks. The same address afterwards shows that the second walk reused
    // the formatter and did not build another.
    TMemFormatCxGridHook& formatter = GridSkinFormatter();
    SkinControls(form.get());
    EXPECT_EQ(&GridSkinFormatter(), &formatter) << "made once";
    for (const auto& [g, c] : grids) {
        const grid::TcxViewOptions& o = g->View()->Options();
        const auto& s = g->View()->Styles;
        // The values designed above must still be there, and a null content style shows that no
        // style was assigned either.
        if (!c->styled) {
            EXPECT_TRUE(o.GroupByBox) << c->what;
            EXPECT_EQ(o.DataRowHeight, 40) << c->what;
            EXPECT_EQ(s.Content, nullptr) << c->what;
            continue;
        }
        EXPECT_FALSE(o.GroupByBox);
        EXPECT_FALSE(o.Indicator);
        EXPECT_EQ(o.NavigatorOffset, 0);
        EXPECT_FALSE(o.FocusRect);
        EXPECT_FALSE(o.Deleting);
        EXPECT_TRUE(o.Editing);
        EXPECT_TRUE(o.HeaderEndEllipsis);
        // Expected values are read from the formatter and not repeated as numbers, so what is
        // tested is the transfer to the view, whatever the formatter's parameters are.
        EXPECT_EQ(o.DataRowHeight, formatter.GridParams().DataRowHeight);
        EXPECT_EQ(o.HeaderHeight, formatter.GridParams().HeaderHeight);
        EXPECT_EQ(o.GridLineColor, formatter.PrivateParams().GridLineColor);
        EXPECT_EQ(o.Footer, formatter.PrivateParams().FooterVisible);
        EXPECT_EQ(g->FrameWidth(), formatter.GridParams().FrameWidth);
        EXPECT_EQ(g->FrameColor(), formatter.GridParams().FrameColor);
        // The order matters: position i has to be the view's slot for the formatter's style i,
        // from Header at 0 to Background at 7. Pointers are compared, so the view must share the
        // formatter's style objects, not equal copies.
        const std::array<const grid::TcxStyle*, 8> styles = {
            s.Header,     s.Footer,   s.Content,   s.ContentEven,
            s.ContentOdd, s.Inactive, s.Selection, s.Background};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(styles[static_cast<std::size_t>(i)], formatter.Styles().GetStyle(i)) << i;
    }
    // The formatter is applied to each view from outside. Had it been attached, it would still
    // hold a pointer to one of these grids, which are destroyed before it is.
    EXPECT_EQ(formatter.Grid(), nullptr) << "never attached to a grid";
    EXPECT_EQ(formatter.View(), nullptr);
}
