#pragma once
// The quote grid: every record line is merged by key into a hidden data grid, and the screen shows
// a view of it through a row map and a column map, so rows and columns can be sorted, hidden and
// moved without touching the data. Changed cells are lit for a while, numeric cells are coloured
// against a reference column, and the look and the columns come from a layout file.

#include "Controls/HvGridLayout.h"
#include "Module/uWordReplace.h"
#include "Platform/Text/StringList.h"
#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/Grids.h"
#include "Platform/Vcl/Timers.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

enum class TChgColorType { cctBackground, cctFont };
using enum TChgColorType;

enum TGridLineKind : std::uint8_t { glHorzLine = 1, glVertLine = 2 };
using TGridLines = std::uint8_t;

enum class TSortMode { smUp, smDown };
using enum TSortMode;

// Errors of the grid and its layout files; the text is the one the boards show.
class EHvGridError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TColInfoItem {
    int DataCol = 0;
    int RefCol = 0;
    bool UpDown = false;
    int Numeric = 0; // 0 text, 1 number; anything else is never sorted
    bool Visible = true;
    bool Flash = false;
    bool DashZero = true;
    bool InMenu = true;
    vcl::TColor Color = vcl::clBlack;
    vcl::TAlignment Alignment = vcl::taLeftJustify;
    friend bool operator==(const TColInfoItem&, const TColInfoItem&) = default;
};

struct TRowInfoItem {
    int DataRow = 0;
    bool Updated = false;
    bool Visible = true;
    friend bool operator==(const TRowInfoItem&, const TRowInfoItem&) = default;
};

// An ordered map of entries; the order is the display order. Indexes outside raise
// "List index out of bounds (%d)".
template <class TItem> class TInfoList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TItem& Items(int index) {
        Check(index);
        return items_[static_cast<std::size_t>(index)];
    }
    const TItem& Items(int index) const {
        Check(index);
        return items_[static_cast<std::size_t>(index)];
    }
    // Entries added take their own index.
    void SetCount(int count);
    // Moves the entry at `from` to `to`, shifting those between.
    void Move(int from, int to);
    void Clear() { items_.clear(); }
    std::vector<TItem>& Entries() { return items_; }
    const std::vector<TItem>& Entries() const { return items_; }

private:
    void Check(int index) const;
    std::vector<TItem> items_;
};

using TsvColInfo = TInfoList<TColInfoItem>;
using TsvRowInfo = TInfoList<TRowInfoItem>;

// The data grid of a quote grid: row 0 holds the captions, the rows after it the records in
// arrival order, one field a column. A row keeps its fields in one text, each field's end ahead
// of them, so that a record costs one allocation and a field little more than its bytes.
class THvDataRows {
public:
    THvDataRows() : rows_(1) {}

    int RowCount() const { return static_cast<int>(rows_.size()); }
    int ColCount() const { return cols_; }
    // Empty outside the grid.
    std::string_view Cell(int col, int row) const;
    std::vector<std::string> Fields(int row) const;
    // Rows keep their first fields; columns added are empty.
    void SetColCount(int cols);
    // At least the caption row; rows added are empty.
    void SetRowCount(int rows);
    void SetCell(int col, int row, std::string_view text);
    // The row's fields (beyond the columns dropped, missing ones empty); `changed`, when given,
    // receives the columns whose text differs from before.
    void SetRow(int row, std::span<const std::string_view> fields,
                std::vector<int>* changed = nullptr);

private:
    using TEnd = std::uint32_t;
    std::vector<std::string> rows_;
    int cols_ = 0;
    std::string scratch_;
};

// The rows of a quote grid by key, the key cells compared without regard to case: slots of row
// numbers, so that a record costs a few bytes; the first row of a key is the one found.
class THvKeyIndex {
public:
    using TKeyOf = std::function<std::string_view(int row)>;

    void Clear();
    // Every row from 1 to `rows` - 1 by the key `keyOf` gives.
    void Rebuild(int rows, const TKeyOf& keyOf);
    // -1 when no row has the key.
    int Find(std::string_view key, const TKeyOf& keyOf) const;
    // A row whose key is not indexed yet.
    void Add(int row, std::string_view key, const TKeyOf& keyOf);

private:
    struct TSlot {
        std::uint32_t Hash = 0;
        int Row = 0; // 0 for a free slot (row 0 holds the captions)
    };
    void Grow(const TKeyOf& keyOf);
    std::vector<TSlot> slots_; // a power of two in size, at most half in use
    std::size_t count_ = 0;
};

// The changed cells, kept by record (data column and data row) so that sorting, moving or hiding
// rows never lights another record's cell. A timer removes entries once they are 501 ms old.
class TJudgeChanged {
public:
    struct TJudgeItem {
        int Col = 0;
        int Row = 0;
        std::uint32_t Tick = 0;
        std::string CellText() const; // "col,row"
    };
    using TClock = std::function<std::uint32_t()>;

    explicit TJudgeChanged(vcl::TComponent* owner);

    // Sets the cell's tick to now, appending it when new; the timer is started when it is not
    // running.
    void Record(int col, int row);
    bool Contains(int col, int row) const;
    int Count() const;
    std::size_t Capacity() const;
    // Removes the entries 501 ms old or more and answers them; the timer stops when none is left.
    std::vector<TJudgeItem> Expire();
    void Clear();

    vcl::TTimer& Timer() { return *timer_; }
    // Milliseconds since some fixed moment; the system's tick count unless a test sets another.
    void SetClock(TClock clock) { clock_ = std::move(clock); }
    std::uint32_t Now() const { return clock_(); }

    static constexpr std::uint32_t ExpireAge = 501;

private:
    static std::uint64_t KeyOf(int col, int row) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(col)) << 32) |
               static_cast<std::uint32_t>(row);
    }
    void Grow();

    mutable std::mutex lock_;
    std::vector<TJudgeItem> items_;
    // The entry of each cell: open slots of the cell's key and its entry's index + 1 (0 free), a
    // power of two in number and at most half in use, so that recording costs no allocation.
    struct TSlot {
        std::uint64_t Key = 0;
        std::uint32_t Entry = 0;
    };
    std::size_t SlotOf(std::uint64_t key) const;
    void Index(std::uint64_t key, std::size_t entry);
    void Reindex();
    std::vector<TSlot> index_;
    vcl::TTimer* timer_ = nullptr;
    TClock clock_;
};

// The grid's settings. Every change repaints the owner grid.
class TGridParam {
public:
    TGridParam();

#define HV_PARAM(Type, Name, Init)                                                                 \
public:                                                                                            \
    const Type& Name() const {                                                                     \
        return Name##_;                                                                            \
    }                                                                                              \
    void Set##Name(const Type& value) {                                                            \
        Name##_ = value;                                                                           \
        Changed();                                                                                 \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    Type Name##_ = Init;

    HV_PARAM(int, AvgPriceCol, 7)
    HV_PARAM(vcl::TColor, ChangedColor, 0xFFFFFF)
    HV_PARAM(TChgColorType, ChgColorType, cctBackground)
    HV_PARAM(int, DealNumCol, 8)
    HV_PARAM(char, Delimiter, ',')
    HV_PARAM(vcl::TColor, FirstColColor, 0x000040)
    HV_PARAM(vcl::TColor, FirstRowColor, 0x000040)
    HV_PARAM(bool, FootChanged, true)
    HV_PARAM(vcl::TColor, GridLineColor, 0x000080)
    HV_PARAM(bool, HaveKey, true)
    HV_PARAM(int, KeyIndex, 0)
    HV_PARAM(int, NameIndex, 0)
    HV_PARAM(bool, NewAutoAdd, false)
    HV_PARAM(vcl::TColor, RowSelectColor, 0xFF0000)
    HV_PARAM(int, StripSect, 0)
    HV_PARAM(bool, SumDealed, true)
    HV_PARAM(vcl::TAlignment, TitleAlignment, vcl::taCenter)
    HV_PARAM(int, TodayFootCol, 7)
    HV_PARAM(vcl::TAlignment, ValueAlignment, vcl::taRightJustify)
    HV_PARAM(int, YesFootCol, 10)
    HV_PARAM(bool, ChangeRowColorFlag, false)
    HV_PARAM(vcl::TColor, OldRowColor, 0x000000)
    HV_PARAM(vcl::TColor, EvenRowColor, 0x5B5556)
    HV_PARAM(bool, ChangeFirstRowColor, false)
    HV_PARAM(vcl::TColor, OldFirstRowColor, 0x4D4748)
    HV_PARAM(vcl::TColor, EvenFirstRowColor, 0xF0FBFF)
    HV_PARAM(vcl::TColor, TitleLineColor, 0xC6C1C2)
    HV_PARAM(bool, TitleLineFlag, true)
    HV_PARAM(bool, RowMoveFlag, true)
    HV_PARAM(bool, ColMoveFlag, true)
    HV_PARAM(bool, IntegerFlag, true)
    HV_PARAM(int, DefRowHeight, 0)
    HV_PARAM(int, DefColWidth, 0)
#undef HV_PARAM

public:
    vcl::TFont& FirstColFont() {
        return firstColFont_;
    }
    vcl::TFont& FirstRowFont() {
        return firstRowFont_;
    }
    vcl::TFont& GridFont() {
        return gridFont_;
    }
    const vcl::TFont& FirstColFont() const {
        return firstColFont_;
    }
    const vcl::TFont& FirstRowFont() const {
        return firstRowFont_;
    }
    const vcl::TFont& GridFont() const {
        return gridFont_;
    }

    TGridLines GridLine() const {
        return gridLine_;
    }
    // Also sets the grid's fixed and normal line options to match.
    void SetGridLine(TGridLines lines);
    int ChgDelayTime() const {
        return chgDelayTime_;
    }
    // 0 (or less) raises "变动延时不能为0" and keeps the old interval.
    void SetChgDelayTime(int milliseconds);
    bool WareIsNoView() const {
        return wareIsNoView_;
    }
    void SetWareIsNoView(bool value);
    bool UseWareColor() const {
        return useWareColor_;
    }
    void SetUseWareColor(bool value);

    TIniPara& IniParaInfo() {
        return iniParaInfo_;
    }
    const TIniPara& IniParaInfo() const {
        return iniParaInfo_;
    }
    text::TStringList& DefaultParam() {
        return defaultParam_;
    }
    text::TStringList& WareColorList() {
        return wareColorList_;
    }
    const text::TStringList& WareColorList() const {
        return wareColorList_;
    }

    // Set by the owner grid.
    std::function<void()> OnChange;
    std::function<void()> OnGridLineChange;
    std::function<void()> OnDelayChange;
    std::function<void()> OnWareIsNoViewChange;

private:
    void Changed() {
        if (OnChange)
            OnChange();
    }

    vcl::TFont firstColFont_, firstRowFont_, gridFont_;
    TGridLines gridLine_ = glHorzLine | glVertLine;
    int chgDelayTime_ = 1500;
    bool wareIsNoView_ = true;
    bool useWareColor_ = false;
    TIniPara iniParaInfo_;
    text::TStringList defaultParam_;
    text::TStringList wareColorList_;
};

// Foot change: the item's key and its new foot price text.
using TFootChangeEvent = std::function<void(vcl::TComponent* sender, const std::string& WareID,
                                            const std::string& FootPrice)>;
using TSumChangeEvent =
    std::function<void(vcl::TComponent* sender, double DealNum, double DealMoney)>;
// The board's cell-draw callback: it may change the canvas font and colours before the cell is
// filled.
using TCellDrawCallback =
    std::function<void(int col, int row, vcl::TGridDrawState state, const vcl::TRect& rect)>;

class THvGrid : public vcl::TStringGrid {
    VCL_CLASS(THvGrid, vcl::TStringGrid)
public:
    explicit THvGrid(vcl::TComponent* owner);
    ~THvGrid() override;

    TGridParam& GridParam() { return *param_; }
    const TGridParam& GridParam() const { return *param_; }

    const text::TStringList& Items() const { return items_; }
    void SetItems(const text::TStringList& captions);
    void SetItems(const std::vector<std::string>& captions);
    text::TStringList& WaresIndex() { return waresIndex_; }
    text::TStringList& NoViewWareList() { return noViewWareList_; }
    text::TStringList& NoViewColums() { return noViewColums_; }
    text::TStringList& SelfBlock() { return selfBlock_; }

    bool Sorted() const { return sorted_; }
    void SetSorted(bool value) { sorted_ = value; }
    bool SelRow() const { return selRow_; }
    void SetSelRow(bool value);
    vcl::TColor SelRowColor() const { return selRowColor_; }
    void SetSelRowColor(vcl::TColor value);
    TSortMode FKeySortMode() const { return keySortMode_; }
    void SetFKeySortMode(TSortMode mode) { keySortMode_ = mode; }
    bool HightLightSelfBlock() const { return highLightSelfBlock_; }
    void SetHightLightSelfBlock(bool value);
    vcl::TColor RiseColor() const { return riseColor_; }
    vcl::TColor FallColor() const { return fallColor_; }

    TFootChangeEvent FootChange;
    TSumChangeEvent SumChange;
    TCellDrawCallback CellDrawCallback;

    // Merging and the view.
    void UpdateRecord(std::string_view line);
    void RefreshView();
    void ClearRows();
    bool IsLoaded() const { return loaded_; }
    double DealNum() const { return dealNum_; }
    double DealMoney() const { return dealMoney_; }
    void RecomputeDealTotals();

    // Visible positions, as the user's dragging gives them.
    void MoveRow(int fromIndex, int toIndex) override;
    void MoveColumn(int fromIndex, int toIndex) override;
    void SetColumnVisible(std::string_view caption, bool visible);

    TsvColInfo& ColInfo() { return colInfo_; }
    TsvRowInfo& RowInfo() { return rowInfo_; }
    TColInfoItem& ColRecord(int index) { return colInfo_.Items(index); }
    int DataColCount() const { return static_cast<int>(items_.Count()); }
    int DataRowCount() const { return data_.RowCount(); }
    // The data grid; row 0 holds the captions. Empty outside.
    std::string DataCell(int col, int row) const { return std::string(data_.Cell(col, row)); }
    // What a view cell shows: the data cell of its map entries; empty outside.
    std::string_view ViewCell(int col, int row) const;
    std::string Cells(int col, int row) const { return std::string(ViewCell(col, row)); }
    // What a view cell shows, for whoever reads the screen.
    std::string CellText(int col, int row) const override { return Cells(col, row); }
    // The data column and row of a view cell, -1 outside.
    int DataColOfView(int col) const;
    int DataRowOfView(int row) const;
    // The view row showing a data row, -1 when hidden or not shown.
    int ViewRowOfData(int dataRow) const;

    // Sorting.
    int SortedCol() const { return sortedCol_; }
    TSortMode SortMode() const { return sortMode_; }
    // What a double-click on the caption of view column `col` does.
    void SortByViewColumn(int col);
    // What Esc does: back to the key order.
    void RestoreKeyOrder();

    // Changed cells.
    TJudgeChanged& Judge() { return *judge_; }
    bool IsCellChanged(int viewCol, int viewRow) const;
    // The highlight timer's tick.
    void HighlightTimer();

    // What a cell shows once the rules apply.
    struct TCellLook {
        std::string Text;
        vcl::TColor Background = vcl::clBlack;
        vcl::TFont Font;
        vcl::TAlignment Alignment = vcl::taLeftJustify;
        bool Dashed = false;
        bool Changed = false;
    };
    TCellLook CellLook(int col, int row) const;

    // Layout files.
    void LoadLayout(bool withData = false);
    void SaveLayout(bool withData = false);
    bool SaveLayoutAsDefault();
    // The caption after the word lists.
    std::string TranslateCaption(std::string_view caption) const;
    const TWordReplaceClass& WordLists() const { return *wordLists_; }
    void LoadWordLists(std::string moduleFolder, std::string appFolder);

    // Settings used by the board's menu.
    using TColorDialogFn = std::function<std::optional<vcl::TColor>(vcl::TColor)>;
    using TFontDialogFn = std::function<bool(vcl::TFont&)>;
    TColorDialogFn ColorDialog; // the platform's colour dialog unless a test sets another
    TFontDialogFn FontDialog;
    void ChooseGridColor(int kind);
    void ChooseGridFont(int kind);
    void SetGridAlignment(int target, int menuPosition);
    void SetGridLineShown(int menuPosition, bool remove);
    void SetGridRowBanding(bool value);

    // Enlarging (numeric-keypad plus) and shrinking (minus).
    void Enlarge();
    void Shrink();

protected:
    // The view is read through the maps, so the platform grid keeps no texts of its own.
    void SizeChanged(int oldColCount, int oldRowCount) override;
    void Paint() override;
    void DrawCell(int col, int row, const vcl::TRect& rect, vcl::TGridDrawState state) override;
    bool SelectCell(int col, int row) override;
    void RowMoved(int fromIndex, int toIndex) override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    void KeyDown(std::uint16_t& key, vcl::TShiftState shift) override;
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void DoEnter() override;
    void DoExit() override;

private:
    void ApplyItems(const std::vector<std::string>& captions);
    void ApplyTextRules(int col, int row, TCellLook& look) const;
    void ApplyGridLineOptions();
    void ApplyDelayTime();
    void ParamChanged();
    bool ColumnInRange(int col) const { return col >= 0 && col < DataColCount(); }
    int FindDataRow(std::string_view key);
    void RebuildKeyIndex();
    int AddDataRow(const std::string& key);
    bool KeyHidden(const std::string& key) const;
    void CopyRowToView(int dataRow);
    void RebuildViewMaps();
    void NormaliseRowMap();
    void FillView();
    void CopyWidthsToData();
    void SortRowMap(int dataCol, TSortMode mode);
    // One sort by a data column: the direction it had inverted, the map sorted, the view rebuilt.
    void SortByDataColumn(int dataCol);
    void DropArrow(int dataCol);
    void RaiseSumChange();
    std::string LayoutDataItem(int dataRow) const;
    void ReadHiddenList(std::string_view key, text::TStringList& list);
    void ReadLayout(bool withData);

    std::unique_ptr<TGridParam> param_;
    std::unique_ptr<TJudgeChanged> judge_;
    std::unique_ptr<TWordReplaceClass> wordLists_;
    text::TStringList items_, waresIndex_, noViewWareList_, noViewColums_, selfBlock_;
    // Data grid: row 0 the captions, then the records in arrival order.
    THvDataRows data_;
    std::vector<int> dataWidths_;
    THvKeyIndex keyRows_;
    int keyIndexCol_ = -1; // the column keyRows_ was built on
    TsvColInfo colInfo_;
    TsvRowInfo rowInfo_;
    std::optional<std::vector<TRowInfoItem>> savedRowInfo_;
    // The view through the maps: map index by view position, view position by data row.
    std::vector<int> viewCols_, viewRows_, dataViewRow_;
    // View column by data column; unique unless two map entries show the same data column.
    std::vector<int> viewColOfData_;
    bool viewColsUnique_ = true;
    // Scratch of UpdateRecord, kept to spare allocations.
    std::vector<std::string_view> fields_;
    std::vector<int> changedCols_;
    bool loaded_ = false;
    bool sorted_ = true;
    bool selRow_ = true;
    vcl::TColor selRowColor_ = 0x8C564F;
    TSortMode keySortMode_ = smDown;
    bool highLightSelfBlock_ = false;
    int sortedCol_ = -1;
    TSortMode sortMode_ = smUp;
    double dealNum_ = 0;
    double dealMoney_ = 0;
    vcl::TColor riseColor_ = 0x3232FF;
    vcl::TColor fallColor_ = 0x50F850;
    bool loadingLayout_ = false;
};
