#pragma once
// The quote pane of the main form: a page control with the four quote boards, whose tabs are
// replaced by a column of four page buttons on its right.

#include "Screens/uJXFrameBase.h"

namespace n7 {
class TN7PageControl;
class TN7Container;
class TN7FlatTabSet;
class TN7FlatButton;
} // namespace n7
namespace vcl {
class TRzPanel;
class TLabel;
class TTabSheet;
} // namespace vcl
class TJXFrameItemMarket;
class TJXFrameCallBoard;
class TJXFrameItemOKMarket;
class TJXFrameFlatMarket;

// The quote pages frame's window; 0 until it exists.
extern win::HWND MarketMsgFrameHandle;

class TJXFrameMarketMSG : public TJXFrameBase {
    VCL_CLASS(TJXFrameMarketMSG, TJXFrameBase)
public:
    // The trade state text's notice (1226).
    static constexpr win::LPARAM TradeStateNotice = 2007;

    explicit TJXFrameMarketMSG(vcl::TComponent* owner);
    ~TJXFrameMarketMSG() override;

    void InitFrame() override;
    void WndProc(win::TMessage& msg) override;

    void btnItem1Click(vcl::TComponent* sender);
    void N7ContainerResize(vcl::TComponent* sender);

    n7::TN7PageControl* PageMarket = nullptr;
    vcl::TTabSheet* TabItemMarket = nullptr;
    vcl::TTabSheet* TabCallBoard = nullptr;
    vcl::TTabSheet* TabItemOKMarket = nullptr;
    vcl::TTabSheet* TabFlatMarket = nullptr;
    TJXFrameItemMarket* FrameItemMarket = nullptr;
    TJXFrameCallBoard* FrameCallBoard = nullptr;
    TJXFrameItemOKMarket* FrameItemOKMarket = nullptr;
    TJXFrameFlatMarket* FrameFlatMarket = nullptr;
    vcl::TRzPanel* pnlToolBtn = nullptr;
    vcl::TRzPanel *btnItem1 = nullptr, *btnItem2 = nullptr, *btnItem3 = nullptr,
                  *btnItem4 = nullptr;
    n7::TN7Container* N7ContainerTool = nullptr;
    n7::TN7FlatTabSet* TabSetKind = nullptr;
    vcl::TLabel* lblTradeStaCaption = nullptr;
    vcl::TLabel* lblTradeSta = nullptr;
    vcl::TRzPanel* RzPanel3 = nullptr;

private:
    void Relayout();
};
