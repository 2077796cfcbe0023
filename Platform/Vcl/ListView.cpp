/*
 * Shows a flat list of items with columns on a QTreeView, through a table model, a delegate that
 * paints the cells and an event filter that reports clicks. Items and columns live in TListItems
 * and TListColumns; a change there goes through the TListView to the model, which tells Qt, and
 * painting then reads the text straight from the items. Between BeginUpdate and EndUpdate the
 * items run ahead of the row count Qt knows, so code that turns a row into an item checks its
 * bounds. Mouse and header events come back from Qt through win::Guarded to Click, DblClick and
 * ColClick.
 */
#include "Platform/Vcl/ListView.h"

#include "Platform/Vcl/Canvas.h"
#include "Platform/Win/HandlerGuard.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>
#include <stdexcept>

namespace vcl {

namespace {

Qt::Alignment QtAlignmentOf(TAlignment alignment) {
    switch (alignment) {
    case taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Space between a cell's edges and its text.
constexpr int TextMargin = 4;

} // namespace

// --- model -----------------------------------------------------------------------------------

// The rows are the items; the columns those of the report view (the caption alone in the other
// views). The row count is what the view was last told, so that the view never sees rows it
// has not heard of while updates are held back.
class TListView::TModel : public QAbstractTableModel {
public:
    explicit TModel(TListView& owner) : owner_(owner) {}

    // A valid parent is a row, and rows have no children; answering 0 keeps the tree a flat table.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : rows_;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid())
            return 0;
        // Depends on viewStyle_, so a change of style changes the column count and has to be
        // followed by Reset.
        return owner_.viewStyle_ == vsReport ? owner_.columns_->Count() : 1;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }
    // The delegate paints without these roles; the display text still serves Qt's own code, such
    // as the base sizeHint and the keyboard search.
    QVariant data(const QModelIndex& index, int role) const override {
        const TListItem* item = ItemAt(index.row());
        if (!item)
            return {};
        if (role == Qt::DisplayRole)
            return QString::fromStdString(CellText(*item, index.column()));
        if (role == Qt::TextAlignmentRole)
            return static_cast<int>(AlignmentOf(index.column()));
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= owner_.columns_->Count())
            return {};
        const TListColumn* column = owner_.columns_->Items(section);
        if (role == Qt::DisplayRole)
            return QString::fromStdString(column->Caption());
        if (role == Qt::TextAlignmentRole)
            return static_cast<int>(QtAlignmentOf(column->Alignment()));
        return {};
    }

    // Checks both rows_ and the vector, as either can be the longer one during an update. With 5
    // rows told to the view and 3 items deleted since BeginUpdate, rows 2 to 4 still exist for Qt
    // but give null here.
    const TListItem* ItemAt(int row) const {
        const auto& items = owner_.items_->items_;
        return row >= 0 && row < rows_ && static_cast<std::size_t>(row) < items.size()
                   ? items[static_cast<std::size_t>(row)].get()
                   : nullptr;
    }
    // Column 0 is the caption and column n is sub-item n - 1, so column 2 reads SubItems()[1]. An
    // item with too few sub-items gives the static empty string, which outlives the call as the
    // returned reference requires.
    static const std::string& CellText(const TListItem& item, int column) {
        static const std::string none;
        if (column <= 0)
            return item.Caption();
        const auto sub = static_cast<std::size_t>(column - 1);
        return sub < item.SubItems().Count() ? item.SubItems()[sub] : none;
    }
    Qt::Alignment AlignmentOf(int column) const {
        if (owner_.viewStyle_ != vsReport || column < 0 || column >= owner_.columns_->Count())
            return Qt::AlignLeft | Qt::AlignVCenter;
        return QtAlignmentOf(owner_.columns_->Items(column)->Alignment());
    }

    // Takes the item count as the new row count, between the begin and end calls Qt requires. Qt
    // drops its selection and current row on a reset, so single insertions, removals and sorts use
    // the finer notices instead.
    void Reset() {
        beginResetModel();
        rows_ = owner_.items_->Count();
        endResetModel();
    }
    // The vector already holds the new items when this runs; for the view the rows appear when
    // rows_ grows, between the begin and end calls. first and last are inclusive, so 3 to 3 adds
    // one row.
    void Inserted(int first, int last) {
        beginInsertRows({}, first, last);
        rows_ += last - first + 1;
        endInsertRows();
    }
    // Split from EndRemove so that the caller can erase the item between the two, while Qt knows
    // that the row is going.
    void BeginRemove(int first, int last) { beginRemoveRows({}, first, last); }
    void EndRemove(int count) {
        rows_ -= count;
        endRemoveRows();
    }
    void RowChanged(int row) {
        // A row that the view has not been told of yet is left out; it is drawn once it is
        // announced. The max keeps the last column at 0 when the report view has no columns.
        if (row < rows_)
            emit dataChanged(index(row, 0), index(row, std::max(columnCount() - 1, 0)));
    }
    void HeaderChanged(int section) { emit headerDataChanged(Qt::Horizontal, section, section); }

    // The rows in their new order; `oldRows[i]` is where the row now at i was.
    void BeginLayout() { emit layoutAboutToBeChanged(); }
    // newRowOfOld[old] is the new row of the item that stood at old. Qt holds the selection and
    // the current row as persistent indexes across a layout change; moving them here makes the
    // selection follow its item rather than stay at its row. A row outside the mapping gets an
    // invalid index.
    void EndLayout(const std::vector<int>& newRowOfOld) {
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& i : from) {
            const auto old = static_cast<std::size_t>(i.row());
            to.append(old < newRowOfOld.size() ? index(newRowOfOld[old], i.column())
                                               : QModelIndex());
        }
        changePersistentIndexList(from, to);
        emit layoutChanged();
    }

private:
    TListView& owner_;
    int rows_ = 0;
};

// --- item drawing ----------------------------------------------------------------------------

class TListView::TDelegate : public QStyledItemDelegate {
public:
    TDelegate(TListView& owner, QObject* parent) : QStyledItemDelegate(parent), owner_(owner) {}

    // The height comes from the list view's font plus 3 pixels, so a font 16 pixels high gives
    // rows of 19. FontChanged has to force a new layout because of this.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetrics metrics(ToQFont(owner_.Font()));
        return {QStyledItemDelegate::sizeHint(option, index).width(), metrics.height() + 3};
    }

    // Paints one cell: first the handler's turn, then the background, then the elided text. Qt
    // calls it per column, so in a report view with three columns a handler runs three times for
    // each row. Each way out after save() has to restore the painter, which Qt goes on using for
    // other cells.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The handler is given an item it may change, while the model hands out const ones; the
        // item itself is not a const object.
        auto* item = const_cast<TListItem*>(owner_.model_->ItemAt(index.row()));
        if (!item)
            return;
        const bool focused = owner_.tree_->hasFocus();
        // Without row select only the caption cell counts as selected, although the selection
        // model selects whole rows.
        const bool selected =
            (option.state & QStyle::State_Selected) && (owner_.rowSelect_ || index.column() == 0);
        TCustomDrawState state = 0;
        if (selected)
            state |= cdsSelected;
        if (focused && (option.state & QStyle::State_HasFocus))
            state |= cdsFocused;
        // clNone means that the cell is not filled, which leaves the view's own background
        // visible.
        TColor back = clNone;
        TFont font = owner_.Font();
        painter->save();
        painter->setClipRect(option.rect);
        if (owner_.IsCustomDrawn()) {
            TCanvas canvas(*painter);
            // The handler starts from the control's colour and font; whatever it leaves in the
            // brush and font is read back below for the default drawing.
            canvas.Brush().SetColor(owner_.Color());
            canvas.Font().Assign(owner_.Font());
            // Canvas() works only while this pointer is set. The canvas is a local, so the pointer
            // has to be cleared on each path before the block ends.
            owner_.canvas_ = &canvas;
            bool draw = false;
            // The base CustomDrawItem guards the event handler, but an override may still throw;
            // the pointer and the painter are put back before the error goes on.
            try {
                draw = owner_.CustomDrawItem(item, state);
            } catch (...) {
                owner_.canvas_ = nullptr;
                painter->restore();
                throw;
            }
            owner_.canvas_ = nullptr;
            if (!draw) {
                painter->restore();
                return;
            }
            back = canvas.Brush().Style() == bsClear ? clNone : canvas.Brush().Color();
            font = canvas.Font();
        }
        TColor textColor = font.Color();
        // The selection colours replace those the handler chose. With focus they are the highlight
        // pair; without it the button colours, or none at all when hideSelection_ is set, so that
        // the row then looks unselected.
        if (selected && (focused || !owner_.hideSelection_)) {
            back = focused ? clHighlight : clBtnFace;
            textColor = focused ? clHighlightText : clBtnText;
        }
        if (back != clNone)
            painter->fillRect(option.rect, ToQColor(ColorToRGB(back)));
        const QString text = QString::fromStdString(TModel::CellText(*item, index.column()));
        if (!text.isEmpty()) {
            const QFont qfont = ToQFont(font);
            painter->setFont(qfont);
            painter->setPen(ToQColor(ColorToRGB(textColor)));
            // The margin comes off both sides, so a cell 100 pixels wide leaves 92 for the text,
            // which ends in an ellipsis if it is longer.
            const QRect r = option.rect.adjusted(TextMargin, 0, -TextMargin, 0);
            const QString shown = QFontMetrics(qfont).elidedText(text, Qt::ElideRight, r.width());
            painter->drawText(r,
                              static_cast<int>(owner_.model_->AlignmentOf(index.column())) |
                                  Qt::TextSingleLine,
                              shown);
        }
        painter->restore();
    }

private:
    TListView& owner_;
};

// Clicks in the items area are the control's clicks.
class TListView::TViewEvents : public QObject {
public:
    explicit TViewEvents(TListView& owner) : owner_(owner) {}
    bool eventFilter(QObject*, QEvent* event) override {
        // A click counts at the release of the left button, and only if the pointer is still
        // inside the viewport: pressing on an item and letting go outside the list does nothing.
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton &&
                owner_.tree_->viewport()->rect().contains(mouse->position().toPoint()))
                win::Guarded([this] { owner_.Click(); });
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                win::Guarded([this] { owner_.DblClick(); });
        }
        // The events are only observed; returning false lets the tree handle them as usual,
        // selection included.
        return false;
    }

private:
    TListView& owner_;
};

// --- columns ---------------------------------------------------------------------------------

int TListColumn::Index() const {
    return owner_.columns_->IndexOf(this);
}

void TListColumn::SetCaption(std::string_view caption) {
    caption_ = std::string(caption);
    // Index() searches the column list and gives -1 for a column that is not in it, in which case
    // there is no section to report.
    if (const int i = Index(); i >= 0)
        owner_.model_->HeaderChanged(i);
    owner_.InvalidateHeader();
}

// A negative width becomes 0. This is the path for widths set by code; a drag of the header's edge
// writes width_ directly in the sectionResized handler.
void TListColumn::SetWidth(int width) {
    width = std::max(width, 0);
    if (width == width_)
        return;
    width_ = width;
    owner_.ApplyColumns();
}

void TListColumn::SetAlignment(TAlignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    if (const int i = Index(); i >= 0)
        owner_.model_->HeaderChanged(i);
    owner_.tree_->viewport()->update();
}

// The pointer stays valid while other columns are added or deleted, since the vector moves only
// the owning pointers. It dies with Delete of this column or with Clear.
TListColumn* TListColumns::Add() {
    columns_.push_back(std::make_unique<TListColumn>(owner_));
    owner_.ColumnsChanged();
    return columns_.back().get();
}

void TListColumns::Delete(int index) {
    if (index < 0 || index >= Count())
        throw text::EListError("List index out of bounds (" + std::to_string(index) + ")");
    columns_.erase(columns_.begin() + index);
    owner_.ColumnsChanged();
}

void TListColumns::Clear() {
    columns_.clear();
    owner_.ColumnsChanged();
}

int TListColumns::IndexOf(const TListColumn* column) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].get() == column)
            return static_cast<int>(i);
    return -1;
}

// --- items -----------------------------------------------------------------------------------

TListView& TListItem::ListView() const {
    return owner_->Owner();
}

void TListItem::SetCaption(std::string_view caption) {
    caption_ = std::string(caption);
    owner_->ItemChanged(*this);
}

// The change notice goes out before the caller has edited anything. That works because it only
// schedules a repaint, which reads the sub-items later. Call this again for a later change rather
// than keep the reference, as edits through a kept one send no notice.
text::TStringList& TListItem::SubItems() {
    owner_->ItemChanged(*this);
    return subItems_;
}

void TListItem::SetStateIndex(int index) {
    if (index == stateIndex_)
        return;
    stateIndex_ = index;
    owner_->ItemChanged(*this);
}

// An item added during an update can have a row the model does not know yet; it counts as not
// selected until EndUpdate.
bool TListItem::Selected() const {
    const TListView& lv = ListView();
    const QItemSelectionModel* selection = lv.tree_->selectionModel();
    return selection && index_ < lv.model_->rowCount() &&
           selection->isRowSelected(index_, QModelIndex());
}

void TListItem::SetSelected(bool value) {
    TListView& lv = ListView();
    QItemSelectionModel* selection = lv.tree_->selectionModel();
    if (!selection || index_ >= lv.model_->rowCount())
        return;
    const QModelIndex i = lv.model_->index(index_, 0);
    // Selecting also makes the row the current one, so the arrow keys go on from there, and it
    // replaces the former selection. Deselecting leaves the current row where it is.
    if (value)
        selection->setCurrentIndex(i,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selection->select(i, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

TListItems::~TListItems() = default;

TListItem* TListItems::Add() {
    return Insert(Count());
}

// The index is clamped: with 3 items, -1 inserts at the front and 10 appends. The list owns the
// item, and the pointer returned stays valid until Delete or Clear, however the list is sorted.
TListItem* TListItems::Insert(int index) {
    index = std::clamp(index, 0, Count());
    auto item = std::make_unique<TListItem>(*this);
    TListItem* made = item.get();
    items_.insert(items_.begin() + index, std::move(item));
    // An appended item needs just its own row number. An insertion further up shifts the items
    // behind it: at 1 of 3 items, the new one gets 1 and the old 1 and 2 become 2 and 3. The
    // numbers are set before the view hears of the row.
    if (index + 1 == Count())
        made->index_ = index;
    else
        Renumber(static_cast<std::size_t>(index));
    if (Updating())
        changed_ = true;
    else
        owner_.RowsInserted(index, index);
    return made;
}

void TListItems::Delete(int index) {
    if (index < 0 || index >= Count())
        throw text::EListError("List index out of bounds (" + std::to_string(index) + ")");
    // During an update the item simply goes and the view catches up in EndUpdate. Otherwise the
    // erase has to lie between BeginRemove and EndRemove, so that Qt adjusts its selection and
    // scroll position to the missing row.
    if (Updating()) {
        items_.erase(items_.begin() + index);
        changed_ = true;
    } else {
        owner_.model_->BeginRemove(index, index);
        items_.erase(items_.begin() + index);
        owner_.model_->EndRemove(1);
    }
    Renumber(static_cast<std::size_t>(index));
}

// Destroys the items, so pointers to them end here. An empty list returns early and spares the
// view a reset.
void TListItems::Clear() {
    if (items_.empty())
        return;
    items_.clear();
    if (Updating())
        changed_ = true;
    else
        owner_.ItemsReset();
}

// Calls nest; only the outermost one switches off the tree's painting.
void TListItems::BeginUpdate() {
    if (updateCount_++ == 0)
        owner_.tree_->setUpdatesEnabled(false);
}

// An EndUpdate without a BeginUpdate is ignored. The model is reset before painting is switched
// on, so the next paint sees rows and items that agree. The reset also drops the selection, but it
// happens only if items were added, removed or sorted in between.
void TListItems::EndUpdate() {
    if (updateCount_ == 0 || --updateCount_ > 0)
        return;
    if (changed_) {
        changed_ = false;
        owner_.ItemsReset();
    }
    owner_.tree_->setUpdatesEnabled(true);
}

void TListItems::Renumber(std::size_t from) {
    for (std::size_t i = from; i < items_.size(); ++i)
        items_[i]->index_ = static_cast<int>(i);
}

// Nothing needs remembering during an update: switching the tree's painting on again in EndUpdate
// repaints it, new captions included.
void TListItems::ItemChanged(const TListItem& item) {
    if (!Updating())
        owner_.RowChanged(item.Index());
}

// --- the list view ---------------------------------------------------------------------------

TListView::TListView(TComponent* owner)
    : TCustomControl(owner), items_(std::make_unique<TListItems>(*this)),
      columns_(std::make_unique<TListColumns>(*this)), model_(std::make_unique<TModel>(*this)),
      events_(std::make_unique<TViewEvents>(*this)) {
    // These come before the tree exists, which is why ColorChanged and FontChanged test tree_ for
    // null.
    SetColor(clWindow);
    SetParentColor(false);
    tree_ = new QTreeView(this);
    tree_->setFrameShape(QFrame::NoFrame);
    // The next settings make the tree a plain table: no expanders, no indentation and one row
    // height for all, which lets Qt measure a single row instead of each.
    tree_->setRootIsDecorated(false);
    tree_->setItemsExpandable(false);
    tree_->setUniformRowHeights(true);
    tree_->setIndentation(0);
    tree_->setSortingEnabled(false);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setAllColumnsShowFocus(false);
    tree_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    tree_->setWordWrap(false);
    // The view does not own its delegate; the parent given here is what deletes it along with the
    // tree.
    tree_->setItemDelegate(new TDelegate(*this, tree_));
    tree_->setModel(model_.get());
    tree_->viewport()->installEventFilter(events_.get());
    QHeaderView* header = tree_->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    QObject::connect(header, &QHeaderView::sectionClicked, tree_,
                     [this](int section) { win::Guarded([&] { HeaderClicked(section); }); });
    // Stores the widths the user drags. Resizes that ApplyColumns makes itself are skipped:
    // outside the report view it stretches section 0 across the viewport, and that would overwrite
    // the first column's own width.
    QObject::connect(header, &QHeaderView::sectionResized, tree_, [this](int section, int, int w) {
        if (!applyingColumns_ && section >= 0 && section < columns_->Count())
            columns_->Items(section)->width_ = w;
    });
    // Focus given to the control lands on the tree, whose focus state the delegate reads when it
    // picks the selection colours.
    setFocusProxy(tree_);
    SetTabStop(true);
    // LayoutView uses tree_ without a test, so the size is set only after the tree has been made.
    SetBounds(0, 0, 250, 150);
    SetViewStyle(vsIcon);
    UpdateBackground();
}

// The model, the event filter, the columns and the items are members and are destroyed before the
// base class deletes the child tree. Detaching them here keeps the tree from reaching them after
// that.
TListView::~TListView() {
    tree_->viewport()->removeEventFilter(events_.get());
    tree_->setModel(nullptr);
}

// The style is stored first because columnCount reads it in the reset. ApplyColumns has to follow,
// since the reset may have made new header sections that know nothing of the columns' widths. The
// selection is lost with the reset.
void TListView::SetViewStyle(TViewStyle style) {
    viewStyle_ = style;
    tree_->header()->setVisible(style == vsReport && showColumnHeaders_);
    model_->Reset();
    ApplyColumns();
    UpdateBackground();
}

// Outside the report view the header stays hidden and the value is kept for the next change to
// vsReport.
void TListView::SetShowColumnHeaders(bool value) {
    showColumnHeaders_ = value;
    tree_->header()->setVisible(viewStyle_ == vsReport && value);
}

void TListView::SetRowSelect(bool value) {
    rowSelect_ = value;
    tree_->setAllColumnsShowFocus(value);
    tree_->viewport()->update();
}

void TListView::SetHideSelection(bool value) {
    hideSelection_ = value;
    tree_->viewport()->update();
}

void TListView::SetBorderStyle(TBorderStyle style) {
    borderStyle_ = style;
    LayoutView();
    update();
}

// The row is checked against the items because, during an update, Qt's selection may point past
// the end of a list that has shrunk.
TListItem* TListView::Selected() const {
    const QItemSelectionModel* selection = tree_->selectionModel();
    if (!selection)
        return nullptr;
    const QModelIndexList rows = selection->selectedRows();
    if (rows.isEmpty())
        return nullptr;
    int first = rows.front().row();
    for (const QModelIndex& i : rows)
        first = std::min(first, i.row());
    return first < items_->Count() ? items_->Item(first) : nullptr;
}

void TListView::SetSelected(TListItem* item) {
    if (item) {
        item->SetSelected(true);
    } else if (QItemSelectionModel* selection = tree_->selectionModel()) {
        selection->clearSelection();
    }
}

int TListView::ItemIndex() const {
    const TListItem* item = Selected();
    return item ? item->Index() : -1;
}

// An index out of range, such as -1, clears the selection.
void TListView::SetItemIndex(int index) {
    SetSelected(index >= 0 && index < items_->Count() ? items_->Item(index) : nullptr);
}

// Joins the cells of all columns, clips the result to the viewport and moves it into the control's
// coordinates. With the border and no header, the first row of an unscrolled list starts at (1,
// 1).
TRect TListView::ItemRect(int index) const {
    if (index < 0 || index >= model_->rowCount())
        return {};
    QRect r;
    for (int c = 0; c < model_->columnCount(); ++c)
        r = r.united(tree_->visualRect(model_->index(index, c)));
    r = r.intersected(tree_->viewport()->rect());
    if (r.isEmpty())
        return {};
    const QPoint origin = tree_->viewport()->mapTo(this, r.topLeft());
    return Bounds(origin.x(), origin.y(), r.width(), r.height());
}

TListItem* TListView::GetItemAt(int x, int y) const {
    const QPoint p = tree_->viewport()->mapFrom(this, QPoint(x, y));
    const QModelIndex i = tree_->indexAt(p);
    return i.isValid() && i.row() < items_->Count() ? items_->Item(i.row()) : nullptr;
}

// Sorts the owning pointers, so the items stay where they are in memory. BeginLayout has to run
// before the sort, as Qt notes its selected rows on that signal. The comparison must be consistent
// (a before b and b before c means a before c), as std::stable_sort requires.
void TListView::CustomSort(const TLVCompare& compare) {
    auto& items = items_->items_;
    if (items.size() < 2 || !compare)
        return;
    const bool notify = !items_->Updating();
    if (notify)
        model_->BeginLayout();
    std::stable_sort(items.begin(), items.end(),
                     [&](const auto& a, const auto& b) { return compare(*a, *b) < 0; });
    // Each item still holds the row it had.
    std::vector<int> newRowOfOld(items.size());
    // Builds the old-to-new mapping, which works only until Renumber overwrites index_. Captions
    // c, a, b in rows 0, 1, 2 sort to a, b, c and give {2, 0, 1}: a selection on c in row 0 moves
    // to row 2.
    for (std::size_t i = 0; i < items.size(); ++i)
        newRowOfOld[static_cast<std::size_t>(items[i]->index_)] = static_cast<int>(i);
    items_->Renumber(0);
    if (notify)
        model_->EndLayout(newRowOfOld);
    else
        items_->changed_ = true;
}

QHeaderView* TListView::HeaderWidget() const {
    return viewStyle_ == vsReport ? tree_->header() : nullptr;
}

QScrollBar* TListView::WindowScrollBar(TScrollBarKind kind) const {
    return kind == sbVertical ? tree_->verticalScrollBar() : tree_->horizontalScrollBar();
}

// Hides the base class's Canvas, so code in this class that paints the control itself has to name
// TCustomControl::Canvas, as Paint does.
TCanvas& TListView::Canvas() {
    if (!canvas_)
        throw std::logic_error("the list view's canvas is used outside item drawing");
    return *canvas_;
}

void TListView::ColClick(TListColumn* column) {
    if (OnColumnClick)
        OnColumnClick(this, column);
}

// Qt's painting of the items calls this: a handler's error stops here, before Qt's own code.
bool TListView::CustomDrawItem(TListItem* item, TCustomDrawState state) {
    // Without a handler, or with one that leaves the flag alone, the platform draws the item.
    bool defaultDraw = true;
    if (OnCustomDrawItem)
        win::Guarded([&] { OnCustomDrawItem(this, item, state, defaultDraw); });
    return defaultDraw;
}

QBrush TListView::BackgroundBrush() const {
    return QBrush(ToQColor(ColorToRGB(Color())));
}

// BackgroundBrush is virtual, but the call made in the constructor runs this class's version. A
// descendant with a brush of its own has to call UpdateBackground again once it is constructed.
void TListView::UpdateBackground() {
    QPalette palette = tree_->palette();
    palette.setBrush(QPalette::Base, BackgroundBrush());
    palette.setColor(QPalette::Text, ToQColor(ColorToRGB(Font().Color())));
    tree_->setPalette(palette);
    tree_->viewport()->update();
}

void TListView::InvalidateHeader() {
    tree_->header()->viewport()->update();
}

// Only the border remains visible, as the tree covers the area inside it; LayoutView leaves the
// one-pixel edge free for the frame drawn here.
void TListView::Paint() {
    TCanvas& c = TCustomControl::Canvas();
    c.Brush().SetColor(Color());
    c.FillRect(ClientRect());
    if (borderStyle_ != bsNone) {
        c.Brush().SetColor(BorderColor());
        c.FrameRect(ClientRect());
    }
}

void TListView::Resize() {
    TCustomControl::Resize();
    LayoutView();
}

void TListView::ColorChanged() {
    TCustomControl::ColorChanged();
    if (tree_)
        UpdateBackground();
}

void TListView::FontChanged() {
    TCustomControl::FontChanged();
    if (!tree_)
        return;
    tree_->setFont(ToQFont(Font()));
    UpdateBackground();
    // The row height depends on the font, so the rows have to be measured and placed again; a
    // repaint alone would keep the old heights.
    tree_->doItemsLayout();
}

// At 250 by 150 with a border the tree gets 248 by 148 at (1, 1). The max keeps a control narrower
// than its two borders from giving a negative size.
void TListView::LayoutView() {
    const int border = borderStyle_ != bsNone ? 1 : 0;
    tree_->setGeometry(border, border, std::max(Width() - 2 * border, 0),
                       std::max(Height() - 2 * border, 0));
}

void TListView::ApplyColumns() {
    QHeaderView* header = tree_->header();
    // Marks the resizes below as the control's own, so that the sectionResized handler does not
    // write them back into the columns.
    applyingColumns_ = true;
    if (viewStyle_ == vsReport) {
        for (int i = 0; i < columns_->Count() && i < header->count(); ++i)
            header->resizeSection(i, columns_->Items(i)->Width());
    } else if (header->count() > 0) {
        // The single caption column takes the viewport's width as it is at this moment, and at
        // least 1 pixel.
        header->resizeSection(0, std::max(tree_->viewport()->width(), 1));
    }
    applyingColumns_ = false;
}

void TListView::ItemsReset() {
    model_->Reset();
    ApplyColumns();
}

void TListView::RowsInserted(int first, int last) {
    model_->Inserted(first, last);
}

void TListView::RowChanged(int row) {
    model_->RowChanged(row);
}

// Outside the report view the model shows the caption alone whatever the columns are, so nothing
// is reset and the selection survives.
void TListView::ColumnsChanged() {
    if (viewStyle_ == vsReport) {
        model_->Reset();
        ApplyColumns();
    }
}

void TListView::HeaderClicked(int section) {
    if (section >= 0 && section < columns_->Count())
        ColClick(columns_->Items(section));
}

namespace {
bool IsProp(std::string_view name, std::string_view what) {
    return text::SameText(name, what);
}
} // namespace

// Flags come back as 0 or 1 and enumerations as their ordinal, so vsReport gives 3. Names not
// listed here are left to the base class.
std::optional<std::int64_t> TListView::GetOrdProp(std::string_view name) const {
    if (IsProp(name, "ViewStyle"))
        return static_cast<std::int64_t>(viewStyle_);
    if (IsProp(name, "ShowColumnHeaders"))
        return showColumnHeaders_;
    if (IsProp(name, "RowSelect"))
        return rowSelect_;
    if (IsProp(name, "ReadOnly"))
        return readOnly_;
    if (IsProp(name, "HideSelection"))
        return hideSelection_;
    if (IsProp(name, "BorderStyle"))
        return static_cast<std::int64_t>(borderStyle_);
    return TCustomControl::GetOrdProp(name);
}

// The ranges keep a number without an enumerator out of the casts. ViewStyle takes 0 to 3; a 4
// matches no branch and ends at the base class, whose answer is returned.
bool TListView::SetOrdProp(std::string_view name, std::int64_t value) {
    if (IsProp(name, "ViewStyle") && value >= 0 && value <= static_cast<int>(vsReport))
        SetViewStyle(static_cast<TViewStyle>(value));
    else if (IsProp(name, "ShowColumnHeaders"))
        SetShowColumnHeaders(value != 0);
    else if (IsProp(name, "RowSelect"))
        SetRowSelect(value != 0);
    else if (IsProp(name, "ReadOnly"))
        SetReadOnly(value != 0);
    else if (IsProp(name, "HideSelection"))
        SetHideSelection(value != 0);
    else if (IsProp(name, "BorderStyle") && (value == 0 || value == 1))
        SetBorderStyle(static_cast<TBorderStyle>(value));
    else
        return TCustomControl::SetOrdProp(name, value);
    return true;
}

} // namespace vcl
