/*
 * Shows one table view in a QTableView and carries changes both ways between them. The constructor
 * makes the table once; SetView takes down the parts built for the old view and builds the model,
 * headers, delegate, footer, filter box, navigator and corner button for the new one. Changes in
 * the view arrive through its callbacks and reach the Qt parts by ApplyView, ApplyColumns and
 * LayoutParts, while header and table signals write the user's actions into the view. The flag
 * syncing_ is up during such writes, so that the echo of a change is dropped instead of being sent
 * back.
 */
#include "Platform/Grid/GridControl.h"

#include "Platform/Grid/GridCustomization.h"
#include "Platform/Grid/GridFilterBox.h"
#include "Platform/Grid/GridFilterBuilder.h"
#include "Platform/Grid/GridFilterDialog.h"
#include "Platform/Grid/GridNavigator.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Menus.h"
#include "Platform/Win/HandlerGuard.h"

#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>

namespace grid {

// Sees the table's key presses before the table does, so that the view's key handler can take a
// key which the table would otherwise use itself, such as an arrow.
class TcxGrid::TKeyFilter : public QObject {
public:
    explicit TKeyFilter(TcxGrid& grid) : grid_(grid) {}
    bool eventFilter(QObject*, QEvent* event) override {
        // Stays false until TableKey returns, so a key whose handler does not finish is not
        // reported as taken. True ends the event here and the table never gets it.
        bool taken = false;
        if (event->type() == QEvent::KeyPress)
            win::Guarded([&] { taken = grid_.TableKey(*static_cast<QKeyEvent*>(event)); });
        return taken;
    }

private:
    TcxGrid& grid_;
};

// Builds what does not depend on a view. The key filter is made in the initialiser list because
// the table needs it below.
TcxGrid::TcxGrid(vcl::TComponent* owner)
    : vcl::TCustomControl(owner), keyFilter_(std::make_unique<TKeyFilter>(*this)) {
    table_ = new QTableView(this);
    table_->setFrameShape(QFrame::NoFrame);
    table_->setShowGrid(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->installEventFilter(keyFilter_.get());
    table_->setCornerButtonEnabled(false);
    // A scroll area reports this position in the coordinates of its viewport, not of the whole
    // table, so it is mapped through the viewport; mapping through the table would shift the menu
    // by the size of the headers.
    QObject::connect(table_, &QWidget::customContextMenuRequested, table_, [this](QPoint pos) {
        win::Guarded([&] { ShowPopup(table_->viewport()->mapToGlobal(pos)); });
    });
    // setStyle does not take ownership, so the table is made the parent and frees the style. Both
    // scroll bars share the one object.
    scrollStyle_ = new TGridScrollBarStyle(lookAndFeel_);
    scrollStyle_->setParent(table_);
    table_->verticalScrollBar()->setStyle(scrollStyle_);
    table_->horizontalScrollBar()->setStyle(scrollStyle_);
    SetTabStop(true);
    // Stays after the creation of the table, as a resize leads to LayoutParts, which uses table_.
    SetBounds(0, 0, 250, 200);
}

// The table is a child widget and is destroyed by the base class, after the members of this class.
// The filter and the model are therefore detached from it here, while they still exist.
TcxGrid::~TcxGrid() {
    table_->removeEventFilter(keyFilter_.get());
    SetView(nullptr);
}

// Needs a view: footer_ is null until SetView has built the parts.
QWidget& TcxGrid::Footer() const {
    return *footer_;
}

// SetView asks for this notice with FreeNotification. When the shown view is being removed, the
// grid lets go of it and does not keep a dangling pointer.
void TcxGrid::Notification(vcl::TComponent* component, vcl::TOperation operation) {
    vcl::TCustomControl::Notification(component, operation);
    if (operation == vcl::opRemove && component == view_)
        SetView(nullptr);
}

// Order matters in both halves. Taking down: callbacks first, then the parts that hold references
// to the model or the view, and the model last. Building: the model first, since header,
// indicator, delegate and footer are given a reference to it, and ApplyView at the end, when every
// part it touches exists. Setting the same view again does nothing; null stops after the first
// half.
void TcxGrid::SetView(TcxGridDBTableView* view) {
    if (view == view_)
        return;
    if (view_) {
        // Cleared before anything is deleted, so that the old view cannot call into a grid whose
        // parts are half gone.
        view_->OnChanged = nullptr;
        view_->OnFocusedRowChanged = nullptr;
        view_->OnFilterChanged = nullptr;
        view_->RemoveFreeNotification(this);
    }
    table_->setModel(nullptr);
    // The cells' delegate goes with the model it draws.
    if (auto* cells = dynamic_cast<TGridCellDelegate*>(table_->itemDelegate())) {
        // A table does not own its delegate, so it is unset and then deleted by hand. The cast
        // picks out only a delegate made by SetView and leaves Qt's default one alone.
        table_->setItemDelegate(nullptr);
        delete cells;
    }
    delete footer_;
    footer_ = nullptr;
    delete filterBox_;
    filterBox_ = nullptr;
    delete navigator_;
    navigator_ = nullptr;
    delete navigatorGap_;
    navigatorGap_ = nullptr;
    delete corner_;
    corner_ = nullptr;
    header_ = nullptr;
    model_.reset();
    view_ = view;
    if (!view_)
        return;
    view_->FreeNotification(this);
    model_ = std::make_unique<TGridTableModel>(*view_);
    auto* header = new TGridHeaderView(*model_, lookAndFeel_, table_);
    header_ = header;
    // The table takes over both headers, so they are not deleted with the other parts above.
    table_->setHorizontalHeader(header);
    table_->setVerticalHeader(new TGridIndicatorView(*model_, lookAndFeel_, table_));
    table_->setModel(model_.get());
    table_->setItemDelegate(new TGridCellDelegate(*model_, *table_, lookAndFeel_));
    footer_ = new TGridFooter(*model_, *table_, lookAndFeel_, this);
    filterBox_ = new TGridFilterBox(*view_, lookAndFeel_, this);
    filterBox_->OnCustomize = [this] { ShowFilterBuilder(); };
    navigator_ = new TGridNavigator(*view_, lookAndFeel_, table_);
    navigator_->setObjectName("Navigator");
    navigator_->PageRows = [this] {
        // Counts whole rows only: a viewport 155 high with rows of 23 gives 6. The first max
        // prevents a division by zero, the second lets a page move at least one row in a very low
        // table.
        const int row = std::max(table_->verticalHeader()->defaultSectionSize(), 1);
        return std::max(table_->viewport()->height() / row, 1);
    };
    navigatorGap_ = new QWidget(table_);
    table_->addScrollBarWidget(navigator_, Qt::AlignLeft);
    table_->addScrollBarWidget(navigatorGap_, Qt::AlignLeft);
    corner_ = new TGridButton(QString(), lookAndFeel_, table_);
    corner_->setObjectName("QuickCustomization");
    corner_->LookColors = false;
    corner_->setFocusPolicy(Qt::NoFocus);
    corner_->Glyph = [](QPainter& p, const QRect& r, const QColor& color) {
        PaintArrow(p, r, color, adDown, 5);
    };
    QObject::connect(corner_, &QAbstractButton::clicked, table_,
                     [this] { win::Guarded([this] { DropDownColumns(); }); });
    // called from the header's own mouse events
    header->OnFilterButton = [this](int logical, const QRect&) {
        if (TcxGridDBColumn* column = model_ ? model_->ColumnAt(logical) : nullptr)
            win::Guarded([&] { DropDownColumnFilter(*column); });
    };
    QObject::connect(header, &QHeaderView::geometriesChanged, table_, [this] { PlaceCorner(); });
    QObject::connect(header, &QHeaderView::sectionMoved, table_,
                     [this](int l, int o, int n) { win::Guarded([&] { SectionMoved(l, o, n); }); });
    QObject::connect(header, &QHeaderView::sectionResized, table_, [this](int l, int o, int n) {
        win::Guarded([&] { SectionResized(l, o, n); });
    });
    QObject::connect(header, &QHeaderView::sectionClicked, table_,
                     [this](int l) { win::Guarded([&] { SectionClicked(l); }); });
    QObject::connect(header, &QHeaderView::geometriesChanged, footer_,
                     [this] { footer_->update(); });
    QObject::connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_,
                     [this] { footer_->update(); });
    // Connected after setModel, because that call gives the table a new selection model; a
    // connection made earlier would listen to the old one.
    QObject::connect(
        table_->selectionModel(), &QItemSelectionModel::currentChanged, table_,
        [this](const QModelIndex& current) {
            // Skipped while the callback below is setting the current cell, as that row came from
            // the view. An invalid index means no current cell and is passed on as row -1.
            if (!syncing_ && view_)
                win::Guarded([&] { view_->SetFocusedRow(current.isValid() ? current.row() : -1); });
        });
    view_->OnChanged = [this](bool dataOnly) { ViewChanged(dataOnly); };
    view_->OnFilterChanged = [this] { FilterChanged(); };
    view_->OnFocusedRowChanged = [this] {
        // Buttons and indicator are brought up to date even when syncing_ is up; only moving the
        // current cell is skipped then.
        if (navigator_)
            navigator_->UpdateButtons();
        table_->verticalHeader()->viewport()->update();
        if (syncing_ || !model_)
            return;
        const std::ptrdiff_t row = view_->FocusedRow();
        syncing_ = true;
        // The view knows only a row, so the cell stays in its present column, or goes to column 0
        // when there was no current cell. A negative row clears the current cell.
        const int column = std::max(table_->currentIndex().column(), 0);
        table_->setCurrentIndex(row < 0 ? QModelIndex()
                                        : model_->index(static_cast<int>(row), column));
        syncing_ = false;
    };
    ApplyView();
}

// A data-only change resets the rows and keeps the header's layout; any other change rebuilds the
// layout and applies all options again. Calls that arrive while syncing_ is up come from the
// grid's own writes and are dropped.
void TcxGrid::ViewChanged(bool dataOnly) {
    if (syncing_ || !model_)
        return;
    if (dataOnly) {
        model_->ResetRows();
        table_->horizontalHeader()->viewport()->update();
    } else {
        model_->ResetLayout();
        ApplyView();
    }
    if (footer_)
        footer_->update();
    if (navigator_)
        navigator_->UpdateButtons();
    if (filterBox_)
        filterBox_->Refresh();
}

void TcxGrid::FilterChanged() {
    if (!filterBox_)
        return;
    filterBox_->Refresh();
    // The filter box appears with the first condition and goes with the last one, which changes
    // the height left for the table.
    LayoutParts();
    header_->viewport()->update();
}

// Copies widths and visibility from the view to the header. Resizing or hiding a section makes Qt
// emit sectionResized, and with syncing_ down SectionResized would store those sizes in the
// columns, for a hidden one a width of 0.
void TcxGrid::ApplyColumns() {
    QHeaderView* header = table_->horizontalHeader();
    syncing_ = true;
    const bool autoWidth = view_->Options().ColumnAutoWidth;
    header->setSectionResizeMode(autoWidth ? QHeaderView::Stretch : QHeaderView::Interactive);
    for (int section = 0; section < model_->columnCount(); ++section) {
        const TcxGridDBColumn* column = model_->ColumnAt(section);
        // With automatic width the header shares out the space itself, so the columns' own widths
        // are not applied.
        if (!autoWidth)
            header->resizeSection(section, column->Width());
        header->setSectionHidden(section, !column->Visible());
    }
    syncing_ = false;
}

// Runs at the end of SetView and after each layout change of the view. Beyond the test at the top
// it relies on SetView having made the corner button, navigator and filter box together with the
// model.
void TcxGrid::ApplyView() {
    if (!view_ || !model_)
        return;
    const TcxViewOptions& o = view_->Options();
    QHeaderView* rows = table_->verticalHeader();
    // Quick customisation has its button in the indicator, which it shows.
    rows->setVisible(o.Indicator || o.ColumnsQuickCustomization);
    corner_->setVisible(o.ColumnsQuickCustomization);
    navigator_->setVisible(o.Navigator);
    navigatorGap_->setVisible(o.Navigator && o.NavigatorOffset > 0);
    navigatorGap_->setFixedWidth(std::max(o.NavigatorOffset, 0));
    // The navigator sits in the row of the horizontal scroll bar, so that row has to stay even
    // when all columns fit; otherwise the navigator would vanish with it.
    table_->setHorizontalScrollBarPolicy(o.Navigator ? Qt::ScrollBarAlwaysOn
                                                     : Qt::ScrollBarAsNeeded);
    navigator_->UpdateButtons();
    scrollStyle_->Refresh();
    table_->verticalScrollBar()->update();
    table_->horizontalScrollBar()->update();
    filterBox_->Refresh();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // A height of 0 leaves the table's default row height in place, as a header height of 0 does
    // for the header below.
    if (o.DataRowHeight > 0) {
        rows->setMinimumSectionSize(1);
        rows->setDefaultSectionSize(o.DataRowHeight);
    }
    QHeaderView* header = table_->horizontalHeader();
    if (o.HeaderHeight > 0)
        header->setFixedHeight(o.HeaderHeight);
    table_->setSelectionBehavior(o.CellSelect ? QAbstractItemView::SelectItems
                                              : QAbstractItemView::SelectRows);
    QPalette palette = table_->palette();
    vcl::TColor back = vcl::clWindow;
    if (view_->Styles.Background && view_->Styles.Background->HasColor)
        back = view_->Styles.Background->Color;
    // Base is the colour a table fills its viewport with, so it also shows where there are no rows
    // or columns.
    palette.setColor(QPalette::Base, vcl::ToQColor(vcl::ColorToRGB(back)));
    table_->setPalette(palette);
    ApplyColumns();
    LayoutParts();
    table_->viewport()->update();
    header->viewport()->update();
}

// Divides the client area between table, footer and filter box. For a control 200 high with no
// extra frame, a footer of 23 and a box of 20: margin 1, inner height 198, table 155. With the box
// at the bottom the table starts at 1, the footer at 156 and the box at 179; with the box on top
// they start at 21, 176 and 1.
void TcxGrid::LayoutParts() {
    // The 1 is the outline that Paint draws at the very edge; the coloured frame lies inside it.
    const int margin = 1 + frameWidth_;
    const int footerHeight =
        view_ && view_->Options().Footer
            ? (view_->Options().DataRowHeight > 0 ? view_->Options().DataRowHeight : 23)
            : 0;
    // The filter box shows while the user's filter has conditions, on or off.
    const bool filterBox = filterBox_ && !view_->DataController().Filter().Empty();
    const int boxHeight = filterBox ? filterBox_->sizeHint().height() : 0;
    const bool boxOnTop = view_ && view_->Options().FilterBoxPosition == fpTop;
    // Held at 0 so that a control smaller than its margins does not hand out negative sizes.
    const int w = std::max(Width() - 2 * margin, 0), h = std::max(Height() - 2 * margin, 0);
    const int tableTop = margin + (boxOnTop ? boxHeight : 0);
    const int tableHeight = std::max(h - footerHeight - boxHeight, 0);
    table_->setGeometry(margin, tableTop, w, tableHeight);
    if (footer_) {
        footer_->setVisible(footerHeight > 0);
        footer_->setGeometry(margin, tableTop + tableHeight, w, footerHeight);
    }
    if (filterBox_) {
        filterBox_->setVisible(filterBox);
        filterBox_->setGeometry(margin, boxOnTop ? margin : margin + h - boxHeight, w, boxHeight);
    }
    PlaceCorner();
}

// Lays the button over the empty corner left of the header and above the indicator. It is called
// on each layout and whenever the header's geometry changes, and the button is raised because the
// headers are its siblings and could cover it.
void TcxGrid::PlaceCorner() {
    if (!corner_)
        return;
    const int f = table_->frameWidth();
    corner_->setGeometry(f, f, table_->verticalHeader()->width(),
                         table_->horizontalHeader()->height());
    corner_->raise();
}

QAbstractButton* TcxGrid::CustomizationButton() const {
    return corner_;
}

void TcxGrid::DropDownColumns() {
    if (!view_)
        return;
    auto* list = new TGridColumnsDropDown(*view_, table_);
    list->move(corner_->mapToGlobal(QPoint(0, corner_->height())));
    list->show();
}

// Opens the list with its right edge in line with the filter button, or at the left edge of the
// section when the button's rectangle is empty. The section is drawn pressed until the list
// closes.
void TcxGrid::DropDownColumnFilter(TcxGridDBColumn& column) {
    if (!view_ || !model_)
        return;
    const int logical = model_->SectionOf(&column);
    const QRect button = header_->FilterButtonRect(logical);
    auto* list = new TGridFilterDropDown(*view_, column, table_);
    list->OnCustom = [this, &column] { ShowColumnFilterDialog(column); };
    // QRect::right() is the last pixel inside, hence the + 1. A button at 180 that is 16 wide has
    // right() 195; a list 150 wide then starts at 196 - 150 = 46 and also ends at 195.
    const QPoint below = header_->viewport()->mapToGlobal(
        button.isEmpty() ? QPoint(header_->sectionViewportPosition(logical), header_->height())
                         : QPoint(button.right() + 1, button.bottom() + 1));
    list->move(button.isEmpty() ? below : below - QPoint(list->width(), 0));
    header_->SetPressedSection(logical);
    // The list may close after SetView has replaced the header, so the header is held by a
    // QPointer, which turns null when it is deleted.
    list->OnClose = [header = QPointer<TGridHeaderView>(header_)] {
        if (header)
            header->SetPressedSection(-1);
    };
    list->show();
}

bool TcxGrid::ShowFilterBuilder() {
    if (!view_)
        return false;
    TcxFilterBuilderDialog dialog(*view_, lookAndFeel_, this);
    return dialog.exec() == QDialog::Accepted;
}

bool TcxGrid::ShowColumnFilterDialog(TcxGridDBColumn& column) {
    if (!view_)
        return false;
    TcxFilterDialog dialog(*view_, column, lookAndFeel_, this);
    return dialog.exec() == QDialog::Accepted;
}

void TcxGrid::Resize() {
    vcl::TCustomControl::Resize();
    LayoutParts();
}

// A negative width counts as 0. The children have to move as well as the frame being repainted, as
// the width is part of their margin.
void TcxGrid::SetFrameWidth(int width) {
    frameWidth_ = std::max(width, 0);
    LayoutParts();
    update();
}

void TcxGrid::SetFrameColor(vcl::TColor color) {
    frameColor_ = color;
    update();
}

// Fills the whole client area, of which the children leave only the margin visible, then draws the
// outline over its edge.
void TcxGrid::Paint() {
    vcl::TCanvas& c = Canvas();
    c.Brush().SetColor(frameColor_);
    c.FillRect(ClientRect());
    c.Brush().SetColor(lookAndFeel_.Kind == lfUltraFlat ? lookAndFeel_.Colors.GridBorder
                                                        : vcl::clBtnShadow);
    c.FrameRect(ClientRect());
}

// Writes the complete order and not just the one move. If C is dragged to the front of A, B, C,
// the calls are C to 0, A to 1, B to 2; going upwards, the places already filled stay settled.
void TcxGrid::SectionMoved(int, int, int) {
    if (syncing_ || !view_)
        return;
    // The view's column order follows the header's visual order.
    QHeaderView* header = table_->horizontalHeader();
    // Keeps ViewChanged from resetting the model's layout halfway through the loop, which reads
    // the header's order at each step.
    syncing_ = true;
    for (int visual = 0; visual < header->count(); ++visual)
        view_->MoveColumn(model_->ColumnAt(header->logicalIndex(visual)), visual);
    syncing_ = false;
    footer_->update();
}

// Stores the new width in the column. With syncing_ up, a change reported by SetWidth does not
// lead back to ApplyColumns while the header is still resizing.
void TcxGrid::SectionResized(int logical, int, int newSize) {
    if (syncing_ || !view_)
        return;
    syncing_ = true;
    if (TcxGridDBColumn* column = model_->ColumnAt(logical))
        column->SetWidth(newSize);
    syncing_ = false;
    footer_->update();
}

// Sorts by the clicked column alone: an unsorted or descending column becomes ascending, an
// ascending one descending, and all others lose their order. A click never returns the column to
// unsorted, and one whose Sorting is off ignores it.
void TcxGrid::SectionClicked(int logical) {
    TcxGridDBColumn* column = model_ ? model_->ColumnAt(logical) : nullptr;
    if (!column || !column->Sorting)
        return;
    const TcxDataSortOrder next = column->SortOrder() == soAscending ? soDescending : soAscending;
    view_->BeginUpdate();
    for (int i = 0; i < view_->ColumnCount(); ++i)
        if (view_->Columns(i) != column)
            view_->Columns(i)->SetSortOrder(soNone);
    column->SetSortOrder(next);
    view_->Changed(true);
    view_->EndUpdate();
}

void TcxGrid::ShowPopup(QPoint globalPos) {
    if (popupMenu_)
        popupMenu_->Popup(globalPos, table_);
}

// Offers the key to the view's OnKeyDown, which takes it by setting the code to 0. The result
// tells the event filter whether to keep the key from the table.
bool TcxGrid::TableKey(QKeyEvent& event) {
    if (!view_ || !view_->OnKeyDown)
        return false;
    std::uint16_t key = vcl::KeyCodeOf(event.key(), event.modifiers());
    // A key without a code must leave here: its 0 would look like a taken key in the last line,
    // and the table would lose it.
    if (key == 0)
        return false;
    view_->OnKeyDown(*view_, key, vcl::ShiftStateOf(event.modifiers()));
    return key == 0;
}

} // namespace grid
