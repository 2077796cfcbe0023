#include "Screens/uJXFrameDownOrder.h"

#include "Controls/N7_Panels.h"
#include "Controls/uUIColors.h"
#include "Module/uJXDataObjects.h"
#include "Module/uJXLoginData.h"
#include "Module/uMessageUnit.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/PageControl.h"
#include "Screens/uFrameAutoBackEx.h"
#include "Screens/uJXFrameMoney.h"
#include "Screens/uJXFrameMoneyEx.h"
#include "Screens/uJXFrameQueryCont.h"
#include "Screens/uJXFrameQueryFlat.h"
#include "Screens/uJXFrameQueryOrder.h"
#include "Screens/uJXFrameQueryOrderSum.h"
#include "Screens/uJXFrameQueryRepeal.h"

#include <utility>

using namespace vcl;

void ApplyOrderPageStyle(TRzPageControl& page) {
    page.SetFlatColor(UIColors.UI_COLOR_PANEL_FRAME);
    page.SetSelectedTextColor(UIColors.UI_COLOR_PAGE_TEXT_SELECT);
    page.SetUnselectedTextColor(UIColors.UI_COLOR_PAGE_TEXT_UNSELECT);
    page.SetHotTrackColor(UIColors.UI_COLOR_PAGE_TEXT_HOT);
    const int newStyle = SkinService ? SkinService->GetInteger("downorder.page.newstyle", 1) : 1;
    if (newStyle == 1) {
        page.SetTabFrames(false);
    } else {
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

void PaintOrderPageSelectedTab(TCanvas& c, const TRect& tab, const TRect& fill, TColor color) {
    c.Brush().SetColor(color);
    c.FillRect(fill);
    c.Pen().SetColor(UIColors.UI_COLOR_PANEL_FRAME);
    c.MoveTo(tab.Right, tab.Top);
    c.LineTo(tab.Right, tab.Bottom + 1);
}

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
    const auto onPage = [](auto* frame, TRzTabSheet* sheet, std::string_view name) {
        frame->SetName(name);
        frame->SetParent(sheet);
        return frame;
    };
    FrameAutoBack = onPage(vcl::Create<TFrameAutoBackEx>(this), TabSheet8, "FrameAutoBack");
    FrameQueryOrder = onPage(vcl::Create<TJXFrameQueryOrder>(this), TabSheet1, "FrameQueryOrder");
    FrameQueryRepeal =
        onPage(vcl::Create<TJXFrameQueryRepeal>(this), TabSheet2, "FrameQueryRepeal");
    FrameQueryCont = onPage(vcl::Create<TJXFrameQueryCont>(this), TabSheet3, "FrameQueryCont");
    FrameQueryOrderSum =
        onPage(vcl::Create<TJXFrameQueryOrderSum>(this), TabSheet7, "FrameQueryOrderSum");
    FrameQueryFlat = onPage(vcl::Create<TJXFrameQueryFlat>(this), TabSheet4, "FrameQueryFlat");
    FrameMoney = onPage(vcl::Create<TJXFrameMoney>(this), TabSheet5, "FrameMoney");
    FrameMoneyEx = onPage(vcl::Create<TJXFrameMoneyEx>(this), TabSheet6, "FrameMoneyEx");
    for (TFrameQueryBase* query : std::initializer_list<TFrameQueryBase*>{
             FrameQueryOrder, FrameQueryRepeal, FrameQueryCont, FrameQueryOrderSum, FrameQueryFlat})
        query->N7ContainerTool->SetVisible(false);
    AttachOrderPageHandlers(*Page, *this);
}

TJXFrameDownOrder::~TJXFrameDownOrder() {
    DetachOrderPageHandlers(*Page);
    if (HandleAllocated() && DownOrderFrameHandle == Handle())
        DownOrderFrameHandle = 0;
}

void TJXFrameDownOrder::InitFrame() {
    TJXFrameBase::InitFrame();
    Page->SetBackgroundColor(UIColors.UI_COLOR_PANEL_BACK);
    Page->SetColor(UIColors.UI_COLOR_PANEL_BACK);
    ApplyOrderPageStyle(*Page);
    bool dispAutoBack = true;
    try {
        dispAutoBack = GetSelfParams().Config().DispAutoBack;
    } catch (const std::exception&) {
    }
    TabSheet8->SetTabVisible(dispAutoBack);
    for (TFrameBase* frame : std::initializer_list<TFrameBase*>{
             FrameAutoBack, FrameQueryOrder, FrameQueryOrderSum, FrameQueryRepeal, FrameQueryCont,
             FrameQueryFlat, FrameMoney, FrameMoneyEx})
        frame->InitOnce();
    // Choosing the first page is no change of the user's: no page queries for it.
    const TNotifyEvent change = std::exchange(Page->OnChange, nullptr);
    Page->SetActivePageIndex(dispAutoBack ? 0 : 1);
    Page->OnChange = change;
    DownOrderFrameHandle = Handle();
    FrameQueryOrder->Requery();
    Page->Font().SetName(UIColors.UI_FONT_DEFAULT_NAME);
}

void TJXFrameDownOrder::AlignFrame() {
    TJXFrameBase::AlignFrame();
    Page->Repaint();
    if (Page->Align() == alClient)
        Page->SetAlign(alNone);
    Page->SetBounds(Page->Left(), Page->Top(), N7Container->ClientWidth(),
                    N7Container->ClientHeight());
}

void TJXFrameDownOrder::PageChange(TComponent*) {
    if (!Initialized() || !GetSelfParams().Config().AutoQuery)
        return;
    switch (Page->ActivePageIndex()) {
    case 1:
        FrameQueryOrder->Requery();
        break;
    case 2:
        FrameQueryRepeal->Requery();
        break;
    case 3:
        FrameQueryCont->Requery();
        break;
    case 4:
        FrameQueryOrderSum->Requery();
        break;
    case 5:
        FrameQueryFlat->Requery();
        break;
    case 6:
        FrameMoney->RefreshMoney();
        break;
    case 7:
        FrameMoneyEx->RefreshIncome();
        break;
    default:
        break;
    }
}

void TJXFrameDownOrder::WndProc(win::TMessage& msg) {
    // Only messages that carry a text: the main form forwards the host's broadcasts with the
    // host's own parameters, which are no text.
    if (msg.Msg == ProcMessage(pcDataReady) && msg.Text) {
        PushedReturn(msg.LParam, *msg.Text);
        return;
    }
    if (msg.Msg == ProcMessage(pcTextLine) && msg.Text) {
        FrameAutoBack->AddLine(*msg.Text, 1);
        return;
    }
    TJXFrameBase::WndProc(msg);
}

void TJXFrameDownOrder::PushedReturn(win::LPARAM command, const std::string& record) {
    if (command == cmdOrderReturn) {
        FrameQueryOrder->UpdateRow(record);
        return;
    }
    if (command != cmdDealReturn && command != cmdRepealReturn)
        return;
    // The order log took the line as it arrived.
    const std::string line = AutoBackData
                                 ? AutoBackData->ReturnText(static_cast<std::uint16_t>(command))
                                 : std::string();
    if (!line.empty())
        FrameAutoBack->AddLine(line, 1);
}

void TJXFrameDownOrder::PagePaintBackground(TComponent*, TCanvas& c, const TRect& r,
                                            bool& handled) {
    c.Brush().SetColor(UIColors.UI_COLOR_PAGE_BACK);
    c.FillRect(r);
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
    if (tabIndex == Page->ActivePageIndex()) {
        PaintOrderPageSelectedTab(c, r, Rect(r.Left + 1, r.Top, r.Right, r.Bottom),
                                  UIColors.UI_COLOR_PAGE_SELECT_FRAME);
    } else {
        PaintOrderPageTab(c, r);
    }
    handled = true;
}
