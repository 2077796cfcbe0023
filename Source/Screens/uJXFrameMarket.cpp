/*
 * Gives the market boards their common grid, tabs, block filter, favourites and click handling.
 * Table records become lists of name=value pairs, which are kept in Items and turned into "|"
 * separated lines for the grid. On a tab change BoardTabChange lets the board rebuild its rows,
 * and ApplyBlockFilter then tells the grid which keys to show. Filtering changes only the grid's
 * list of keys, never Items. The code here holds ItemsLock while it adds to Items or walks through
 * it.
 */
#include "Screens/uJXFrameMarket.h"

#include "Controls/HvGrid.h"
#include "Controls/N7_FlatControls.h"
#include "Controls/N7_Panels.h"
#include "Controls/uSkinHandler.h"
#include "Module/uCommonFuncs.h"
#include "Module/uJXLoginData.h"
#include "Module/uMessageUnit.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Text/Format.h"
#include "Platform/Vcl/Menus.h"
#include "Platform/Vcl/RzPanel.h"
#include "Platform/Vcl/RzStatus.h"
#include "Screens/uJXFrameOrderBaseEx.h"
#include "Screens/uJXWareMore.h"

#include <algorithm>
#include <filesystem>

using namespace vcl;

TJXFrameMarket::TJXFrameMarket(TComponent* owner) : TFrameMarket(owner) {
    GridMarket->GridParam().SetDealNumCol(9);
    GridMarket->OnClick = [this](TComponent* s) { GridMarketClick(s); };
    GridMarket->OnDblClick = [this](TComponent* s) { GridMarketDblClick(s); };
    // Kept as a replaceable function that both click handlers test before calling, so it may also
    // be empty.
    ShowWareDetails = [](const std::string& wareID) { ShowWareMore(wareID); };

    txtScrollHint = vcl::Create<TRzMarqueeStatus>(this);
    txtScrollHint->SetName("txtScrollHint");
    txtScrollHint->SetParent(N7ContainerHBar);
    txtScrollHint->SetAlign(alRight);
    txtScrollHint->SetWidth(320);
    txtScrollHint->SetParentColor(false);
    txtScrollHint->SetColor(0x404040);
    txtScrollHint->SetParentFont(false);
    txtScrollHint->Font().SetColor(clYellow);
    txtScrollHint->SetScrollDelay(10);

    pnlTemp->SetVisible(true);
    pnlTemp->SetCaption("未知");
    pnlTemp->SetTag(SkinSkipTag);
    pnlTemp->SetColor(0x303030);
    pnlTemp->SetParentFont(false);
    pnlTemp->Font().SetColor(clWhite);

    tmrUpdate = vcl::Create<TTimer>(this);
    tmrUpdate->SetName("tmrUpdate");
    tmrUpdate->SetInterval(1000);
    tmrUpdate->SetOnTimer([this](TComponent* s) { tmrUpdateTimer(s); });

    TabSetBK->OnChange = [this](TComponent* s, int newTab, bool& allow) {
        TabSetBKChange(s, newTab, allow);
    };
    PopupMenu->OnPopup = [this](TComponent* s) { PopupMenuPopup(s); };
    m_AddCustom = PopupMenu->Items().AddNew();
    m_AddCustom->SetName("m_AddCustom");
    m_AddCustom->SetCaption("加入自选");
    m_AddCustom->OnClick = [this](TComponent* s) { m_AddCustomClick(s); };
    m_DelCustom = PopupMenu->Items().AddNew();
    m_DelCustom->SetName("m_DelCustom");
    m_DelCustom->SetCaption("删除自选");
    m_DelCustom->OnClick = [this](TComponent* s) { m_DelCustomClick(s); };
}

void TJXFrameMarket::InitFrame() {
    TFrameMarket::InitFrame();
    TSelfParams& settings = SelfParams();
    txtScrollHint->SetVisible(settings.Config().MarketScrollHint);
    // The favourites are loaded before the tabs are built, because building the tabs applies a
    // block filter, and the filter for CustomBlock reads this list. Clearing first keeps a second
    // InitFrame from doubling the entries. BuildBlockTabs is virtual, so a board's own version
    // runs here.
    CustomList.Clear();
    settings.Config().ReadUserSectionValues("Custom", CustomList);
    BuildBlockTabs();
}

void TJXFrameMarket::DoneFrame() {
    TFrameMarket::DoneFrame();
    CustomList.Clear();
}

void TJXFrameMarket::ShowRow(std::string_view line) {
    TFrameMarket::ShowRow(line);
}

// Rows and layouts ------------------------------------------------------------------------------

bool TJXFrameMarket::IsCode(std::string_view value, std::string_view code) {
    // Only the value is trimmed, not the code, and case is ignored: " a " matches "A".
    return text::SameText(text::TrimView(value), code);
}

// A login with the big screen flag gets "0" in the cell instead of DetailText. GridMarketClick
// looks for DetailText, so it treats such a cell like an ordinary one. Without a host or a login
// record the normal text is used.
std::string TJXFrameMarket::MoreText() {
    const TLoginRecord* login = ModuleHost ? ModuleHost->GetLoginRecord() : nullptr;
    return login && login->BigScreenFlag() ? "0" : std::string(DetailText);
}

// Keeps the values and drops the names: "A=1" and "B= 2 " give "|1|2|". Only the first "=" splits,
// so "N=a=b" gives "a=b". A pair without "=" still gets its separator and leaves an empty cell,
// which keeps the following values in their columns. An empty list gives an empty line.
std::string TJXFrameMarket::BuildDisplayLine(const text::TStringList& pairs) {
    if (pairs.Empty())
        return {};
    // For a pair with "=", the separator takes the room of the "=", so the sum of the pairs plus
    // the leading "|" is enough and the line does not grow in the loop.
    std::size_t size = 1;
    for (std::size_t i = 0; i < pairs.Count(); ++i)
        size += pairs[i].size();
    std::string line;
    line.reserve(size);
    line += '|';
    for (std::size_t i = 0; i < pairs.Count(); ++i) {
        const std::string& pair = pairs[i];
        const std::size_t eq = pair.find('=');
        if (eq != std::string::npos)
            line += text::TrimView(std::string_view(pair).substr(eq + 1));
        line += '|';
    }
    return line;
}

std::string TJXFrameMarket::BuildDisplayLine(std::string_view pairRecord) {
    text::TStringList pairs;
    for (const std::string& pair : text::SplitDelimited(pairRecord, PairDelimiter))
        pairs.Add(pair);
    return BuildDisplayLine(pairs);
}

// The order of the add calls sets the order of the cells. Each optional pair that is switched on
// moves all later cells by one, so the flags have to go with the layout the board loads.
text::TStringList TJXFrameMarket::WareRowRecord(data::TDataSet& table, const TRowPairs& pairs) {
    const auto field = [&](std::string_view name) {
        return text::Trim(table.FieldByName(name).AsString());
    };
    const TValuesClass* values = SelfParams().Values();
    // A code without a text in the value list is shown as it is.
    const auto value = [&](std::string_view section, const std::string& code) {
        return values ? values->ReadValue(section, code, code) : code;
    };
    text::TStringList record;
    const auto add = [&](std::string_view name, std::string_view v) {
        record.Add(std::string(name) + "=" + std::string(v));
    };
    add("BLOCKID", field("BLOCKID"));
    add("WAREID", field("WAREID"));
    add("WARENAME", field("WARENAME"));
    add("ITEMTYPE", value("ItemType", field("USETYPE")));
    add("MORE", MoreText());
    add("EDATE", FormatDateText(field("EDATE")));
    add("PARA3011", field("PARA3011") + "%");
    add("PARA3006", field("PARA3006"));
    add("ALLMONEY", field("ALLMONEY"));
    if (pairs.RptMoney)
        add("RPTMONEY", field("RPTMONEY"));
    add("DAYS", field("DAYS"));
    add("TINCOME", field("TINCOME"));
    add("PARA3007", field("PARA3007"));
    add("RPTBDATE", field("RPTBDATE"));
    add("RPTEDATE", field("RPTEDATE"));
    if (pairs.MatchRate)
        add("MATCHRATE", field("MATCHRATE"));
    add("PARA3010", field("PARA3010") + "%");
    // A fixed "0", not read from the table.
    if (pairs.AppRate)
        add("APPRATE", "0");
    // Nothing is caught here, so an exception from any field ends the caller's walk over the
    // table; the callers report it.
    add("S_PARA3006", FormatDifference(field("PARA3006"), field("PARA3007"), "0.####"));
    add("RTNTYPE", value("RTNTYPE", field("RTNTYPE")));
    add("EXPPERIOD", field("EXPPERIOD"));
    add("MINTRADE", field("MINTRADE"));
    return record;
}

// Null when there is no resource manager; callers test the result before they walk the table.
data::TDataSet* TJXFrameMarket::WareTable() {
    return DataResourceManager ? DataResourceManager->FindTable(WareTableName) : nullptr;
}

// Splits at the byte 0x06 without copying. The results are views into body, so its text must
// outlive them. "a", 0x06, "b", 0x06 gives two records, as a separator at the end starts no new
// one; two separators in a row do give an empty record between them.
std::vector<std::string_view> TJXFrameMarket::AnswerRecords(std::string_view body) {
    std::vector<std::string_view> records;
    for (std::size_t start = 0; start < body.size();) {
        std::size_t end = body.find('\x06', start);
        if (end == std::string_view::npos)
            end = body.size();
        records.push_back(body.substr(start, end - start));
        start = end + 1;
    }
    return records;
}

// The first pair with the name wins, names being compared without regard to case or surrounding
// spaces. A missing name and an empty value both return an empty string, so callers cannot tell
// them apart.
std::string TJXFrameMarket::RecordValue(std::string_view record, std::string_view name) {
    for (std::size_t start = 0; start <= record.size();) {
        std::size_t end = record.find(PairDelimiter, start);
        if (end == std::string_view::npos)
            end = record.size();
        const std::string_view pair = record.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        if (eq != std::string_view::npos &&
            text::SameText(text::TrimView(pair.substr(0, eq)), name))
            return text::Trim(pair.substr(eq + 1));
        // For the last pair, end is the record's size, so start becomes size + 1 and the loop
        // ends.
        start = end + 1;
    }
    return {};
}

void TJXFrameMarket::SelectLayout(std::string_view name) {
    // Loading is skipped when the layout is already in place, which makes repeated calls from tab
    // changes cheap.
    if (text::SameText(name, LayoutName))
        return;
    const std::string path = SelfParams().Paths().GetIniFileName(name);
    if (path.empty())
        return;
    const std::filesystem::path file(path);
    const std::string found =
        FindFileInFolder(file.parent_path().string(), file.filename().string());
    if (found.empty())
        return;
    // The name is remembered only once the file is found. If it is not, the previous layout stays
    // in use and the next call with the same name tries again.
    LayoutName = std::string(name);
    TGridParam& param = GridMarket->GridParam();
    param.SetHaveKey(true);
    TIniPara& location = param.IniParaInfo();
    location.UseAppPath = false;
    location.FileName = std::string(name);
    location.FilePath = IncludeTrailingSlash(std::filesystem::path(found).parent_path().string());
    param.SetChangeRowColorFlag(true);
    GridMarket->SetGridLineWidth(1);
    GridMarket->LoadLayout(false);
    // The new layout can have another number of columns, so the horizontal range is set after
    // loading.
    UpdateHScrollRange(GridMarket->ColCount());
}

// Replaces the board with the table's wares at the given step, leaving out use type C. errorFormat
// takes two texts, the table name and the exception's message.
void TJXFrameMarket::BuildStepRows(std::string_view step, const TRowPairs& pairs,
                                   std::string_view errorFormat) {
    ResetBoard();
    data::TDataSet* table = WareTable();
    if (!table)
        return;
    try {
        for (table->First(); !table->Eof(); table->Next()) {
            if (!IsCode(table->FieldByName("STEPSTATUS").AsString(), step) ||
                IsCode(table->FieldByName("USETYPE").AsString(), "C"))
                continue;
            text::TStringList record = WareRowRecord(*table, pairs);
            const std::string wareID = text::Trim(table->FieldByName("WAREID").AsString());
            // Built before the record is moved into Items, as the move leaves nothing to build it
            // from.
            const std::string line = BuildDisplayLine(record);
            {
                std::lock_guard lock(ItemsLock);
                Items.Add({wareID, {}, wareID, std::move(record)});
            }
            ShowRow(line);
        }
    } catch (const std::exception& e) {
        ReportError(text::FormatText(errorFormat, {WareTableName, e.what()}));
    }
    ApplyBlockFilter(BlockFilter);
    UpdateTotals();
    UpdateVScrollRange(GridMarket->RowCount());
}

void TJXFrameMarket::SetHintText(std::string_view hint) {
    txtScrollHint->SetCaption(hint);
}

// Empties the grid but leaves Items alone, so a board can show its items again without loading
// them. Setting WareIsNoView to true also makes the next ApplyBlockFilter write its list even if
// the keys are the same as before.
void TJXFrameMarket::ClearGrid() {
    GridMarket->ClearRows();
    HScrollBar->SetPosition(0);
    VScrollBar->SetPosition(0);
    GridMarket->NoViewWareList().Clear();
    GridMarket->GridParam().SetWareIsNoView(true);
    SetHintText("");
}

void TJXFrameMarket::ReportError(std::string_view boxText, std::string_view logText) {
    TSelfParams& settings = SelfParams();
    settings.Box().ShowError(boxText);
    settings.Logs().WriteLog(logText);
}

void TJXFrameMarket::ReportError(std::string_view message) {
    ReportError(message, message);
}

// Tabs and the block filter ---------------------------------------------------------------------

const TWareInfoRcd* TJXFrameMarket::TabWare(int tab) {
    // Gives null for an index outside the tabs and for a tab whose object is of another type,
    // because any_cast on a pointer returns null instead of throwing. The type has to match
    // exactly: a tab added with a pointer to a non-const record would not be recognised.
    n7::TN7FlatTabList& tabs = TabSetBK->Tabs();
    if (tab < 0 || static_cast<std::size_t>(tab) >= tabs.Count())
        return nullptr;
    const std::any& object = tabs.Objects(static_cast<std::size_t>(tab));
    const auto* ware = std::any_cast<const TWareInfoRcd*>(&object);
    return ware ? *ware : nullptr;
}

std::string TJXFrameMarket::TabBlock(int tab) {
    const TWareInfoRcd* ware = TabWare(tab);
    return ware && ware->Block ? ware->Block->BLOCKID : std::string();
}

// The flag makes TabSetBKChange return at once, so selecting a tab from code does not rebuild the
// board. Callers apply the block filter themselves.
void TJXFrameMarket::SelectTab(int tab) {
    TFlagScope scope(tabChangeBlocked_);
    TabSetBK->SetTabIndex(tab);
}

void TJXFrameMarket::BuildBlockTabs() {
    n7::TN7FlatTabList& tabs = TabSetBK->Tabs();
    // Cleared before the list is tested, so no tab keeps a pointer to an old record when there is
    // no list.
    tabs.Clear();
    if (!WareInfoList)
        return;
    for (std::size_t i = 0; i < WareInfoList->Count(); ++i) {
        const TWareInfoRcd& ware = WareInfoList->At(i);
        // One tab per block name: the first fitting ware supplies it, and that ware's USETYPE
        // later decides the layout in BoardTabChange.
        if (!ware.Block || tabs.IndexOf(ware.Block->BLOCKNAME) >= 0 ||
            !(IsCode(ware.USETYPE, "A") || IsCode(ware.USETYPE, "B")))
            continue;
        // The tab holds a pointer to the ware, not a copy, so the record must live as long as the
        // tab.
        tabs.AddObject(ware.Block->BLOCKNAME, &ware);
    }
    if (tabs.Empty())
        return;
    SelectTab(0);
    ApplyBlockFilter(TabBlock(0));
}

void TJXFrameMarket::ApplyBlockFilter(std::string_view block) {
    // A blank block does not replace the remembered one, which the boards pass in again after they
    // have changed rows.
    if (!text::TrimView(block).empty())
        BlockFilter = std::string(block);
    std::vector<std::string> keys;
    {
        std::lock_guard lock(ItemsLock);
        // For CustomBlock the favourites are the list, whether or not an item exists for each key.
        // AllBlock takes all items, and other blocks are matched with the item's BLOCKID.
        if (block == CustomBlock) {
            keys = CustomList.Strings();
        } else {
            keys.reserve(Items.Count());
            const bool all = block == AllBlock;
            for (const auto& item : Items)
                if (all || text::SameText(text::TrimView(item->Value("BLOCKID")), block))
                    keys.push_back(item->Key);
        }
    }
    // Lets a board strike keys before the grid sees them; it runs after the lock has been
    // released.
    KeepShownKeys(keys);
    // The grid shows only the listed rows. A list that equals the one shown already would show
    // the same rows again: the grid keeps them as they are.
    text::TStringList& shown = GridMarket->NoViewWareList();
    // Order counts as well: with 1, 2 shown, the keys 1, 2 change nothing, while 2, 1 rewrite the
    // list. While WareIsNoView is true, no list is in force and it is always written.
    bool same = !GridMarket->GridParam().WareIsNoView() && shown.Count() == keys.size();
    for (std::size_t i = 0; same && i < keys.size(); ++i)
        same = shown[i] == keys[i];
    if (!same) {
        shown.Clear();
        for (const std::string& key : keys)
            shown.Add(key);
        GridMarket->GridParam().SetWareIsNoView(false);
    }
    UpdateVScrollRange(GridMarket->RowCount());
}

// The board rebuilds first and the filter follows, because ClearGrid wipes the grid's list of
// keys. A tab without a ware still reaches the board, but leaves the filter alone. The change is
// never refused, as the last parameter is not touched.
void TJXFrameMarket::TabSetBKChange(TComponent*, int newTab, bool&) {
    if (tabChangeBlocked_)
        return;
    const TWareInfoRcd* ware = TabWare(newTab);
    BoardTabChange(ware);
    if (ware && ware->Block)
        ApplyBlockFilter(ware->Block->BLOCKID);
}

// Clicks ----------------------------------------------------------------------------------------

std::string TJXFrameMarket::CurrentRowKey() const {
    // Empty for header rows and for a row outside the grid. With one fixed row and five rows, rows
    // 1 to 4 give a key. The separate test against 1 rules out row 0 even when no row is fixed.
    const THvGrid& g = *GridMarket;
    if (g.Row() < g.FixedRows() || g.Row() < 1 || g.Row() >= g.RowCount())
        return {};
    return std::string(g.Cells(0, g.Row()));
}

void TJXFrameMarket::GridMarketClick(TComponent*) {
    if (InHScroll || InVScroll)
        return;
    const std::string key = CurrentRowKey();
    if (key.empty())
        return;
    THvGrid& g = *GridMarket;
    const TMarketItem* item = FindItem(key);
    // A row without an item falls back to its key as the ware ID.
    const std::string wareID = item ? item->WareID : key;
    if (g.Cells(g.Col(), g.Row()) != DetailText) {
        // A click on an ordinary cell hands the ware ID to the order frame; only the detail cell
        // goes on to the details below.
        TProcMessage().SendText(OrderFrameHandle, wareID, pcDataReady, 2005, pmSend);
        return;
    }
    // The column leaves the detail cell before the details open, since this handler goes by the
    // grid's current cell. In the last column it stays where it is.
    if (g.Col() < g.ColCount() - 1)
        g.SetCol(g.Col() + 1);
    if (ShowWareDetails)
        ShowWareDetails(wareID);
}

// Opens the details from whichever cell was hit, unlike the single click.
void TJXFrameMarket::GridMarketDblClick(TComponent*) {
    const std::string key = CurrentRowKey();
    if (key.empty())
        return;
    const TMarketItem* item = FindItem(key);
    if (ShowWareDetails)
        ShowWareDetails(item ? item->WareID : key);
}

// Favourites ------------------------------------------------------------------------------------

void TJXFrameMarket::PopupMenuPopup(TComponent*) {
    // Adding is offered on every block but the favourites, deleting only there. On a tab without a
    // ware or block both entries keep their last state.
    const TWareInfoRcd* ware = TabWare(TabSetBK->TabIndex());
    if (!ware || !ware->Block)
        return;
    const bool custom = ware->Block->BLOCKID == CustomBlock;
    m_AddCustom->SetEnabled(!custom);
    m_DelCustom->SetEnabled(custom);
}

void TJXFrameMarket::WriteCustomList() {
    SelfParams().Config().WriteValueList("Custom", CustomList);
}

// Stores the row's key, not its ware ID, because the block filter compares keys. A key that is
// already listed is ignored, so the list has no doubles from here, and the whole list is saved at
// once.
void TJXFrameMarket::m_AddCustomClick(TComponent*) {
    const std::string key = CurrentRowKey();
    if (key.empty() || CustomList.IndexOf(key) >= 0)
        return;
    CustomList.Add(key);
    WriteCustomList();
}

void TJXFrameMarket::m_DelCustomClick(TComponent*) {
    const std::string key = CurrentRowKey();
    // Negative when no row is current or its key is not a favourite; nothing is deleted or saved
    // then.
    const long at = key.empty() ? -1 : CustomList.IndexOf(key);
    if (at >= 0) {
        CustomList.Delete(static_cast<std::size_t>(at));
        WriteCustomList();
    }
    if (TabSetBK->TabIndex() == 1)
        ApplyBlockFilter(CustomBlock);
}

// Runs once a second from tmrUpdate and copies the shared status text, so a change to it shows
// within about a second without a message to this frame.
void TJXFrameMarket::tmrUpdateTimer(TComponent*) {
    pnlTemp->SetCaption(SystemStatusText);
}
