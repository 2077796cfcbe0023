/*
 * Turns a query code into a host call and the answer's records into grid rows. SetQueryCode loads
 * the query name, parameters and grid from the code's item; DoQuery sends them to the host, and
 * FillFromDataSet writes each record as delimited NAME=value text, which descendants may change in
 * PrepareRow. InitFrame clears the query settings, so a descendant calls it before SetQueryCode.
 * The history screen writes its two dates into the same parameters just before each query.
 */
#include "Screens/uJXFrameShareQueryBase.h"

#include "Controls/N7_Button.h"
#include "Controls/N7_Edits.h"
#include "Controls/N7_Panels.h"
#include "Controls/uSkinHandler.h"
#include "Controls/uUIColors.h"
#include "Module/uCommonFuncs.h"
#include "Module/uJXLoginData.h"
#include "Module/uModuleIntf.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/StdCtrls.h"
#include "Screens/uJXFrameQueryBase.h"
#include "Screens/uXMLGrid.h"

using namespace vcl;

TJXFrameShareQueryBase::TJXFrameShareQueryBase(TComponent* owner) : TFrameQueryBase(owner) {
    // This has to fill pnlCondition, which is null until now and which the history constructor
    // uses at once.
    SetUpQueryFrame(*this);
}

void TJXFrameShareQueryBase::InitFrame() {
    TFrameQueryBase::InitFrame();
    InitQueryFormatter(*this);
    SkinControls(N7Container);
    ClearQuery();
}

void TJXFrameShareQueryBase::RefreshFrame() {
    TFrameQueryBase::RefreshFrame();
    if (SelfParams().Config().AutoQuery)
        DoQuery();
}

void TJXFrameShareQueryBase::DoneFrame() {
    keyFields_.clear();
    TFrameQueryBase::DoneFrame();
}

void TJXFrameShareQueryBase::ClearQuery() {
    queryName_.clear();
    parameters_.Clear();
    extraFieldNames_.clear();
    keyFields_.clear();
}

void TJXFrameShareQueryBase::SetQueryCode(std::string_view code) {
    if (text::SameText(code, queryCode_))
        return;
    queryCode_ = std::string(code);
    const TFunctionCodeItem* item = FindQueryItem(CommonFrameGroup, queryCode_);
    if (!item) {
        ClearQuery();
        return;
    }
    // The item's general fields have special uses here: Comm1 lists the key fields, Comm2 the
    // extra fields to resolve for each row, and FormID holds the host parameters as comma text.
    SetFrameCaption(item->FunctionName);
    keyFields_ = SplitCommaList(item->Comm1);
    queryName_ = item->FunctionAlias;
    extraFieldNames_ = item->Comm2;
    parameters_.SetCommaText(item->FormID);
    SetGridName(item->GridID);
}

void TJXFrameShareQueryBase::PrepareRow(std::string&) {}

void TJXFrameShareQueryBase::DoQuery() {
    // Until a code with an item is set the query name is empty, and querying quietly does nothing.
    if (text::TrimView(queryName_).empty() || !ModuleHost)
        return;
    TDataInfo info;
    SetDataInfoStrings(info, &parameters_);
    if (!ModuleHost->CallFunction("DURirud.Simple", queryName_, info)) {
        // The grid has not been touched yet, so a failed query leaves the earlier rows on show.
        ShowStatusText(info.Text, 1);
        return;
    }
    if (!(info.Kind & dikHasDataSet) || !info.DataSet)
        return;
    const std::shared_ptr<data::TDataSet> answer = info.DataSet;
    RefillGrid(
        *this, [&] { FillFromDataSet(*answer); }, nullptr);
}

void TJXFrameShareQueryBase::FillFromDataSet(data::TDataSet& answer) {
    TMemFormatCxGrid* formatter = Formatter();
    TMemDataSet* ds = formatter ? formatter->DataSet() : nullptr;
    if (!answer.Active() || !ds || !ds->Active())
        return;
    // BeforeFill and AfterFill stay paired: when reading or preparing a row throws, AfterFill
    // still runs before the exception goes on.
    BeforeFill();
    try {
        TRowAppender rows(*ds);
        std::vector<std::string> items;
        for (answer.First(); !answer.Eof(); answer.Next()) {
            items.clear();
            for (std::size_t f = 0; f < answer.FieldCount(); ++f) {
                const data::TField& field = answer.Field(f);
                items.push_back(field.FieldName() + "=" + field.AsString());
            }
            // each pair quoted where it must be, so a value with a blank stays whole
            std::string row = text::JoinDelimited(items, PairDelimiter);
            // The closing delimiter lets PrepareRow and the extra fields append further pairs
            // directly. Fields A=1 and B=2 give A=1, delimiter, B=2, delimiter.
            row += PairDelimiter;
            PrepareRow(row);
            // PrepareRow can drop a record by leaving its row blank.
            if (text::TrimView(row).empty())
                continue;
            // Resolved after PrepareRow, so the extra fields are worked out from the row as that
            // method left it.
            row += ResolveFieldValues(extraFieldNames_, row);
            rows.Add(row);
        }
        rows.Flush();
    } catch (...) {
        AfterFill();
        throw;
    }
    AfterFill();
}

void TJXFrameShareQueryBase::cxGridDBTableViewKeyDown(grid::TcxGridDBTableView&, std::uint16_t& key,
                                                      TShiftState shift) {
    if (IsQueryInfoKey(key, shift))
        MessageBox(QueryInfoText(queryCode_, GridName(), queryName_));
}

// ---- the history

namespace {

// Without a skin service the control keeps the fallback colour passed in.
TColor SkinColor(std::string_view key, TColor fallback) {
    return SkinService ? SkinService->GetColor(key, fallback) : fallback;
}

} // namespace

TJXFrameHisQueryBase::TJXFrameHisQueryBase(TComponent* owner) : TJXFrameShareQueryBase(owner) {
    pnlCondition->SetVisible(false);
    pnlTool = vcl::Create<n7::TN7Panel>(this);
    pnlTool->SetName("pnlTool");
    pnlTool->SetParent(N7ContainerTool);
    pnlTool->SetAlign(alLeft);
    pnlTool->SetWidth(420);
    pnlTool->SetBevelOuter(bvNone);
    pnlTool->SetAlignment(taLeftJustify);
    pnlTool->SetCaption("  查询条件");
    const auto makeEdit = [this](std::string_view name, std::string_view caption, int left) {
        auto* edit = vcl::Create<n7::TN7DateEdit>(this);
        edit->SetName(name);
        edit->SetParent(pnlTool);
        edit->SetBounds(left, 4, 100, 21);
        edit->SetCaption(caption);
        return edit;
    };
    // The edits span 136 to 236 and 308 to 408, inside the panel's width of 420; the query button
    // then starts at 428.
    edtBDate = makeEdit("edtBDate", "起始日期", 136);
    edtEDate = makeEdit("edtEDate", "截止日期", 308);
    btnQuery->SetLeft(pnlTool->Width() + 8);
}

void TJXFrameHisQueryBase::InitFrame() {
    TJXFrameShareQueryBase::InitFrame();
    // The host's date is preferred; the local clock serves only when there is no host. Both ends
    // of the range start on this day.
    const text::TDateTime today = ModuleHost ? ModuleHost->GetSysDate() : text::Now();
    const std::string font = UIColors.UI_FONT_DEFAULT_NAME;
    for (n7::TN7DateEdit* edit : {edtBDate, edtEDate}) {
        edit->SetDate(today);
        edit->Font().SetName(font);
        edit->Font().SetColor(UIColors.UI_COLOR_DEFAULT_FONT);
        const TColor color = SkinColor("UI_COLOR_EDIT_COLOR", edit->Color());
        edit->SetColor(color);
        edit->SetFrameColor(SkinColor("UI_COLOR_EDIT_FRAME", edit->FrameColor()));
        // The focus colour equals the normal one, so entering the field does not change its
        // background.
        edit->SetFocusColor(color);
        edit->LabelFont().SetColor(UIColors.UI_COLOR_DEFAULT_FONT);
        edit->LabelFont().SetName(font);
    }
    pnlTool->SetColor(UIColors.UI_COLOR_PANEL_BACK);
    pnlTool->Font().SetName(font);
    pnlTool->Font().SetColor(UIColors.UI_COLOR_DEFAULT_FONT);
    btnQuery->Font().SetName(font);
}

void TJXFrameHisQueryBase::DoQuery() {
    // Written again on each query, so the dates sent are those now in the edits.
    Parameters().SetValue("BDATE", text::FormatDateTime("yyyymmdd", edtBDate->Date()));
    Parameters().SetValue("EDATE", text::FormatDateTime("yyyymmdd", edtEDate->Date()));
    TJXFrameShareQueryBase::DoQuery();
}
