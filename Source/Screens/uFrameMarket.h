#pragma once
// The base of every quote board: a quote grid with flat scroll bars kept in step with it, a tab
// strip for blocks, a right-click menu for the grid's look, automatic scrolling for the big
// screen, and the board's rows, which the boards of a trading mode fill and filter.

#include "Platform/Text/StringList.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Grids.h"
#include "Screens/uFrameContainerBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class THvGrid;
namespace n7 {
class TN7Container;
class TN7FlatScrollBar;
class TN7FlatTabSet;
} // namespace n7
namespace vcl {
class TPopupMenu;
class TMenuItem;
class TTimer;
class TRzPanel;
} // namespace vcl

// The window the quote pages frame registers for the boards' scroll-bar notice; 0 until set.
extern win::HWND MarketSetNoticeHandle;

// One quote row.
struct TMarketItem {
    std::string Key;
    std::string Spare;
    std::string WareID;
    // The NAME=value pairs of the row, in order.
    text::TStringList Fields;

    // The value of the first pair of that name (compared without regard to case); empty when
    // absent.
    std::string_view Value(std::string_view name) const;
    // The pair record: the pairs joined by byte 1, a pair holding a blank (or byte 1, or a double
    // quote) in double quotes, so that splitting it again gives the same pairs.
    std::string PairText() const;
    // Applies a record of pairs (cut at byte 1 only): a name the row has takes the new value in
    // its place, also an empty one; a new name is appended.
    void Merge(std::string_view record);
    // The row's pairs from a pair record as PairText joins it.
    void SetPairText(std::string_view pairText);
};

// The rows of a board in their order; a key finds the first row of that key, without regard to
// case, through an index.
class TMarketItems {
public:
    std::size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    TMarketItem& operator[](std::size_t index) const { return *items_.at(index); }
    TMarketItem& Add(TMarketItem item);
    TMarketItem* Find(std::string_view key) const;
    void Clear();

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::unique_ptr<TMarketItem>> items_;
    std::unordered_map<std::string, std::size_t, text::TextHash, text::TextEqual> index_;
};

class TFrameMarket : public TFrameContainerBase {
    VCL_CLASS(TFrameMarket, TFrameContainerBase)
public:
    explicit TFrameMarket(vcl::TComponent* owner);
    ~TFrameMarket() override;

    void InitFrame() override;
    void DoneFrame() override;

    virtual void CellDrawCallback(int col, int row, vcl::TGridDrawState state,
                                  const vcl::TRect& rect);
    virtual void ClearItems();
    virtual void ShowRow(std::string_view line);
    virtual void LoadRowsText(std::string_view text);
    virtual void BuildColumnMenu();
    virtual void PrepareBoard() {}
    virtual void SetupGrid();
    virtual void ResetBoard();
    virtual void LayoutSaved() {}
    virtual void ApplyBlockFilter(std::string_view /*block*/) {}

    TMarketItem* FindItem(std::string_view key) const { return Items.Find(key); }
    void SetLayoutName(std::string_view name) { LayoutName = std::string(name); }
    void UpdateHScrollRange(int colCount);
    void UpdateVScrollRange(int rowCount);
    void LockItems() { ItemsLock.lock(); }
    void UnlockItems() { ItemsLock.unlock(); }
    void LoadMarketSet();

    // Published handlers.
    void GridMarketKeyDown(vcl::TComponent* sender, std::uint16_t& key, vcl::TShiftState shift);
    void GridMarketColumnMoved(vcl::TComponent* sender, int fromIndex, int toIndex);
    void GridMarketRowMoved(vcl::TComponent* sender, int fromIndex, int toIndex);
    void HScrollBarPositionChanged(vcl::TComponent* sender, int position);
    void VScrollBarPositionChanged(vcl::TComponent* sender, int position);
    void N6Click(vcl::TComponent* sender);
    void N8Click(vcl::TComponent* sender);
    void N14Click(vcl::TComponent* sender);
    void N19Click(vcl::TComponent* sender);
    void N22Click(vcl::TComponent* sender);
    void N25Click(vcl::TComponent* sender);
    void N29Click(vcl::TComponent* sender);
    void N27Click(vcl::TComponent* sender);
    void m_FullScreenClick(vcl::TComponent* sender);
    void m_ExitFullScreenClick(vcl::TComponent* sender);
    void m_snoneClick(vcl::TComponent* sender);
    void TimerTimer(vcl::TComponent* sender);
    void m_MarketSetClick(vcl::TComponent* sender);

    // The quote board settings dialog, given whether the vertical bar shows; answers its modal
    // result. TfrmMarketSet unless replaced; without one, the dialog counts as cancelled.
    std::function<int(bool scrollBarShown)> MarketSetDialog;

    // The Config.ini of the module's own folder, which holds MarketSet.
    std::string MarketSetFile;

    // Controls.
    n7::TN7FlatScrollBar* VScrollBar = nullptr;
    n7::TN7Container* N7Container1 = nullptr;
    THvGrid* GridMarket = nullptr;
    n7::TN7Container* N7ContainerHBar = nullptr;
    n7::TN7FlatTabSet* TabSetBK = nullptr;
    vcl::TRzPanel* pnlTemp = nullptr;
    n7::TN7FlatScrollBar* HScrollBar = nullptr;
    vcl::TPopupMenu* PopupMenu = nullptr;
    vcl::TMenuItem *N6 = nullptr, *MarketColumns = nullptr, *N2 = nullptr, *N8 = nullptr,
                   *N9 = nullptr, *N11 = nullptr, *N12 = nullptr, *N27 = nullptr, *N29 = nullptr,
                   *N30 = nullptr, *N31 = nullptr, *N32 = nullptr, *N3 = nullptr, *N14 = nullptr,
                   *N15 = nullptr, *N16 = nullptr, *N4 = nullptr, *N5 = nullptr, *N25 = nullptr,
                   *N26 = nullptr, *m_FullLine = nullptr, *m_FullScreen = nullptr,
                   *m_ExitFullScreen = nullptr, *m_Scroll = nullptr, *m_snone = nullptr,
                   *m_sscroll = nullptr, *m_spage = nullptr, *m_MarketSet = nullptr;
    vcl::TTimer* Timer = nullptr;

    // Fields.
    TMarketItems Items;
    std::int32_t LastHPos = 0, LastVPos = 0;
    std::string LayoutName;
    std::recursive_mutex ItemsLock; // re-entrant: a board that holds it may show rows
    bool InHScroll = false, InVScroll = false;
    std::uint8_t ScrollKind = 0;
    std::string BlockFilter;

    // The grid's layout when no layout file is there: 16 columns of a plain quote board.
    static const std::vector<std::string>& DefaultLayout();

private:
    vcl::TMenuItem* AddItem(vcl::TMenuItem& parent, std::string_view name, std::string_view caption,
                            int tag, vcl::TNotifyEvent onClick);
    void BuildMenu();
    void CheckScrollKind();
};

// Sets a flag for the time of a scope, and clears it also when the scope ends in an error.
class TFlagScope {
public:
    explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~TFlagScope() { flag_ = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& flag_;
};
