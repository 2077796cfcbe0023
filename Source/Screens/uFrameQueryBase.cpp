/*
 * Puts a tool bar with three buttons above the inherited grid and leads each click through its
 * handler to a virtual method: a descendant must supply DoQuery and may replace the others.
 * Export, preview, refresh and applying the filter go to the object Formatter() returns and do
 * nothing while that is null. The constructor hooks the cell drawing, but the buy and sell words
 * it draws are set in InitFrame.
 */
#include "Screens/uFrameQueryBase.h"

#include "Controls/N7_Button.h"
#include "Controls/N7_Panels.h"
#include "Controls/uUIColors.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Screens/uXMLGrid.h"

using namespace vcl;

namespace {

n7::TN7BitBtn* MakeButton(TComponent* owner, TWinControl* parent, std::string_view name,
                          std::string_view caption, int left) {
    auto* button = vcl::Create<n7::TN7BitBtn>(owner);
    button->SetName(name);
    button->SetParent(parent);
    button->SetCaption(caption);
    button->SetBounds(left, 4, 75, 25);
    return button;
}

// Text that is no number counts as zero too: "abc" and "0.00" both answer true, "12.5" false.
bool ReadsAsZero(std::string_view value) {
    double number = 0;
    return !text::TryStrToFloat(text::TrimView(value), number) || number == 0;
}

} // namespace

TFrameQueryBase::TFrameQueryBase(TComponent* owner) : TFrameCxDBGridBase(owner) {
    N7ContainerTool = vcl::Create<n7::TN7Container>(this);
    N7ContainerTool->SetName("N7ContainerTool");
    N7ContainerTool->SetParent(N7Container);
    N7ContainerTool->SetAlign(alTop);
    N7ContainerTool->SetHeight(33);
    btnQuery = MakeButton(this, N7ContainerTool, "btnQuery", "查 询", 8);
    btnQuery->SetTag(99);
    btnQuery->SetFlatButtonColor(0xF8DEC2);
    btnExport = MakeButton(this, N7ContainerTool, "btnExport", "导 出", 88);
    btnPreview = MakeButton(this, N7ContainerTool, "btnPreview", "预 览", 168);
    // Hidden but fully wired, so a descendant needs only to make it visible.
    btnPreview->SetVisible(false);
    btnQuery->OnClick = [this](TComponent* s) { btnQueryClick(s); };
    btnExport->OnClick = [this](TComponent* s) { btnExportClick(s); };
    btnPreview->OnClick = [this](TComponent* s) { btnPreviewClick(s); };
    cxGridDBTableView->OnCustomDrawCell = [this](grid::TcxGridDBTableView& v,
                                                 grid::TcxCustomDrawCell& c, bool& done) {
        cxGridDBTableViewCustomDrawCell(v, c, done);
    };
}

void TFrameQueryBase::InitFrame() {
    TFrameCxDBGridBase::InitFrame();
    spare_ = 0;
    busy_ = false;
    buyText_ = "买入";
    sellText_ = "卖出";
}

void TFrameQueryBase::RefreshFrame() {
    TFrameCxDBGridBase::RefreshFrame();
}

// SetFilterText only stores the text; the grid changes when this runs. A blank text switches
// filtering off.
void TFrameQueryBase::ApplyFilter() {
    TMemFormatCxGrid* formatter = Formatter();
    if (!formatter)
        return;
    if (!text::TrimView(filterText_).empty()) {
        formatter->SetFilterText(filterText_);
        formatter->SetFiltered(true);
    } else {
        formatter->SetFiltered(false);
    }
}

void TFrameQueryBase::DoExport() {
    if (TMemFormatCxGrid* formatter = Formatter())
        formatter->ExportGrid();
}

void TFrameQueryBase::DoPreview() {
    if (TMemFormatCxGrid* formatter = Formatter())
        formatter->Preview();
}

void TFrameQueryBase::DoRefurbish() {
    if (TMemFormatCxGrid* formatter = Formatter())
        formatter->RefreshData();
}

void TFrameQueryBase::ShowFilterDialog() {
    cxGrid->ShowFilterBuilder();
}

void TFrameQueryBase::btnQueryClick(TComponent*) {
    DoQuery();
}

void TFrameQueryBase::btnExportClick(TComponent*) {
    DoExport();
}

void TFrameQueryBase::btnPreviewClick(TComponent*) {
    DoPreview();
}

void TFrameQueryBase::btnRefurbishClick(TComponent*) {
    DoRefurbish();
}

void TFrameQueryBase::cxGridDBTableViewCustomDrawCell(grid::TcxGridDBTableView&,
                                                      grid::TcxCustomDrawCell& cell, bool& done) {
    // Each early return leaves done as it came, so the grid draws the cell itself.
    const TLoginRecord* login = SelfParams().GetLoginRecord();
    if (!login || login->ByteAt(TLoginRecord::QueryGridFlagAt) == 0)
        return;
    const std::string field = text::Trim(cell.Column.FieldName);
    const data::TField* f = cell.Column.Field();
    if (!f || (field != "BSFLAG" && field != "PRICE"))
        return;
    const std::string value = text::Trim(f->StoredText(cell.Record));
    std::string shown;
    TColor color = UIColors.UI_COLOR_RED;
    if (field == "BSFLAG") {
        // Only "B" and "P" count as buy; every other value, an empty one included, shows the sell
        // text.
        const bool buy = value == "B" || value == "P";
        shown = buy ? buyText_ : sellText_;
        color = buy ? UIColors.UI_COLOR_RED : TColor{0x008000};
    } else {
        // A price of "12.5" is left to the grid, while "0.00" is replaced by the market-price text
        // in red.
        if (!ReadsAsZero(value))
            return;
        shown = "市价";
    }
    TCanvas& canvas = cell.Canvas;
    canvas.FillRect(cell.Bounds);
    canvas.Font().SetColor(color);
    TRect r = cell.Bounds;
    r.Left += 4;
    r.Right -= 4;
    r.Top += 2;
    r.Bottom -= 2;
    // Made clear only after FillRect has painted the cell, so the text goes over that background
    // without a box of its own.
    canvas.Brush().SetStyle(bsClear);
    canvas.DrawText(shown, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // Tells the grid the cell is finished; otherwise its own text would be drawn over this one.
    done = true;
}
