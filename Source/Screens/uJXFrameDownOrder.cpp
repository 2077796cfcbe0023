/*
 * Builds the tabbed area with the return log, query and funds pages, and paints its tabs in the
 * skin's colours. InitFrame publishes the window handle in DownOrderFrameHandle; texts sent to it
 * arrive in WndProc, which adds them to the return log. A page change refreshes the money or
 * income page when AutoQuery is on. The page's handlers capture the frame, so the constructor
 * attaches them and the destructor detaches them. The paint and style helpers work on any page
 * control or canvas passed in.
 */
#include "Screens/uJXFrameDownOrder.h"

#include "Controls/N7_Panels.h"
#include "Controls/uUIColors.h"
#include "Module/uJXLoginData.h"
#include "Module/uMessageUnit.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/PageControl.h"
#include "Screens/uFrameAutoBackEx.h"
#include "Screens/uJXFrameMoney.h"
#include "Screens/uJXFrameMoneyEx.h"

#include <utility>

using namespace vcl;

void ApplyOrderPageStyle(TRzPageControl& page) {
    page.SetFlatColor(UIColors.UI_COLOR_PANEL_FRAME);
    page.SetSelectedTextColor(UIColors.UI_COLOR_PAGE_TEXT_SELECT);
    page.SetUnselectedTextColor(UIColors.UI_COLOR_PAGE_TEXT_UNSELECT);
    page.SetHotTrackColor(UIColors.UI_COLOR_PAGE_TEXT_HOT);
    // Without a skin service the new style applies. Style 1 keeps the frame's paint handlers and
    // turns the tab frames off; any other value removes the handlers, and the control paints
    // itself.
    const int newStyle = SkinService ? SkinService->GetInteger("downorder.page.newstyle", 1) : 1;
    if (newStyle == 1) {
        page.SetTabFrames(false);
    } else {
        // DetachOrderPageHandlers clears OnChange too, so it is saved and put back; otherwise page
        // changes would no longer reach the frame.
        const vcl::TNotifyEvent change = page.OnChange;
        DetachOrderPageHandlers(page);
        page.OnChange = change;
    }
    page.Font().SetName(UIColors.UI_FONT_DEFAULT_NAME);
}

void DetachOrderPageHandlers(TRzPageControl& page) {
    page.OnChange = nullptr;
    page.OnPaintBackground = nullptr;
    page.OnPaintCardBackground = nullptr;
    page.OnPaintTabBackground = nullptr;
}

void PaintOrderPageCard(TCanvas& c, const TRect& r) {
    c.Pen().SetColor(UIColors.UI_COLOR_PAGE_SELECT_FRAME);
    c.MoveTo(r.Left - 1, r.Top);
    c.LineTo(r.Right, r.Top);
}

// The fill area is separate from the tab so that the caller can leave part of the tab unpainted,
// as PagePaintTabBackground does with the leftmost pixel column.
void PaintOrderPageSelectedTab(TCanvas& c, const TRect& tab, const TRect& fill, TColor color) {
    c.Brush().SetColor(color);
    c.FillRect(fill);
    c.Pen().SetColor(UIColors.UI_COLOR_PANEL_FRAME);
    c.MoveTo(tab.Right, tab.Top);
    c.LineTo(tab.Right, tab.Bottom + 1);
}

// For a tab from (10,0) to (60,20) the fill runs from (11,1) to (59,19), and the line stands at x
// = 61, outside the rectangle.
void PaintOrderPageTab(TCanvas& c, const TRect& r) {
    c.Brush().SetColor(UIColors.UI_COLOR_PAGE_BACK);
    c.FillRect(InflateRect(r, -1, -1));
    c.Pen().SetColor(UIColors.UI_COLOR_PANEL_FRAME);
    c.MoveTo(r.Right + 1, r.Top);
    c.LineTo(r.Right + 1, r.Bottom + 1);
}

TJXFrameDownOrder::TJXFrameDownOrder(TComponent* owner) : TJXFrameBase(owner) {
    Page = vcl::Create<TRzPageControl>(this);
    Page->SetName("Page");
    Page->SetParent(N7Container);
    Page->SetAlign(alClient);
    Page->SetTabStyle(tsRoundCorners);
    Page->SetShowCardFrame(true);
    struct TSheet {
        TRzTabSheet*& Sheet;
        const char* Name;
        const char* Caption;
    };
    // The order of this list is the tab order, which the numbers in the names do not follow.
    // InitFrame relies on it: index 0 is the return log and index 1 the page shown when that log
    // is hidden.
    for (const TSheet& s :
         {TSheet{TabSheet8, "TabSheet8", "系统回报"}, TSheet{TabSheet1, "TabSheet1", "申报查询"},
          TSheet{TabSheet2, "TabSheet2", "撤销查询"}, TSheet{TabSheet3, "TabSheet3", "受托查询"},
          TSheet{TabSheet7, "TabSheet7", "受托汇总"}, TSheet{TabSheet4, "TabSheet4", "了结查询"},
          TSheet{TabSheet5, "TabSheet5", "资金查询"}, TSheet{TabSheet6, "TabSheet6", "日金收益"}}) {
        s.Sheet = vcl::Create<TRzTabSheet>(this);
        s.Sheet->SetName(s.Name);
        s.Sheet->SetCaption(s.Caption);
        s.Sheet->SetPageControl(Page);
    }
    FrameMoney = vcl::Create<TJXFrameMoney>(this);
    FrameMoney->SetName("FrameMoney");
    FrameMoney->SetParent(TabSheet5);
    FrameMoney->SetAlign(alClient);
    FrameMoneyEx = vcl::Create<TJXFrameMoneyEx>(this);
    FrameMoneyEx->SetName("FrameMoneyEx");
    FrameMoneyEx->SetParent(TabSheet6);
    FrameMoneyEx->SetAlign(alClient);
    FrameAutoBack = vcl::Create<TFrameAutoBackEx>(this);
    FrameAutoBack->SetName("FrameAutoBack");
    FrameAutoBack->SetParent(TabSheet8);
    FrameAutoBack->SetAlign(alClient);
    // Attached last, so that adding the sheets above cannot call into a half-built frame.
    AttachOrderPageHandlers(*Page, *this);
}

TJXFrameDownOrder::~TJXFrameDownOrder() {
    DetachOrderPageHandlers(*Page);
    // The handle is cleared only if it is still this frame's, since another frame may have
    // published its own. HandleAllocated comes first because asking a VCL control for its Handle
    // can create the window.
    if (HandleAllocated() && DownOrderFrameHandle == Handle())
        DownOrderFrameHandle = 0;
}

void TJXFrameDownOrder::InitFrame() {
    TJXFrameBase::InitFrame();
    Page->SetBackgroundColor(UIColors.UI_COLOR_PANEL_BACK);
    Page->SetColor(UIColors.UI_COLOR_PANEL_BACK);
    ApplyOrderPageStyle(*Page);
    // The log stays visible when the setting cannot be read.
    bool dispAutoBack = true;
    try {
        dispAutoBack = GetSelfParams().Config().DispAutoBack;
    } catch (const std::exception&) {
    }
    TabSheet8->SetTabVisible(dispAutoBack);
    FrameMoney->InitOnce();
    FrameMoneyEx->InitOnce();
    FrameAutoBack->InitOnce();
    // Choosing the first page is no change of the user's: no page queries for it.
    const TNotifyEvent change = std::exchange(Page->OnChange, nullptr);
    Page->SetActivePageIndex(dispAutoBack ? 0 : 1);
    Page->OnChange = change;
    // Published once the return log is initialised, so lines sent to this handle find it ready.
    DownOrderFrameHandle = Handle();
}

void TJXFrameDownOrder::AlignFrame() {
    TJXFrameBase::AlignFrame();
    Page->Repaint();
    // An alClient page would be laid out by its parent again, so the alignment is dropped before
    // explicit bounds are set. The page keeps its left and top and takes the container's client
    // size.
    if (Page->Align() == alClient)
        Page->SetAlign(alNone);
    Page->SetBounds(Page->Left(), Page->Top(), N7Container->ClientWidth(),
                    N7Container->ClientHeight());
}

// The two application messages are consumed here and do not reach the base; everything else goes
// there unchanged.
void TJXFrameDownOrder::WndProc(win::TMessage& msg) {
    const bool dataReady = msg.Msg == ProcMessage(pcDataReady);
    if (!dataReady && msg.Msg != ProcMessage(pcTextLine)) {
        TJXFrameBase::WndProc(msg);
        return;
    }
    // Only a message that carries its text counts (a forwarded broadcast carries none).
    if (!msg.Text)
        return;
    if (!dataReady) {
        FrameAutoBack->AddLine(*msg.Text, 1);
        return;
    }
    // Here the message text is only a condition: the line itself is built by AutoBackData from the
    // command in LParam. Data-ready messages for other commands add nothing.
    if ((msg.LParam == cmdDealReturn || msg.LParam == cmdRepealReturn) && AutoBackData)
        FrameAutoBack->AddLine(AutoBackData->ReturnText(static_cast<std::uint16_t>(msg.LParam)), 1);
}

void TJXFrameDownOrder::PageChange(TComponent*) {
    // The query pages run their queries here when AutoQuery is on, once they hold screens.
    if (!Initialized() || !GetSelfParams().Config().AutoQuery)
        return;
    if (Page->ActivePage() == TabSheet5)
        FrameMoney->RefreshMoney();
    else if (Page->ActivePage() == TabSheet6)
        FrameMoneyEx->RefreshIncome();
}

void TJXFrameDownOrder::PagePaintBackground(TComponent*, TCanvas& c, const TRect& r,
                                            bool& handled) {
    c.Brush().SetColor(UIColors.UI_COLOR_PAGE_BACK);
    c.FillRect(r);
    // 0 is also the value kept when the setting cannot be read, so the top line is drawn in that
    // case too.
    int orderWayKind = 0;
    try {
        orderWayKind = GetSelfParams().DownOrderTactic().OrderWayKind;
    } catch (const std::exception&) {
    }
    if (orderWayKind == 0) {
        c.Pen().SetColor(UIColors.UI_COLOR_PANEL_FRAME);
        c.MoveTo(r.Left, r.Top);
        c.LineTo(r.Right, r.Top);
    }
    handled = true;
}

void TJXFrameDownOrder::PagePaintCardBackground(TComponent*, TCanvas& c, const TRect& r,
                                                bool& handled) {
    PaintOrderPageCard(c, r);
    handled = true;
}

void TJXFrameDownOrder::PagePaintTabBackground(TComponent*, TCanvas& c, int tabIndex,
                                               const TRect& r, bool& handled) {
    // The selected tab is filled from one pixel further right: for a tab from x = 10 to 60 the
    // fill starts at 11.
    if (tabIndex == Page->ActivePageIndex()) {
        PaintOrderPageSelectedTab(c, r, Rect(r.Left + 1, r.Top, r.Right, r.Bottom),
                                  UIColors.UI_COLOR_PAGE_SELECT_FRAME);
    } else {
        PaintOrderPageTab(c, r);
    }
    handled = true;
}
