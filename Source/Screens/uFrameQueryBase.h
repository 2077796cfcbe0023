#pragma once
// The query frame base: a tool bar with the query, export and preview buttons above the
// formatted grid, the busy flag of a refill, the dataset filter and the buy/sell cell drawing.

#include "Screens/uFrameCxDBGridBase.h"

#include <string>

namespace n7 {
class TN7BitBtn;
class TN7Container;
} // namespace n7

class TFrameQueryBase : public TFrameCxDBGridBase {
    VCL_CLASS(TFrameQueryBase, TFrameCxDBGridBase)
public:
    explicit TFrameQueryBase(vcl::TComponent* owner);

    // A filter text that is not blank goes to the formatter's dataset and filters it.
    virtual void ApplyFilter();
    virtual void DoQuery() = 0;
    // The formatter's export with its one dialog, its preview and its refresh of the rows.
    virtual void DoExport();
    virtual void DoPreview();
    virtual void DoRefurbish();
    // The filter builder over the grid's view, modal.
    virtual void ShowFilterDialog();
    virtual void BeginBusy() { busy_ = true; }
    virtual void EndBusy() { busy_ = false; }
    virtual void Requery() { DoQuery(); }

    void InitFrame() override;
    void RefreshFrame() override;

    bool Busy() const { return busy_; }
    const std::string& FilterText() const { return filterText_; }
    void SetFilterText(std::string_view text) { filterText_ = text; }
    const std::string& BuyText() const { return buyText_; }
    const std::string& SellText() const { return sellText_; }

    void btnQueryClick(vcl::TComponent* sender);
    void btnExportClick(vcl::TComponent* sender);
    void btnPreviewClick(vcl::TComponent* sender);
    void btnRefurbishClick(vcl::TComponent* sender);
    // The buy/sell and market-price texts of "BSFLAG" and "PRICE" cells, while the login record
    // says so.
    void cxGridDBTableViewCustomDrawCell(grid::TcxGridDBTableView& sender,
                                         grid::TcxCustomDrawCell& cell, bool& done);

    n7::TN7Container* N7ContainerTool = nullptr;
    n7::TN7BitBtn* btnQuery = nullptr;
    n7::TN7BitBtn* btnExport = nullptr;
    n7::TN7BitBtn* btnPreview = nullptr;

private:
    std::uint8_t spare_ = 0;
    bool busy_ = false;
    std::string filterText_;
    std::string buyText_, sellText_;
};
