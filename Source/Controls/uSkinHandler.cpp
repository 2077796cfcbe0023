#include "Controls/uSkinHandler.h"

#include "Controls/N7_Button.h"
#include "Controls/N7_CmboBx.h"
#include "Controls/N7_Edits.h"
#include "Controls/N7_Panels.h"
#include "Controls/uUIColors.h"
#include "Module/uShare.h"
#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/Splitter.h"
#include "Platform/Vcl/StdCtrls.h"

#include <array>
#include <functional>

using namespace vcl;

namespace {

// The colour the skin holds for `key`, or `current` when it holds none or there is no skin.
TColor SkinKey(std::string_view key, TColor current) {
    com::ComPtr<ISkinService> skin = SkinService;
    if (!skin && ModuleHost)
        ModuleHost->GetSkinService(skin);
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

struct TSkinRule {
    std::string_view ClassName;
    void (*Apply)(TComponent*);
};

// In the order the names are compared.
constexpr std::array<TSkinRule, 20> SkinRules{{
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
    {"TN7Container", BackgroundRule},
    {"TFrame", BackgroundRule},
    {"TForm", BackgroundRule},
    {"TPanel", BackgroundRule},
    {"TLabel", LabelRule},
    {"TRzLabel", LabelRule},
    {"TRzTabSheet", BackgroundRule},
    {"TRzSplitter", SplitterRule},
}};

} // namespace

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
