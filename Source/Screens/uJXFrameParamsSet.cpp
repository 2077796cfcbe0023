/*
 * Builds the settings frame with its six pages and moves values between the controls and the
 * settings objects. The constructor makes every control, InitFrame loads all pages, and the apply
 * buttons save one page or all of them. LoadOnePage and SaveOnePage mirror each other case by
 * case, so a new setting needs a line in both. Most click handlers only enable or disable
 * dependent controls, but the shortcut buttons change the settings object at once. Saved catches a
 * failed write, so success is reported only after saving went through.
 */
#include "Screens/uJXFrameParamsSet.h"

#include "Controls/N7_Button.h"
#include "Controls/N7_Panels.h"
#include "Module/uParamsBase.h"
#include "Module/uSelfParams.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/StringList.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/PageControl.h"
#include "Platform/Vcl/RzBtnEdt.h"
#include "Platform/Vcl/RzCmboBx.h"
#include "Platform/Vcl/RzEdit.h"
#include "Platform/Vcl/RzLstBox.h"
#include "Platform/Vcl/RzPanel.h"
#include "Platform/Vcl/RzRadChk.h"
#include "Platform/Vcl/StdCtrls.h"

#include <QFontMetrics>

#include <algorithm>
#include <exception>
#include <initializer_list>

using namespace vcl;

namespace {

// The values are tab positions: btnApplyClick passes the active tab's index straight to SavePage.
// The order must follow that of the sheets, with TabSheet1 as 0 and TabSheet6 as 5.
enum TPage { pgSystem, pgPrice, pgPosition, pgShortcut, pgSound, pgLogs };

// The section lists the screens offered as start screen, with the frame id as key and the caption
// as value.
constexpr std::string_view InitShowFramesSection = "InitShowFrames";
// Must stay equal to the start of the label in BuildSystemPage, because its measured width decides
// where the edit goes.
constexpr std::string_view WareIDLenCaption = "当商品代码录入";

// The order pane's list: the item of each key after the heading and the fixed first page.
constexpr int DownOrderListCount = 8;

// Page 3's check boxes: name, caption and the flag each one stands for, in screen order.
struct TFlagBox {
    std::string_view Name;
    std::string_view Caption;
    // Used as index into shortcutFlags_ and as number for GetFlag and SetFlag, so two entries must
    // not share one.
    int Flag;
    // A box that is not shown is still made, loaded and saved, so its flag keeps its value.
    bool Shown = true;
};
// The position in the table decides the place on screen, and Flag alone decides the meaning, so
// the two may differ: chkBox14 has index 13 but stands for flag 14. No entry carries flag 6.
constexpr std::array<TFlagBox, 19> FlagBoxes = {{
    {"chkBox01", "委托时弹出提示确认对话框", 0},
    {"chkBox03", "委托成功使用对话框提示", 1},
    {"chkBox04", "委托失败使用对话框提示", 2},
    {"chkBox02", "委托成功自动清除委托信息", 3},
    {"chkBox05", "委托失败自动清除委托信息", 4},
    {"chkBox06", "批量委托完成之后自动打开工作日志", 5},
    {"chkBox07", "撤单时弹出提示确认对话框", 7},
    {"chkBox19", "撤单时需要两次确认提示", 8},
    {"chkBox08", "撤单成功使用对话框提示", 9},
    {"chkBox09", "撤单失败使用对话框提示", 10},
    {"chkBox10", "批量撤单完成之后自动打开工作日志", 11},
    {"chkBox11", "点击行情盘口(小行情)自动填写委托价格", 12},
    {"chkBox12", "委托时禁止选择买卖类型(该项配置对嵌入式下单不生效)", 13},
    {"chkBox14", "委托完成之后,光标转至", 14},
    {"chkBox16", "查询没有内容返回时,不提示\"没有XXX数据\"", 15},
    {"chkBox17", "查询数据(或数据汇总)时,不显示进度条", 16},
    {"chkBox20", "锁定买卖价格和数量之后允许手动更改", 17},
    {"chkBox13", "输入6位商品代码自动补充完整", 18, false},
    {"chkBox18", "显示查询浮动工具栏", 19, false},
}};
// This box shares its row with cmbCursor, so BuildShortcutPage makes it narrower.
constexpr int CursorFlag = 14;

// The log page's check boxes and the log flags they stand for.
constexpr std::array<int, 5> LogFlagOfBox = {0, 1, 3, 7, 6};

// The sound files in the order of their edits.
using TSoundGetter = const std::string& (TPlaySound::*)() const;
using TSoundSetter = void (TPlaySound::*)(std::string_view);
// Index i means the same sound in this table, in SoundSetters and in SoundEdits. All three must
// change together, or a file name would be shown or saved under another sound.
constexpr std::array<TSoundGetter, 8> SoundGetters = {&TPlaySound::HintSoundFile,
                                                      &TPlaySound::ErrorSoundFile,
                                                      &TPlaySound::WarningSoundFile,
                                                      &TPlaySound::OrderSucceedSoundFile,
                                                      &TPlaySound::OrderUnSucceedSoundFile,
                                                      &TPlaySound::RemoveSucceedSoundFile,
                                                      &TPlaySound::RemoveUnSucceedSoundFile,
                                                      &TPlaySound::DataChangingSoundFile};
// The setters take a view while the getters return a reference into the object, which matters when
// old values are kept for a rollback.
constexpr std::array<TSoundSetter, 8> SoundSetters = {&TPlaySound::SetHintSoundFile,
                                                      &TPlaySound::SetErrorSoundFile,
                                                      &TPlaySound::SetWarningSoundFile,
                                                      &TPlaySound::SetOrderSucceedSoundFile,
                                                      &TPlaySound::SetOrderUnSucceedSoundFile,
                                                      &TPlaySound::SetRemoveSucceedSoundFile,
                                                      &TPlaySound::SetRemoveUnSucceedSoundFile,
                                                      &TPlaySound::SetDataChangingSoundFile};

// Makes a control of the frame at its place.
template <class T>
T* Place(TComponent* owner, TWinControl* parent, std::string_view name, int left, int top,
         int width, int height) {
    // Owner and parent are separate roles: the frame owns the control and frees it, while the
    // parent is the sheet or group it appears in.
    T* c = Create<T>(owner);
    // An empty name leaves the control unnamed.
    if (!name.empty())
        c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
}

TLabel* AddLabel(TComponent* owner, TWinControl* parent, std::string_view text, int left, int top,
                 TColor color = clWindowText) {
    auto* label = Create<TLabel>(owner);
    label->SetParent(parent);
    label->SetCaption(text);
    label->SetLeft(left);
    label->SetTop(top);
    // clWindowText doubles as "no colour given", and such a label keeps following its parent's
    // font.
    if (color != clWindowText) {
        // Cut off from the parent's font first, so that a later change there does not undo the
        // colour.
        label->SetParentFont(false);
        label->Font().SetColor(color);
    }
    return label;
}

template <class T>
T* Captioned(TComponent* owner, TWinControl* parent, std::string_view name,
             std::string_view caption, int left, int top, int width, int height = 17) {
    T* c = Place<T>(owner, parent, name, left, top, width, height);
    c->SetCaption(caption);
    return c;
}

TRzNumericEdit* NumberEdit(TComponent* owner, TWinControl* parent, std::string_view name, int left,
                           int top, int width, std::string_view format = "0") {
    auto* edit = Place<TRzNumericEdit>(owner, parent, name, left, top, width, 21);
    edit->SetDisplayFormat(format);
    // The format also decides what may be typed: "0" allows whole numbers only, while "0.00"
    // contains a point and allows decimals.
    edit->SetIntegersOnly(format.find('.') == std::string_view::npos);
    return edit;
}

TRzComboBox* ListCombo(TComponent* owner, TWinControl* parent, std::string_view name, int left,
                       int top, int width, std::initializer_list<std::string_view> items = {}) {
    auto* combo = Place<TRzComboBox>(owner, parent, name, left, top, width, 21);
    // The user can only pick from the list, so the text is always one of the items or nothing.
    combo->SetStyle(csDropDownList);
    for (const std::string_view item : items)
        combo->Items().Add(item);
    return combo;
}

TRzRadioButton* Radio(TComponent* owner, TWinControl* parent, std::string_view name,
                      std::string_view caption, int left, int top, int width = 90) {
    return Captioned<TRzRadioButton>(owner, parent, name, caption, left, top, width);
}

TRzCheckBox* Check(TComponent* owner, TWinControl* parent, std::string_view name,
                   std::string_view caption, int left, int top, int width = 420) {
    return Captioned<TRzCheckBox>(owner, parent, name, caption, left, top, width);
}

TRzGroupBox* Group(TComponent* owner, TWinControl* parent, std::string_view name,
                   std::string_view caption, int left, int top, int width, int height) {
    return Captioned<TRzGroupBox>(owner, parent, name, caption, left, top, width, height);
}

// The index of the first checked button; `current` when none is.
int FirstChecked(std::initializer_list<const TRzRadioButton*> buttons, int current) {
    int i = 0;
    // The position in the braces is the value that gets saved, so callers list the buttons in the
    // order of the stored kinds.
    for (const TRzRadioButton* b : buttons) {
        if (b->Checked())
            return i;
        ++i;
    }
    return current;
}

// The counterpart of FirstChecked on loading, so both must get the buttons in the same order: a
// buy kind of 2 checks rdbBuyNum, and rdbBuyNum checked is saved as 2. An index outside the list
// changes nothing.
void CheckNth(std::initializer_list<TRzRadioButton*> buttons, int index) {
    int i = 0;
    for (TRzRadioButton* b : buttons)
        if (i++ == index)
            b->SetChecked(true);
}

} // namespace

TJXFrameParamsSet::TJXFrameParamsSet(TComponent* owner) : TFramePageBase(owner) {
    TabSheet1->SetCaption("系统参数");
    TabSheet2->SetCaption("价量策略");
    // The base class brings the first two sheets. The others join the page control in the order of
    // these calls, which gives them the indexes TPage expects.
    const auto sheet = [this](std::string_view name, std::string_view caption) {
        auto* s = vcl::Create<TRzTabSheet>(this);
        s->SetName(name);
        s->SetCaption(caption);
        s->SetPageControl(Page);
        return s;
    };
    TabSheet3 = sheet("TabSheet3", "仓位策略");
    TabSheet4 = sheet("TabSheet4", "快捷策略");
    TabSheet5 = sheet("TabSheet5", "声音策略");
    TabSheet6 = sheet("TabSheet6", "日志策略");

    PnlBottom = vcl::Create<TRzPanel>(this);
    PnlBottom->SetName("PnlBottom");
    PnlBottom->SetParent(N7Container);
    PnlBottom->SetAlign(alBottom);
    PnlBottom->SetHeight(38);
    PnlBottom->SetBorderOuter(fsNone);
    PnlBottom->SetShowCaption(false);
    lblNote = AddLabel(this, PnlBottom, "(红色字体配置选项,建议不要更改)", 12, 12, clRed);
    lblNote->SetName("lblNote");
    // The buttons are placed by their distance from the right edge, and the anchors keep that
    // distance when the panel is resized. With a panel 600 wide, 180 puts btnApply at 420 to 500
    // and 90 puts btnApplyAll at 510 to 590.
    const auto button = [this](std::string_view name, std::string_view caption, int fromRight) {
        auto* b =
            Place<n7::TN7BitBtn>(this, PnlBottom, name, PnlBottom->Width() - fromRight, 6, 80, 26);
        b->SetCaption(caption);
        b->SetAnchors(akTop | akRight);
        return b;
    };
    btnDefault = button("btnDefault", "还原默认", 270);
    btnDefault->SetVisible(false);
    btnApply = button("btnApply", "应 用", 180);
    btnApplyAll = button("btnApplyAll", "全部应用", 90);
    btnApply->OnClick = [this](TComponent* s) { btnApplyClick(s); };
    btnApplyAll->OnClick = [this](TComponent* s) { btnApplyAllClick(s); };
    btnDefault->OnClick = [this](TComponent* s) { btnDefaultClick(s); };

    // Once the builders have run, every page has its controls. LoadOnePage and SaveOnePage use
    // them without testing for null, so no page may be loaded earlier.
    BuildSystemPage();
    BuildPricePage();
    BuildPositionPage();
    BuildShortcutPage();
    BuildSoundPage();
    BuildLogsPage();
}

void TJXFrameParamsSet::BuildSystemPage() {
    TWinControl* p = TabSheet1;
    AddLabel(this, p, "初始界面", 20, 20);
    cmbInit = ListCombo(this, p, "cmbInit", 90, 16, 200);
    AddLabel(this, p, "当商品代码录入            位时自动查询品种信息(0：不自动查询)", 20, 52);
    // The edit lies on top of the label, so its place is measured in the frame's font instead of
    // being fixed. If the text before the gap is 84 pixels wide, editLeft is 20 + 84 = 104.
    const int editLeft =
        20 + QFontMetrics(ToQFont(Font()))
                 .horizontalAdvance(QString::fromUtf8(
                     WareIDLenCaption.data(), static_cast<qsizetype>(WareIDLenCaption.size())));
    // The edit fills the blanks of the caption, between "录入" and "位时".
    const int blanksWidth = QFontMetrics(ToQFont(Font())).horizontalAdvance(QString(12, ' '));
    // Two pixels stay free on each side of the gap: with blanks 48 pixels wide the edit is 44
    // wide. A narrow font cannot shrink it below 24.
    edtAtuoWareIDLen =
        NumberEdit(this, p, "edtAtuoWareIDLen", editLeft + 2, 48, std::max(blanksWidth - 4, 24));
    edtAtuoWareIDLen->SetMax(16);
    // Makes the edit enforce the maximum of 16 set above.
    edtAtuoWareIDLen->SetCheckRange(true);
    chkAutoQuery =
        Check(this, p, "chkAutoQuery", "打开查询窗口时,自动查询(该配置对历史查询不生效)", 20, 82);
    chkQueryTotal = Check(this, p, "chkQueryTotal", "显示查询汇总", 20, 104);
    chkQueryToolFlag = Check(this, p, "chkQueryToolFlag", "显示查询工具栏", 20, 104);
    // These two occupy the place of the next visible box, so they must stay hidden. They are still
    // loaded and saved, which carries their settings through unchanged.
    for (TRzCheckBox* hidden : {chkQueryTotal, chkQueryToolFlag}) {
        hidden->SetVisible(false);
        hidden->SetEnabled(false);
    }
    chkClickMarketToOrderFlag =
        Check(this, p, "chkClickMarketToOrderFlag", "单击报价行情自动取对手价格快速下单", 20, 104);
    chkClickHoldToOrderFlag =
        Check(this, p, "chkClickHoldToOrderFlag", "双击订货自动提取市价快捷下单", 20, 126);
    lstCheckBox = Place<TRzCheckList>(this, p, "lstCheckBox", 20, 152, 260, 150);
    // The items are addressed by position when loading and saving: 0 is the heading and 1 to 7 are
    // the pages. A new item in the middle would shift the settings behind it.
    for (const char* item :
         {"//委托下单界面显示列表", "系统回报(建议保留该选项)", "未成交查询", "委托查询",
          "成交查询", "成交汇总查询", "未到期合同查询", "可交易合同查询"})
        lstCheckBox->Add(item);
    // The user cannot change this item, so saving writes back the value that was loaded.
    lstCheckBox->SetItemEnabled(1, false);
    // Beside the list, so that a low work panel still shows it.
    AddLabel(this, p, "委托下单区方式", 300, 156);
    cmbOrderKind = ListCombo(this, p, "cmbOrderKind", 390, 152, 110, {"横向下单", "竖向下单"});
    AddLabel(this, p, "(只对正常委托有效)", 508, 156);
}

void TJXFrameParamsSet::BuildPricePage() {
    TWinControl* p = TabSheet2;
    chkPriceTactic = Check(this, p, "chkPriceTactic", "启用价格限制", 20, 16, 200);
    pnlPrice = Group(this, p, "pnlPrice", "价格极限(基于基准价)", 20, 38, 430, 58);
    AddLabel(this, pnlPrice, "买入上限", 12, 28);
    edtBuyPriceUp = NumberEdit(this, pnlPrice, "edtBuyPriceUp", 66, 24, 80, "0.00");
    AddLabel(this, pnlPrice, "%", 150, 28);
    AddLabel(this, pnlPrice, "卖出下限", 210, 28);
    edtSalePriceDown = NumberEdit(this, pnlPrice, "edtSalePriceDown", 264, 24, 80, "0.00");
    AddLabel(this, pnlPrice, "%", 348, 28);
    chkNumTactic = Check(this, p, "chkNumTactic", "启用数量限制", 20, 108, 200);
    pnlNum = Group(this, p, "pnlNum", "数量极限(买卖委托量)", 20, 130, 430, 58);
    AddLabel(this, pnlNum, "上限", 12, 28);
    edtNumUp = NumberEdit(this, pnlNum, "edtNumUp", 42, 24, 100);
    AddLabel(this, pnlNum, "手", 146, 28);
    chkBuyMinNum = Check(this, p, "chkBuyMinNum", "买入数量最小变动单位", 20, 204, 200);
    edtBuyMinNum = NumberEdit(this, p, "edtBuyMinNum", 226, 201, 80);
    chkSaleMinNum = Check(this, p, "chkSaleMinNum", "卖出数量最小变动单位", 20, 232, 200);
    edtSaleMinNum = NumberEdit(this, p, "edtSaleMinNum", 226, 229, 80);
    AddLabel(this, p, "如果小于系统设置的最小买入单位,以系统设置为准", 20, 262);
    // The handlers only switch the dependent controls. LoadOnePage sets the same states itself, so
    // a loaded page is right without any click.
    chkPriceTactic->OnClick = [this](TComponent* s) { chkPriceTacticClick(s); };
    chkNumTactic->OnClick = [this](TComponent* s) { chkNumTacticClick(s); };
    chkBuyMinNum->OnClick = [this](TComponent* s) { chkBuyMinNumClick(s); };
    chkSaleMinNum->OnClick = [this](TComponent* s) { chkSaleMinNumClick(s); };
}

void TJXFrameParamsSet::BuildPositionPage() {
    TWinControl* p = TabSheet3;
    AddLabel(this, p, "(如果设置了 “单击报价行情自动取对手价格快速下单” 选项，仓位策略设置不生效)",
             20, 12, clRed);
    gpbBuy = Group(this, p, "gpbBuy", "买入委托量 ", 20, 34, 600, 128);
    rdbBuyUser = Radio(this, gpbBuy, "rdbBuyUser", "自填", 16, 24);
    rdbBuyAll = Radio(this, gpbBuy, "rdbBuyAll", "全仓", 16, 48);
    rdbBuyNum = Radio(this, gpbBuy, "rdbBuyNum", "固定买入量", 16, 72);
    edtBuyNum = NumberEdit(this, gpbBuy, "edtBuyNum", 120, 70, 80);
    AddLabel(this, gpbBuy, "(手)  大于总可买量时,按总可买量 (设置须为最小买入单位的整数倍)", 206,
             74);
    rdbBuyMoney = Radio(this, gpbBuy, "rdbBuyMoney", "固定资金量", 16, 98);
    edtBuyMoney = NumberEdit(this, gpbBuy, "edtBuyMoney", 120, 96, 100, "0.00");
    AddLabel(this, gpbBuy, "(元)  大于可用资金时,按可用资金", 226, 100);
    gpbSale = Group(this, p, "gpbSale", "卖出委托量 ", 20, 172, 600, 104);
    rdbSaleUser = Radio(this, gpbSale, "rdbSaleUser", "自填", 16, 24);
    rdbSaleAll = Radio(this, gpbSale, "rdbSaleAll", "全仓", 16, 48);
    rdbSaleNum = Radio(this, gpbSale, "rdbSaleNum", "固定卖出量", 16, 72);
    edtSaleNum = NumberEdit(this, gpbSale, "edtSaleNum", 120, 70, 80);
    AddLabel(this, gpbSale, "(手)  大于总可卖量时,按总可卖量", 206, 74);
    // Checked before the handlers are attached below, so building the page runs none of them.
    rdbBuyUser->SetChecked(true);
    rdbSaleUser->SetChecked(true);
    // Matches the buttons just checked, as neither of them uses an amount.
    for (TRzNumericEdit* e : {edtBuyNum, edtBuyMoney, edtSaleNum})
        e->SetEnabled(false);
    // One handler serves the whole group, since it looks at the buttons' states and not at the
    // sender.
    for (TRzRadioButton* r : {rdbBuyUser, rdbBuyAll, rdbBuyNum, rdbBuyMoney})
        r->OnClick = [this](TComponent* s) { rdbBuyUserClick(s); };
    for (TRzRadioButton* r : {rdbSaleUser, rdbSaleAll, rdbSaleNum})
        r->OnClick = [this](TComponent* s) { rdbSaleNumClick(s); };
}

void TJXFrameParamsSet::BuildShortcutPage() {
    TWinControl* p = TabSheet4;
    rdbNormally = Radio(this, p, "rdbNormally", "普通", 20, 12, 70);
    rdbFast = Radio(this, p, "rdbFast", "较快", 100, 12, 70);
    rdbBest = Radio(this, p, "rdbBest", "特快", 180, 12, 70);
    rdbCustom = Radio(this, p, "rdbCustom", "自定义", 260, 12, 80);
    gpbShortcut = Group(this, p, "gpbShortcut", "", 20, 34, 640, 250);
    constexpr int rows = 10, rowHeight = 22, columnLeft[] = {12, 330};
    // The boxes fill ten rows and then go on in the second column. Index 13 gives row 3 and column
    // 1, so that box stands at left 330 and top 20 + 3 * 22 = 86.
    for (std::size_t i = 0; i < FlagBoxes.size(); ++i) {
        const TFlagBox& f = FlagBoxes[i];
        const int row = static_cast<int>(i) % rows, column = static_cast<int>(i) / rows;
        TRzCheckBox* box = Check(this, gpbShortcut, f.Name, f.Caption, columnLeft[column],
                                 20 + row * rowHeight, f.Flag == CursorFlag ? 160 : 300);
        box->SetVisible(f.Shown);
        // Filed under its flag and not its screen position, so loading and saving can go through
        // the flags by number.
        shortcutFlags_[static_cast<std::size_t>(f.Flag)] = box;
        if (f.Flag == CursorFlag)
            cmbCursor = ListCombo(this, gpbShortcut, "cmbCursor", columnLeft[column] + 164,
                                  18 + row * rowHeight, 90, {"商品代码", "买卖", "价格", "数量"});
    }
    int tag = 0;
    // The tag is the shortcut kind, 0 to 3, that rdbNormallyClick reads back. The order must match
    // the button lists in LoadOnePage and SaveOnePage.
    for (TRzRadioButton* r : {rdbNormally, rdbFast, rdbBest, rdbCustom}) {
        r->SetTag(tag++);
        r->OnClick = [this](TComponent* s) { rdbNormallyClick(s); };
    }
    rdbNormally->SetChecked(true);
    // The flags can be edited only for the custom kind, and the page starts with the normal one.
    gpbShortcut->SetEnabled(false);
}

void TJXFrameParamsSet::BuildSoundPage() {
    TWinControl* p = TabSheet5;
    gpbSource = Group(this, p, "gpbSource", "声音来源", 20, 12, 250, 52);
    rdbBox = Radio(this, gpbSource, "rdbBox", "多媒体音箱", 12, 24, 110);
    rdbSpeak = Radio(this, gpbSource, "rdbSpeak", "PC喇叭", 130, 24, 100);
    gpbSwitch = Group(this, p, "gpbSwitch", "声音开关", 290, 12, 200, 52);
    rdbON = Radio(this, gpbSwitch, "rdbON", "打开", 12, 24, 70);
    rdbOFF = Radio(this, gpbSwitch, "rdbOFF", "关闭", 100, 24, 70);
    GroupSet = Group(this, p, "GroupSet", "声音配置", 20, 74, 540, 232);
    constexpr std::array<std::pair<std::string_view, std::string_view>, 8> edits = {{
        {"txtHint", "正常提示声音"},
        {"txtError", "错误提示声音"},
        {"txtWarning", "警告提示声音"},
        {"txtOrderSucceed", "委托成功提示声音"},
        {"txtOrderUnSucceed", "委托失败提示声音"},
        {"txtRemoveSucceed", "撤单成功提示声音"},
        {"txtRemoveUnSucceed", "撤单失败提示声音"},
        {"txtDataChange", "数据变化提示声音"},
    }};
    // Holds the addresses of the members, so the loop can set each one. The order must be that of
    // the table above, or a member would point to the edit of another sound.
    std::array<TRzButtonEdit**, 8> fields = {
        &txtHint,           &txtError,         &txtWarning,         &txtOrderSucceed,
        &txtOrderUnSucceed, &txtRemoveSucceed, &txtRemoveUnSucceed, &txtDataChange};
    // The rows are 25 pixels apart: the first edit is at 24 and the eighth at 24 + 7 * 25 = 199,
    // ending at 220 within the group's height of 232.
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const int top = 24 + static_cast<int>(i) * 25;
        AddLabel(this, GroupSet, edits[i].second, 12, top + 4);
        auto* edit = Place<TRzButtonEdit>(this, GroupSet, edits[i].first, 130, top, 390, 21);
        edit->SetButtonKind(TButtonKind::bkFolder);
        edit->SetButtonHint("选择声音文件");
        edit->SetAltBtnKind(TButtonKind::bkCustom);
        edit->SetAltBtnGlyphText("▶");
        edit->SetAltBtnHint("试听");
        edit->SetAltBtnVisible(true);
        // All eight edits share these two handlers, which find the edit through the sender.
        edit->OnButtonClick = [this](TComponent* s) { txtHintButtonClick(s); };
        edit->OnAltBtnClick = [this](TComponent* s) { txtHintAltBtnClick(s); };
        *fields[i] = edit;
    }
    rdbSpeak->SetChecked(true);
    rdbON->SetChecked(true);
    // The sound files apply only to the speaker box, and the page starts with the PC speaker
    // checked.
    GroupSet->SetEnabled(false);
    // Attached after the initial choice, so that setting it does not call the handler while the
    // page is being built.
    rdbBox->OnClick = [this](TComponent* s) { rdbBoxClick(s); };
    rdbSpeak->OnClick = [this](TComponent* s) { rdbBoxClick(s); };
}

void TJXFrameParamsSet::BuildLogsPage() {
    TWinControl* p = TabSheet6;
    chkOrderLog = Check(this, p, "chkOrderLog", "记录委托日志", 20, 16, 260);
    chkCancelLog = Check(this, p, "chkCancelLog", "记录撤单日志", 20, 40, 260);
    chkMarketLog = Check(this, p, "chkMarketLog", "记录行情日志", 20, 64, 260);
    chkAutoBackLog = Check(this, p, "chkAutoBackLog", "系统主动回报日志", 20, 88, 260);
    chkClearLog = Check(this, p, "chkClearLog", "系统退出时,清除日志文件", 20, 112, 260);
    chkClearLog->SetVisible(false);
}

TSelfParams& TJXFrameParamsSet::Settings() const {
    return SelfParams();
}

// Gives null for a number outside the array, so callers that walk through all flags test the
// result and pass over a flag without a box.
TRzCheckBox* TJXFrameParamsSet::ShortcutFlagBox(int flag) const {
    return flag >= 0 && flag < static_cast<int>(shortcutFlags_.size())
               ? shortcutFlags_[static_cast<std::size_t>(flag)]
               : nullptr;
}

// The order is that of SoundGetters and SoundSetters, which are used with the same index.
std::array<TRzButtonEdit*, 8> TJXFrameParamsSet::SoundEdits() const {
    return {txtHint,           txtError,         txtWarning,         txtOrderSucceed,
            txtOrderUnSucceed, txtRemoveSucceed, txtRemoveUnSucceed, txtDataChange};
}

void TJXFrameParamsSet::InitFrame() {
    TFramePageBase::InitFrame();
    // AllPages is no valid page index, which makes LoadPage go through every page.
    LoadPage(AllPages);
}

void TJXFrameParamsSet::ShowFirstPage() {
    TFramePageBase::ShowFirstPage();
    // The log page's tab appears only while log flag 10 is set. This runs after the base class, so
    // that its handling of the tabs cannot override the choice.
    TabSheet6->SetTabVisible(Settings().LogsTactic().GetFlag(10));
}

// An index from 0 to PageCount - 1 loads that page; any other value loads them all.
void TJXFrameParamsSet::LoadPage(int index) {
    if (index >= 0 && index < PageCount) {
        LoadOnePage(index);
        return;
    }
    for (int i = 0; i < PageCount; ++i)
        LoadOnePage(i);
}

// Takes its index like LoadPage. An exception ends the loop, so if page 2 fails, pages 0 and 1 are
// already saved and the later ones are not written.
void TJXFrameParamsSet::SavePage(int index) {
    if (index >= 0 && index < PageCount) {
        SaveOnePage(index);
        return;
    }
    for (int i = 0; i < PageCount; ++i)
        SaveOnePage(i);
}

// Each case reads its settings again before showing them, so loading a page discards edits in its
// controls that were not saved.
void TJXFrameParamsSet::LoadOnePage(int index) {
    TSelfParams& s = Settings();
    switch (index) {
    case pgSystem: {
        tactics::TConfig& config = s.Config();
        TDownOrderTactic& down = s.DownOrderTactic();
        config.Load();
        down.Load();
        text::TStringList ids, captions;
        // Both lists run in parallel: captions[i] is what the user sees and ids[i] is the value
        // kept behind it.
        config.ReadCommonSection(InitShowFramesSection, ids, captions);
        // Emptied first, because loading the page again would otherwise list every screen twice.
        cmbInit->ClearItemsValues();
        for (std::size_t i = 0; i < ids.Count(); ++i)
            cmbInit->AddItemValue(captions[i], ids[i]);
        // Selects by frame id and not by position, so the order of the section does not matter.
        cmbInit->SetValue(std::to_string(config.FirstShowFrameID));
        edtAtuoWareIDLen->SetIntValue(config.AutoQueryWareIDLen);
        chkAutoQuery->SetChecked(config.AutoQuery);
        chkQueryTotal->SetChecked(config.QueryTotalFlag);
        chkQueryToolFlag->SetChecked(config.QueryToolFlag);
        chkClickMarketToOrderFlag->SetChecked(config.ClickMarketToOrderFlag);
        chkClickHoldToOrderFlag->SetChecked(config.ClickHoldToOrderFlag);
        for (int i = 0; i < lstCheckBox->Count(); ++i)
            lstCheckBox->SetItemChecked(i, true);
        // The index is the position in lstCheckBox. Slot 0 belongs to the heading and only keeps
        // the numbers aligned, as the loop below starts at 1.
        const std::array<bool, DownOrderListCount> shown = {true,
                                                            down.SystemAutoBack,
                                                            down.DisplayNoContQuery,
                                                            down.DisplayOrderQuery,
                                                            down.DisplayContQuery,
                                                            down.DisplayContTotalQuery,
                                                            down.DisplayUnduePactQuery,
                                                            down.DisplayPactQuery};
        for (int i = 1; i < DownOrderListCount; ++i)
            lstCheckBox->SetItemChecked(i, shown[static_cast<std::size_t>(i)]);
        cmbOrderKind->SetItemIndex(down.OrderWayKind);
        break;
    }
    case pgPrice: {
        TPriceNumTactic& t = s.PriceNumTactic();
        t.Load();
        chkPriceTactic->SetChecked(t.PriceTactic);
        edtBuyPriceUp->SetValue(t.BuyPriceUp);
        edtSalePriceDown->SetValue(t.SalePriceDown);
        chkNumTactic->SetChecked(t.NumTactic);
        edtNumUp->SetIntValue(t.NumUp);
        chkBuyMinNum->SetChecked(t.BuyMinNumFlag);
        edtBuyMinNum->SetIntValue(t.BuyMinNum);
        chkSaleMinNum->SetChecked(t.SaleMinNumFlag);
        edtSaleMinNum->SetIntValue(t.SaleMinNum);
        // The dependent controls follow the values just loaded, so they are set only after the
        // boxes.
        pnlPrice->SetEnabled(chkPriceTactic->Checked());
        pnlNum->SetEnabled(chkNumTactic->Checked());
        edtBuyMinNum->SetEnabled(chkBuyMinNum->Checked());
        edtSaleMinNum->SetEnabled(chkSaleMinNum->Checked());
        break;
    }
    case pgPosition: {
        TNumTactic& t = s.NumTactic();
        t.Load();
        CheckNth({rdbBuyUser, rdbBuyAll, rdbBuyNum, rdbBuyMoney}, t.BuyNumTacticKind);
        CheckNth({rdbSaleUser, rdbSaleAll, rdbSaleNum}, t.SaleNumTacticKind);
        edtBuyNum->SetIntValue(t.BuyNum);
        edtBuyMoney->SetValue(t.BuyOfMoney);
        edtSaleNum->SetIntValue(t.SaleNum);
        // The two handlers ignore their sender, so they can be called directly to enable the
        // amount of the chosen option.
        rdbBuyUserClick(nullptr);
        rdbSaleNumClick(nullptr);
        break;
    }
    case pgShortcut: {
        TShortcutTactic& t = s.ShortcutTactic();
        t.Load();
        const std::array<TRzRadioButton*, 4> kinds = {rdbNormally, rdbFast, rdbBest, rdbCustom};
        const int kind = t.ShortCutKind();
        // A stored kind outside 0 to 3 leaves no button checked. FirstChecked then hands the
        // stored kind back on saving, so it survives unless the user picks one.
        if (kind >= 0 && kind < static_cast<int>(kinds.size()))
            kinds[static_cast<std::size_t>(kind)]->SetChecked(true);
        else
            for (TRzRadioButton* r : kinds)
                r->SetChecked(false);
        gpbShortcut->SetEnabled(kind == TShortcutTactic::CustomKind);
        ShowShortcutFlags();
        break;
    }
    case pgSound: {
        TSoundTactic& t = s.SoundTactic();
        t.Load();
        const TPlaySound& sound = t.PlaySound();
        (sound.UsePCSpeaker ? rdbSpeak : rdbBox)->SetChecked(true);
        (sound.Enabled ? rdbON : rdbOFF)->SetChecked(true);
        // The edits, getters and sounds pair up by index alone.
        const auto edits = SoundEdits();
        for (std::size_t i = 0; i < edits.size(); ++i)
            edits[i]->SetText((sound.*SoundGetters[i])());
        GroupSet->SetEnabled(rdbBox->Checked());
        break;
    }
    case pgLogs: {
        TLogsTactic& t = s.LogsTactic();
        t.Load();
        // Paired by index with LogFlagOfBox, which is not in number order: chkAutoBackLog at index
        // 3 stands for flag 7 and chkClearLog at index 4 for flag 6.
        const std::array<TRzCheckBox*, 5> boxes = {chkOrderLog, chkCancelLog, chkMarketLog,
                                                   chkAutoBackLog, chkClearLog};
        for (std::size_t i = 0; i < boxes.size(); ++i)
            boxes[i]->SetChecked(t.GetFlag(LogFlagOfBox[i]));
        break;
    }
    default:
        break;
    }
}

// Copies the controls of one page into its settings object and writes it. Exceptions are not
// handled here but passed on to Saved, which shows the error.
void TJXFrameParamsSet::SaveOnePage(int index) {
    TSelfParams& s = Settings();
    switch (index) {
    case pgSystem: {
        tactics::TConfig& config = s.Config();
        config.SaveUserFile([&] {
            const auto& items = cmbInit->Items();
            const auto& values = cmbInit->Values();
            // Writes the list back the way LoadOnePage read it, with the id as key and the caption
            // as value. The double bound stops at the shorter list.
            for (int i = 0; i < items.Count() && i < static_cast<int>(values.size()); ++i)
                config.WriteString(InitShowFramesSection, values[static_cast<std::size_t>(i)],
                                   items[i]);
            // No selection or a value that is not a number becomes 0.
            config.FirstShowFrameID = text::StrToIntDef(text::Trim(cmbInit->Value()), 0);
            config.AutoQueryWareIDLen = edtAtuoWareIDLen->IntValue();
            config.AutoQuery = chkAutoQuery->Checked();
            config.QueryTotalFlag = chkQueryTotal->Checked();
            config.QueryToolFlag = chkQueryToolFlag->Checked();
            config.ClickMarketToOrderFlag = chkClickMarketToOrderFlag->Checked();
            config.ClickHoldToOrderFlag = chkClickHoldToOrderFlag->Checked();
            config.Save();
        });
        TDownOrderTactic& down = s.DownOrderTactic();
        // The positions match those in LoadOnePage; the heading at 0 has no setting.
        down.SystemAutoBack = lstCheckBox->ItemChecked(1);
        down.DisplayNoContQuery = lstCheckBox->ItemChecked(2);
        down.DisplayOrderQuery = lstCheckBox->ItemChecked(3);
        down.DisplayContQuery = lstCheckBox->ItemChecked(4);
        down.DisplayContTotalQuery = lstCheckBox->ItemChecked(5);
        down.DisplayUnduePactQuery = lstCheckBox->ItemChecked(6);
        down.DisplayPactQuery = lstCheckBox->ItemChecked(7);
        // An index of -1 means that nothing is selected, and the stored kind then stays.
        if (cmbOrderKind->ItemIndex() >= 0)
            down.OrderWayKind = cmbOrderKind->ItemIndex();
        down.Save();
        break;
    }
    case pgPrice: {
        TPriceNumTactic& t = s.PriceNumTactic();
        t.PriceTactic = chkPriceTactic->Checked();
        t.BuyPriceUp = edtBuyPriceUp->Value();
        t.SalePriceDown = edtSalePriceDown->Value();
        t.NumTactic = chkNumTactic->Checked();
        t.NumUp = edtNumUp->IntValue();
        t.BuyMinNumFlag = chkBuyMinNum->Checked();
        t.BuyMinNum = edtBuyMinNum->IntValue();
        t.SaleMinNumFlag = chkSaleMinNum->Checked();
        t.SaleMinNum = edtSaleMinNum->IntValue();
        t.Save();
        break;
    }
    case pgPosition: {
        TNumTactic& t = s.NumTactic();
        // With no button checked the present kind is kept.
        t.BuyNumTacticKind =
            FirstChecked({rdbBuyUser, rdbBuyAll, rdbBuyNum, rdbBuyMoney}, t.BuyNumTacticKind);
        t.SaleNumTacticKind =
            FirstChecked({rdbSaleUser, rdbSaleAll, rdbSaleNum}, t.SaleNumTacticKind);
        t.BuyNum = edtBuyNum->IntValue();
        t.BuyOfMoney = edtBuyMoney->Value();
        t.SaleNum = edtSaleNum->IntValue();
        t.Save();
        break;
    }
    case pgShortcut: {
        TShortcutTactic& t = s.ShortcutTactic();
        // The kind goes first because choosing one can bring its own flags with it. Writing the
        // boxes afterwards makes what the user sees the final state.
        t.SetShortCutKind(
            FirstChecked({rdbNormally, rdbFast, rdbBest, rdbCustom}, t.ShortCutKind()));
        // A flag without a box is passed over and keeps its value.
        for (int flag = 0; flag < TShortcutTactic::FlagCount; ++flag)
            if (const TRzCheckBox* box = ShortcutFlagBox(flag))
                t.SetFlag(flag, box->Checked());
        t.OrderSucceedCursorKind = cmbCursor->ItemIndex();
        t.Save();
        break;
    }
    case pgSound: {
        TPlaySound& sound = s.SoundTactic().PlaySound();
        // What the object held, put back when the write fails: the object saves itself when it
        // is freed, and must never save what was not saved here.
        const bool enabled = sound.Enabled, pcSpeaker = sound.UsePCSpeaker;
        // These must be copies: the getters return references into the object, which would show
        // the new names once the setters have run.
        std::array<std::string, 8> files;
        for (std::size_t i = 0; i < files.size(); ++i)
            files[i] = (sound.*SoundGetters[i])();
        // With neither button checked the present choice stays.
        if (rdbSpeak->Checked())
            sound.UsePCSpeaker = true;
        else if (rdbBox->Checked())
            sound.UsePCSpeaker = false;
        sound.Enabled = rdbON->Checked();
        const auto edits = SoundEdits();
        for (std::size_t i = 0; i < edits.size(); ++i)
            (sound.*SoundSetters[i])(edits[i]->Text());
        try {
            s.SoundTactic().Save();
        } catch (...) {
            // The controls are left alone, so the user still sees the rejected input and can apply
            // it again.
            sound.Enabled = enabled;
            sound.UsePCSpeaker = pcSpeaker;
            for (std::size_t i = 0; i < files.size(); ++i)
                (sound.*SoundSetters[i])(files[i]);
            // Passed on after the rollback, so that Saved reports the failure and no success
            // message follows.
            throw;
        }
        break;
    }
    case pgLogs: {
        TLogsTactic& t = s.LogsTactic();
        // Must list the boxes in the same order as LoadOnePage, since LogFlagOfBox is applied by
        // position.
        const std::array<const TRzCheckBox*, 5> boxes = {chkOrderLog, chkCancelLog, chkMarketLog,
                                                         chkAutoBackLog, chkClearLog};
        for (std::size_t i = 0; i < boxes.size(); ++i)
            t.SetFlag(LogFlagOfBox[i], boxes[i]->Checked());
        t.Save();
        break;
    }
    default:
        break;
    }
}

// Shows the settings object as it stands in memory, without reading the file. That lets it serve
// both a fresh load and a click that has just changed the kind.
void TJXFrameParamsSet::ShowShortcutFlags() {
    const TShortcutTactic& t = Settings().ShortcutTactic();
    for (int flag = 0; flag < TShortcutTactic::FlagCount; ++flag)
        if (TRzCheckBox* box = ShortcutFlagBox(flag))
            box->SetChecked(t.GetFlag(flag));
    cmbCursor->SetItemIndex(t.OrderSucceedCursorKind);
    // The cursor target counts only while its flag is set. The box's state is read here, so the
    // loop has to come first.
    cmbCursor->SetEnabled(ShortcutFlagBox(CursorFlag)->Checked());
}

// Answers for the settings page interface and the base interface with the same pointer. The cast
// matters: the interface part may lie at another address than the frame itself, and the caller
// gets only an untyped pointer. For any other id the result is null, and obj itself must not be
// null, as both paths write to it.
com::HRESULT TJXFrameParamsSet::QueryInterface(const com::TGUID& iid, void** obj) {
    if (iid == IID_ISettingsPage || iid == com::IID_IInterface) {
        *obj = static_cast<ISettingsPage*>(this);
        return com::S_OK;
    }
    *obj = nullptr;
    return com::E_NOINTERFACE;
}

TWinControl* TJXFrameParamsSet::GetContainer() {
    return N7Container;
}

std::string TJXFrameParamsSet::GetCaption() {
    return text::FormatText("%s参数设置", {Settings().Config().ModuleCaption});
}

void TJXFrameParamsSet::chkPriceTacticClick(TComponent*) {
    pnlPrice->SetEnabled(chkPriceTactic->Checked());
}

void TJXFrameParamsSet::chkNumTacticClick(TComponent*) {
    pnlNum->SetEnabled(chkNumTactic->Checked());
}

void TJXFrameParamsSet::chkBuyMinNumClick(TComponent*) {
    edtBuyMinNum->SetEnabled(chkBuyMinNum->Checked());
}

void TJXFrameParamsSet::chkSaleMinNumClick(TComponent*) {
    edtSaleMinNum->SetEnabled(chkSaleMinNum->Checked());
}

// Enables only the amount that belongs to the checked option; for the first two options both edits
// are off.
void TJXFrameParamsSet::rdbBuyUserClick(TComponent*) {
    edtBuyNum->SetEnabled(rdbBuyNum->Checked());
    edtBuyMoney->SetEnabled(rdbBuyMoney->Checked());
}

void TJXFrameParamsSet::rdbSaleNumClick(TComponent*) {
    edtSaleNum->SetEnabled(rdbSaleNum->Checked());
}

// Takes the kind from the button's tag, and 0 when there is no sender. The new kind takes effect
// in the settings object at once, while writing it to the file waits for an apply button.
void TJXFrameParamsSet::rdbNormallyClick(TComponent* sender) {
    const int kind = sender ? sender->Tag() : 0;
    gpbShortcut->SetEnabled(kind == TShortcutTactic::CustomKind);
    // The page shows the tactic as the click left it: the flags of the chosen behaviour.
    Settings().ShortcutTactic().SetShortCutKind(kind);
    ShowShortcutFlags();
}

// Switches the file list as a whole, so its edits cannot be used while the PC speaker is chosen.
void TJXFrameParamsSet::rdbBoxClick(TComponent*) {
    GroupSet->SetEnabled(rdbBox->Checked());
}

// The sender tells which of the eight edits was clicked. The choice goes only into that edit and
// reaches the settings when the page is saved.
void TJXFrameParamsSet::txtHintButtonClick(TComponent* sender) {
    auto* edit = dynamic_cast<TRzButtonEdit*>(sender);
    if (!edit)
        return;
    // A cancelled choice keeps the file the edit names.
    if (const auto chosen = Settings().SoundTactic().PlaySound().SelectSoundFile())
        edit->SetText(*chosen);
}

// Plays the file named in the edit, so a new choice can be heard before it is saved.
void TJXFrameParamsSet::txtHintAltBtnClick(TComponent* sender) {
    if (const auto* edit = dynamic_cast<TRzButtonEdit*>(sender))
        Settings().SoundTactic().PlaySound().PlayFile(edit->Text());
}

void TJXFrameParamsSet::ShowMessageInfo(std::string_view code) const {
    const TSelfParams& s = Settings();
    // The message table may be missing, in which case the message box gets the code directly.
    if (const TMessageClass* messages = s.Message())
        messages->ShowInfo(code);
    else
        s.Box().ShowInfo(code);
}

// Turns an exception from saving into an error box and false. The callers show their success
// message only on true, so the user never gets both.
bool TJXFrameParamsSet::Saved(int index) {
    try {
        SavePage(index);
        return true;
    } catch (const std::exception& e) {
        Settings().Box().ShowError(text::FormatText("参数设置保存失败,原因:%s", {e.what()}));
    }
    return false;
}

// Saves only the page in front; edits on the other pages stay in their controls, unsaved.
void TJXFrameParamsSet::btnApplyClick(TComponent*) {
    if (Saved(Page->ActivePageIndex()))
        ShowMessageInfo("m2001");
}

void TJXFrameParamsSet::btnApplyAllClick(TComponent*) {
    // One message covers all pages, and it appears only if none of them failed.
    if (Saved(AllPages))
        ShowMessageInfo("m2001");
}

void TJXFrameParamsSet::btnDefaultClick(TComponent*) {
    LoadPage(Page->ActivePageIndex());
    ShowMessageInfo("m2002");
}
