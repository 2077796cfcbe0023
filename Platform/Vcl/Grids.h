#pragma once
// The platform's string grid: cells of text with fixed leading rows and columns, row heights and
// column widths, scrolling by whole cells, a current cell, rows and columns that the user sizes
// and drags, and a drawing hook per cell with its state. Painting walks only the cells on screen.

#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/StdCtrls.h" // TScrollStyle: which of its own bars a grid shows

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QScrollBar;

namespace vcl {

enum TGridOption : std::uint32_t {
    goFixedVertLine = 1 << 0,
    goFixedHorzLine = 1 << 1,
    goVertLine = 1 << 2,
    goHorzLine = 1 << 3,
    goRangeSelect = 1 << 4,
    goDrawFocusSelected = 1 << 5,
    goRowSizing = 1 << 6,
    goColSizing = 1 << 7,
    goRowMoving = 1 << 8,
    goColMoving = 1 << 9,
    goEditing = 1 << 10,
    goTabs = 1 << 11,
    goRowSelect = 1 << 12,
    goThumbTracking = 1 << 13,
};
using TGridOptions = std::uint32_t;

enum TGridDrawStateFlag : std::uint8_t { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = std::uint8_t;

struct TGridCoord {
    int X = -1; // column
    int Y = -1; // row
    friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

using TDrawCellEvent = std::function<void(TComponent* sender, int col, int row, const TRect& rect,
                                          TGridDrawState state)>;
using TSelectCellEvent = std::function<void(TComponent* sender, int col, int row, bool& canSelect)>;
using TMovedEvent = std::function<void(TComponent* sender, int fromIndex, int toIndex)>;

class TCustomGrid : public TCustomControl {
    VCL_CLASS(TCustomGrid, TCustomControl)
public:
    explicit TCustomGrid(TComponent* owner);
    ~TCustomGrid() override;

    int ColCount() const { return static_cast<int>(colWidths_.size()); }
    void SetColCount(int count);
    int RowCount() const { return static_cast<int>(rowHeights_.size()); }
    void SetRowCount(int count);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int count);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int count);

    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int width); // every column takes it
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int height); // every row takes it
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int width);

    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions options);
    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor color);
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool value) { defaultDrawing_ = value; }
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);

    // The first scrolling row and column on screen.
    int TopRow() const { return topRow_; }
    void SetTopRow(int row);
    int LeftCol() const { return leftCol_; }
    void SetLeftCol(int col);
    // Scrolling rows and columns that fit whole on screen (at least 1 while there are any).
    int VisibleRowCount() const;
    int VisibleColCount() const;

    // The current cell.
    int Row() const { return row_; }
    void SetRow(int row) { FocusCell(col_, row); }
    int Col() const { return col_; }
    void SetCol(int col) { FocusCell(col, row_); }
    // Makes (col, row) the current cell when SelectCell agrees, scrolling it into view.
    void FocusCell(int col, int row);

    // The cell's rectangle without its grid lines; empty when it is not on screen.
    TRect CellRect(int col, int row) const;
    TGridCoord MouseCoord(int x, int y) const; // -1 parts outside the cells
    // The text the cell shows, for whoever reads the screen; empty outside the grid.
    virtual std::string CellText(int col, int row) const {
        (void)col;
        (void)row;
        return {};
    }
    void MouseToCell(int x, int y, int& col, int& row) const;
    // The part of the control that shows cells (without the scroll bars).
    TRect GridRect() const;
    QScrollBar* WindowScrollBar(TScrollBarKind kind) const override;

    void InvalidateCell(int col, int row);
    void InvalidateRow(int row);
    void InvalidateCol(int col);
    void InvalidateGrid() { update(); }

    // Moves a row (column) to another index, shifting those between; the user's dragging calls
    // these, and they end with RowMoved (ColumnMoved).
    virtual void MoveRow(int fromIndex, int toIndex);
    virtual void MoveColumn(int fromIndex, int toIndex);

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TNotifyEvent OnTopLeftChanged;
    TMovedEvent OnRowMoved, OnColumnMoved;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    // Whether any of the row is on the screen.
    bool RowShown(int row) const { return RowOnScreen(row).has_value(); }
    // Draws one cell; the canvas brush and font are set for its state.
    virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
    virtual bool SelectCell(int col, int row);
    virtual void TopLeftChanged();
    virtual void RowMoved(int fromIndex, int toIndex);
    virtual void ColumnMoved(int fromIndex, int toIndex);
    virtual void SizeChanged(int /*oldColCount*/, int /*oldRowCount*/) {}
    // The colours a cell starts with, by state.
    void PrepareCanvas(int col, int row, TGridDrawState state);
    TGridDrawState CellState(int col, int row) const;

    void Paint() override;
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Resize() override;
    void wheelEvent(QWheelEvent* event) override;

    // The first rows (columns) on screen in order: the fixed ones, then from TopRow (LeftCol) on,
    // with their starting pixel, until the grid area is full.
    struct TLine {
        int Index;
        int Start;
        int Extent;
    };
    std::vector<TLine> VisibleRows() const;
    std::vector<TLine> VisibleCols() const;

private:
    enum class TDragKind { None, ColSizing, RowSizing, ColMoving, RowMoving };
    // Where a row (column) starts on screen and how far it reaches; nothing when it is off.
    std::optional<TLine> RowOnScreen(int row) const;
    std::optional<TLine> ColOnScreen(int col) const;
    int MaxTopRow() const;
    int MaxLeftCol() const;
    int FixedHeight() const;
    int FixedWidth() const;
    void UpdateScrollBars();
    void ClampTopLeft();
    void ScrollIntoView(int col, int row);

    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int gridLineWidth_ = 1;
    TGridOptions options_ =
        goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    TColor fixedColor_ = clBtnFace;
    bool defaultDrawing_ = true;
    TScrollStyle scrollBars_ = ssBoth;
    int topRow_ = 1;
    int leftCol_ = 1;
    int row_ = 1;
    int col_ = 1;
    QScrollBar* vertBar_ = nullptr;
    QScrollBar* horzBar_ = nullptr;
    int vertBarWidth_ = 0;
    int horzBarHeight_ = 0;
    bool syncingBars_ = false;
    TDragKind drag_ = TDragKind::None;
    int dragIndex_ = -1;
    int dragStart_ = 0;
};

class TStringGrid : public TCustomGrid {
    VCL_CLASS(TStringGrid, TCustomGrid)
public:
    explicit TStringGrid(TComponent* owner);

    const std::string& Cells(int col, int row) const;
    std::string CellText(int col, int row) const override { return Cells(col, row); }
    void SetCells(int col, int row, std::string_view text);

protected:
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    void RowMoved(int fromIndex, int toIndex) override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;

private:
    std::vector<std::vector<std::string>> cells_; // by row, then column
};

} // namespace vcl
