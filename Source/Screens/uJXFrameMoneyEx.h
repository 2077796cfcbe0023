#pragma once
// The income panel of the down-order frame: the trader's total equity and the income of
// yesterday, the last week, the last month and in total, and a bar chart of the daily income of
// the last 30 days.

#include "Screens/uJXFrameBase.h"

namespace vcl {
class TRzPanel;
class TImageList;
} // namespace vcl
namespace n7 {
class TN7BitBtn;
class TN7Edit;
} // namespace n7
class TFmChart;

class TJXFrameMoneyEx : public TJXFrameBase {
    VCL_CLASS(TJXFrameMoneyEx, TJXFrameBase)
public:
    explicit TJXFrameMoneyEx(vcl::TComponent* owner);

    void InitFrame() override;
    void StylePanels();
    // Fills the income panels from the host's query.
    void RefreshIncome();
    // Opens or closes the chart.
    void btnQueryClick(vcl::TComponent* sender);
    // Queries the daily income of the last 30 days and plots it.
    void LoadChart();

    vcl::TRzPanel *RzPanel3 = nullptr, *RzPanel5 = nullptr, *RzPanel7 = nullptr,
                  *RzPanel9 = nullptr, *RzPanel10 = nullptr;
    vcl::TRzPanel *pnlMoney1 = nullptr, *pnlMoney2 = nullptr, *pnlMoney3 = nullptr,
                  *pnlMoney4 = nullptr, *pnlMoney5 = nullptr;
    vcl::TRzPanel *pnlIOMoney = nullptr, *pnlTool = nullptr;
    n7::TN7Edit *edtBDate = nullptr, *edtEDate = nullptr;
    n7::TN7BitBtn *btnRefresh = nullptr, *btnQuery = nullptr;
    vcl::TImageList* ImageList = nullptr;
    TFmChart* FmChart = nullptr;

private:
    bool refreshing_ = false;
};
