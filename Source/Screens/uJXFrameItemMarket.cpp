/*
 * Builds item rows from the ware table and keeps them current with pushed quotes. BuildItemRows
 * creates the items; ApplyAnswer only updates those that exist, so the table must be read before a
 * quote can show. The board has two modes, switched by the tab: normal rows come from Items,
 * current-stage rows straight from the table. Quotes keep updating Items in both modes, but touch
 * the grid only in the normal one. Two running sums follow each change of an item and feed the
 * hint line.
 */
#include "Screens/uJXFrameItemMarket.h"

#include "Controls/HvGrid.h"
#include "Controls/N7_FlatControls.h"
#include "Module/uJXDataObjects.h"
#include "Module/uJXLoginData.h"
#include "Module/uMessageUnit.h"
#include "Module/uSelfParams.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/Format.h"

#include <cmath>
#include <exception>

using namespace vcl;

TJXFrameItemMarket::TJXFrameItemMarket(TComponent* owner) : TJXFrameMarket(owner) {}

// Defaulted here because deleting the unique_ptr members needs the complete quote types, which the
// header only declares.
TJXFrameItemMarket::~TJXFrameItemMarket() = default;

void TJXFrameItemMarket::InitFrame() {
    TJXFrameMarket::InitFrame();
    StaticQuotes = std::make_unique<TItemStaticMarket>();
    DynamicQuotes = std::make_unique<TItemDynamicMarket>();
    StaticQuotes->SetOwner(Handle());
    DynamicQuotes->SetOwner(Handle());
}

void TJXFrameItemMarket::DoneFrame() {
    TJXFrameMarket::DoneFrame();
    StaticQuotes.reset();
    DynamicQuotes.reset();
}

void TJXFrameItemMarket::SetupGrid() {
    TJXFrameMarket::SetupGrid();
    SelectLayout("ItemMarket.ini");
    BuildItemRows();
}

// The base has already added the tabs for use types A and B. This adds at most one more, for the
// first type C ware whose block has no tab yet.
void TJXFrameItemMarket::BuildBlockTabs() {
    TJXFrameMarket::BuildBlockTabs();
    if (!WareInfoList)
        return;
    n7::TN7FlatTabList& tabs = TabSetBK->Tabs();
    for (std::size_t i = 0; i < WareInfoList->Count(); ++i) {
        const TWareInfoRcd& ware = WareInfoList->At(i);
        if (!ware.Block || tabs.IndexOf(ware.Block->BLOCKNAME) >= 0 || !IsCode(ware.USETYPE, "C"))
            continue;
        tabs.AddObject(ware.Block->BLOCKNAME, &ware);
        // When this is the only tab, the base found none and left without selecting or filtering,
        // so both are done here.
        if (tabs.Count() == 1) {
            SelectTab(0);
            ApplyBlockFilter(ware.Block->BLOCKID);
        }
        break;
    }
}

void TJXFrameItemMarket::BuildItemRows() {
    data::TDataSet* table = WareTable();
    if (!table)
        return;
    try {
        for (table->First(); !table->Eof(); table->Next()) {
            const std::string step = table->FieldByName("STEPSTATUS").AsString();
            const std::string use = table->FieldByName("USETYPE").AsString();
            // Two combinations are taken: step B with use A or B, and step C with use C. Step B
            // with use C is skipped, and so is step C with use A.
            const bool trading = IsCode(step, "B") && (IsCode(use, "A") || IsCode(use, "B"));
            if (!trading && !(IsCode(step, "C") && IsCode(use, "C")))
                continue;
            text::TStringList record = WareRowRecord(*table, TRowPairs{});
            const std::string wareID = text::Trim(table->FieldByName("WAREID").AsString());
            // The line has to be built before the record is moved into the item.
            const std::string line = BuildDisplayLine(record);
            // A ware that is already in Items is not added again, so its amounts enter the sums
            // once.
            if (!FindItem(wareID)) {
                std::lock_guard lock(ItemsLock);
                CountAmounts(Items.Add({wareID, {}, wareID, std::move(record)}), 1);
            }
            // In current-stage mode the grid holds other columns, so the item is collected but not
            // shown; ReshowItems brings it up when the tab changes.
            if (!CurrentStageMode)
                ShowRow(line);
        }
    } catch (const std::exception& e) {
        ReportError(
            text::FormatText("[%s]项目静态行情加载失败,原因:%s", {WareTableName, e.what()}));
    }
}

// These rows go to the grid only and never into Items, so quotes do not change them. The order of
// the Add calls is the order of the cells.
void TJXFrameItemMarket::BuildCurrentRows() {
    if (data::TDataSet* table = WareTable()) {
        try {
            for (table->First(); !table->Eof(); table->Next()) {
                if (!IsCode(table->FieldByName("STEPSTATUS").AsString(), "C") ||
                    !IsCode(table->FieldByName("USETYPE").AsString(), "C"))
                    continue;
                const auto field = [&](std::string_view name) {
                    return text::Trim(table->FieldByName(name).AsString());
                };
                text::TStringList record;
                record.Add("WAREID=" + field("WAREID"));
                record.Add("WARENAME=" + field("WARENAME"));
                record.Add("DAYS=" + field("DAYS"));
                record.Add("PARA3010=" + field("PARA3010") + "%");
                record.Add("ONCEMONEY=" + field("ONCEMONEY"));
                record.Add("PARA3011=" + field("PARA3011") + "%");
                record.Add("MINTRADE=" + field("MINTRADE"));
                record.Add("MORE=" + MoreText());
                record.Add("PARA3019=" + field("PARA3019"));
                record.Add("PARA3020=" + field("PARA3020"));
                const std::string line = BuildDisplayLine(record);
                if (!text::TrimView(line).empty())
                    ShowRow(line);
            }
        } catch (const std::exception& e) {
            ReportError(text::FormatText("[%s]现标项目加载失败,原因:%s", {WareTableName, e.what()}),
                        text::FormatText("[%s]现标项目载失败,原因:%s", {WareTableName, e.what()}));
        }
    }
    UpdateVScrollRange(GridMarket->RowCount());
}

// Shows the items with the values merged from quotes so far, without reading the table again.
void TJXFrameItemMarket::ReshowItems() {
    {
        std::lock_guard lock(ItemsLock);
        for (const auto& item : Items)
            ShowRow(BuildDisplayLine(item->Fields));
    }
    // once after the rows rather than after each: no event runs between them
    ApplyBlockFilter(BlockFilter);
    UpdateTotals();
    UpdateVScrollRange(GridMarket->RowCount());
}

// The sums must go back to zero together with the items, or the next load would count on top of
// the old amounts.
void TJXFrameItemMarket::ClearItems() {
    TJXFrameMarket::ClearItems();
    allUnits_ = reportedUnits_ = 0;
}

void TJXFrameItemMarket::CountAmounts(const TMarketItem& item, int sign) {
    // Amounts are summed as whole ten-thousandths, so taking away and adding back cancels exactly
    // and no rounding error builds up. "12.5" becomes 125000; text that is no number, or a value
    // that is not finite, counts as 0.
    const auto units = [](std::string_view value) {
        const double v = text::StrToFloatDef(text::TrimView(value), 0);
        return std::isfinite(v) ? std::llround(v * 10000) : 0LL;
    };
    allUnits_ += sign * units(item.Value("ALLMONEY"));
    reportedUnits_ += sign * units(item.Value("RPTMONEY"));
}

void TJXFrameItemMarket::UpdateTotals() {
    const TValuesClass* values = SelfParams().Values();
    // Without a value list, the name "v1013" itself serves as the format.
    const std::string format = values ? values->GetValue("v1013") : std::string("v1013");
    SetHintText(text::FormatText(format, {static_cast<double>(allUnits_) / 10000,
                                          static_cast<double>(reportedUnits_) / 10000}));
}

void TJXFrameItemMarket::BoardTabChange(const TWareInfoRcd* ware) {
    const std::string use = ware ? ware->USETYPE : std::string();
    // Set from the new tab before any row is built, because ApplyAnswer and BuildItemRows decide
    // by it whether to touch the grid. No ware means an empty code and thus the normal mode.
    CurrentStageMode = IsCode(use, "C");
    if (CurrentStageMode) {
        SelectLayout("XBMarket.ini");
        ClearGrid();
        BuildCurrentRows();
        return;
    }
    SelectLayout(IsCode(use, "A") ? "ItemMarketA.ini" : "ItemMarket.ini");
    ClearGrid();
    ReshowItems();
}

void TJXFrameItemMarket::ApplyAnswer(std::string_view body) {
    const std::string answer = text::FromCodePage(body);
    for (const std::string_view record : AnswerRecords(answer)) {
        TMarketItem* item = FindItem(RecordValue(record, "KEY"));
        // A record for a ware that the table did not supply is dropped.
        if (!item)
            continue;
        {
            std::lock_guard lock(ItemsLock);
            // The old amounts leave the sums before the merge and the new ones enter after it.
            // When ALLMONEY goes from 100 to 150, the sum loses 1000000 and gains 1500000. Both
            // calls and the merge belong under one lock.
            CountAmounts(*item, -1);
            item->Merge(record);
            CountAmounts(*item, 1);
        }
        if (!CurrentStageMode)
            ShowRow(BuildDisplayLine(item->Fields));
    }
    // The sums are already right; the hint line catches up in ReshowItems when a normal tab is
    // chosen.
    if (CurrentStageMode)
        return;
    ApplyBlockFilter(BlockFilter);
    UpdateTotals();
    UpdateVScrollRange(GridMarket->RowCount());
}

void TJXFrameItemMarket::WndProc(win::TMessage& msg) {
    if (msg.Msg != ProcMessage(pcDataReady)) {
        TJXFrameMarket::WndProc(msg);
        return;
    }
    if (msg.LParam == cmdItemStatic) {
        // In current-stage mode the shown rows must stay, as BuildItemRows would not put them
        // back, so ClearItems is called instead of ResetBoard. The table is then read before the
        // quotes are applied, since quotes need existing items.
        if (CurrentStageMode)
            ClearItems();
        else
            ResetBoard();
        BuildItemRows();
        if (StaticQuotes)
            ApplyAnswer(StaticQuotes->AnswerBody());
    } else if (msg.LParam == cmdItemDynamic) {
        if (DynamicQuotes)
            ApplyAnswer(DynamicQuotes->AnswerBody());
    }
}
