/*
 * Builds the income panel and fills it from two host queries. RefreshIncome puts one row of totals
 * into five captions, while btnQueryClick opens or closes the chart panel and LoadChart fills the
 * chart. Both queries share refreshing_, so neither starts while the other is running. The
 * constructor makes the controls, and InitFrame has to run before the first plot because it names
 * the chart's series and label field.
 */
#include "Screens/uJXFrameMoneyEx.h"

#include "Controls/N7_Button.h"
#include "Controls/N7_Edits.h"
#include "Controls/N7_Panels.h"
#include "Controls/uUIColors.h"
#include "Module/uCommonFuncs.h"
#include "Module/uJXFormMain.h"
#include "Module/uJXLoginData.h"
#include "Module/uSelfParams.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/StringList.h"
#include "Platform/Vcl/ImgList.h"
#include "Platform/Vcl/RzPanel.h"
#include "Screens/uChartFrame.h"
#include "Screens/uJXFrameMoney.h"

#include <exception>

using namespace vcl;

namespace {

// The host's queries: the query code, "-" and the trade type.
std::string HostQuery(std::string_view code) {
    // Both views are turned into strings first, since a string_view cannot be joined with + here.
    return std::string(code) + "-" + std::string(TJXModuleFrame::ModuleCode);
}

} // namespace

TJXFrameMoneyEx::TJXFrameMoneyEx(TComponent* owner) : TJXFrameBase(owner) {
    // The table passes the addresses of the panel members, so the helper fills them in. pnlMoney5
    // is used as the button's parent further down, so this has to come first.
    const TMoneyColumn columns[] = {
        {&RzPanel3, "RzPanel3", "总权益", &pnlMoney1, "pnlMoney1", 130},
        {&RzPanel5, "RzPanel5", "昨日收益", &pnlMoney2, "pnlMoney2", 130},
        {&RzPanel7, "RzPanel7", "近一周收益", &pnlMoney3, "pnlMoney3", 130},
        {&RzPanel9, "RzPanel9", "近一月收益", &pnlMoney4, "pnlMoney4", 130},
        {&RzPanel10, "RzPanel10", "累计收益", &pnlMoney5, "pnlMoney5", 0},
    };
    AddMoneyColumns(*this, *N7Container, columns);

    ImageList = vcl::Create<TImageList>(this);
    AddListImages(*ImageList);
    btnQuery = vcl::Create<n7::TN7BitBtn>(this);
    btnQuery->SetName("btnQuery");
    btnQuery->SetParent(pnlMoney5);
    btnQuery->SetAlign(alRight);
    btnQuery->SetWidth(86);
    btnQuery->SetCaption("日金明细");
    btnQuery->SetImages(ImageList);
    btnQuery->SetImageIndex(0);
    btnQuery->OnClick = [this](TComponent* s) { btnQueryClick(s); };

    pnlIOMoney = AddListPanel(*this, *N7Container);

    pnlTool = vcl::Create<TRzPanel>(this);
    pnlTool->SetName("pnlTool");
    pnlTool->SetParent(pnlIOMoney);
    pnlTool->SetAlign(alTop);
    pnlTool->SetHeight(32);
    pnlTool->SetBorderOuter(fsNone);
    pnlTool->SetVisible(false);
    // Each caption stands to the left of its edit, so the positions leave room for it: the edits
    // span 70 to 170 and 250 to 350, with 80 pixels between them for the second caption.
    const auto dateEdit = [this](std::string_view name, std::string_view caption, int left) {
        auto* edit = vcl::Create<n7::TN7Edit>(this);
        edit->SetName(name);
        edit->SetParent(pnlTool);
        edit->SetBounds(left, 5, 100, 22);
        edit->SetLabelPosition(n7::lpLeft);
        edit->SetCaption(caption);
        return edit;
    };
    edtBDate = dateEdit("edtBDate", "起始日期", 70);
    edtEDate = dateEdit("edtEDate", "截止日期", 250);
    btnRefresh = vcl::Create<n7::TN7BitBtn>(this);
    btnRefresh->SetName("btnRefresh");
    btnRefresh->SetParent(pnlTool);
    btnRefresh->SetCaption("刷 新");
    btnRefresh->SetBounds(370, 4, 75, 24);

    FmChart = vcl::Create<TFmChart>(this);
    FmChart->SetName("FmChart");
    FmChart->SetParent(pnlIOMoney);
    // The chart takes the space the tool panel leaves, which is the whole panel while pnlTool is
    // hidden.
    FmChart->SetAlign(alClient);
}

void TJXFrameMoneyEx::InitFrame() {
    TJXFrameBase::InitFrame();
    StylePanels();
    pnlTool->SetColor(UIColors.UI_COLOR_PANEL_BACK);
    const std::string today = text::FormatDateTime("yyyy-mm-dd", GetParams().GetSysDate());
    for (n7::TN7Edit* edit : {edtBDate, edtEDate}) {
        edit->SetText(today);
        edit->LabelFont().SetColor(UIColors.UI_COLOR_DEFAULT_FONT);
        edit->LabelFont().SetName(UIColors.UI_FONT_DEFAULT_NAME);
    }
    // The series is added here and not in LoadChart, so opening the chart again does not add it a
    // second time.
    FmChart->AddSeries("", "A_INTEREST");
    FmChart->BindField("A_INTEREST", "A_INTEREST");
    FmChart->LabelField = "FDATE";
}

void TJXFrameMoneyEx::StylePanels() {
    for (TRzPanel* p : {RzPanel3, RzPanel5, RzPanel7, RzPanel9, RzPanel10, pnlMoney1, pnlMoney2,
                        pnlMoney3, pnlMoney4, pnlMoney5})
        StylePanelGridTitle(*p);
    // Set after the loop, so that the common panel style cannot replace the red.
    pnlMoney2->Font().SetColor(UIColors.UI_COLOR_RED);
    btnQuery->Font().SetName(UIColors.UI_FONT_DEFAULT_NAME);
    // The button blends into the row by copying a panel's colour, which must be read after the
    // loop has styled that panel.
    btnQuery->SetColor(pnlMoney2->Color());
    btnQuery->SetFlatButtonColor(pnlMoney2->Color());
    btnQuery->SetFrameColor(pnlMoney2->Color());
}

void TJXFrameMoneyEx::RefreshIncome() {
    // The flag is tested before the posted messages run, and a false result from them ends the
    // call before a member is used again.
    if (refreshing_ || !RunPostedMessages(*this))
        return;
    const TScopedValue busy(refreshing_, true);
    text::TStringList none;
    const std::shared_ptr<data::TDataSet> ds = QuerySimple(HostQuery("10010"), &none);
    // Without a row the captions keep what they showed before.
    if (!ds || !ds->Active() || ds->IsEmpty())
        return;
    ds->First();
    // A field the answer does not contain blanks its panel instead of leaving an old figure there.
    const auto show = [&ds](TRzPanel* panel, std::string_view field) {
        const data::TField* f = ds->FindField(field);
        panel->SetCaption(f ? f->AsString() : std::string());
    };
    show(pnlMoney1, "ALLEQUITY");
    show(pnlMoney2, "LSD_INTEREST");
    show(pnlMoney3, "LSW_INTEREST");
    show(pnlMoney4, "LSM_INTEREST");
    show(pnlMoney5, "ALL_INTEREST");
}

void TJXFrameMoneyEx::btnQueryClick(TComponent*) {
    pnlIOMoney->SetVisible(!pnlIOMoney->Visible());
    if (pnlIOMoney->Visible())
        LoadChart();
    // Every click flips both the panel and the image, so the two stay in step.
    btnQuery->SetImageIndex(btnQuery->ImageIndex() == 0 ? 1 : 0);
}

void TJXFrameMoneyEx::LoadChart() {
    if (refreshing_ || !RunPostedMessages(*this))
        return;
    const TScopedValue busy(refreshing_, true);
    const text::TDateTime today = GetParams().GetSysDate();
    text::TStringList params;
    // Dates count in days, so with a system date of 31 March the query runs from 1 March to 31
    // March.
    params.Add("BDATE=" + text::FormatDateTime("yyyymmdd", today - 30));
    params.Add("EDATE=" + text::FormatDateTime("yyyymmdd", today));
    std::shared_ptr<data::TDataSet> ds = QuerySimple(HostQuery("10015"), &params);
    if (!ds || !ds->Active() || ds->IsEmpty())
        return;
    // The chart takes over the shared pointer, so the rows outlive this call. The checks above
    // come first, so an empty answer leaves the chart's former data set in place.
    FmChart->DataSet = std::move(ds);
    try {
        FmChart->Plot();
    } catch (const std::exception& e) {
        // a value that is no number stops the plot; the bars so far stay
        ShowErrorText(e.what());
    }
}
