#include "Controls/uSkinHandler.h"

#include "Controls/N7_Button.h"
#include "Controls/N7_CmboBx.h"
#include "Controls/N7_Control.h"
#include "Controls/N7_Edits.h"
#include "Controls/N7_FlatControls.h"
#include "Controls/N7_Panels.h"
#include "Controls/N7_WebControl.h"
#include "Controls/uSkinListView.h"
#include "Controls/uSkinScrollBar.h"
#include "Controls/uUIColors.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Grid/GridControl.h"
#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/PageControl.h"
#include "Platform/Vcl/RzListView.h"
#include "Platform/Vcl/RzPanel.h"
#include "Platform/Vcl/RzStatus.h"
#include "Platform/Vcl/Splitter.h"
#include "Platform/Vcl/StdCtrls.h"

#include <array>
#include <functional>

using namespace vcl;

namespace {

// The skin service the module holds, or else the host's.
com::ComPtr<ISkinService> CurrentSkin() {
    com::ComPtr<ISkinService> skin = SkinService;
    if (!skin && ModuleHost)
        ModuleHost->GetSkinService(skin);
    return skin;
}

// The colour the skin holds for `key`, or `current` when it holds none or there is no skin.
TColor SkinKey(std::string_view key, TColor current) {
    const com::ComPtr<ISkinService> skin = CurrentSkin();
    return skin ? skin->GetColor(key, current) : current;
}

void ButtonRule(TComponent* c) {
    auto* b = dynamic_cast<n7::TN7CustomButton*>(c);
    if (!b)
        return;
    ApplyDefaultFont(b->Font(), false);
    b->SetColor(UIColors.UI_COLOR_BUTTON_COLOR_START);
    b->SetFlatButtonColor(UIColors.UI_COLOR_BUTTON_COLOR_STOP);
    b->SetFrameColor(UIColors.UI_COLOR_BUTTON_FRAME);
    b->SetFrameHotColor(UIColors.UI_COLOR_BUTTON_HOT);
    b->SetFrameHotTrack(true);
    b->SetRoundStyle(UIColors.UI_STYLE_BUTTON_ROUND);
    b->Font().SetColor(UIColors.UI_COLOR_DEFAULT_FONT);
    if (b->Height() == 24)
        b->SetHeight(22);
    if (b->Font().Size() == 9 || b->Font().Size() == 11)
        b->Font().SetSize(10);
}

// The edits and the combo box: the default font on the control and on its caption label, whose
// colour is the second default font colour.
template <class T> bool EditFontRule(TComponent* c) {
    auto* e = dynamic_cast<T*>(c);
    if (!e)
        return false;
    ApplyDefaultFont(e->Font(), false);
    ApplyDefaultFont(e->LabelFont(), false);
    e->LabelFont().SetColor(UIColors.UI_COLOR_DEFAULT_FONT2);
    return true;
}

void EditRule(TComponent* c) {
    EditFontRule<n7::TN7CustomEdit>(c);
}

void ComboBoxRule(TComponent* c) {
    if (!EditFontRule<n7::TN7CustomComboBox>(c))
        return;
    auto* box = static_cast<n7::TN7CustomComboBox*>(c);
    if (box->Style() == csOwnerDrawVariable)
        box->SetItemHeight(21);
}

void BackgroundRule(TComponent* c) {
    auto* control = dynamic_cast<TControl*>(c);
    if (!control)
        return;
    ApplyDefaultFont(control->Font(), false);
    control->SetColor(UIColors.UI_COLOR_PANEL_BACK);
}

// An integer of the skin, or `current` when it holds none or there is no skin.
int SkinInteger(std::string_view key, int current) {
    const com::ComPtr<ISkinService> skin = CurrentSkin();
    return skin ? skin->GetInteger(key, current) : current;
}

void RzPanelRule(TComponent* c) {
    auto* p = dynamic_cast<TRzPanel*>(c);
    if (!p)
        return;
    ApplyDefaultFont(p->Font(), false);
    p->SetColor(UIColors.UI_COLOR_PANEL_BACK);
    p->SetFlatColor(UIColors.UI_COLOR_PANEL_FRAME);
    p->SetFlatColorAdjustment(0);
    if (p->BorderOuter() != fsNone && p->BorderOuter() != fsFlat)
        p->SetBorderOuter(fsFlat);
    if (p->ControlCount() == 0 && p->ComponentCount() == 0)
        p->Font().SetColor(UIColors.UI_COLOR_DEFAULT_FONT);
}

// The page control draws no tab shadow, gradient, focus frame or margin before its first tab and
// hot-tracks only the text, so the skin has no shadow, gradient or focus settings to give it.
void TabControlRule(TComponent* c) {
    auto* p = dynamic_cast<TRzPageControl*>(c);
    if (!p)
        return;
    ApplyDefaultFont(p->Font(), false);
    p->SetTabFrames(SkinInteger("UI_COLOR_PAGE_TAB_FRAME", 0) == 1);
    if (p->Height() < p->TabHeight())
        p->SetHeight(p->TabHeight());
    p->SetBackgroundColor(SkinKey("UI_COLOR_PAGE_BACK", p->BackgroundColor()));
    p->SetColor(p->BackgroundColor());
    p->SetFlatColor(SkinKey("UI_COLOR_PAGE_FRAME", p->FlatColor()));
    p->SetTabStyle(tsRoundCorners);
    p->SetHotTrackColor(SkinKey("UI_COLOR_PAGE_TEXT_HOT", p->HotTrackColor()));
    p->SetBoldCurrentTab(true);
    p->SetUnselectedColor(SkinKey("UI_COLOR_PAGE_TAB_UNSELECT", p->UnselectedColor()));
    p->SetSelectedTextColor(SkinKey("UI_COLOR_PAGE_TEXT_SELECT", p->SelectedTextColor()));
    p->SetUnselectedTextColor(SkinKey("UI_COLOR_PAGE_TEXT_UNSELECT", p->UnselectedTextColor()));
}

void SplitterRule(TComponent* c) {
    auto* s = dynamic_cast<TRzSplitter*>(c);
    if (!s)
        return;
    s->SetColor(SkinKey("UI_COLOR_SPLITTER_COLOR", s->Color()));
    s->SetFlatColor(s->Color());
    s->SetHotSpotHighlight(s->Color());
    SkinControlTree(s->UpperLeft());
    SkinControlTree(s->LowerRight());
}

void LabelRule(TComponent* c) {
    auto* l = dynamic_cast<TCustomLabel*>(c);
    if (!l)
        return;
    ApplyDefaultFont(l->Font(), false);
    switch (l->Font().Color()) {
    case 0x000000:
        l->Font().SetColor(UIColors.UI_COLOR_DEFAULT_FONT);
        break;
    case 0x0000FF:
        l->Font().SetColor(UIColors.UI_COLOR_RED);
        break;
    case 0x008000:
        l->Font().SetColor(UIColors.UI_COLOR_GREEN);
        break;
    default:
        break;
    }
    l->SetTransparent(true);
}

// The tag label and the Raize buttons: the default font in the default font colour.
void FontColourRule(TComponent* c) {
    auto* control = dynamic_cast<TControl*>(c);
    if (!control)
        return;
    ApplyDefaultFont(control->Font(), false);
    control->Font().SetColor(UIColors.UI_COLOR_DEFAULT_FONT);
}

// Tag 1 gives the uniform look: the caption cell in the value's colour, a dark frame and both
// texts in the caption's font colour.
void LabelGridRule(TComponent* c) {
    auto* g = dynamic_cast<n7::TN7LabelGrid*>(c);
    if (!g)
        return;
    ApplyDefaultFont(g->Font(), false);
    if (g->Font().Size() == 9)
        g->Font().SetSize(10);
    g->SetColor(SkinKey("UI_COLOR_LABELGRID_VALUE", g->Color()));
    if (g->Tag() == 1) {
        g->SetFrameColor(0x2E2E2E);
        g->SetFocusColor(g->Color());
        g->Font().SetColor(SkinKey("UI_COLOR_LABELGRID_CAPTION_FONT", g->Font().Color()));
        g->ValueFont().SetColor(SkinKey("UI_COLOR_LABELGRID_CAPTION_FONT", g->Font().Color()));
    } else {
        g->SetFrameColor(SkinKey("UI_COLOR_LABELGRID_FRAME", g->FrameColor()));
        g->SetFocusColor(SkinKey("UI_COLOR_LABELGRID_CAPTION", g->FocusColor()));
        g->Font().SetColor(SkinKey("UI_COLOR_LABELGRID_CAPTION_FONT", g->Font().Color()));
        g->ValueFont().SetColor(SkinKey("UI_COLOR_LABELGRID_VALUE_FONT", g->ValueFont().Color()));
    }
}

void FlatButtonRule(TComponent* c) {
    auto* b = dynamic_cast<n7::TN7FlatButton*>(c);
    if (!b)
        return;
    ApplyDefaultFont(b->Font(), false);
    b->Font().SetColor(UIColors.UI_COLOR_DEFAULT_FONT);
    b->SetGradientColorStart(UIColors.UI_COLOR_FLATBUTTON_COLOR_START);
    b->SetGradientColorEnd(UIColors.UI_COLOR_FLATBUTTON_COLOR_STOP);
    b->SetFrameColor(UIColors.UI_COLOR_FLATBUTTON_FRAME);
}

void FlatTabSetRule(TComponent* c) {
    auto* t = dynamic_cast<n7::TN7FlatTabSet*>(c);
    if (!t)
        return;
    ApplyDefaultFont(t->Font(), true);
    t->Font().SetColor(UIColors.UI_COLOR_DEFAULT_FONT);
    if (t->Font().Size() == 8)
        t->Font().SetSize(9);
    t->SetColor(SkinKey("UI_COLOR_FlatTabSet_Color", t->Color()));
    t->SetTabColorStart(SkinKey("UI_COLOR_FlatTabSet_TabColorStart", t->TabColorStart()));
    t->SetTabColorEnd(SkinKey("UI_COLOR_FlatTabSet_TabColorEnd", t->TabColorEnd()));
    t->SetTabFrameColor(SkinKey("UI_COLOR_FlatTabSet_TabFrameColor", t->TabFrameColor()));
    t->SetTabRectColor(SkinKey("UI_COLOR_FlatTabSet_TabRectColor", t->TabRectColor()));
    t->SetFrameColor(SkinKey("UI_COLOR_FlatTabSet_FrameColor", t->FrameColor()));
    t->SetTabHighlight(SkinKey("UI_COLOR_FlatTabSet_TabHighlight", t->TabHighlight()));
    t->SetTabSelect(SkinKey("UI_COLOR_FlatTabSet_TabSelect", t->TabSelect()));
    t->SetScrollEnable(SkinKey("UI_COLOR_FlatTabSet_Arrow", t->ScrollEnable()));
    t->SetScrollDisable(SkinKey("UI_COLOR_FlatTabSet_Arrow", t->ScrollDisable()));
}

void FlatScrollBarRule(TComponent* c) {
    auto* s = dynamic_cast<n7::TN7FlatScrollBar*>(c);
    if (!s)
        return;
    s->SetColor(SkinKey("UI_COLOR_FLATSCROLLBAR_BK", s->Color()));
    s->SetGradientColorStart(
        SkinKey("UI_COLOR_FLATSCROLLBAR_COLOR_START", s->GradientColorStart()));
    s->SetGradientColorEnd(SkinKey("UI_COLOR_FLATSCROLLBAR_COLOR_STOP", s->GradientColorEnd()));
    s->SetFrameColor(SkinKey("UI_COLOR_FLATSCROLLBAR_FRAME", s->FrameColor()));
    s->SetButtonFrameColor(SkinKey("UI_COLOR_FLATSCROLLBAR_BTNFRAME", s->ButtonFrameColor()));
    s->SetArrowColor(SkinKey("UI_COLOR_FLATSCROLLBAR_ARROW", s->ArrowColor()));
}

void ListViewRule(TComponent* c) {
    auto* lv = dynamic_cast<TRzListView*>(c);
    if (!lv)
        return;
    lv->Font().SetColor(UIColors.UI_COLOR_DEFAULT_FONT);
    ApplyDefaultFont(lv->Font(), true);
    if (SkinInteger("UI_SKIN_TRzListView", 1) == 0)
        return;
    lv->SetColor(UIColors.UI_COLOR_PANEL_BACK);
    lv->SetFrameColor(UIColors.UI_COLOR_PANEL_FRAME);
    if (!lv->HelpKeyword().empty())
        return;
    // Marks the list view, so that a second walk attaches no second header skin.
    lv->SetHelpKeyword("Skined");
    auto* skin = vcl::Create<TSkinListView>(lv);
    ApplyDefaultFont(skin->HeaderFont(), true);
    skin->SetTitleColor(UIColors.UI_COLOR_PANEL_TITLE);
    skin->SetBackColor(UIColors.UI_COLOR_PANEL_BACK);
    skin->SetFrameColor(UIColors.UI_COLOR_PANEL_FRAME);
    skin->HeaderFont().SetColor(UIColors.UI_COLOR_DEFAULT_FONT);
    skin->HookListView(lv);
    AttachSkinScrollBar(lv);
}

void MarqueeRule(TComponent* c) {
    auto* m = dynamic_cast<TRzMarqueeStatus*>(c);
    if (!m)
        return;
    ApplyDefaultFont(m->Font(), false);
    m->SetColor(SkinKey("UI_COLOR_MARQUEESTATUS_COLOR", m->Color()));
    m->SetFillColor(SkinKey("UI_COLOR_MARQUEESTATUS_COLOR", m->FillColor()));
    m->SetFlatColor(SkinKey("UI_COLOR_MARQUEESTATUS_FRAME", m->FlatColor()));
    m->SetFlatColorAdjustment(0);
}

// The grid's table view takes the options and styles of the walk's own formatter; a view of
// another class keeps its own.
void GridRule(TComponent* c) {
    auto* g = dynamic_cast<grid::TcxGrid*>(c);
    if (!g)
        return;
    TMemFormatCxGridHook& formatter = GridSkinFormatter();
    grid::TcxGridDBTableView* view = g->View();
    if (view && text::SameText(view->ClassName(), "TcxGridDBTableView"))
        formatter.ApplyViewOptionsTo(*g, *view);
}

struct TSkinRule {
    std::string_view ClassName;
    void (*Apply)(TComponent*);
};

// In the order the names are compared.
constexpr std::array<TSkinRule, 33> SkinRules{{
    {"TN7Button", ButtonRule},
    {"TN7BitBtn", ButtonRule},
    {"TN7CustomEdit", EditRule},
    {"TN7Edit", EditRule},
    {"TN7NumericEdit", EditRule},
    {"TN7ButtonEdit", EditRule},
    {"TN7CustomDBEdit", EditRule},
    {"TN7DicEdit", EditRule},
    {"TN7DateEdit", EditRule},
    {"TN7CalcEdit", EditRule},
    {"TN7DBEdit", EditRule},
    {"TN7ComboBox", ComboBoxRule},
    {"TRzCustomButton", FontColourRule},
    {"TRzRadioButton", FontColourRule},
    {"TRzCheckButton", FontColourRule},
    {"TN7Container", BackgroundRule},
    {"TFrame", BackgroundRule},
    {"TForm", BackgroundRule},
    {"TPanel", BackgroundRule},
    {"TN7HTMLLabel", FontColourRule},
    {"TLabel", LabelRule},
    {"TRzLabel", LabelRule},
    {"TRzPanel", RzPanelRule},
    {"TN7FlatButton", FlatButtonRule},
    {"TN7FlatTabSet", FlatTabSetRule},
    {"TN7FlatScrollBar", FlatScrollBarRule},
    {"TN7LabelGrid", LabelGridRule},
    {"TRzListView", ListViewRule},
    {"TRzMarqueeStatus", MarqueeRule},
    {"TRzPageControl", TabControlRule},
    {"TRzTabSheet", BackgroundRule},
    {"TRzSplitter", SplitterRule},
    {"TcxGrid", GridRule},
}};

std::unique_ptr<TMemFormatCxGridHook>& GridSkinFormatterSlot() {
    static std::unique_ptr<TMemFormatCxGridHook> formatter;
    return formatter;
}

} // namespace

TMemFormatCxGridHook& GridSkinFormatter() {
    std::unique_ptr<TMemFormatCxGridHook>& formatter = GridSkinFormatterSlot();
    if (!formatter)
        formatter = std::make_unique<TMemFormatCxGridHook>(SelfParams().StringDict(),
                                                           SelfParams().GridDict(), true, true);
    return *formatter;
}

void FreeGridSkinFormatter() {
    GridSkinFormatterSlot().reset();
}

void ApplyDefaultFont(TFont& font, bool force) {
    if (force || font.Name() == "宋体")
        font.SetName(UIColors.UI_FONT_DEFAULT_NAME);
}

void SkinByClassName(TComponent* component) {
    if (!component)
        return;
    const std::string_view name = component->ClassName();
    for (const TSkinRule& rule : SkinRules)
        if (text::SameText(rule.ClassName, name)) {
            rule.Apply(component);
            return;
        }
}

void SkinControlTree(TControl* control) {
    if (!control)
        return;
    SkinByClassName(control);
    auto* win = dynamic_cast<TWinControl*>(control);
    if (!win)
        return;
    // The list may change while rules run (a rule may make controls): walk a copy.
    const std::vector<TControl*> children = win->ControlList();
    for (TControl* child : children) {
        if (!child || child->Tag() == SkinSkipTag)
            continue;
        SkinByClassName(child);
        if (dynamic_cast<TWinControl*>(child))
            SkinControlTree(child);
    }
}

void SkinComponentTree(TComponent* component) {
    if (!component)
        return;
    SkinByClassName(component);
    const std::vector<TComponent*> owned = component->ComponentList();
    for (TComponent* c : owned) {
        if (!c || c->Tag() == SkinSkipTag)
            continue;
        SkinByClassName(c);
        SkinComponentTree(c);
    }
}

void SkinControls(TControl* root) {
    if (!root || root->Tag() == SkinSkipTag)
        return;
    SkinControlTree(root);
    SkinComponentTree(root);
}
