#pragma once
// The funds panel of the down-order frame: the trader's opening equity, income, expenses, frozen
// and available money, money in trust and pending income, with the money movements below it,
// all of them or those of the kind whose button was pressed.

#include "Screens/uJXFrameBase.h"

#include <memory>
#include <span>
#include <string_view>

class TJXFrameIOMoney;
class TQueryStringDataGeneral;
namespace vcl {
class TRzPanel;
class TImageList;
class TControl;
class TWinControl;
} // namespace vcl
namespace n7 {
class TN7BitBtn;
}

// The panel-grid styles of the funds panels: the default font of the skin, and the skin's title
// or data colours for the panel, its text and its frame (the panel's own where the skin has
// none).
void StylePanelGridTitle(vcl::TRzPanel& panel);
void StylePanelGridData(vcl::TRzPanel& panel);

// One column of a funds panel: a title above its value.
struct TMoneyColumn {
    vcl::TRzPanel** Title;
    std::string_view TitleName, Caption;
    vcl::TRzPanel** Value;
    std::string_view ValueName;
    // 0: the column takes what the others leave.
    int Width;
};
// The columns from left to right in a strip along the top of `parent`, titles in $404040 and
// values in $262626.
void AddMoneyColumns(vcl::TComponent& owner, vcl::TWinControl& parent,
                     std::span<const TMoneyColumn> columns);
// The hidden panel below the columns that a button opens ("pnlIOMoney").
vcl::TRzPanel* AddListPanel(vcl::TComponent& owner, vcl::TWinControl& parent);
// The two 11 by 11 images of the panels' buttons: 0 a list to open, 1 an open list.
void AddListImages(vcl::TImageList& images);
// Runs the module's own posted messages (never the user's queued clicks and keys, which could
// free the panel under its handler); answers whether `control` is still there afterwards.
bool RunPostedMessages(const vcl::TControl& control);

class TJXFrameMoney : public TJXFrameBase {
    VCL_CLASS(TJXFrameMoney, TJXFrameBase)
public:
    explicit TJXFrameMoney(vcl::TComponent* owner);
    ~TJXFrameMoney() override;

    void InitFrame() override;
    void DoneFrame() override;
    void StylePanels();
    // Fills the value panels from the exchange.
    void RefreshMoney();
    // Opens or closes the money movements of the button's kind.
    void btnQueryClick(vcl::TComponent* sender);

    vcl::TRzPanel *RzPanel1 = nullptr, *RzPanel2 = nullptr, *RzPanel3 = nullptr,
                  *RzPanel4 = nullptr, *RzPanel5 = nullptr, *RzPanel6 = nullptr,
                  *RzPanel7 = nullptr, *RzPanel8 = nullptr, *RzPanel9 = nullptr;
    vcl::TRzPanel *pnlMoney1 = nullptr, *pnlMoney2 = nullptr, *pnlMoney3 = nullptr,
                  *pnlMoney4 = nullptr, *pnlMoney5 = nullptr, *pnlMoney6 = nullptr,
                  *pnlMoney7 = nullptr, *pnlMoney8 = nullptr, *pnlMoney9 = nullptr;
    vcl::TRzPanel* pnlIOMoney = nullptr;
    TJXFrameIOMoney* FrameIOMoney = nullptr;
    n7::TN7BitBtn *btnM1 = nullptr, *btnM2 = nullptr, *btnM3 = nullptr, *btnQuery = nullptr;
    vcl::TImageList* ImageList = nullptr;

private:
    std::unique_ptr<TQueryStringDataGeneral> query_;
    bool refreshing_ = false;
};
