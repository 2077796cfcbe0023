/*
 * Builds the quote pane: four quote boards on the sheets of a page control whose own tabs are
 * hidden, and a column of buttons that switches between them. The constructor creates the control
 * tree; InitFrame then skins it, publishes the window handle in two globals and starts the boards.
 * A button's Tag is the index of the page it opens, so the buttons and the sheets have to be
 * created in the same order. Module messages that reach the window end in WndProc, which sets the
 * trade state caption or lays the pages out anew.
 */
#include "Screens/uJXFrameMarketMSG.h"

#include "Controls/N7_FlatControls.h"
#include "Controls/N7_Panels.h"
#include "Controls/uSkinHandler.h"
#include "Controls/uUIColors.h"
#include "Module/uMessageUnit.h"
#include "Module/uSelfParams.h"
#include "Platform/Vcl/ComCtrls.h"
#include "Platform/Vcl/RzPanel.h"
#include "Platform/Vcl/StdCtrls.h"
#include "Screens/uJXFrameCallBoard.h"
#include "Screens/uJXFrameFlatMarket.h"
#include "Screens/uJXFrameItemMarket.h"
#include "Screens/uJXFrameItemOKMarket.h"

#include <array>

using namespace vcl;

win::HWND MarketMsgFrameHandle = 0;

namespace {

constexpr TColor ButtonGrey = 0x808080;

// Creates a sheet and the board that fills it, both owned by the frame, and stores the sheet
// through the reference. The sheet joins the page control here, so the order of the calls decides
// the page indexes.
template <class TBoard>
TBoard* MakeBoard(TJXFrameMarketMSG& owner, n7::TN7PageControl& pages, TTabSheet*& sheet,
                  std::string_view sheetName, std::string_view caption,
                  std::string_view boardName) {
    sheet = vcl::Create<TTabSheet>(&owner);
    sheet->SetName(sheetName);
    sheet->SetCaption(caption);
    sheet->SetPageControl(&pages);
    auto* board = vcl::Create<TBoard>(&owner);
    board->SetName(boardName);
    board->SetParent(sheet);
    board->SetAlign(alClient);
    // Cut loose from the sheet's font first, so that a later font change there does not replace
    // the one set here.
    board->SetParentFont(false);
    board->Font().SetName("宋体");
    board->Font().SetSize(9);
    return board;
}

// A caption one character a line.
std::string Vertical(std::string_view caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size();) {
        // The lead byte tells how many bytes the UTF-8 character takes. Each character of "项目预告"
        // starts at 0xE0 or above but below 0xF0, so n is 3: its 12 bytes become four characters
        // with three line breaks, 15 bytes in all.
        std::size_t n = 1;
        const auto lead = static_cast<unsigned char>(caption[i]);
        if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        // The break goes before a character, not after it, so the caption neither starts nor ends
        // with an empty line.
        if (!out.empty())
            out += '\n';
        // substr stops at the end of the text, so a character cut short there is copied as far as
        // it goes and the loop still ends.
        out.append(caption.substr(i, n));
        i += n;
    }
    return out;
}

} // namespace

TJXFrameMarketMSG::TJXFrameMarketMSG(TComponent* owner) : TJXFrameBase(owner) {
    N7Container->SetFrameWidth(0);
    N7Container->OnResize = [this](TComponent* s) { N7ContainerResize(s); };

    RzPanel3 = vcl::Create<TRzPanel>(this);
    RzPanel3->SetName("RzPanel3");
    RzPanel3->SetParent(N7Container);
    RzPanel3->SetAlign(alTop);
    RzPanel3->SetHeight(1);
    RzPanel3->SetBorderOuter(fsNone);
    RzPanel3->SetShowCaption(false);

    N7ContainerTool = vcl::Create<n7::TN7Container>(this);
    N7ContainerTool->SetName("N7ContainerTool");
    N7ContainerTool->SetParent(N7Container);
    N7ContainerTool->SetAlign(alTop);
    N7ContainerTool->SetHeight(25);
    N7ContainerTool->SetFrameWidth(0);
    N7ContainerTool->SetVisible(false);
    TabSetKind = vcl::Create<n7::TN7FlatTabSet>(this);
    TabSetKind->SetName("TabSetKind");
    TabSetKind->SetParent(N7ContainerTool);
    TabSetKind->SetAlign(alClient);
    lblTradeStaCaption = vcl::Create<TLabel>(this);
    lblTradeStaCaption->SetName("lblTradeStaCaption");
    lblTradeStaCaption->SetParent(N7ContainerTool);
    lblTradeStaCaption->SetCaption("交易状态：");
    lblTradeStaCaption->SetBounds(4, 6, 64, 14);
    lblTradeSta = vcl::Create<TLabel>(this);
    lblTradeSta->SetName("lblTradeSta");
    lblTradeSta->SetParent(N7ContainerTool);
    lblTradeSta->SetCaption("未知");
    lblTradeSta->SetBounds(70, 6, 80, 14);
    struct TTool {
        const char *Name, *Caption, *Hint;
        bool Visible;
    };
    const TTool tools[] = {{"btnRefresh", "刷", "刷新", true}, {"btnExport", "导", "导出", true},
                           {"btnFilter", "筛", "筛选", false}, {"btnSmall", "小", "缩小", true},
                           {"btnLarge", "大", "放大", true},   {"btnRestore", "原", "还原", true}};
    // Each slot is 23 wide, a 21 pixel button and a gap of 2. A hidden button keeps its slot:
    // btnFilter stands at 206 and btnSmall still comes at 229.
    int left = 160;
    for (const TTool& t : tools) {
        auto* b = vcl::Create<n7::TN7FlatButton>(this);
        b->SetName(t.Name);
        b->SetParent(N7ContainerTool);
        b->SetCaption(t.Caption);
        b->SetHint(t.Hint);
        b->SetShowHint(true);
        b->SetBounds(left, 2, 21, 21);
        b->SetVisible(t.Visible);
        left += 23;
    }

    pnlToolBtn = vcl::Create<TRzPanel>(this);
    pnlToolBtn->SetName("pnlToolBtn");
    pnlToolBtn->SetParent(N7Container);
    pnlToolBtn->SetAlign(alRight);
    pnlToolBtn->SetWidth(28);
    pnlToolBtn->SetColor(clBlack);
    pnlToolBtn->SetBorderOuter(fsNone);
    pnlToolBtn->SetShowCaption(false);
    pnlToolBtn->SetTag(SkinSkipTag);
    // Button points at the frame's field that receives the new panel, so one loop can fill all
    // four. The first row is the lit one, matching page 0, which InitFrame opens.
    struct TButton {
        TRzPanel** Button;
        const char *Name, *Caption;
        TColor Color, FontColor;
    };
    const TButton buttons[] = {{&btnItem1, "btnItem1", "项目申报中", 0x5561FD, clWhite},
                               {&btnItem2, "btnItem2", "项目预告", 0x404040, clGray},
                               {&btnItem3, "btnItem3", "受托成功", 0x404040, clGray},
                               {&btnItem4, "btnItem4", "项目了结中", 0x404040, clGray}};
    // Counts 0 to 3 down the table; btnItem1Click uses the value as the page index.
    int tag = 0;
    for (const TButton& spec : buttons) {
        // owned by their column, which the skinning walk leaves alone with everything in it
        auto* b = vcl::Create<TRzPanel>(pnlToolBtn);
        b->SetName(spec.Name);
        b->SetParent(pnlToolBtn);
        b->SetAlign(alTop);
        // A starting height only; N7ContainerResize shares out the real one.
        b->SetHeight(60);
        // the flat frame in the column's black, lightened: a thin line between the buttons
        b->SetBorderOuter(fsFlat);
        b->SetFlatColor(clBlack);
        b->SetCaption(Vertical(spec.Caption));
        b->SetColor(spec.Color);
        b->SetParentFont(false);
        b->Font().SetName("微软雅黑");
        b->Font().SetSize(10);
        b->Font().SetColor(spec.FontColor);
        b->SetTag(tag++);
        // The four buttons share one handler, which tells them apart by the sender.
        b->OnClick = [this](TComponent* s) { btnItem1Click(s); };
        *spec.Button = b;
    }

    PageMarket = vcl::Create<n7::TN7PageControl>(this);
    PageMarket->SetName("PageMarket");
    PageMarket->SetParent(N7Container);
    PageMarket->SetAlign(alClient);
    PageMarket->SetStyle(tsFlatButtons);
    // These four calls must follow the order of the button table above: a board moved here without
    // its button would open under the wrong caption.
    FrameItemMarket = MakeBoard<TJXFrameItemMarket>(*this, *PageMarket, TabItemMarket,
                                                    "TabItemMarket", "项目行情", "FrameItemMarket");
    FrameCallBoard = MakeBoard<TJXFrameCallBoard>(*this, *PageMarket, TabCallBoard, "TabCallBoard",
                                                  "项目预告", "FrameCallBoard");
    FrameItemOKMarket = MakeBoard<TJXFrameItemOKMarket>(
        *this, *PageMarket, TabItemOKMarket, "TabItemOKMarket", "受托成功", "FrameItemOKMarket");
    FrameFlatMarket = MakeBoard<TJXFrameFlatMarket>(*this, *PageMarket, TabFlatMarket,
                                                    "TabFlatMarket", "了结行情", "FrameFlatMarket");
}

// Without a window there is nothing to withdraw, and asking for Handle could create one during
// destruction. Each global is cleared only if it still holds this frame's handle, so a handle that
// another window has stored there since is kept.
TJXFrameMarketMSG::~TJXFrameMarketMSG() {
    if (!HandleAllocated())
        return;
    if (MarketMsgFrameHandle == Handle())
        MarketMsgFrameHandle = 0;
    if (MarketSetNoticeHandle == Handle())
        MarketSetNoticeHandle = 0;
}

void TJXFrameMarketMSG::InitFrame() {
    TJXFrameBase::InitFrame();
    SkinControls(this);
    // The skinning walk passes over the button column, so the lit button gets the skin's red by
    // hand.
    btnItem1->Font().SetColor(clWhite);
    btnItem1->SetColor(UIColors.UI_COLOR_RED);
    MarketMsgFrameHandle = Handle();
    MarketSetNoticeHandle = Handle();
    // The page index is set while btnItem1 is the lit button, which keeps the column and the
    // visible page in step from the start.
    PageMarket->HideTabs();
    PageMarket->SetActivePageIndex(0);
    FrameItemMarket->InitOnce();
    FrameFlatMarket->InitOnce();
    FrameCallBoard->InitOnce();
    FrameItemOKMarket->InitOnce();
    for (TRzPanel* b : {btnItem1, btnItem2, btnItem3, btnItem4})
        b->Font().SetName(UIColors.UI_FONT_DEFAULT_NAME);
    // Must come before the resize call below, which divides the height by the number of visible
    // buttons.
    btnItem4->SetVisible(GetSelfParams().Config().FlatFlag);
    N7ContainerResize(N7Container);
}

// Dims all four buttons before lighting the pressed one, so no record of the previous choice is
// needed. The sender is cast unchecked and must be one of the column's panels.
void TJXFrameMarketMSG::btnItem1Click(TComponent* sender) {
    for (TRzPanel* b : {btnItem1, btnItem2, btnItem3, btnItem4}) {
        b->Font().SetColor(ButtonGrey);
        b->SetColor(UIColors.UI_COLOR_PANEL_BACK);
    }
    auto* clicked = static_cast<TRzPanel*>(sender);
    clicked->Font().SetColor(clWhite);
    clicked->SetColor(UIColors.UI_COLOR_RED);
    PageMarket->SetActivePageIndex(clicked->Tag());
}

// Divides the column's height among the visible buttons and gives the last one the rounding
// remainder. At height 401 four buttons get 100, 100, 100 and 101; with btnItem4 hidden the first
// three get 133 each and the 2 pixels left go to the hidden one. The sum relies on btnItem4 being
// the only button that is ever hidden.
void TJXFrameMarketMSG::N7ContainerResize(TComponent*) {
    const std::array<TRzPanel*, 4> buttons = {btnItem1, btnItem2, btnItem3, btnItem4};
    int shown = 0;
    for (const TRzPanel* b : buttons)
        shown += b->Visible() ? 1 : 0;
    // Guards the division below.
    if (shown == 0)
        return;
    const int h = N7Container->Height() / shown;
    for (int i = 0; i < 3; ++i)
        buttons[static_cast<std::size_t>(i)]->SetHeight(h);
    btnItem4->SetHeight(N7Container->Height() - 3 * h);
}

// Stretches the pages over the container's full width, under the button column. In a container 800
// wide they grow from 772 to 800, as the column takes 28.
void TJXFrameMarketMSG::Relayout() {
    // Alignment has to go first: an aligned control would be put back to the size its parent gives
    // it.
    if (PageMarket->Align() == alClient)
        PageMarket->SetAlign(alNone);
    PageMarket->SetWidth(N7Container->Width());
    // One pixel less for the RzPanel3 strip along the top.
    PageMarket->SetHeight(N7Container->Height() - 1);
    // the page buttons stay in front of the pages, which now reach under them
    pnlToolBtn->BringToFront();
}

// The three module messages tested here end in this method, whether or not they lead to any
// action; the rest go on to the base frame.
void TJXFrameMarketMSG::WndProc(win::TMessage& msg) {
    if (msg.Msg == ProcMessage(pcDataReady))
        return; // the ware ids of the order entry and the boards' scroll-bar notice
    if (msg.Msg == ProcMessage(pcTextLine)) {
        // The text is checked for null before it is read; other text notices are dropped.
        if (msg.LParam == TradeStateNotice && msg.Text)
            lblTradeSta->SetCaption(*msg.Text);
        return;
    }
    if (msg.Msg == ProcMessage(pcRelayout)) {
        if (msg.LParam == 2012)
            Relayout();
        return;
    }
    TJXFrameBase::WndProc(msg);
}
