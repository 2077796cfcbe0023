#pragma once
// The item details "品种详细信息": the columns of an item's row in the ware table, laid out as
// label grids by the layout file "XMLS\WareInfo.xml" beside the module, with a link to the
// item's web page.

#include "Screens/uJXDialogFormBase.h"

#include <string>
#include <string_view>

namespace data {
class TDataSet;
}
namespace vcl {
class TRzPageControl;
class TRzTabSheet;
class TScrollBox;
class TRzPanel;
class TRzURLLabel;
} // namespace vcl

class TfrmJXWareMore : public TfrmJXDialogFormBase {
    VCL_CLASS(TfrmJXWareMore, TfrmJXDialogFormBase)
public:
    // The grid pitch: one row of values a step this high.
    static constexpr int RowPitch = 28;

    explicit TfrmJXWareMore(vcl::TComponent* owner, bool dialog = false);

    void InitForm() override;
    void FirstShow() override;

    void ScrollBox1MouseWheel(vcl::TComponent* sender, vcl::TShiftState shift, int wheelDelta,
                              vcl::TPoint mousePos, bool& handled);

    std::string WareID;
    // The ware table's dataset; not owned.
    data::TDataSet* WareTable = nullptr;
    // The layout file; empty for "XMLS\WareInfo.xml" in the module's own folder.
    std::string LayoutFileName;

    vcl::TRzPageControl* Page = nullptr;
    vcl::TRzTabSheet* TabSheet1 = nullptr;
    vcl::TScrollBox* ScrollBox1 = nullptr;
    vcl::TRzPanel* pnlBase = nullptr;
    vcl::TRzURLLabel* lblURL = nullptr;

private:
    void ShowWare();
};

// Makes the details of the item, shows them modally and frees them.
void ShowWareMore(std::string_view wareID);
