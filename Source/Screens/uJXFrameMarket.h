#pragma once
// The trading mode's quote boards: over the board base, tabs of the mode's blocks and the rows
// they show, the user's favourites ("Custom"), the system status, a scrolling hint line and
// click-to-order.

#include "Platform/Text/StringList.h"
#include "Screens/uFrameMarket.h"

#include <string>
#include <string_view>
#include <vector>

namespace data {
class TDataSet;
}
namespace vcl {
class TRzMarqueeStatus;
}
struct TWareInfoRcd;

// The pairs a board's row record holds beyond those every board has.
struct TRowPairs {
    bool RptMoney = true;
    bool MatchRate = true;
    bool AppRate = true;
};

class TJXFrameMarket : public TFrameMarket {
    VCL_CLASS(TJXFrameMarket, TFrameMarket)
public:
    // The text of the details cell; its click opens the item details instead of ordering.
    static constexpr std::string_view DetailText = "【详细】";
    static constexpr std::string_view CustomBlock = "Custom";
    static constexpr std::string_view AllBlock = "All";
    static constexpr std::string_view WareTableName = "TB_JX_WARE";

    explicit TJXFrameMarket(vcl::TComponent* owner);

    void InitFrame() override;
    void DoneFrame() override;
    void ShowRow(std::string_view line) override;
    void ApplyBlockFilter(std::string_view block) override;

    virtual void BuildBlockTabs();
    virtual void UpdateTotals() {}

    // "|", then the trimmed value of every pair followed by "|"; no pairs give an empty line.
    static std::string BuildDisplayLine(const text::TStringList& pairs);
    static std::string BuildDisplayLine(std::string_view pairRecord);
    // Loads another layout file of the board when the name is new and the file is there.
    void SelectLayout(std::string_view name);
    void SetHintText(std::string_view hint);
    void ClearGrid();

    // The row record of the ware at the table's current row.
    static text::TStringList WareRowRecord(data::TDataSet& table, const TRowPairs& pairs);
    // What the details cell shows: "0" on the big screen.
    static std::string MoreText();
    // STEPSTATUS and USETYPE codes, trimmed and compared without regard to case.
    static bool IsCode(std::string_view value, std::string_view code);
    // The ware table "TB_JX_WARE" of the table files; null when it is not loaded.
    static data::TDataSet* WareTable();
    // The records of a quote answer: its text (UTF-8) cut at byte 6, a last empty part left out.
    static std::vector<std::string_view> AnswerRecords(std::string_view body);
    // The trimmed value of a pair of a quote record, its pairs cut at byte 1 only; empty when
    // absent.
    static std::string RecordValue(std::string_view record, std::string_view name);
    // The ware a tab carries; null for none.
    const TWareInfoRcd* TabWare(int tab);

    // Published handlers.
    void TabSetBKChange(vcl::TComponent* sender, int newTab, bool& allowChange);
    virtual void GridMarketClick(vcl::TComponent* sender);
    void GridMarketDblClick(vcl::TComponent* sender);
    void PopupMenuPopup(vcl::TComponent* sender);
    void m_AddCustomClick(vcl::TComponent* sender);
    void m_DelCustomClick(vcl::TComponent* sender);
    void tmrUpdateTimer(vcl::TComponent* sender);

    // Opens the item details of a ware (ShowWareMore unless another opener is set).
    std::function<void(const std::string& wareID)> ShowWareDetails;

    vcl::TRzMarqueeStatus* txtScrollHint = nullptr;
    vcl::TTimer* tmrUpdate = nullptr;
    vcl::TMenuItem* m_AddCustom = nullptr;
    vcl::TMenuItem* m_DelCustom = nullptr;
    text::TStringList CustomList;

protected:
    // The keys the block filter shows, which a board may narrow.
    virtual void KeepShownKeys(std::vector<std::string>& /*keys*/) {}
    // What a tab change does on the board before the block filter runs.
    virtual void BoardTabChange(const TWareInfoRcd* /*ware*/) {}
    // The tab's ware's block id; empty when the tab carries no ware with a block.
    std::string TabBlock(int tab);
    // Selects a tab without running the board's tab change.
    void SelectTab(int tab);
    // The rows of the call and item-OK boards: after ResetBoard, an item and a line for every
    // ware of the table at that step whose usage is not C; then the filter, the totals and the
    // range, also after an error (shown with the format, the table name and the reason).
    void BuildStepRows(std::string_view step, const TRowPairs& pairs, std::string_view errorFormat);
    // Shows the error in the host's error box and writes it to the general log.
    static void ReportError(std::string_view text);
    static void ReportError(std::string_view boxText, std::string_view logText);
    // The key in column 0 of the current row; empty without a data row.
    std::string CurrentRowKey() const;

private:
    void WriteCustomList();
    bool tabChangeBlocked_ = false;
};
