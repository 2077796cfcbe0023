/*
 * Edits display settings kept in two INI files, one for the quote boards and one for the host
 * program. The constructor only builds controls and binds handlers; InitForm fills the controls
 * from the files, and btnOkClick checks the interval, writes both files and then updates the
 * default page held in memory. The title's font and back colour are kept as text in read-only
 * edits, while the preview panel holds their parsed forms. Those texts are what gets saved, so a
 * chooser has to update the edit and the panel together.
 */
#include "Screens/uFormMarketSet.h"

#include "Controls/N7_Button.h"
#include "Controls/N7_CmboBx.h"
#include "Controls/N7_Edits.h"
#include "Controls/N7_Panels.h"
#include "Module/uCommonFuncs.h"
#include "Module/uParamsBase.h"
#include "Module/uShare.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Dialogs.h"
#include "Platform/Vcl/IniFiles.h"
#include "Platform/Vcl/RzPanel.h"
#include "Platform/Vcl/RzRadChk.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

using namespace vcl;
using n7::TN7ButtonEdit;
using n7::TN7Edit;
using n7::TN7NumericEdit;

namespace {

// Used when the host's file has no MaxScreenTitleFont. It must stay in the form StrToFont parses,
// because ShowDemo hands the edit's text straight to it.
constexpr std::string_view DefaultTitleFont = "隶书,22,B,0,clYellow,GB2312_CHARSET";
// Applied twice: as the limits of the edit and again by the clamp on saving, so a height of 5 that
// reached the save would be written as 10, and 150 as 100.
constexpr int MinTitleHeight = 10, MaxTitleHeight = 100;

// The dialog's whole-number edits: the kit's numeric edit of at most `digits` digits, format "0",
// its caption beside it.
TN7NumericEdit* NumberEdit(TComponent* owner, TWinControl* parent, std::string_view name,
                           std::string_view caption, int left, int top, int width, int digits) {
    auto* edit = Create<TN7NumericEdit>(owner);
    edit->SetName(name);
    edit->SetParent(parent);
    edit->SetLabelPosition(n7::lpLeft);
    edit->SetCaption(caption);
    edit->SetBounds(left, top, width, 21);
    edit->SetIntegersOnly(true);
    edit->SetDisplayFormat("0");
    edit->SetMaxLength(digits);
    return edit;
}

// The narrowing loses nothing here: typed input is limited to six digits at most, and SetNumber
// passes in an int.
int NumberOf(TN7NumericEdit& edit) {
    return static_cast<int>(edit.IntValue());
}

void SetNumber(TN7NumericEdit& edit, int value) {
    edit.SetIntValue(value);
}

// The type parameter lets one layout serve the plain edit and the button edit that ChooserEdit
// completes. The caption stands to the left of the edit, so `left` has to leave room for it.
template <class TEdit>
TEdit* TextEdit(TComponent* owner, TWinControl* parent, std::string_view name,
                std::string_view caption, int left, int top, int width) {
    auto* edit = Create<TEdit>(owner);
    edit->SetName(name);
    edit->SetParent(parent);
    edit->SetLabelPosition(n7::lpLeft);
    edit->SetCaption(caption);
    edit->SetBounds(left, top, width, 21);
    return edit;
}

// A read-only button edit whose button opens a chooser.
TN7ButtonEdit* ChooserEdit(TComponent* owner, TWinControl* parent, std::string_view name,
                           std::string_view caption, int left, int top, int width,
                           TNotifyEvent onClick) {
    auto* edit = TextEdit<TN7ButtonEdit>(owner, parent, name, caption, left, top, width);
    edit->SetReadOnly(true);
    edit->OnButtonClick = std::move(onClick);
    return edit;
}

TRzCheckBox* CheckBox(TComponent* owner, TWinControl* parent, std::string_view name,
                      std::string_view caption, int left, int top, int width) {
    auto* box = Create<TRzCheckBox>(owner);
    box->SetName(name);
    box->SetParent(parent);
    box->SetCaption(caption);
    box->SetBounds(left, top, width, 17);
    return box;
}

TRzGroupBox* GroupBox(TComponent* owner, TWinControl* parent, std::string_view name,
                      std::string_view caption, int left, int top, int width, int height) {
    auto* group = Create<TRzGroupBox>(owner);
    group->SetName(name);
    group->SetParent(parent);
    group->SetCaption(caption);
    group->SetBounds(left, top, width, height);
    return group;
}

TRzRadioButton* RadioButton(TComponent* owner, TWinControl* parent, std::string_view name,
                            std::string_view caption, int left, int top) {
    auto* radio = Create<TRzRadioButton>(owner);
    radio->SetName(name);
    radio->SetParent(parent);
    radio->SetCaption(caption);
    radio->SetBounds(left, top, 60, 17);
    return radio;
}

// Without a host the path stays empty, and SystemFileName then no longer points into a host
// folder.
std::string HostAppPath() {
    std::string path;
    if (ModuleHost)
        ModuleHost->GetAppPath(path);
    return IncludeTrailingSlash(path);
}

// In milliseconds, as LoadValues divides it by 1000. Without a host or a login record the answer
// is 0, which the dialog shows as 0 seconds and btnOkClick refuses until the user enters a time.
int LoginScrollInterval() {
    const TLoginRecord* login = ModuleHost ? ModuleHost->GetLoginRecord() : nullptr;
    return login ? login->ScrollInterval() : 0;
}

} // namespace

// One list shared by all callers, created on first use and so ready even for code that runs during
// static initialisation. It is returned by reference, so whoever adds names changes what the next
// dialog offers.
std::vector<std::string>& MarketPageNames() {
    static std::vector<std::string> names;
    return names;
}

// The optional tells "not read yet" from "read but empty", so a missing key is looked up only
// once. The first read goes to the module's default file, whichever file a dialog is editing.
// btnOkClick assigns through the returned reference, so later callers see the new page without
// another read.
std::string& DefaultMarketPageText() {
    static std::optional<std::string> text;
    if (!text) {
        vcl::TIniFile ini(TfrmMarketSet::DefaultMarketSetFileName());
        text = ini.ReadString(TfrmMarketSet::MarketSection, "DefaultMarketPage", "");
    }
    return *text;
}

std::string TfrmMarketSet::DefaultMarketSetFileName() {
    return IncludeTrailingSlash(GetModulePath()) + "Config.ini";
}

std::string TfrmMarketSet::SystemFileName() {
    return HostAppPath() + "Config.ini";
}

TfrmMarketSet::TfrmMarketSet(TComponent* owner, bool dialog, std::string marketSetFile)
    : TfrmDialogFormBase(owner, dialog), ColorDialog(PromptForColor), FontDialog(PromptForFont),
      MarketSetFile_(std::move(marketSetFile)) {
    SetCaption("行情参数设置");
    pnlDummyTitle->SetCaption("行情参数设置");
    lblFormKind->SetCaption("行情参数设置");
    lblFormSubKind->SetCaption("滚屏、行高和大屏窗口");
    SetBounds(0, 0, 480, 520);
    // The groups are placed by fixed coordinates inside this container, not the form. The last one
    // ends at 300 + 52 = 352, while the header and the button strip leave at most 520 - 46 - 41 =
    // 433; a new row of controls has to fit in between or the form must grow.
    TWinControl* area = N7Container1;

    gpbWindow = GroupBox(this, area, "gpbWindow", "窗口设置", 8, 6, 456, 74);
    edtTop = NumberEdit(this, gpbWindow, "edtTop", "上边距", 58, 20, 60, 4);
    edtLeft = NumberEdit(this, gpbWindow, "edtLeft", "左边距", 188, 20, 60, 4);
    edtWidth = NumberEdit(this, gpbWindow, "edtWidth", "宽度", 58, 46, 60, 4);
    edtHeight = NumberEdit(this, gpbWindow, "edtHeight", "高度", 188, 46, 60, 4);

    chkTitle = CheckBox(this, area, "chkTitle", "显示大屏标题", 12, 86, 140);
    chkWinTitle = CheckBox(this, area, "chkWinTitle", "显示窗口标题", 180, 86, 140);
    GroupTit = GroupBox(this, area, "GroupTit", "大屏标题", 8, 106, 456, 130);
    edtTitle = TextEdit<TN7Edit>(this, GroupTit, "edtTitle", "标题名称", 70, 20, 230);
    edtTitHeight = NumberEdit(this, GroupTit, "edtTitHeight", "标题高度", 70, 46, 60, 3);
    edtTitHeight->SetMin(MinTitleHeight);
    edtTitHeight->SetMax(MaxTitleHeight);
    edtTitFont = ChooserEdit(this, GroupTit, "edtTitFont", "标题字体", 70, 72, 230,
                             [this](TComponent* s) { edtTitFontButtonClick(s); });
    edtTitBack = ChooserEdit(this, GroupTit, "edtTitBack", "标题背景", 70, 98, 230,
                             [this](TComponent* s) { edtTitBackButtonClick(s); });
    pnlDemo = Create<TRzPanel>(this);
    pnlDemo->SetName("pnlDemo");
    pnlDemo->SetParent(GroupTit);
    pnlDemo->SetBounds(312, 20, 132, 99);
    pnlDemo->SetCaption("示例");
    pnlDemo->SetBorderOuter(fsFlat);

    gpbScroll = GroupBox(this, area, "gpbScroll", "动态屏幕参数", 8, 242, 456, 52);
    rdbNone = RadioButton(this, gpbScroll, "rdbNone", "固定", 12, 24);
    rdbScroll = RadioButton(this, gpbScroll, "rdbScroll", "滚屏", 76, 24);
    rdbPage = RadioButton(this, gpbScroll, "rdbPage", "翻屏", 140, 24);
    edtTime = NumberEdit(this, gpbScroll, "edtTime", "变化时间", 268, 21, 60, 6);
    // Needs no field: nothing reads the label later, and the form frees it as its owner.
    auto* unit = Create<TLabel>(this);
    unit->SetParent(gpbScroll);
    unit->SetCaption("单位：秒");
    unit->SetLeft(334);
    unit->SetTop(25);

    gpbOther = GroupBox(this, area, "gpbOther", "其它设置", 8, 300, 456, 52);
    chkScrollBar = CheckBox(this, gpbOther, "chkScrollBar", "显示滚动条", 12, 24, 100);
    cmbMarketPage = Create<n7::TN7ComboBox>(this);
    cmbMarketPage->SetName("cmbMarketPage");
    cmbMarketPage->SetParent(gpbOther);
    cmbMarketPage->SetLabelPosition(n7::lpLeft);
    cmbMarketPage->SetCaption("默认行情分页");
    cmbMarketPage->SetBounds(200, 21, 100, 21);
    edtRowHeight = NumberEdit(this, gpbOther, "edtRowHeight", "默认行高", 370, 21, 60, 4);

    btnOk->SetCaption("应 用");
    // Clears the mrOk given by the base form, so that a click no longer closes the dialog by
    // itself. btnOkClick sets mrOk once both files are written; a refused interval or a failed
    // save leaves the dialog open.
    btnOk->SetModalResult(mrNone);
    btnOk->OnClick = [this](TComponent* s) { btnOkClick(s); };
    chkTitle->OnClick = [this](TComponent* s) { chkTitleClick(s); };
}

void TfrmMarketSet::InitForm() {
    TfrmDialogFormBase::InitForm();
    LoadValues();
    const std::vector<std::string>& names = MarketPageNames();
    // With no page names the box and its label are hidden and no item is selected. A stored page
    // that is not among the names gives index -1, which also leaves the box without a selection.
    cmbMarketPage->SetVisible(!names.empty());
    cmbMarketPage->SetLabelVisible(!names.empty());
    cmbMarketPage->Items().Assign(names);
    if (!names.empty())
        cmbMarketPage->SetItemIndex(cmbMarketPage->Items().IndexOf(DefaultMarketPageText()));
}

void TfrmMarketSet::LoadValues() {
    TIniFile market(MarketSetFileName());
    // 0 is fixed, 1 scrolls and 2 turns pages. Another number in the file checks no button, and
    // unless the user picks one btnOkClick falls through its chain and saves 0.
    const int kind = market.ReadInteger(MarketSection, "MarketScrollKind", 0);
    if (kind >= 0 && kind <= 2)
        (kind == 0 ? rdbNone : kind == 1 ? rdbScroll : rdbPage)->SetChecked(true);
    // Stored in milliseconds but shown in whole seconds: 5000 gives 5, and 1500 gives 1 because
    // the division drops the rest. Anything below 1000 shows as 0. The login record's interval is
    // only the default for a missing key.
    SetNumber(*edtTime,
              market.ReadInteger(MarketSection, "MarketScrollSpeed", LoginScrollInterval()) / 1000);
    chkScrollBar->SetChecked(market.ReadBool(MarketSection, "MarketScrollBar", true));
    SetNumber(*edtRowHeight, market.ReadInteger(MarketSection, "DefaultRowHeight", 24));

    TIniFile system(SystemFileName());
    chkTitle->SetChecked(system.ReadBool(SystemSection, "ShowMaxScreenTitle", false));
    chkWinTitle->SetChecked(system.ReadBool(SystemSection, "ShowTitle", true));
    // Set directly instead of relying on chkTitleClick, since checking a box that already has the
    // loaded value need not raise a click.
    GroupTit->SetEnabled(chkTitle->Checked());
    edtTitle->SetText(system.ReadString(SystemSection, "MaxScreenTitle", "大宗商品交易市场"));
    SetNumber(*edtTitHeight, system.ReadInteger(SystemSection, "MaxScreenTitleHeight", 25));
    edtTitFont->SetText(system.ReadString(SystemSection, "MaxScreenTitleFont", DefaultTitleFont));
    edtTitBack->SetText(system.ReadString(SystemSection, "MaxScreenTitleBack", "clBlack"));
    // Has to follow the font and colour texts, because the preview is built from those two edits.
    ShowDemo();
    SetNumber(*edtLeft, system.ReadInteger(SystemSection, "MaxScreenLeft", 0));
    SetNumber(*edtTop, system.ReadInteger(SystemSection, "MaxScreenTop", 0));
    SetNumber(*edtWidth, system.ReadInteger(SystemSection, "MaxScreenWidth", 800));
    SetNumber(*edtHeight, system.ReadInteger(SystemSection, "MaxScreenHeight", 600));
}

// Turns the two texts into the preview's colour and font. A colour text that cannot be parsed is
// previewed as black, but the edit keeps it, and saving writes the text as it stands.
void TfrmMarketSet::ShowDemo() {
    pnlDemo->SetColor(TryStringToColor(text::Trim(edtTitBack->Text())).value_or(clBlack));
    StrToFont(edtTitFont->Text(), pnlDemo->Font());
}

void TfrmMarketSet::btnOkClick(TComponent*) {
    // Checked before either file is opened, so a refused click changes nothing on disk, and the
    // focus goes to the edit that needs correcting.
    const int seconds = NumberOf(*edtTime);
    if (seconds <= 0) {
        GetParams().Box().ShowError("变化时间必须大于0秒!");
        edtTime->SetFocus();
        return;
    }
    try {
        TIniFile market(MarketSetFileName());
        // The matching EndUpdate has to stay inside the try block, so that an error it raises
        // reaches the message below and the dialog is not closed as if it had saved.
        market.BeginUpdate();
        market.WriteInteger(MarketSection, "MarketScrollKind",
                            rdbNone->Checked()     ? 0
                            : rdbScroll->Checked() ? 1
                            : rdbPage->Checked()   ? 2
                                                   : 0);
        // Back to milliseconds, the reverse of LoadValues. The edit takes six digits, so the
        // largest product is 999999 * 1000 = 999999000, which still fits an int.
        market.WriteInteger(MarketSection, "MarketScrollSpeed", seconds * 1000);
        market.WriteBool(MarketSection, "MarketScrollBar", chkScrollBar->Checked());
        market.WriteInteger(MarketSection, "DefaultRowHeight", NumberOf(*edtRowHeight));
        market.WriteString(MarketSection, "DefaultMarketPage", cmbMarketPage->Text());
        market.EndUpdate();
        // The board's file is saved; the host's follows.

        TIniFile system(SystemFileName());
        system.BeginUpdate();
        system.WriteBool(SystemSection, "ShowMaxScreenTitle", chkTitle->Checked());
        system.WriteBool(SystemSection, "ShowTitle", chkWinTitle->Checked());
        system.WriteString(SystemSection, "MaxScreenTitle", edtTitle->Text());
        system.WriteInteger(SystemSection, "MaxScreenTitleHeight",
                            std::clamp(NumberOf(*edtTitHeight), MinTitleHeight, MaxTitleHeight));
        system.WriteString(SystemSection, "MaxScreenTitleFont", edtTitFont->Text());
        system.WriteString(SystemSection, "MaxScreenTitleBack", edtTitBack->Text());
        system.WriteInteger(SystemSection, "MaxScreenLeft", NumberOf(*edtLeft));
        system.WriteInteger(SystemSection, "MaxScreenTop", NumberOf(*edtTop));
        system.WriteInteger(SystemSection, "MaxScreenWidth", NumberOf(*edtWidth));
        system.WriteInteger(SystemSection, "MaxScreenHeight", NumberOf(*edtHeight));
        system.EndUpdate();
    } catch (const std::exception& e) {
        // The dialog stays open with what the user chose; nothing is said to be saved.
        GetParams().Box().ShowError(text::FormatText("行情参数保存失败,原因:%s", {e.what()}));
        return;
    }
    // Reached only after both files were written, so a failed save leaves the page held in memory
    // as it was. The modal result then ends ShowModal.
    DefaultMarketPageText() = cmbMarketPage->Text();
    SetModalResult(mrOk);
}

// Only enables or disables the group. The title's settings are saved even while the big-screen
// title is switched off, so they are still there when it is switched on again.
void TfrmMarketSet::chkTitleClick(TComponent*) {
    GroupTit->SetEnabled(chkTitle->Checked());
}

void TfrmMarketSet::edtTitBackButtonClick(TComponent*) {
    // The chooser starts at the colour named in the edit, or at black when the text names none. An
    // empty answer, whether from a cancelled chooser or because none is set, leaves both the edit
    // and the preview alone.
    const TColor current = TryStringToColor(text::Trim(edtTitBack->Text())).value_or(clBlack);
    const std::optional<TColor> chosen = ColorDialog ? ColorDialog(current) : std::nullopt;
    if (!chosen)
        return;
    edtTitBack->SetText(ColorToString(*chosen));
    pnlDemo->SetColor(*chosen);
}

void TfrmMarketSet::edtTitFontButtonClick(TComponent*) {
    // The chooser works on a copy, so a cancelled choice cannot alter the preview. The copy starts
    // from the preview's font rather than the edit's text, which relies on ShowDemo having parsed
    // that text before.
    TFont font;
    font.Assign(pnlDemo->Font());
    if (!FontDialog || !FontDialog(font))
        return;
    edtTitFont->SetText(FontToStr(font));
    pnlDemo->Font().Assign(font);
}

int ExecuteMarketSet(bool scrollBarShown, const std::string& marketSetFile) {
    auto dialog = CreateOwnerless<TfrmMarketSet>(true, marketSetFile);
    // The box follows the state the board has now rather than the one in its file. LoadValues sets
    // the same box, so this line must come after it or the file's value would win.
    dialog->chkScrollBar->SetChecked(scrollBarShown);
    return dialog->ShowModal();
}
