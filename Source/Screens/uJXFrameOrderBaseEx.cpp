/*
 * Lays out the trading shell and routes messages between its parts. InitFrame registers the screen
 * classes, gives the tree its work panel and loads it, and only then shows the start screen, since
 * each step relies on the one before. Later the page control drives the tree through PageChange,
 * and WndProc passes window messages on to the tree or the order entry. The paint handlers draw
 * the page control in the interface colours.
 */
#include "Screens/uJXFrameOrderBaseEx.h"

#include "Controls/N7_Panels.h"
#include "Controls/uSkinHandler.h"
#include "Controls/uUIColors.h"
#include "Module/uCommonFuncs.h"
#include "Module/uJXLoginData.h"
#include "Module/uMessageUnit.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/PageControl.h"
#include "Platform/Vcl/RzPanel.h"
#include "Screens/uJXFrameCommand.h"
#include "Screens/uJXFrameDownOrder.h"
#include "Screens/uJXFrameOrderTree.h"
#include "Screens/uJXFrameParamsSet.h"

#include <utility>

using namespace vcl;

win::HWND OrderFrameHandle = 0;

TJXFrameOrderBaseEx::TJXFrameOrderBaseEx(TComponent* owner) : TFrameContainerBase(owner) {
    // The work panel is made first, so that it goes last: the tree frees the screens in it
    // while it is still there.
    pnlWork = vcl::Create<TRzPanel>(this);
    // The panel fills whatever the controls aligned to the right leave free.
    pnlWork->SetName("pnlWork");
    pnlWork->SetParent(N7Container);
    pnlWork->SetAlign(alClient);
    pnlWork->SetCaption("");

    Page = vcl::Create<TRzPageControl>(this);
    Page->SetName("Page");
    Page->SetParent(N7Container);
    Page->SetWidth(220);
    Page->SetAlign(alRight);
    Page->SetTabStyle(tsRoundCorners);
    // Two tabs of 109 take 218 of the page's 220 pixels, so both fit in one row.
    Page->SetTabWidth(109);
    Page->SetTabHeight(26);
    Page->SetShowCardFrame(true);
    Page->SetSelectedTextColor(clWhite);
    Page->SetUnselectedTextColor(clSilver);
    Page->SetHotTrackColor(clWhite);
    ts_Trade = vcl::Create<TRzTabSheet>(this);
    ts_Trade->SetName("ts_Trade");
    ts_Trade->SetCaption("Zelqora委托");
    ts_Trade->SetPageControl(Page);
    FrameCommand = vcl::Create<TJXFrameCommand>(this);
    FrameCommand->SetName("FrameCommand");
    FrameCommand->SetParent(ts_Trade);
    FrameCommand->SetAlign(alClient);
    FrameCommand->cmbWareID->SetItemHeight(20);
    FrameCommand->btnCommit->SetCaption("申    报");
    FrameCommand->btnCommit->SetWidth(176);
    FrameCommand->btnClear->SetVisible(false);
    FrameCommand->btnMore->SetCaption("..");
    ts_More = vcl::Create<TRzTabSheet>(this);
    ts_More->SetName("ts_More");
    ts_More->SetCaption("更多");
    ts_More->SetPageControl(Page);
    FrameOrderTree = vcl::Create<TJXFrameOrderTree>(this);
    FrameOrderTree->SetName("FrameOrderTree");
    FrameOrderTree->SetParent(ts_More);
    FrameOrderTree->SetAlign(alClient);

    RzPanel2 = vcl::Create<TRzPanel>(this);
    RzPanel2->SetName("RzPanel2");
    RzPanel2->SetParent(N7Container);
    RzPanel2->SetWidth(2);
    RzPanel2->SetAlign(alRight);
    RzPanel2->SetCaption("");

    AttachOrderPageHandlers(*Page, *this);
}

TJXFrameOrderBaseEx::~TJXFrameOrderBaseEx() {
    // The page control belongs to this frame and outlives the destructor's body, so its events
    // must be cut off before they could reach a frame that is half gone.
    DetachOrderPageHandlers(*Page);
    // HandleAllocated is asked first because Handle() may create a window just to answer. The
    // global is cleared only if it still names this frame's window.
    if (HandleAllocated() && OrderFrameHandle == Handle())
        OrderFrameHandle = 0;
}

void TJXFrameOrderBaseEx::InitFrame() {
    TFrameContainerBase::InitFrame();
    // Must precede ShowStartScreen, which asks the tree for the down-order frame by its class
    // name.
    RegisterFrameClasses({&FrameClassOf<TJXFrameDownOrder>(), &FrameClassOf<TJXFrameParamsSet>()});
    // The wares of the exchange become the order entry's item list.
    if (SharedQueryData2)
        SharedQueryData2->QueryProtocol("PL_QueryWareList", "");
    // Published before the tree and the screens start, so that code they run already finds the
    // window.
    OrderFrameHandle = Handle();
    FrameOrderTree->InitOnce();
    // The tree needs its panel before ShowStartScreen, since the screens are shown in it.
    FrameOrderTree->SetWorkPanel(pnlWork);
    FrameOrderTree->Reload();
    ShowStartScreen();
    FrameCommand->InitOnce();
    // Showing the first page at start is no change of the user's.
    const TNotifyEvent change = std::exchange(Page->OnChange, nullptr);
    Page->SetActivePageIndex(0);
    Page->OnChange = change;
    SkinControls(N7Container);
    // The read-only name and income fields in the skin's colour of a field that takes no input.
    for (n7::TN7CustomEdit* field : std::initializer_list<n7::TN7CustomEdit*>{
             FrameCommand->edtWareName, FrameCommand->edtProfit})
        field->SetColor(SkinService
                            ? SkinService->GetColor("UI_COLOR_EDIT_DISABLED", field->Color())
                            : field->Color());
    // Comes after SkinControls, which works on the container holding the page, so that the page's
    // own style has the last word.
    ApplyOrderPageStyle(*Page);
}

// Runs at start and on each return to the first tab. If reading the settings throws, the id stays
// 0 and the tree is still asked for the down-order frame.
void TJXFrameOrderBaseEx::ShowStartScreen() {
    int firstShowFrameID = 0;
    try {
        firstShowFrameID = SelfParams().Config().FirstShowFrameID;
    } catch (const std::exception&) {
    }
    FrameOrderTree->ShowFrame(firstShowFrameID, "TJXFrameDownOrder");
}

void TJXFrameOrderBaseEx::WndProc(win::TMessage& msg) {
    if (msg.Msg == ProcMessage(pcRelayout)) {
        // Other values of LParam are ignored, but the message still ends here and does not reach
        // the base class.
        if (msg.LParam == 2012)
            FrameOrderTree->RealignWork();
        return;
    }
    // A ware id clicked on a quote board goes into the order entry; result lines are not the
    // shell's.
    if (msg.Msg == ProcMessage(pcDataReady)) {
        // The text is a pointer and may be null, so it is tested before it is read.
        if (msg.LParam == 2005 && msg.Text)
            FrameCommand->SetField(0, *msg.Text);
        return;
    }
    if (msg.Msg == ProcMessage(pcTextLine))
        return;
    TFrameContainerBase::WndProc(msg);
}

void TJXFrameOrderBaseEx::PageChange(TComponent*) {
    // A page change before initialisation is dropped, as the tree has no work panel yet.
    if (!Initialized())
        return;
    if (Page->ActivePageIndex() == 0)
        ShowStartScreen();
    else if (Page->ActivePageIndex() == 1)
        FrameOrderTree->ReopenSelected();
}

void TJXFrameOrderBaseEx::PagePaintBackground(TComponent*, TCanvas& c, const TRect& r,
                                              bool& handled) {
    c.Brush().SetColor(UIColors.UI_COLOR_PAGE_BACK);
    c.FillRect(r);
    c.Pen().SetColor(UIColors.UI_COLOR_PANEL_FRAME);
    // The clear brush lets Rectangle draw only the frame; a solid one would paint over the fill.
    // It is set back to solid for whoever draws next.
    c.Brush().SetStyle(bsClear);
    c.Rectangle(r);
    c.Brush().SetStyle(bsSolid);
    // Tells the page control that the drawing is done, so that it does not paint its own over it.
    handled = true;
}

void TJXFrameOrderBaseEx::PagePaintCardBackground(TComponent*, TCanvas& c, const TRect& r,
                                                  bool& handled) {
    PaintOrderPageCard(c, r);
    handled = true;
}

void TJXFrameOrderBaseEx::PagePaintTabBackground(TComponent*, TCanvas& c, int tabIndex,
                                                 const TRect& r, bool& handled) {
    if (tabIndex == Page->ActivePageIndex()) {
        // The inner rectangle gives up one pixel at the left and top only: a tab of (0, 0, 109,
        // 26) is filled from (1, 1) to (109, 26).
        PaintOrderPageSelectedTab(c, r, Rect(r.Left + 1, r.Top + 1, r.Right, r.Bottom),
                                  UIColors.UI_COLOR_PANEL_BACK);
    } else {
        PaintOrderPageTab(c, r);
    }
    handled = true;
}
