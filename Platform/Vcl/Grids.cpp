/*
 * Implements a scrolling grid with fixed leading rows and columns, and a variant that keeps a text
 * per cell. Layout, hit tests and painting walk the width and height vectors, first through the
 * fixed part and then from leftCol_ and topRow_. Changes of size or options end in
 * UpdateScrollBars, which clamps that scroll origin and brings the bars into line with it. A move
 * of the current cell goes through FocusCell, which asks SelectCell first and then scrolls the
 * cell into view. The text variant follows changes of count and order through SizeChanged,
 * RowMoved and ColumnMoved.
 */
#include "Platform/Vcl/Grids.h"

#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Win/HandlerGuard.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace vcl {
namespace {

// Pixels on either side of a cell's far edge that still grab it for sizing: an edge at 129 answers
// from 127 to 131.
constexpr int SizingMargin = 2;

[[noreturn]] void IndexError() {
    throw std::out_of_range("Grid index out of range");
}

// Moves one entry and shifts those in between by one place, keeping their order. In A B C D,
// moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C. Both indexes must be valid; the
// callers check them.
template <class T> void MoveEntry(std::vector<T>& v, int from, int to) {
    const auto f = v.begin() + from, t = v.begin() + to;
    if (from < to)
        std::rotate(f, f + 1, t + 1);
    else
        std::rotate(t, f, f + 1);
}

} // namespace

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
    SetParentColor(false);
    SetColor(clWindow);
    SetTabStop(true);
    SetFillsBackground(false); // Paint covers every pixel
    colWidths_.assign(5, defaultColWidth_);
    rowHeights_.assign(5, defaultRowHeight_);
    vertBar_ = new QScrollBar(Qt::Vertical, this); // a Qt child: freed with the grid
    horzBar_ = new QScrollBar(Qt::Horizontal, this);
    // A click on a bar must leave the keyboard focus with the grid, since CellState draws the
    // focused cell by it.
    vertBar_->setFocusPolicy(Qt::NoFocus);
    horzBar_->setFocusPolicy(Qt::NoFocus);
    vertBar_->hide();
    horzBar_->hide();
    // Taken once and used as the bars' extents by both GridRect and UpdateScrollBars, so the cell
    // area and the bars agree.
    vertBarWidth_ = vertBar_->sizeHint().width();
    horzBarHeight_ = horzBar_->sizeHint().height();
    // The bars are Qt's own widgets: their signals are dispatch points of their own.
    QObject::connect(vertBar_, &QScrollBar::valueChanged, [this](int v) {
        // UpdateScrollBars moves the bars itself with syncingBars_ set; without this test it would
        // come back in through SetTopRow. Bar values count from the first scrolling row: with one
        // fixed row, value 4 means top row 5.
        if (!syncingBars_)
            win::Guarded([&] { SetTopRow(v + fixedRows_); });
    });
    QObject::connect(horzBar_, &QScrollBar::valueChanged, [this](int v) {
        if (!syncingBars_)
            win::Guarded([&] { SetLeftCol(v + fixedCols_); });
    });
    SetBounds(0, 0, 320, 120);
}

TCustomGrid::~TCustomGrid() = default;

// Sizes -------------------------------------------------------------------------------------------

void TCustomGrid::SetColCount(int count) {
    // There is at least one column, so the clamps below have a valid upper bound.
    count = std::max(1, count);
    const int oldCols = ColCount();
    if (count == oldCols)
        return;
    // Leaves at least one scrolling column. This has to precede the clamp of col_, whose lower
    // bound must not exceed its upper one.
    if (fixedCols_ >= count)
        fixedCols_ = count - 1;
    // Remaining columns keep their widths; added ones get the default.
    colWidths_.resize(static_cast<std::size_t>(count), defaultColWidth_);
    col_ = std::clamp(col_, fixedCols_, count - 1);
    // Called when the new count and the current cell are in place: an override reads the new
    // counts from the grid and gets the old ones as arguments.
    SizeChanged(oldCols, RowCount());
    ClampTopLeft();
    UpdateScrollBars();
    update();
}

void TCustomGrid::SetRowCount(int count) {
    count = std::max(1, count);
    const int oldRows = RowCount();
    if (count == oldRows)
        return;
    // As for columns, at least one scrolling row is left before row_ is clamped.
    if (fixedRows_ >= count)
        fixedRows_ = count - 1;
    rowHeights_.resize(static_cast<std::size_t>(count), defaultRowHeight_);
    row_ = std::clamp(row_, fixedRows_, count - 1);
    SizeChanged(ColCount(), oldRows);
    ClampTopLeft();
    UpdateScrollBars();
    update();
}

void TCustomGrid::SetFixedCols(int count) {
    // Unlike the counts, a bad value is refused and not clamped, and nothing has changed when this
    // throws.
    if (count < 0 || count >= ColCount())
        throw std::invalid_argument("Fixed column count must be less than column count");
    fixedCols_ = count;
    // The current cell may not lie in the fixed part. It is moved here without asking SelectCell.
    col_ = std::max(col_, fixedCols_);
    ClampTopLeft();
    UpdateScrollBars();
    update();
}

void TCustomGrid::SetFixedRows(int count) {
    if (count < 0 || count >= RowCount())
        throw std::invalid_argument("Fixed row count must be less than row count");
    fixedRows_ = count;
    row_ = std::max(row_, fixedRows_);
    ClampTopLeft();
    UpdateScrollBars();
    update();
}

void TCustomGrid::SetDefaultColWidth(int width) {
    defaultColWidth_ = std::max(0, width);
    // Widths that were set for single columns are overwritten too.
    std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
    ClampTopLeft();
    UpdateScrollBars();
    update();
}

void TCustomGrid::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = std::max(0, height);
    std::fill(rowHeights_.begin(), rowHeights_.end(), defaultRowHeight_);
    ClampTopLeft();
    UpdateScrollBars();
    update();
}

int TCustomGrid::ColWidths(int col) const {
    if (col < 0 || col >= ColCount())
        IndexError();
    return colWidths_[static_cast<std::size_t>(col)];
}

void TCustomGrid::SetColWidths(int col, int width) {
    if (col < 0 || col >= ColCount())
        IndexError();
    // Zero is allowed and leaves the column with no area of its own; its grid line still takes
    // room.
    colWidths_[static_cast<std::size_t>(col)] = std::max(0, width);
    UpdateScrollBars();
    update();
}

int TCustomGrid::RowHeights(int row) const {
    if (row < 0 || row >= RowCount())
        IndexError();
    return rowHeights_[static_cast<std::size_t>(row)];
}

void TCustomGrid::SetRowHeights(int row, int height) {
    if (row < 0 || row >= RowCount())
        IndexError();
    rowHeights_[static_cast<std::size_t>(row)] = std::max(0, height);
    UpdateScrollBars();
    update();
}

void TCustomGrid::SetGridLineWidth(int width) {
    gridLineWidth_ = std::max(0, width);
    UpdateScrollBars();
    update();
}

void TCustomGrid::SetOptions(TGridOptions options) {
    // The line options decide whether lines take room, so the scroll ranges can change with them.
    options_ = options;
    UpdateScrollBars();
    update();
}

void TCustomGrid::SetFixedColor(TColor color) {
    fixedColor_ = color;
    update();
}

// Layout ------------------------------------------------------------------------------------------

namespace {
// Room for the line is the same after fixed and scrolling columns and is there when either kind
// has vertical lines, so all position sums can use one number.
int ColLine(TGridOptions o, int w) {
    return (o & (goFixedVertLine | goVertLine)) ? w : 0;
}
int RowLine(TGridOptions o, int w) {
    return (o & (goFixedHorzLine | goHorzLine)) ? w : 0;
}
} // namespace

// isVisibleTo asks whether a bar would show along with the grid, so the area is right even while
// the grid itself is hidden.
TRect TCustomGrid::GridRect() const {
    // the bars' extents as they were laid out, not asked of the style at every cell
    return Rect(0, 0, Width() - (vertBar_->isVisibleTo(this) ? vertBarWidth_ : 0),
                Height() - (horzBar_->isVisibleTo(this) ? horzBarHeight_ : 0));
}

// Counts the line after each fixed row: two rows of 24 with a line of 1 make 50, where the first
// scrolling row starts.
int TCustomGrid::FixedHeight() const {
    int h = 0;
    for (int r = 0; r < fixedRows_; ++r)
        h += rowHeights_[static_cast<std::size_t>(r)] + RowLine(options_, gridLineWidth_);
    return h;
}

int TCustomGrid::FixedWidth() const {
    int w = 0;
    for (int c = 0; c < fixedCols_; ++c)
        w += colWidths_[static_cast<std::size_t>(c)] + ColLine(options_, gridLineWidth_);
    return w;
}

// Gives the rows from top to bottom with their pixel positions; Extent leaves out the line, and
// the last row may be cut off. With height 100, one fixed row, rows of 24, a line of 1 and topRow_
// 5, the rows are 0, 5, 6 and 7 at 0, 25, 50 and 75.
std::vector<TCustomGrid::TLine> TCustomGrid::VisibleRows() const {
    std::vector<TLine> lines;
    const int limit = GridRect().Height();
    const int line = RowLine(options_, gridLineWidth_);
    int y = 0;
    for (int r = 0; r < fixedRows_ && y < limit; ++r) {
        lines.push_back({r, y, rowHeights_[static_cast<std::size_t>(r)]});
        y += lines.back().Extent + line;
    }
    for (int r = topRow_; r < RowCount() && y < limit; ++r) {
        lines.push_back({r, y, rowHeights_[static_cast<std::size_t>(r)]});
        y += lines.back().Extent + line;
    }
    return lines;
}

// The same walk as VisibleRows, across the width.
std::vector<TCustomGrid::TLine> TCustomGrid::VisibleCols() const {
    std::vector<TLine> lines;
    const int limit = GridRect().Width();
    const int line = ColLine(options_, gridLineWidth_);
    int x = 0;
    for (int c = 0; c < fixedCols_ && x < limit; ++c) {
        lines.push_back({c, x, colWidths_[static_cast<std::size_t>(c)]});
        x += lines.back().Extent + line;
    }
    for (int c = leftCol_; c < ColCount() && x < limit; ++c) {
        lines.push_back({c, x, colWidths_[static_cast<std::size_t>(c)]});
        x += lines.back().Extent + line;
    }
    return lines;
}

// Counts whole scrolling rows only, unlike VisibleRows, which also lists a cut one. It serves as
// the page size for the keys and the bar.
int TCustomGrid::VisibleRowCount() const {
    const int limit = GridRect().Height();
    const int line = RowLine(options_, gridLineWidth_);
    int y = FixedHeight(), n = 0;
    for (int r = topRow_; r < RowCount(); ++r) {
        y += rowHeights_[static_cast<std::size_t>(r)];
        // Tested before the line is added: a row counts as whole even when only its line is cut
        // off.
        if (y > limit)
            break;
        y += line;
        ++n;
    }
    // A single row taller than the area still counts as one, so that paging moves on.
    return std::max(n, RowCount() > fixedRows_ ? 1 : 0);
}

int TCustomGrid::VisibleColCount() const {
    const int limit = GridRect().Width();
    const int line = ColLine(options_, gridLineWidth_);
    int x = FixedWidth(), n = 0;
    for (int c = leftCol_; c < ColCount(); ++c) {
        x += colWidths_[static_cast<std::size_t>(c)];
        if (x > limit)
            break;
        x += line;
        ++n;
    }
    return std::max(n, ColCount() > fixedCols_ ? 1 : 0);
}

// The smallest top row with which the last rows fill the scrolling area.
int TCustomGrid::MaxTopRow() const {
    const int area = GridRect().Height() - FixedHeight();
    const int line = RowLine(options_, gridLineWidth_);
    int h = 0, r = RowCount() - 1;
    // Adds rows from the last one upwards until one no longer fits. With 10 rows of 24, one of
    // them fixed, a line of 1 and height 100, the area is 75: rows 9, 8 and 7 fit, row 6 does not,
    // and the result is 7.
    for (; r >= fixedRows_; --r) {
        h += rowHeights_[static_cast<std::size_t>(r)];
        if (h > area)
            break;
        h += line;
    }
    // If everything fits, the loop ends just below fixedRows_ and the result is fixedRows_: no
    // scrolling. If not even the last row fits, r + 1 would be past the end and is brought back to
    // the last row.
    return std::clamp(r + 1, fixedRows_, std::max(fixedRows_, RowCount() - 1));
}

// The column counterpart of MaxTopRow.
int TCustomGrid::MaxLeftCol() const {
    const int area = GridRect().Width() - FixedWidth();
    const int line = ColLine(options_, gridLineWidth_);
    int w = 0, c = ColCount() - 1;
    for (; c >= fixedCols_; --c) {
        w += colWidths_[static_cast<std::size_t>(c)];
        if (w > area)
            break;
        w += line;
    }
    return std::clamp(c + 1, fixedCols_, std::max(fixedCols_, ColCount() - 1));
}

// Corrects the scroll origin without a TopLeftChanged call. The fixed counts must be settled
// first, since they are the lower bounds.
void TCustomGrid::ClampTopLeft() {
    topRow_ = std::clamp(topRow_, fixedRows_, MaxTopRow());
    leftCol_ = std::clamp(leftCol_, fixedCols_, MaxLeftCol());
}

QScrollBar* TCustomGrid::WindowScrollBar(TScrollBarKind kind) const {
    return kind == sbVertical ? vertBar_ : horzBar_;
}

void TCustomGrid::UpdateScrollBars() {
    if (!vertBar_)
        return;
    // setRange and setValue can emit valueChanged; the flag keeps the handlers from scrolling the
    // grid in the middle of this update.
    syncingBars_ = true;
    // Showing one bar takes room from the other direction: settle in two passes.
    const bool vertical = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
    const bool horizontal = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
    // For example, rows that fit the full height may not fit above the horizontal bar: the first
    // pass hides the vertical bar, then shows the horizontal one, and the second pass shows both.
    for (int pass = 0; pass < 2; ++pass) {
        vertBar_->setVisible(vertical && MaxTopRow() > fixedRows_);
        horzBar_->setVisible(horizontal && MaxLeftCol() > fixedCols_);
    }
    // Has to follow the passes, because the largest top row and left column depend on which bars
    // are showing.
    ClampTopLeft();
    const int vw = vertBarWidth_, hh = horzBarHeight_;
    const bool v = vertBar_->isVisibleTo(this), h = horzBar_->isVisibleTo(this);
    // Each bar stops short of the other when both show, so they do not overlap in the bottom right
    // corner.
    vertBar_->setGeometry(Width() - vw, 0, vw, Height() - (h ? hh : 0));
    horzBar_->setGeometry(0, Height() - hh, Width() - (v ? vw : 0), hh);
    // The range goes before the value, because Qt forces a value into the range in force. With one
    // fixed row and a largest top row of 7 it is 0 to 6.
    vertBar_->setRange(0, MaxTopRow() - fixedRows_);
    vertBar_->setPageStep(std::max(1, VisibleRowCount()));
    vertBar_->setValue(topRow_ - fixedRows_);
    horzBar_->setRange(0, MaxLeftCol() - fixedCols_);
    horzBar_->setPageStep(std::max(1, VisibleColCount()));
    horzBar_->setValue(leftCol_ - fixedCols_);
    syncingBars_ = false;
}

void TCustomGrid::SetScrollBars(TScrollStyle value) {
    if (value == scrollBars_)
        return;
    scrollBars_ = value;
    UpdateScrollBars();
    update();
}

void TCustomGrid::SetTopRow(int row) {
    // Callers may pass a row out of range, as the page keys do; it ends at the nearest valid one.
    row = std::clamp(row, fixedRows_, MaxTopRow());
    if (row == topRow_)
        return;
    topRow_ = row;
    UpdateScrollBars();
    update();
    // Comes last, when the bars already agree with the new top row, and only after a real change.
    TopLeftChanged();
}

void TCustomGrid::SetLeftCol(int col) {
    col = std::clamp(col, fixedCols_, MaxLeftCol());
    if (col == leftCol_)
        return;
    leftCol_ = col;
    UpdateScrollBars();
    update();
    TopLeftChanged();
}

void TCustomGrid::TopLeftChanged() {
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

void TCustomGrid::ScrollIntoView(int col, int row) {
    // Fixed rows are not scrolled, so there is nothing to do for them.
    if (row >= fixedRows_) {
        if (row < topRow_) {
            SetTopRow(row);
        } else {
            // the top row with which `row` is the last whole row on screen
            const int area = GridRect().Height() - FixedHeight();
            const int line = RowLine(options_, gridLineWidth_);
            int h = 0, top = row;
            // Walks up from the wanted row as long as whole rows fit. In an area of 75 with rows
            // of 24 and a line of 1, row 9 gives top 7. A row taller than the area becomes the top
            // row itself.
            for (int r = row; r >= fixedRows_; --r) {
                h += rowHeights_[static_cast<std::size_t>(r)];
                if (h > area)
                    break;
                h += line;
                top = r;
            }
            // A smaller or equal value means that the row is already whole on screen, and the grid
            // stays where it is.
            if (top > topRow_)
                SetTopRow(top);
        }
    }
    // With row selection the whole row is the current item, so moving it leaves the horizontal
    // position alone.
    if (col >= fixedCols_ && !(options_ & goRowSelect)) {
        if (col < leftCol_) {
            SetLeftCol(col);
        } else {
            const int area = GridRect().Width() - FixedWidth();
            const int line = ColLine(options_, gridLineWidth_);
            int w = 0, left = col;
            for (int c = col; c >= fixedCols_; --c) {
                w += colWidths_[static_cast<std::size_t>(c)];
                if (w > area)
                    break;
                w += line;
                left = c;
            }
            if (left > leftCol_)
                SetLeftCol(left);
        }
    }
}

// Finds one row's place without building the list of VisibleRows. The result is empty for an
// invalid row, one scrolled off above and one starting below the area.
std::optional<TCustomGrid::TLine> TCustomGrid::RowOnScreen(int row) const {
    if (row < 0 || row >= RowCount() || (row >= fixedRows_ && row < topRow_))
        return std::nullopt;
    const int limit = GridRect().Height();
    const int line = RowLine(options_, gridLineWidth_);
    int y = 0;
    // This sum is the answer for a fixed row only; for a scrolling one it is replaced below.
    for (int r = 0; r < fixedRows_ && r < row; ++r)
        y += rowHeights_[static_cast<std::size_t>(r)] + line;
    if (row >= fixedRows_) {
        y = FixedHeight();
        // Stops at the edge of the area, so a row far below costs no more than one screenful of
        // additions.
        for (int r = topRow_; r < row && y < limit; ++r)
            y += rowHeights_[static_cast<std::size_t>(r)] + line;
    }
    if (y >= limit)
        return std::nullopt;
    return TLine{row, y, rowHeights_[static_cast<std::size_t>(row)]};
}

// Works as RowOnScreen does, with leftCol_ as the origin.
std::optional<TCustomGrid::TLine> TCustomGrid::ColOnScreen(int col) const {
    if (col < 0 || col >= ColCount() || (col >= fixedCols_ && col < leftCol_))
        return std::nullopt;
    const int limit = GridRect().Width();
    const int line = ColLine(options_, gridLineWidth_);
    int x = 0;
    for (int c = 0; c < fixedCols_ && c < col; ++c)
        x += colWidths_[static_cast<std::size_t>(c)] + line;
    if (col >= fixedCols_) {
        x = FixedWidth();
        for (int c = leftCol_; c < col && x < limit; ++c)
            x += colWidths_[static_cast<std::size_t>(c)] + line;
    }
    if (x >= limit)
        return std::nullopt;
    return TLine{col, x, colWidths_[static_cast<std::size_t>(col)]};
}

// The rectangle leaves out the grid lines and may reach past the visible area when the cell is cut
// off. A cell that is not on screen gives an empty one.
TRect TCustomGrid::CellRect(int col, int row) const {
    const auto r = RowOnScreen(row);
    if (!r)
        return {};
    const auto c = ColOnScreen(col);
    if (!c)
        return {};
    return Rect(c->Start, r->Start, c->Start + c->Extent, r->Start + r->Extent);
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
    TGridCoord coord;
    const int rowLine = RowLine(options_, gridLineWidth_);
    const int colLine = ColLine(options_, gridLineWidth_);
    // The line after a cell belongs to that cell. A point beyond the last column leaves X at its
    // default, which callers recognise as a value below zero, while Y can still be found.
    for (const TLine& l : VisibleCols())
        if (x >= l.Start && x < l.Start + l.Extent + colLine)
            coord.X = l.Index;
    for (const TLine& l : VisibleRows())
        if (y >= l.Start && y < l.Start + l.Extent + rowLine)
            coord.Y = l.Index;
    // Over a scroll bar or outside the grid neither part counts, whatever the loops found.
    if (!GridRect().Contains({x, y}))
        return {};
    return coord;
}

void TCustomGrid::MouseToCell(int x, int y, int& col, int& row) const {
    const TGridCoord c = MouseCoord(x, y);
    col = c.X;
    row = c.Y;
}

void TCustomGrid::InvalidateCell(int col, int row) {
    if (!isVisible())
        return; // nothing on screen to repaint
    const TRect r = CellRect(col, row);
    if (!r.IsEmpty())
        update(r.Left, r.Top, r.Width() + gridLineWidth_, r.Height() + gridLineWidth_);
}

void TCustomGrid::InvalidateRow(int row) {
    if (!isVisible())
        return;
    if (const auto r = RowOnScreen(row))
        update(0, r->Start, Width(), r->Extent + gridLineWidth_);
}

void TCustomGrid::InvalidateCol(int col) {
    if (!isVisible())
        return;
    if (const auto c = ColOnScreen(col))
        update(c->Start, 0, c->Extent + gridLineWidth_, Height());
}

// The current cell --------------------------------------------------------------------------------

bool TCustomGrid::SelectCell(int col, int row) {
    bool can = true;
    if (OnSelectCell)
        OnSelectCell(this, col, row, can);
    return can;
}

void TCustomGrid::FocusCell(int col, int row) {
    if (RowCount() <= fixedRows_ || ColCount() <= fixedCols_)
        return;
    // Lets callers pass a neighbour such as col_ - 1 without checking the edge: there the move
    // ends on the cell it started from.
    col = std::clamp(col, fixedCols_, ColCount() - 1);
    row = std::clamp(row, fixedRows_, RowCount() - 1);
    if (col != col_ || row != row_) {
        // Asked before anything changes, so a refusal leaves both the current cell and the scroll
        // position alone.
        if (!SelectCell(col, row))
            return;
        // The old cell must be invalidated while col_ and row_ still name it; the new one follows
        // after the assignment.
        if (options_ & goRowSelect)
            InvalidateRow(row_);
        else
            InvalidateCell(col_, row_);
        col_ = col;
        row_ = row;
        if (options_ & goRowSelect)
            InvalidateRow(row_);
        else
            InvalidateCell(col_, row_);
    }
    // Runs for an unchanged cell too, which brings back a current cell that was scrolled out of
    // sight.
    ScrollIntoView(col_, row_);
}

TGridDrawState TCustomGrid::CellState(int col, int row) const {
    // A fixed cell has this state alone; it is neither selected nor focused.
    if (col < fixedCols_ || row < fixedRows_)
        return gdFixed;
    TGridDrawState s = 0;
    // With row selection the whole row is selected, but the focused state below still goes to a
    // single cell.
    if (row == row_ && ((options_ & goRowSelect) || col == col_))
        s |= gdSelected;
    if (row == row_ && col == col_ && hasFocus())
        s |= gdFocused;
    return s;
}

// Moving rows and columns -------------------------------------------------------------------------

void TCustomGrid::MoveRow(int fromIndex, int toIndex) {
    if (fromIndex < 0 || fromIndex >= RowCount() || toIndex < 0 || toIndex >= RowCount())
        IndexError();
    if (fromIndex == toIndex)
        return;
    // Sizes move first, then RowMoved lets a subclass move its contents. row_ is left alone, so
    // the current cell keeps its position and not its contents.
    MoveEntry(rowHeights_, fromIndex, toIndex);
    RowMoved(fromIndex, toIndex);
    update();
}

void TCustomGrid::MoveColumn(int fromIndex, int toIndex) {
    if (fromIndex < 0 || fromIndex >= ColCount() || toIndex < 0 || toIndex >= ColCount())
        IndexError();
    if (fromIndex == toIndex)
        return;
    MoveEntry(colWidths_, fromIndex, toIndex);
    ColumnMoved(fromIndex, toIndex);
    update();
}

void TCustomGrid::RowMoved(int fromIndex, int toIndex) {
    if (OnRowMoved)
        OnRowMoved(this, fromIndex, toIndex);
}

void TCustomGrid::ColumnMoved(int fromIndex, int toIndex) {
    if (OnColumnMoved)
        OnColumnMoved(this, fromIndex, toIndex);
}

// Painting ----------------------------------------------------------------------------------------

void TCustomGrid::PrepareCanvas(int, int, TGridDrawState state) {
    TCanvas& c = Canvas();
    // The canvas is shared by all cells, so font and styles are set anew for each one; otherwise
    // the highlight colour or a handler's changes would carry over.
    c.Font().Assign(Font());
    c.Brush().SetStyle(bsSolid);
    c.Pen().SetStyle(psSolid);
    if (state & gdFixed) {
        c.Brush().SetColor(fixedColor_);
    } else if ((state & gdSelected) &&
               (!(state & gdFocused) || (options_ & (goDrawFocusSelected | goRowSelect)))) {
        // A selected cell that has the focus comes here only with goDrawFocusSelected or
        // goRowSelect; without them it keeps the normal colours, and the focus rectangle can mark
        // it.
        c.Brush().SetColor(clHighlight);
        c.Font().SetColor(clHighlightText);
    } else {
        c.Brush().SetColor(Color());
    }
}

// The base class draws no contents; the canvas is already prepared when the handler gets it.
void TCustomGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    if (OnDrawCell)
        OnDrawCell(this, col, row, rect, state);
}

void TCustomGrid::Paint() {
    TCanvas& c = Canvas();
    const auto rows = VisibleRows();
    const auto cols = VisibleCols();
    const int rowLine = RowLine(options_, gridLineWidth_);
    const int colLine = ColLine(options_, gridLineWidth_);
    // Far edges of the listed cells, lines included; the fills at the end start from them.
    int right = 0, bottom = 0;
    const TRect dirty = PaintRect();
    for (const TLine& r : rows) {
        for (const TLine& k : cols) {
            const TRect rect = Rect(k.Start, r.Start, k.Start + k.Extent, r.Start + r.Extent);
            // a cell outside the part to paint, with its lines, is left as it is
            if (IntersectRect(
                    Rect(rect.Left, rect.Top, rect.Right + colLine, rect.Bottom + rowLine), dirty)
                    .IsEmpty()) {
                // Skipped cells count too, or the fills at the end would paint over cells that are
                // still valid.
                right = std::max(right, rect.Right + colLine);
                bottom = std::max(bottom, rect.Bottom + rowLine);
                continue;
            }
            const TGridDrawState state = CellState(k.Index, r.Index);
            PrepareCanvas(k.Index, r.Index, state);
            DrawCell(k.Index, r.Index, rect, state);
            const bool fixed = state & gdFixed;
            // DrawCell may have left the brush in another state. The lines come after it, so they
            // cover what it drew past the cell's right or bottom edge.
            c.Brush().SetStyle(bsSolid);
            c.Brush().SetColor(fixed ? clBlack : clSilver);
            if (colLine && (options_ & (fixed ? goFixedVertLine : goVertLine)))
                c.FillRect(Rect(rect.Right, rect.Top, rect.Right + colLine, rect.Bottom + rowLine));
            if (rowLine && (options_ & (fixed ? goFixedHorzLine : goHorzLine)))
                c.FillRect(
                    Rect(rect.Left, rect.Bottom, rect.Right + colLine, rect.Bottom + rowLine));
            // Needs default drawing; with row selection the highlighted row takes its place.
            if ((state & gdFocused) && defaultDrawing_ && !(options_ & goRowSelect))
                c.DrawFocusRect(rect);
            right = std::max(right, rect.Right + colLine);
            bottom = std::max(bottom, rect.Bottom + rowLine);
        }
    }
    // What lies beyond the last column and row shows the grid's colour.
    const TRect area = GridRect();
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(Color());
    // Two strips that do not overlap: with cells ending at 200 and 80 in an area of 320 by 120,
    // this one covers x from 200 over the full height, the next one y from 80 up to x 200.
    c.FillRect(Rect(right, 0, area.Right, area.Bottom));
    c.FillRect(Rect(0, bottom, right, area.Bottom));
}

// User input
// ----------------------------------------------------------------------------------------

void TCustomGrid::KeyDown(std::uint16_t& key, TShiftState shift) {
    // Goes first and takes the key by reference, so a key changed there decides what the switch
    // does.
    TCustomControl::KeyDown(key, shift);
    const int page = std::max(1, VisibleRowCount());
    switch (key) {
    case VK_UP:
        FocusCell(col_, row_ - 1);
        break;
    case VK_DOWN:
        FocusCell(col_, row_ + 1);
        break;
    case VK_LEFT:
        // With row selection the column does not matter to the user, so the arrow scrolls sideways
        // instead.
        if (options_ & goRowSelect)
            SetLeftCol(leftCol_ - 1);
        else
            FocusCell(col_ - 1, row_);
        break;
    case VK_RIGHT:
        if (options_ & goRowSelect)
            SetLeftCol(leftCol_ + 1);
        else
            FocusCell(col_ + 1, row_);
        break;
    case VK_PRIOR:
        // View and current cell move by the same page, so the cell stays at about the same height
        // on screen. The page was counted before the scrolling.
        SetTopRow(topRow_ - page);
        FocusCell(col_, row_ - page);
        break;
    case VK_NEXT:
        SetTopRow(topRow_ + page);
        FocusCell(col_, row_ + page);
        break;
    case VK_HOME:
        if (shift & ssCtrl)
            FocusCell(col_, fixedRows_);
        else
            FocusCell(fixedCols_, row_);
        break;
    case VK_END:
        if (shift & ssCtrl)
            FocusCell(col_, RowCount() - 1);
        else
            FocusCell(ColCount() - 1, row_);
        break;
    default:
        break;
    }
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    // The second press of a double click neither starts a drag nor moves the current cell.
    if (button != mbLeft || (shift & ssDouble))
        return;
    const TGridCoord at = MouseCoord(x, y);
    if (at.X < 0 || at.Y < 0)
        return;
    // Sizing is tried before moving, because an edge lies inside a header cell that could also be
    // dragged. It starts from the fixed rows only.
    if (at.Y < fixedRows_ && (options_ & goColSizing)) {
        for (const TLine& l : VisibleCols())
            if (std::abs(x - (l.Start + l.Extent)) <= SizingMargin) {
                drag_ = TDragKind::ColSizing;
                dragIndex_ = l.Index;
                // The column's left edge is kept, not the pointer: MouseMove takes the distance
                // from it as the new width. A start of 65 and a pointer at 150 give 85.
                dragStart_ = l.Start;
                return;
            }
    }
    if (at.X < fixedCols_ && (options_ & goRowSizing)) {
        for (const TLine& l : VisibleRows())
            if (std::abs(y - (l.Start + l.Extent)) <= SizingMargin) {
                drag_ = TDragKind::RowSizing;
                dragIndex_ = l.Index;
                dragStart_ = l.Start;
                return;
            }
    }
    // Only the index is noted here; the move itself happens in MouseUp. Fixed columns cannot be
    // picked up.
    if (at.Y < fixedRows_ && at.X >= fixedCols_ && (options_ & goColMoving)) {
        drag_ = TDragKind::ColMoving;
        dragIndex_ = at.X;
        return;
    }
    if (at.X < fixedCols_ && at.Y >= fixedRows_ && (options_ & goRowMoving)) {
        drag_ = TDragKind::RowMoving;
        dragIndex_ = at.Y;
        return;
    }
    if (at.X >= fixedCols_ && at.Y >= fixedRows_)
        FocusCell(at.X, at.Y);
}

// Sizing takes effect while the mouse moves; dragging to the near side of the start gives zero, by
// the setters' lower bound.
void TCustomGrid::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (drag_ == TDragKind::ColSizing)
        SetColWidths(dragIndex_, x - dragStart_);
    else if (drag_ == TDragKind::RowSizing)
        SetRowHeights(dragIndex_, y - dragStart_);
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    if (button != mbLeft)
        return;
    // Ends the drag before anything else runs, so a handler called by the move finds no drag in
    // progress. A sizing drag is complete at this point.
    const TDragKind kind = std::exchange(drag_, TDragKind::None);
    if (kind != TDragKind::ColMoving && kind != TDragKind::RowMoving)
        return;
    // Dropped beyond the last cell on screen: onto the last one.
    const TGridCoord at =
        MouseCoord(std::min(x, GridRect().Right - 1), std::min(y, GridRect().Bottom - 1));
    if (kind == TDragKind::ColMoving) {
        int to = at.X < 0 ? VisibleCols().back().Index : at.X;
        // A column dropped on the fixed part goes to the first scrolling place. A plain click on
        // the header ends with an unchanged index and moves nothing.
        to = std::max(to, fixedCols_);
        if (to != dragIndex_)
            MoveColumn(dragIndex_, to);
    } else {
        int to = at.Y < 0 ? VisibleRows().back().Index : at.Y;
        to = std::max(to, fixedRows_);
        if (to != dragIndex_)
            MoveRow(dragIndex_, to);
    }
}

void TCustomGrid::Resize() {
    // The bars are settled before the base class reacts to the new size.
    UpdateScrollBars();
    TCustomControl::Resize();
}

void TCustomGrid::wheelEvent(QWheelEvent* event) {
    // Keeps the event from going on to a parent that might scroll as well.
    event->accept();
    // One notch of a usual wheel is 120 units, positive when turned away from the user: -240 moves
    // the current cell two rows down, and less than a notch does nothing.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        FocusCell(col_, row_ - steps);
}

std::optional<std::int64_t> TCustomGrid::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "ColCount"))
        return ColCount();
    if (text::SameText(name, "RowCount"))
        return RowCount();
    if (text::SameText(name, "FixedCols"))
        return fixedCols_;
    if (text::SameText(name, "FixedRows"))
        return fixedRows_;
    if (text::SameText(name, "DefaultColWidth"))
        return defaultColWidth_;
    if (text::SameText(name, "DefaultRowHeight"))
        return defaultRowHeight_;
    if (text::SameText(name, "FixedColor"))
        return fixedColor_;
    return TCustomControl::GetOrdProp(name);
}

bool TCustomGrid::SetOrdProp(std::string_view name, std::int64_t value) {
    // Values go through the setters, so their lower bounds apply and the result is true even when
    // a value was adjusted.
    const auto i = static_cast<int>(value);
    if (text::SameText(name, "ColCount"))
        SetColCount(i);
    else if (text::SameText(name, "RowCount"))
        SetRowCount(i);
    else if (text::SameText(name, "DefaultColWidth"))
        SetDefaultColWidth(i);
    else if (text::SameText(name, "DefaultRowHeight"))
        SetDefaultRowHeight(i);
    else if (text::SameText(name, "FixedColor"))
        SetFixedColor(static_cast<TColor>(value));
    else
        return TCustomControl::SetOrdProp(name, value);
    return true;
}

// TStringGrid
// ---------------------------------------------------------------------------------------

TStringGrid::TStringGrid(TComponent* owner) : TCustomGrid(owner) {
    // The base constructor sets its five columns and rows without calling SizeChanged, so the
    // texts get their first size here. Old counts of zero make it size each row.
    SizeChanged(0, 0);
}

void TStringGrid::SizeChanged(int oldColCount, int oldRowCount) {
    // rows added at the end are the only ones to size unless the columns changed
    const std::size_t from =
        oldColCount == ColCount()
            ? std::min(cells_.size(), static_cast<std::size_t>(std::max(0, oldRowCount)))
            : 0;
    // Texts are held by row, then by column. Going from 5 to 7 rows with the same columns sizes
    // only rows 5 and 6; a change of columns sizes them all. Texts inside the new bounds survive.
    cells_.resize(static_cast<std::size_t>(RowCount()));
    for (std::size_t r = from; r < cells_.size(); ++r)
        cells_[r].resize(static_cast<std::size_t>(ColCount()));
}

// Reading outside the stored texts gives an empty text, where SetCells throws. The result is a
// reference: it follows later changes of the cell and must not be kept across a resize of the
// grid.
const std::string& TStringGrid::Cells(int col, int row) const {
    static const std::string empty;
    if (row < 0 || row >= static_cast<int>(cells_.size()) || col < 0 ||
        col >= static_cast<int>(cells_[static_cast<std::size_t>(row)].size()))
        return empty;
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void TStringGrid::SetCells(int col, int row, std::string_view text) {
    // a grid that shows texts of its own keeps none here (see SizeChanged)
    if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount() ||
        static_cast<std::size_t>(row) >= cells_.size() ||
        static_cast<std::size_t>(col) >= cells_[static_cast<std::size_t>(row)].size())
        throw std::out_of_range("Grid index out of range");
    std::string& cell = cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
    // The same text again costs no repaint.
    if (cell == text)
        return;
    cell = std::string(text);
    InvalidateCell(col, row);
}

// The text is drawn first, in the colours PrepareCanvas chose, and the base class then calls the
// handler, which can draw over it.
void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    if (DefaultDrawing())
        Canvas().TextRect(rect, rect.Left + 2, rect.Top + 2, Cells(col, row));
    TCustomGrid::DrawCell(col, row, rect, state);
}

void TStringGrid::RowMoved(int fromIndex, int toIndex) {
    // Texts move before the event, so a handler already reads them in the new order.
    MoveEntry(cells_, fromIndex, toIndex);
    TCustomGrid::RowMoved(fromIndex, toIndex);
}

void TStringGrid::ColumnMoved(int fromIndex, int toIndex) {
    // A column has no vector of its own, so its entry is moved in each row.
    for (auto& row : cells_)
        MoveEntry(row, fromIndex, toIndex);
    TCustomGrid::ColumnMoved(fromIndex, toIndex);
}

} // namespace vcl
