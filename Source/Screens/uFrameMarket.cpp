/*
 * Shows a quote board: a grid with two scroll bars of its own, a menu for its look and a timer
 * that can rotate the rows. Navigation keys and moved rows or columns set a bar's position, and
 * the bar's change handler then moves the grid. InitFrame prepares the board and menus, and for a
 * login with the big-screen flag also shows the extra menu items and loads the scroll settings.
 * Row text enters through LoadRowsText or ShowRow, and ItemsLock covers both the row updates and
 * the clearing of Items.
 */
#include "Screens/uFrameMarket.h"

#include "Controls/HvGrid.h"
#include "Controls/N7_FlatControls.h"
#include "Controls/N7_Panels.h"
#include "Controls/uSkinScrollBar.h"
#include "Controls/uUIColors.h"
#include "Module/uCommonFuncs.h"
#include "Module/uMessageUnit.h"
#include "Module/uShare.h"
#include "Platform/Text/Format.h"
#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/IniFiles.h"
#include "Platform/Vcl/Menus.h"
#include "Platform/Vcl/RzPanel.h"
#include "Screens/uFormMarketSet.h"

#include <algorithm>
#include <exception>

using namespace vcl;

// The window that LoadMarketSet tells whether the scroll bar is wanted; 0 until one is assigned.
win::HWND MarketSetNoticeHandle = 0;

// Rows ------------------------------------------------------------------------------------------

std::string_view TMarketItem::Value(std::string_view name) const {
    // The "=" has to stand right after the name's length, so asking for "Price" does not match
    // "PriceEx=5". Case is ignored and the first match wins. The result is a view into Fields, so
    // it must not be kept across a change to them.
    for (std::size_t i = 0; i < Fields.Count(); ++i) {
        const std::string& pair = Fields[i];
        if (pair.size() > name.size() && pair[name.size()] == '=' &&
            text::SameText(std::string_view(pair).substr(0, name.size()), name))
            return std::string_view(pair).substr(name.size() + 1);
    }
    // An absent name and a name with an empty value look the same to the caller.
    return {};
}

std::string TMarketItem::PairText() const {
    return text::JoinDelimited(Fields.Strings(), PairDelimiter);
}

// Replaces the whole list, whereas Merge keeps the fields that a record does not name.
void TMarketItem::SetPairText(std::string_view pairText) {
    Fields.Clear();
    for (const std::string& pair : text::SplitDelimited(pairText, PairDelimiter))
        Fields.Add(pair);
}

// Updates fields by name and appends unknown ones: A=1 and B=2 merged with B=3 and C=4 become A=1,
// B=3, C=4, with the existing order kept. Blank pieces between delimiters are skipped.
void TMarketItem::Merge(std::string_view record) {
    for (std::size_t start = 0; start < record.size();) {
        std::size_t end = record.find(PairDelimiter, start);
        if (end == std::string_view::npos)
            end = record.size();
        const std::string_view pair = record.substr(start, end - start);
        // After the last pair end is the record's size, so start passes it and the loop stops.
        start = end + 1;
        if (text::TrimView(pair).empty())
            continue;
        const std::size_t eq = pair.find('=');
        // Without "=" eq is npos, and substr then takes the whole piece as the name.
        const std::string_view name = text::TrimView(pair.substr(0, eq));
        const long at = Fields.IndexOfName(name);
        if (at < 0)
            Fields.Add(pair);
        else
            Fields.Put(static_cast<std::size_t>(at), pair);
    }
}

// Each item has its own allocation, so the returned reference stays valid while the list grows;
// Clear ends it.
TMarketItem& TMarketItems::Add(TMarketItem item) {
    items_.push_back(std::make_unique<TMarketItem>(std::move(item)));
    // For a duplicate key try_emplace keeps the first entry: the later item joins the list, but
    // Find goes on returning the earlier one. The index is built from Key once, here, so Key must
    // not change afterwards.
    index_.try_emplace(items_.back()->Key, items_.size() - 1);
    return *items_.back();
}

TMarketItem* TMarketItems::Find(std::string_view key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : items_[it->second].get();
}

void TMarketItems::Clear() {
    index_.clear();
    items_.clear();
}

// The board -------------------------------------------------------------------------------------

const std::vector<std::string>& TFrameMarket::DefaultLayout() {
    // Built at the first call and shared from then on, so callers get a reference to one constant
    // list.
    static const std::vector<std::string> layout = [] {
        std::vector<std::string> lines = {
            "[TitleCaption]",
            "Caption=代码,名称,开盘,最新,涨跌,涨幅,最高,最低,均价,成交量,持仓量,昨均价,买价,"
            "买量,卖价,卖量,",
            "[ColInfo]", "Count=16"};
        // The bound, Count=16 and the sixteen captions above belong together. For i = 0 the line
        // reads "Item0=0,0,0,0,1,0,1,1,$0088F8F0,1", and for i = 2 it reads
        // "Item2=2,11,1,1,1,1,1,1,$0000FFFF,2"; from 2 on the lines differ only in their index.
        for (int i = 0; i < 16; ++i)
            lines.push_back("Item" + std::to_string(i) + "=" + std::to_string(i) + "," +
                            std::to_string(i < 2 ? i : 11) + "," + (i < 2 ? "0,0" : "1,1") + ",1," +
                            (i < 2 ? "0" : "1") + ",1,1,$00" +
                            (i == 0   ? "88F8F0"
                             : i == 1 ? "FFFFFF"
                                      : "00FFFF") +
                            "," + (i < 2 ? "1" : "2"));
        for (const char* line : {"[Param]", "Delimiter=|", "KeyIndex=0", "StripSect=1",
                                 "NewAutoAdd=1", "ChgDelayTime=1500", "DefaultRowHeight=22"})
            lines.emplace_back(line);
        return lines;
    }();
    return layout;
}

// The dialog hook reads MarketSetFile when it is called, so a path changed later is honoured and
// the order in which the two members are initialised does not matter.
TFrameMarket::TFrameMarket(TComponent* owner)
    : TFrameContainerBase(owner),
      MarketSetDialog([this](bool shown) { return ExecuteMarketSet(shown, MarketSetFile); }),
      MarketSetFile(GetModulePath() + "Config.ini") {
    N7Container->SetColor(clBlack);
    N7Container->SetFrameWidth(0);

    VScrollBar = vcl::Create<n7::TN7FlatScrollBar>(this);
    VScrollBar->SetName("VScrollBar");
    VScrollBar->SetParent(N7Container);
    VScrollBar->SetKind(sbVertical);
    VScrollBar->SetAlign(alRight);
    VScrollBar->SetWidth(17);
    VScrollBar->SetVisible(false);
    VScrollBar->OnPositionChanged = [this](TComponent* s, int p) {
        VScrollBarPositionChanged(s, p);
    };

    N7ContainerHBar = vcl::Create<n7::TN7Container>(this);
    N7ContainerHBar->SetName("N7ContainerHBar");
    N7ContainerHBar->SetParent(N7Container);
    N7ContainerHBar->SetAlign(alBottom);
    N7ContainerHBar->SetFrameWidth(0);
    N7ContainerHBar->SetHeight(23);

    HScrollBar = vcl::Create<n7::TN7FlatScrollBar>(this);
    HScrollBar->SetName("HScrollBar");
    HScrollBar->SetParent(N7ContainerHBar);
    HScrollBar->SetKind(sbHorizontal);
    HScrollBar->SetAlign(alRight);
    HScrollBar->SetWidth(160);
    HScrollBar->OnPositionChanged = [this](TComponent* s, int p) {
        HScrollBarPositionChanged(s, p);
    };

    pnlTemp = vcl::Create<TRzPanel>(this);
    pnlTemp->SetName("pnlTemp");
    pnlTemp->SetParent(N7ContainerHBar);
    pnlTemp->SetAlign(alRight);
    pnlTemp->SetWidth(96);
    pnlTemp->SetBorderOuter(fsNone);
    pnlTemp->SetVisible(false);

    TabSetBK = vcl::Create<n7::TN7FlatTabSet>(this);
    TabSetBK->SetName("TabSetBK");
    TabSetBK->SetParent(N7ContainerHBar);
    TabSetBK->SetAlign(alClient);

    N7Container1 = vcl::Create<n7::TN7Container>(this);
    N7Container1->SetName("N7Container1");
    N7Container1->SetParent(N7Container);
    N7Container1->SetAlign(alClient);
    N7Container1->SetFrameWidth(0);
    N7Container1->SetColor(clBlack);

    GridMarket = vcl::Create<THvGrid>(this);
    GridMarket->SetName("GridMarket");
    GridMarket->SetParent(N7Container1);
    GridMarket->SetAlign(alClient);
    // The grid has no bars of its own while it is being built; InitFrame gives it the vertical
    // one.
    GridMarket->SetScrollBars(ssNone);
    GridMarket->SetFixedRows(0);
    GridMarket->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine |
                           goColSizing | goRowMoving | goColMoving);
    for (const std::string& line : DefaultLayout())
        GridMarket->GridParam().DefaultParam().Add(line);
    // The same value as ChgDelayTime in DefaultLayout; a change to one belongs in the other too.
    GridMarket->GridParam().SetChgDelayTime(1500);
    GridMarket->SetSelRow(true);
    GridMarket->OnKeyDown = [this](TComponent* s, std::uint16_t& key, TShiftState shift) {
        GridMarketKeyDown(s, key, shift);
    };
    GridMarket->OnColumnMoved = [this](TComponent* s, int from, int to) {
        GridMarketColumnMoved(s, from, to);
    };
    GridMarket->OnRowMoved = [this](TComponent* s, int from, int to) {
        GridMarketRowMoved(s, from, to);
    };

    BuildMenu();

    Timer = vcl::Create<TTimer>(this);
    Timer->SetName("Timer");
    // The timer stays off until InitFrame finds the big-screen flag or a scroll kind other than 0
    // is picked.
    Timer->SetEnabled(false);
    Timer->SetInterval(30000);
    Timer->SetOnTimer([this](TComponent* s) { TimerTimer(s); });
}

TFrameMarket::~TFrameMarket() = default;

TMenuItem* TFrameMarket::AddItem(TMenuItem& parent, std::string_view name, std::string_view caption,
                                 int tag, TNotifyEvent onClick) {
    TMenuItem* item = parent.AddNew();
    item->SetName(name);
    item->SetCaption(caption);
    item->SetTag(tag);
    item->OnClick = std::move(onClick);
    return item;
}

// Items that share a handler are told apart by Tag alone: N11 passes 2 to ChooseGridColor, and N16
// passes 2 to ChooseGridFont. A new item therefore needs the tag that the grid method behind its
// handler expects.
void TFrameMarket::BuildMenu() {
    PopupMenu = vcl::Create<TPopupMenu>(this);
    PopupMenu->SetName("PopupMenu");
    TMenuItem& root = PopupMenu->Items();
    const auto on = [this](void (TFrameMarket::*handler)(TComponent*)) -> TNotifyEvent {
        // The handler is captured by value, because the parameter is gone by the time the menu
        // item is clicked.
        return [this, handler](TComponent* s) { (this->*handler)(s); };
    };
    N6 = AddItem(root, "N6", "保存表格布局", 0, on(&TFrameMarket::N6Click));
    MarketColumns = AddItem(root, "MarketColumns", "栏目设置", 0, {});
    N2 = AddItem(root, "N2", "颜色设置", 0, {});
    N8 = AddItem(*N2, "N8", "首行颜色", 0, on(&TFrameMarket::N8Click));
    N9 = AddItem(*N2, "N9", "首列颜色", 1, on(&TFrameMarket::N8Click));
    N9->SetVisible(false);
    N11 = AddItem(*N2, "N11", "栅格线颜色", 2, on(&TFrameMarket::N8Click));
    N12 = AddItem(*N2, "N12", "栅格背景色", 3, on(&TFrameMarket::N8Click));
    N27 = AddItem(*N2, "N27", "行选", 0, on(&TFrameMarket::N27Click));
    N27->SetVisible(false);
    N27->SetChecked(true);
    N29 = AddItem(*N2, "N29", "隔行变色", 0, on(&TFrameMarket::N29Click));
    N30 = AddItem(*N2, "N30", "奇数行颜色", 4, on(&TFrameMarket::N8Click));
    N31 = AddItem(*N2, "N31", "偶数行颜色", 5, on(&TFrameMarket::N8Click));
    N32 = AddItem(*N2, "N32", "选中行颜色", 6, on(&TFrameMarket::N8Click));
    N32->SetVisible(false);
    N3 = AddItem(root, "N3", "字体设置", 0, {});
    N14 = AddItem(*N3, "N14", "首行字体", 0, on(&TFrameMarket::N14Click));
    N15 = AddItem(*N3, "N15", "首列字体", 1, on(&TFrameMarket::N14Click));
    N15->SetVisible(false);
    N16 = AddItem(*N3, "N16", "栅格字体", 2, on(&TFrameMarket::N14Click));
    N4 = AddItem(root, "N4", "对齐方式", 0, {});
    N4->SetVisible(false);
    const char* alignments[] = {"居左对齐", "居中对齐", "居右对齐"};
    const char* titleItems[] = {"N19", "N20", "N21"};
    const char* contentItems[] = {"N22", "N23", "N24"};
    // The loop index is both the position in alignments and the tag, so the order of that array
    // decides which alignment number reaches the grid.
    for (int i = 0; i < 3; ++i)
        AddItem(*N4, titleItems[i], alignments[i], i, on(&TFrameMarket::N19Click));
    AddItem(*N4, "N4Line", "-", 0, {});
    for (int i = 0; i < 3; ++i)
        AddItem(*N4, contentItems[i], alignments[i], i, on(&TFrameMarket::N22Click));
    N5 = AddItem(root, "N5", "栅格设置", 0, {});
    N25 = AddItem(*N5, "N25", "横线", 0, on(&TFrameMarket::N25Click));
    N25->SetChecked(true);
    N26 = AddItem(*N5, "N26", "竖线", 1, on(&TFrameMarket::N25Click));
    N26->SetChecked(true);
    m_FullLine = AddItem(root, "m_FullLine", "-", 0, {});
    m_FullScreen = AddItem(root, "m_FullScreen", "全屏", 0, on(&TFrameMarket::m_FullScreenClick));
    m_ExitFullScreen =
        AddItem(root, "m_ExitFullScreen", "退出全屏", 0, on(&TFrameMarket::m_ExitFullScreenClick));
    m_Scroll = AddItem(root, "m_Scroll", "行情滚动", 0, {});
    m_snone = AddItem(*m_Scroll, "m_snone", "固定", 0, on(&TFrameMarket::m_snoneClick));
    m_sscroll = AddItem(*m_Scroll, "m_sscroll", "滚屏", 1, on(&TFrameMarket::m_snoneClick));
    m_spage = AddItem(*m_Scroll, "m_spage", "翻屏", 2, on(&TFrameMarket::m_snoneClick));
    // As radio items the three exclude one another, so CheckScrollKind only has to tick the chosen
    // one.
    for (TMenuItem* item : {m_snone, m_sscroll, m_spage})
        item->SetRadioItem(true);
    m_snone->SetChecked(true);
    m_MarketSet = AddItem(root, "m_MarketSet", "参数设置", 0, on(&TFrameMarket::m_MarketSetClick));
    for (TMenuItem* item : {m_FullLine, m_FullScreen, m_ExitFullScreen, m_Scroll, m_MarketSet})
        item->SetVisible(false);
}

void TFrameMarket::InitFrame() {
    TFrameContainerBase::InitFrame();
    BlockFilter.clear();
    InHScroll = InVScroll = false;
    if (SkinService) {
        if (SkinService->GetInteger("UI_SKIN_TN7FlatTabSet_Flat", 1) == 1)
            TabSetBK->SetFlatText(true);
        if (SkinService->GetInteger("UI_SKIN_TN7FlatTabSet", 1) == 1)
            TabSetBK->SetTabHighlightStyle(n7::thsLine);
    }
    N7ContainerHBar->SetHeight(23);
    LayoutName = "Market.ini";
    // the grid gets its bar, menu and column items also when the board's set-up fails
    std::exception_ptr failure;
    try {
        PrepareBoard();
        SetupGrid();
    } catch (...) {
        // The error is held back rather than dropped, and thrown again once the grid has its
        // menus.
        failure = std::current_exception();
    }
    GridMarket->SetScrollBars(ssVertical);
    GridMarket->SetPopupMenu(PopupMenu);
    BuildColumnMenu();
    // After a failure nothing below runs, neither the skin scroll bar nor the big-screen part.
    // InitOnce then makes the frame visible and passes the error on.
    if (failure)
        std::rethrow_exception(failure);
    HScrollBar->SetScrollButtonSize(19);
    AttachSkinScrollBar(GridMarket);
    VScrollBar->SetVisible(false);

    const TLoginRecord* login = ModuleHost ? ModuleHost->GetLoginRecord() : nullptr;
    if (login && login->BigScreenFlag()) {
        for (TMenuItem* item : {m_FullLine, m_FullScreen, m_ExitFullScreen, m_Scroll, m_MarketSet})
            item->SetVisible(true);
        // These two settings hold only until LoadMarketSet, which sets both again: a stored scroll
        // kind of 0 stops the timer, and a stored speed replaces the login's interval.
        Timer->SetInterval(login->ScrollInterval());
        Timer->SetEnabled(true);
        LoadMarketSet();
    }
}

void TFrameMarket::DoneFrame() {
    ClearItems();
    TFrameContainerBase::DoneFrame();
}

void TFrameMarket::SetupGrid() {
    GridMarket->CellDrawCallback = [this](int col, int row, TGridDrawState state,
                                          const TRect& rect) {
        CellDrawCallback(col, row, state, rect);
    };
    // The bar handlers compare each new position with these values to tell the direction of the
    // move.
    LastHPos = LastVPos = 0;
    HScrollBar->SetMax(0);
    VScrollBar->SetMax(0);
}

void TFrameMarket::ResetBoard() {
    try {
        GridMarket->ClearRows();
        HScrollBar->SetPosition(0);
        VScrollBar->SetPosition(0);
        GridMarket->NoViewWareList().Clear();
        GridMarket->GridParam().SetWareIsNoView(true);
    } catch (const std::exception&) {
        // what the grid could not clear stays; the rows go all the same
    }
    ClearItems();
}

void TFrameMarket::ClearItems() {
    std::lock_guard lock(ItemsLock);
    Items.Clear();
}

void TFrameMarket::ShowRow(std::string_view line) {
    std::lock_guard lock(ItemsLock);
    if (text::TrimView(line).empty())
        return;
    GridMarket->UpdateRecord(line);
}

void TFrameMarket::LoadRowsText(std::string_view rowsText) {
    // Splits at the character 6: "A", 6, "B", 6 gives the rows A and B, and the closing separator
    // adds no third one. An empty stretch between two separators reaches ShowRow, which drops it.
    for (std::size_t start = 0; start < rowsText.size();) {
        std::size_t end = rowsText.find('\x06', start);
        if (end == std::string_view::npos)
            end = rowsText.size();
        // ShowRow takes ItemsLock for one row at a time, so the lock is free between rows.
        ShowRow(rowsText.substr(start, end - start));
        start = end + 1;
    }
    // Set once after the last row, from the count the grid then has; ShowRow by itself does not
    // touch the bar.
    UpdateVScrollRange(GridMarket->RowCount());
}

void TFrameMarket::CellDrawCallback(int col, int row, TGridDrawState, const TRect&) {
    // Row 0 keeps its normal look, just as it keeps its place when the timer rotates the rows.
    // Elsewhere the cell text has to match exactly.
    if (row <= 0 || GridMarket->Cells(col, row) != "【详细】")
        return;
    TFont& font = GridMarket->Canvas().Font();
    font.SetColor(UIColors.UI_COLOR_RED);
    // The underline is added to the style already set, so a bold cell stays bold.
    font.SetStyle(font.Style() | fsUnderline);
}

void TFrameMarket::UpdateHScrollRange(int colCount) {
    // With 16 columns, 10 of them visible and 1 fixed, the maximum is 16 - 10 - 1 + 20 = 25.
    // Positions beyond the last column are harmless to the grid, because HScrollBarPositionChanged
    // clamps its target.
    HScrollBar->SetMax(
        std::max(0, colCount - GridMarket->VisibleColCount() - GridMarket->FixedCols() + 20));
}

void TFrameMarket::UpdateVScrollRange(int rowCount) {
    // 50 rows with 20 visible give a maximum of 30; when every row fits it is 0 instead of a
    // negative number.
    VScrollBar->SetMax(std::max(0, rowCount - GridMarket->VisibleRowCount()));
}

void TFrameMarket::BuildColumnMenu() {
    // The menu is rebuilt from nothing, so a second call does not double the items.
    MarketColumns->Clear();
    TsvColInfo& columns = GridMarket->ColInfo();
    for (int i = 0; i < columns.Count(); ++i) {
        const TColInfoItem& column = columns.Items(i);
        // DataCol is used as an index into the grid's items below, so a column outside 0 to
        // DataColCount() - 1 has to be left out here.
        if (!column.InMenu || column.DataCol < 0 || column.DataCol >= GridMarket->DataColCount())
            continue;
        TMenuItem* item = MarketColumns->AddNew();
        item->SetCaption(GridMarket->Items()[static_cast<std::size_t>(column.DataCol)]);
        item->SetChecked(column.Visible);
        // The handler names its column by caption and not by the loop index, so it does not depend
        // on the column's position at build time. Showing or hiding a column changes the column
        // count, hence the new range for the horizontal bar.
        item->OnClick = [this, item](TComponent*) {
            item->SetChecked(!item->Checked());
            GridMarket->SetColumnVisible(item->Caption(), item->Checked());
            UpdateHScrollRange(GridMarket->ColCount());
        };
    }
}

// Scrolling -------------------------------------------------------------------------------------

void TFrameMarket::GridMarketKeyDown(TComponent*, std::uint16_t& key, TShiftState) {
    // the bar's change moves the grid: the key stops here, so the grid does not move again
    switch (key) {
    // Page Up and Page Down jump to the first and last position rather than by one page.
    case VK_PRIOR:
        VScrollBar->SetPosition(0);
        break;
    case VK_NEXT:
        VScrollBar->SetPosition(VScrollBar->Max());
        break;
    case VK_END:
        HScrollBar->SetPosition(HScrollBar->Max());
        break;
    case VK_HOME:
        HScrollBar->SetPosition(0);
        break;
    case VK_LEFT:
        HScrollBar->SetPosition(HScrollBar->Position() - 1);
        break;
    case VK_RIGHT:
        HScrollBar->SetPosition(HScrollBar->Position() + 1);
        break;
    case VK_UP:
        VScrollBar->SetPosition(VScrollBar->Position() - 1);
        break;
    case VK_DOWN:
        VScrollBar->SetPosition(VScrollBar->Position() + 1);
        break;
    default:
        // Other keys leave with key unchanged, so they can still be handled elsewhere.
        return;
    }
    key = 0;
}

void TFrameMarket::GridMarketColumnMoved(TComponent*, int, int toIndex) {
    // Moving the bar rather than the grid lets HScrollBarPositionChanged pick the column and keep
    // LastHPos in step.
    HScrollBar->SetPosition(toIndex);
}

void TFrameMarket::GridMarketRowMoved(TComponent*, int, int toIndex) {
    VScrollBar->SetPosition(toIndex);
}

void TFrameMarket::HScrollBarPositionChanged(TComponent*, int position) {
    TFlagScope scope(InHScroll);
    THvGrid& g = *GridMarket;
    // Picks the column at the edge the view moves towards. With 10 visible columns and 1 fixed,
    // going from 0 to 3 selects 3 + 10 + 1 - 1 = 13, on the right; going back to 2 selects 2 + 1 =
    // 3, on the left.
    int target = position > LastHPos ? position + g.VisibleColCount() + g.FixedCols() - 1
                                     : position + g.FixedCols();
    // std::clamp needs a lower bound no greater than the upper one; the inner max ensures that
    // when the grid has nothing but fixed columns.
    target = std::clamp(target, g.FixedCols(), std::max(g.FixedCols(), g.ColCount() - 1));
    if (target != g.Col())
        g.SetCol(target);
    // Stored last, since the direction above is worked out from the previous position.
    LastHPos = position;
}

void TFrameMarket::VScrollBarPositionChanged(TComponent*, int position) {
    TFlagScope scope(InVScroll);
    THvGrid& g = *GridMarket;
    // The direction shifts the result by one: with 1 fixed row, reaching 5 from 4 gives 5 + 1 - 1
    // = 5, while reaching it from 6 gives 5 + 1 = 6.
    int target = position > LastVPos ? position + g.FixedRows() - 1 : position + g.FixedRows();
    target = std::clamp(target, g.FixedRows(), std::max(g.FixedRows(), g.RowCount() - 1));
    // Keeps the last page full: with 50 rows and 20 visible, the top row goes no further than 30.
    target = std::min(target, g.RowCount() - g.VisibleRowCount());
    // never above the data rows, even when every row fits
    target = std::max(target, g.FixedRows());
    if (target != g.TopRow())
        g.SetTopRow(target);
    LastVPos = position;
}

// The look menu ----------------------------------------------------------------------------------

void TFrameMarket::N6Click(TComponent*) {
    if (!GridMarket->SaveLayoutAsDefault())
        return;
    GridMarket->LoadLayout(false);
    // The filter in force is applied again on top of the reloaded layout, and LayoutSaved follows
    // once the grid is in its final state.
    ApplyBlockFilter(BlockFilter);
    LayoutSaved();
}

void TFrameMarket::N8Click(TComponent* sender) {
    GridMarket->ChooseGridColor(sender->Tag());
}

void TFrameMarket::N14Click(TComponent* sender) {
    GridMarket->ChooseGridFont(sender->Tag());
}

void TFrameMarket::N19Click(TComponent* sender) {
    GridMarket->SetGridAlignment(0, sender->Tag());
}

void TFrameMarket::N22Click(TComponent* sender) {
    GridMarket->SetGridAlignment(1, sender->Tag());
}

void TFrameMarket::N25Click(TComponent* sender) {
    // The cast relies on this handler being bound to menu items alone, as BuildMenu does with N25
    // and N26.
    auto* item = static_cast<TMenuItem*>(sender);
    item->SetChecked(!item->Checked());
    GridMarket->SetGridLineShown(item->Tag(), !item->Checked());
}

void TFrameMarket::N29Click(TComponent*) {
    N29->SetChecked(!N29->Checked());
    GridMarket->SetGridRowBanding(N29->Checked());
}

void TFrameMarket::N27Click(TComponent*) {
    N27->SetChecked(!N27->Checked());
    GridMarket->SetSelRow(N27->Checked());
}

void TFrameMarket::m_FullScreenClick(TComponent*) {
    if (ModuleHost)
        ModuleHost->EnterFullScreen();
}

void TFrameMarket::m_ExitFullScreenClick(TComponent*) {
    if (ModuleHost)
        ModuleHost->LeaveFullScreen();
}

// Automatic scrolling ----------------------------------------------------------------------------

void TFrameMarket::CheckScrollKind() {
    // A number above 2, which the settings file can hold, leaves the ticks as they are; TimerTimer
    // then moves no rows.
    switch (ScrollKind) {
    case 0:
        m_snone->SetChecked(true);
        break;
    case 1:
        m_sscroll->SetChecked(true);
        break;
    case 2:
        m_spage->SetChecked(true);
        break;
    default:
        break;
    }
}

void TFrameMarket::m_snoneClick(TComponent* sender) {
    // The tags 0, 1 and 2 given in BuildMenu are the scroll kinds themselves. The choice takes
    // effect before it is written, so a failed write does not undo it.
    ScrollKind = static_cast<std::uint8_t>(sender->Tag());
    CheckScrollKind();
    Timer->SetEnabled(ScrollKind != 0);
    try {
        TIniFile ini(MarketSetFile);
        ini.WriteInteger("MarketSet", "MarketScrollKind", ScrollKind);
    } catch (const std::exception& e) {
        // the board scrolls as chosen; only the next start does not know it
        ShowStatusText(text::FormatText("行情滚动方式未能保存,原因:%s", {e.what()}), 1);
    }
}

void TFrameMarket::TimerTimer(TComponent*) {
    try {
        THvGrid& g = *GridMarket;
        // There is nothing to rotate when row 0 stands alone, or when the rows below it exactly
        // fill the view, such as 21 rows with 20 visible.
        if (g.RowCount() < 2 || g.VisibleRowCount() == g.RowCount() - 1)
            return;
        // With 20 visible rows, kind 1 moves one row at each tick and kind 2 moves 20, a whole
        // page.
        const int moves = ScrollKind == 1 ? 1 : ScrollKind == 2 ? g.VisibleRowCount() : 0;
        if (moves == 0)
            return;
        // Row 1 goes to the end each time, so the rows A, B, C, D below row 0 become C, D, A, B
        // after two moves. The rows themselves are reordered; the scroll position is not used.
        for (int i = 0; i < moves; ++i)
            g.MoveRow(1, g.RowCount() - 1);
        g.RefreshView();
    } catch (const std::exception&) {
        // a step that fails is left out; the next tick tries again
    }
}

void TFrameMarket::LoadMarketSet() {
    TIniFile ini(MarketSetFile);
    const TLoginRecord* login = ModuleHost ? ModuleHost->GetLoginRecord() : nullptr;
    ScrollKind = static_cast<std::uint8_t>(ini.ReadInteger("MarketSet", "MarketScrollKind", 0));
    CheckScrollKind();
    Timer->SetEnabled(ScrollKind != 0);
    // The speed comes from the file, else from the login record, else it is 0.
    Timer->SetInterval(
        ini.ReadInteger("MarketSet", "MarketScrollSpeed", login ? login->ScrollInterval() : 0));
    // Without an entry in the file the rows become 24 high, in place of the 22 in DefaultLayout.
    GridMarket->SetDefaultRowHeight(ini.ReadInteger("MarketSet", "DefaultRowHeight", 24));
    const bool scrollBar = ini.ReadBool("MarketSet", "MarketScrollBar", true);
    // The scroll bar setting is not applied here but sent to the notice window as 1 or 0.
    // SendMessage returns only after the receiver has handled it.
    win::SendMessage(MarketSetNoticeHandle, ProcMessage(pcDataReady), scrollBar ? 1 : 0, 2012);
}

void TFrameMarket::m_MarketSetClick(TComponent*) {
    if (ModuleHost)
        ModuleHost->MarketSettingsNotify(0, 1, 0);
    // An empty dialog hook counts as a cancel, so the settings in use stay untouched.
    const int result = MarketSetDialog ? MarketSetDialog(VScrollBar->Visible()) : mrCancel;
    if (result != mrOk)
        return;
    // The dialog returns just a result code; the accepted values are read back from the settings
    // file before the host gets its second notice.
    LoadMarketSet();
    if (ModuleHost)
        ModuleHost->MarketSettingsNotify(0, 0, 0);
}
