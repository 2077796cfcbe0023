#pragma once
// The screen the work panel shows at start: a page control with the return log, the order
// queries and the funds pages. Result lines (1226) and the lines of pushed deal returns (1225)
// that reach it through DownOrderFrameHandle go on top of the return log. The query pages stand
// empty for now: their screens come with their own units.

#include "Platform/Vcl/PageControl.h"
#include "Platform/Vcl/Types.h"
#include "Screens/uJXFrameBase.h"

namespace vcl {
class TCanvas;
} // namespace vcl
class TJXFrameMoney;
class TJXFrameMoneyEx;

// What the pages of the trading shell and of the down-order frame share: the skin's colours,
// the frame font, and the page control painting itself unless the skin asks for the new style
// ("downorder.page.newstyle", default 1), which keeps the frames' own paint handlers.
void ApplyOrderPageStyle(vcl::TRzPageControl& page);
// The card: one line along its top in UI_COLOR_PAGE_SELECT_FRAME.
void PaintOrderPageCard(vcl::TCanvas& canvas, const vcl::TRect& rect);
// A tab that is not selected: inside one pixel UI_COLOR_PAGE_BACK, a line in UI_COLOR_PANEL_FRAME
// just right of it.
void PaintOrderPageTab(vcl::TCanvas& canvas, const vcl::TRect& rect);
// The selected tab: `fill` in its colour, the tab's right edge in UI_COLOR_PANEL_FRAME.
void PaintOrderPageSelectedTab(vcl::TCanvas& canvas, const vcl::TRect& tab, const vcl::TRect& fill,
                               vcl::TColor color);

// The page's change and paint events go to the frame's handlers of those names.
template <class TFrame> void AttachOrderPageHandlers(vcl::TRzPageControl& page, TFrame& frame) {
    page.OnChange = [&frame](vcl::TComponent* sender) { frame.PageChange(sender); };
    page.OnPaintBackground = [&frame](vcl::TComponent* sender, vcl::TCanvas& c, const vcl::TRect& r,
                                      bool& handled) {
        frame.PagePaintBackground(sender, c, r, handled);
    };
    page.OnPaintCardBackground = [&frame](vcl::TComponent* sender, vcl::TCanvas& c,
                                          const vcl::TRect& r, bool& handled) {
        frame.PagePaintCardBackground(sender, c, r, handled);
    };
    page.OnPaintTabBackground = [&frame](vcl::TComponent* sender, vcl::TCanvas& c, int index,
                                         const vcl::TRect& r, bool& handled) {
        frame.PagePaintTabBackground(sender, c, index, r, handled);
    };
}
// The frame's handlers let go of its page, whose pages go after the frame.
void DetachOrderPageHandlers(vcl::TRzPageControl& page);

class TFrameAutoBackEx;

class TJXFrameDownOrder : public TJXFrameBase {
    VCL_CLASS(TJXFrameDownOrder, TJXFrameBase)
public:
    explicit TJXFrameDownOrder(vcl::TComponent* owner);
    ~TJXFrameDownOrder() override;

    void InitFrame() override;
    void AlignFrame() override;
    void WndProc(win::TMessage& msg) override;

    void PageChange(vcl::TComponent* sender);
    void PagePaintBackground(vcl::TComponent* sender, vcl::TCanvas& canvas, const vcl::TRect& rect,
                             bool& handled);
    void PagePaintCardBackground(vcl::TComponent* sender, vcl::TCanvas& canvas,
                                 const vcl::TRect& rect, bool& handled);
    void PagePaintTabBackground(vcl::TComponent* sender, vcl::TCanvas& canvas, int tabIndex,
                                const vcl::TRect& rect, bool& handled);

    vcl::TRzPageControl* Page = nullptr;
    // In page order: 系统回报, 申报查询, 撤销查询, 受托查询, 受托汇总, 了结查询, 资金查询,
    // 日金收益.
    vcl::TRzTabSheet *TabSheet8 = nullptr, *TabSheet1 = nullptr, *TabSheet2 = nullptr,
                     *TabSheet3 = nullptr, *TabSheet7 = nullptr, *TabSheet4 = nullptr,
                     *TabSheet5 = nullptr, *TabSheet6 = nullptr;
    TJXFrameMoney* FrameMoney = nullptr;
    TJXFrameMoneyEx* FrameMoneyEx = nullptr;
    TFrameAutoBackEx* FrameAutoBack = nullptr;
};
