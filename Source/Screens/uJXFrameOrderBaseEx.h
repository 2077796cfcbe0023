#pragma once
// The order pane of the main form, the trading shell: on its right a page control with the
// order entry ("Zelqora委托") and the navigation tree ("更多"), on its left the work panel in
// which the tree shows the screens; the down-order frame is the screen at start. A ware clicked
// on a quote board comes here and goes into the order entry.

#include "Platform/Vcl/Types.h"
#include "Screens/uFrameContainerBase.h"

// The trading shell's window; 0 until it exists.
extern win::HWND OrderFrameHandle;

namespace vcl {
class TCanvas;
class TRzPageControl;
class TRzPanel;
class TRzTabSheet;
} // namespace vcl
class TJXFrameOrderTree;
class TJXFrameCommand;

class TJXFrameOrderBaseEx : public TFrameContainerBase {
    VCL_CLASS(TJXFrameOrderBaseEx, TFrameContainerBase)
public:
    explicit TJXFrameOrderBaseEx(vcl::TComponent* owner);
    ~TJXFrameOrderBaseEx() override;

    void InitFrame() override;
    void WndProc(win::TMessage& msg) override;

    void PageChange(vcl::TComponent* sender);
    void PagePaintBackground(vcl::TComponent* sender, vcl::TCanvas& canvas, const vcl::TRect& rect,
                             bool& handled);
    void PagePaintCardBackground(vcl::TComponent* sender, vcl::TCanvas& canvas,
                                 const vcl::TRect& rect, bool& handled);
    void PagePaintTabBackground(vcl::TComponent* sender, vcl::TCanvas& canvas, int tabIndex,
                                const vcl::TRect& rect, bool& handled);

    vcl::TRzPanel* pnlWork = nullptr;
    vcl::TRzPageControl* Page = nullptr;
    vcl::TRzTabSheet* ts_Trade = nullptr;
    vcl::TRzTabSheet* ts_More = nullptr;
    TJXFrameCommand* FrameCommand = nullptr;
    TJXFrameOrderTree* FrameOrderTree = nullptr;
    vcl::TRzPanel* RzPanel2 = nullptr;

private:
    // The start screen: FirstShowFrameID of the settings with the down-order frame.
    void ShowStartScreen();
};
