/*
 * Shows the flat quotes as rows of the market grid and opens the take-over dialog from one of
 * their cells. WndProc receives a data-ready message, takes the answer body from the matching
 * quote object and passes it to ApplyAnswer, which merges the records into Items by key and shows
 * each through FlatLine. Items is shared with the base board and changed under ItemsLock. The
 * quote objects exist only between InitFrame and DoneFrame, so WndProc tests them before use.
 */
#include "Screens/uJXFrameFlatMarket.h"

#include "Controls/HvGrid.h"
#include "Controls/N7_WebControl.h"
#include "Controls/uUIColors.h"
#include "Module/uCommonFuncs.h"
#include "Module/uJXDataObjects.h"
#include "Module/uJXLoginData.h"
#include "Module/uMessageUnit.h"
#include "Module/uSelfParams.h"
#include "Module/uXMLManager.h"
#include "Platform/Text/CodePage.h"
#include "Screens/uJXFormRecvOrder.h"

#include <algorithm>
#include <exception>

using namespace vcl;

TJXFrameFlatMarket::TJXFrameFlatMarket(TComponent* owner) : TJXFrameMarket(owner) {}

// Defined here rather than in the header because the unique_ptr members need the complete quote
// types to delete them, and the header only declares those types.
TJXFrameFlatMarket::~TJXFrameFlatMarket() = default;

// The base is set up first; the quote objects then get this frame's window handle as their owner.
void TJXFrameFlatMarket::InitFrame() {
    TJXFrameMarket::InitFrame();
    StaticQuotes = std::make_unique<TFlatStaticMarket>();
    DynamicQuotes = std::make_unique<TFlatDynamicMarket>();
    StaticQuotes->SetOwner(Handle());
    DynamicQuotes->SetOwner(Handle());
}

void TJXFrameFlatMarket::DoneFrame() {
    TJXFrameMarket::DoneFrame();
    StaticQuotes.reset();
    DynamicQuotes.reset();
}

void TJXFrameFlatMarket::SetupGrid() {
    TJXFrameMarket::SetupGrid();
    SelectLayout("FlatMarket.ini");
}

std::string TJXFrameFlatMarket::TakeOverText() {
    return ReplaceWords("接手受托");
}

// The order of the fields is the order of the grid's cells, so a new value in the middle shifts
// all that follow. KEY comes first. A value that is missing still needs its place: an empty one
// gives "||", which keeps the later cells in their columns.
std::string TJXFrameFlatMarket::FlatLine(const TMarketItem& item) {
    const auto value = [&](std::string_view name) { return text::Trim(item.Value(name)); };
    const TSelfParams& settings = SelfParams();
    const TStringXML* strings = settings.StringDict();
    const TValuesClass* values = settings.Values();
    std::string difference;
    try {
        difference = FormatDifference(value("InRateD"), value("LASTMONEY"), "0.####");
    } catch (const std::exception&) {
        // a row without both numbers shows no difference
    }
    // The raw code is both the lookup name and the default, so a type without an entry shows its
    // code instead of an empty cell.
    const std::string rtnType = value("RTNTYPE");
    const std::string fields[] = {value("KEY"),
                                  value("WAREID"),
                                  value("PName"),
                                  strings ? strings->ReadString("ItemType", value("PType"), "")
                                          : std::string(),
                                  MoreText(),
                                  value("PROJENDDATE"),
                                  value("InRateN"),
                                  value("InRateD"),
                                  value("EndMoney"),
                                  value("AddMoney"),
                                  value("LASTMONEY"),
                                  value("BALDAYS"),
                                  value("BAKINCOME"),
                                  TakeOverText(),
                                  value("INRATEY"),
                                  difference,
                                  values ? values->ReadValue("RTNTYPE", rtnType, rtnType) : rtnType,
                                  value("EXPPERIOD"),
                                  GetWareInfoValue(value("WAREID"), "MINTRADE")};
    std::string line = "|";
    for (const std::string& f : fields)
        line += f + "|";
    return line;
}

// The converted text must stay in a local variable for the whole loop, because the records are
// views into it. A record without a KEY is skipped. With an unknown key 7 the first record adds an
// item; a second record with key 7 in the same answer finds that item and merges into it.
void TJXFrameFlatMarket::ApplyAnswer(std::string_view body) {
    const std::string answer = text::FromCodePage(body);
    for (const std::string_view record : AnswerRecords(answer)) {
        const std::string key = RecordValue(record, "KEY");
        if (key.empty())
            continue;
        TMarketItem* item = FindItem(key);
        {
            std::lock_guard lock(ItemsLock);
            if (item) {
                item->Merge(record);
            } else {
                // Only the key and the ware ID are set directly; Merge then brings in the record's
                // values, as it does for an item that exists already.
                TMarketItem added{key, {}, RecordValue(record, "WAREID"), {}};
                added.Merge(record);
                item = &Items.Add(std::move(added));
            }
        }
        ShowRow(FlatLine(*item));
    }
    // Filter and totals run once per answer, after the last row, and not once per record.
    UpdateVScrollRange(GridMarket->RowCount());
    ApplyBlockFilter(BlockFilter);
    UpdateTotals();
}

// With FlatMarketFilter on, takes out the keys whose ENDMONEY is zero. Text that is no number also
// counts as 0, so such a row is hidden too, while "0.01" stays. A key without an item is kept, as
// there is no amount to judge it by.
void TJXFrameFlatMarket::KeepShownKeys(std::vector<std::string>& keys) {
    if (!SelfParams().Config().FlatMarketFilter)
        return;
    std::erase_if(keys, [this](const std::string& key) {
        const TMarketItem* item = FindItem(key);
        return item && text::StrToFloatDef(text::TrimView(item->Value("ENDMONEY")), 0) == 0;
    });
}

// Without a ware the plain flat layout is used. The rows are built again from Items, because
// ClearGrid empties the grid but not the items; TabSetBKChange applies the tab's block filter
// afterwards.
void TJXFrameFlatMarket::BoardTabChange(const TWareInfoRcd* ware) {
    SelectLayout(ware && IsCode(ware->USETYPE, "A") ? "FlatMarketA.ini" : "FlatMarket.ini");
    ClearGrid();
    std::lock_guard lock(ItemsLock);
    for (const auto& item : Items)
        ShowRow(FlatLine(*item));
}

void TJXFrameFlatMarket::CellDrawCallback(int col, int row, TGridDrawState state,
                                          const TRect& rect) {
    TJXFrameMarket::CellDrawCallback(col, row, state, rect);
    // The cell is recognised by its text and not by a column number, since the column's place
    // depends on the loaded layout. Row 0 and below are left as the base drew them.
    if (row <= 0 || GridMarket->Cells(col, row) != TakeOverText())
        return;
    TFont& font = GridMarket->Canvas().Font();
    font.SetColor(UIColors.UI_COLOR_RED);
    font.SetStyle(font.Style() | fsUnderline);
}

// The dialog gets its numbers twice: as text for the labels, and parsed into MaturityInterest and
// EndMoney, where text that is no number becomes 0.
void TJXFrameFlatMarket::FillTakeOver(TfrmJXRecvOrder& dialog, const TMarketItem& item) {
    const auto value = [&](std::string_view name) { return text::Trim(item.Value(name)); };
    const TStringXML* strings = SelfParams().StringDict();
    dialog.WareText = GetWareInfoText(item.WareID);
    dialog.RowText = item.PairText();
    dialog.lbgID->SetValue(value("WAREID"));
    dialog.lbgName->SetValue(value("PNAME"));
    dialog.lbgType->SetValue(strings ? strings->ReadString("ItemType", value("PTYPE"), "")
                                     : std::string());
    dialog.lbgDays->SetValue(value("BALDAYS") + "天");
    dialog.lbgSY->SetValue(value("BAKINCOME"));
    dialog.lbgWX->SetValue(value("LMONEY"));
    dialog.lbgUintMoney->SetValue(value("ADDMONEY"));
    dialog.lbgComm->SetValue("0.00");
    dialog.MaturityInterest = text::StrToFloatDef(value("LMONEY"), 0);
    dialog.EndMoney = text::StrToFloatDef(value("ENDMONEY"), 0);
}

// The base handles the click first, so a click on the take-over cell also sends the ware to the
// order frame before the dialog opens.
void TJXFrameFlatMarket::GridMarketClick(TComponent* sender) {
    TJXFrameMarket::GridMarketClick(sender);
    if (InHScroll || InVScroll)
        return;
    THvGrid& g = *GridMarket;
    const std::string key = CurrentRowKey();
    if (key.empty() || g.Cells(g.Col(), g.Row()) != TakeOverText())
        return;
    const TMarketItem* item = FindItem(key);
    if (!item)
        return;
    // Declared before the dialog and therefore destroyed after it, so the column moves once the
    // dialog is gone. With 20 columns, column 13 moves to 14, and the last one, 19, moves back to
    // 18.
    struct TAfter {
        THvGrid& Grid;
        ~TAfter() {
            // the column moves off the cell, also when the dialog failed
            Grid.SetCol(Grid.Col() < Grid.ColCount() - 1 ? Grid.Col() + 1 : Grid.Col() - 1);
        }
    } after{g};
    auto dialog = vcl::CreateOwnerless<TfrmJXRecvOrder>();
    FillTakeOver(*dialog, *item);
    dialog->ShowModal();
}

void TJXFrameFlatMarket::WndProc(win::TMessage& msg) {
    if (msg.Msg != ProcMessage(pcDataReady)) {
        TJXFrameMarket::WndProc(msg);
        return;
    }
    // A static answer replaces the board, so the old rows go first; a dynamic one is merged into
    // what is there. A data-ready message with another LParam ends here and does not reach the
    // base.
    if (msg.LParam == cmdFlatStatic) {
        ResetBoard();
        if (StaticQuotes)
            ApplyAnswer(StaticQuotes->AnswerBody());
    } else if (msg.LParam == cmdFlatDynamic) {
        if (DynamicQuotes)
            ApplyAnswer(DynamicQuotes->AnswerBody());
    }
}
