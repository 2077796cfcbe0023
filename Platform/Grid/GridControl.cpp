#include "Platform/Grid/GridControl.h"

#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Menus.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>

namespace grid {

class TcxGrid::TKeyFilter : public QObject {
public:
    explicit TKeyFilter(TcxGrid& grid) : grid_(grid) {}
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::KeyPress && grid_.TableKey(*static_cast<QKeyEvent*>(event));
    }

private:
    TcxGrid& grid_;
};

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
    QObject::connect(table_, &QWidget::customContextMenuRequested, table_,
                     [this](QPoint pos) { ShowPopup(table_->viewport()->mapToGlobal(pos)); });
    SetTabStop(true);
    SetBounds(0, 0, 250, 200);
}

TcxGrid::~TcxGrid() {
    table_->removeEventFilter(keyFilter_.get());
    SetView(nullptr);
}

QWidget& TcxGrid::Footer() const {
    return *footer_;
}

void TcxGrid::Notification(vcl::TComponent* component, vcl::TOperation operation) {
    vcl::TCustomControl::Notification(component, operation);
    if (operation == vcl::opRemove && component == view_)
        SetView(nullptr);
}

void TcxGrid::SetView(TcxGridDBTableView* view) {
    if (view == view_)
        return;
    if (view_) {
        view_->OnChanged = nullptr;
        view_->OnFocusedRowChanged = nullptr;
        view_->RemoveFreeNotification(this);
    }
    table_->setModel(nullptr);
    // The cells' delegate goes with the model it draws.
    if (auto* cells = dynamic_cast<TGridCellDelegate*>(table_->itemDelegate())) {
        table_->setItemDelegate(nullptr);
        delete cells;
    }
    delete footer_;
    footer_ = nullptr;
    model_.reset();
    view_ = view;
    if (!view_)
        return;
    view_->FreeNotification(this);
    model_ = std::make_unique<TGridTableModel>(*view_);
    auto* header = new TGridHeaderView(*model_, lookAndFeel_, table_);
    table_->setHorizontalHeader(header);
    table_->setModel(model_.get());
    table_->setItemDelegate(new TGridCellDelegate(*model_, *table_));
    footer_ = new TGridFooter(*model_, *table_, lookAndFeel_, this);
    QObject::connect(header, &QHeaderView::sectionMoved, table_,
                     [this](int l, int o, int n) { SectionMoved(l, o, n); });
    QObject::connect(header, &QHeaderView::sectionResized, table_,
                     [this](int l, int o, int n) { SectionResized(l, o, n); });
    QObject::connect(header, &QHeaderView::sectionClicked, table_,
                     [this](int l) { SectionClicked(l); });
    QObject::connect(header, &QHeaderView::geometriesChanged, footer_,
                     [this] { footer_->update(); });
    QObject::connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_,
                     [this] { footer_->update(); });
    QObject::connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, table_,
                     [this](const QModelIndex& current) {
                         if (!syncing_ && view_)
                             view_->SetFocusedRow(current.isValid() ? current.row() : -1);
                     });
    view_->OnChanged = [this](bool dataOnly) { ViewChanged(dataOnly); };
    view_->OnFocusedRowChanged = [this] {
        if (syncing_ || !model_)
            return;
        const std::ptrdiff_t row = view_->FocusedRow();
        syncing_ = true;
        const int column = std::max(table_->currentIndex().column(), 0);
        table_->setCurrentIndex(row < 0 ? QModelIndex()
                                        : model_->index(static_cast<int>(row), column));
        syncing_ = false;
    };
    ApplyView();
}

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
}

void TcxGrid::ApplyColumns() {
    QHeaderView* header = table_->horizontalHeader();
    syncing_ = true;
    const bool autoWidth = view_->Options().ColumnAutoWidth;
    header->setSectionResizeMode(autoWidth ? QHeaderView::Stretch : QHeaderView::Interactive);
    for (int section = 0; section < model_->columnCount(); ++section) {
        const TcxGridDBColumn* column = model_->ColumnAt(section);
        if (!autoWidth)
            header->resizeSection(section, column->Width());
        header->setSectionHidden(section, !column->Visible());
    }
    syncing_ = false;
}

void TcxGrid::ApplyView() {
    if (!view_ || !model_)
        return;
    const TcxViewOptions& o = view_->Options();
    QHeaderView* rows = table_->verticalHeader();
    rows->setVisible(o.Indicator);
    rows->setSectionResizeMode(QHeaderView::Fixed);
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
    palette.setColor(QPalette::Base, vcl::ToQColor(vcl::ColorToRGB(back)));
    table_->setPalette(palette);
    ApplyColumns();
    LayoutParts();
    table_->viewport()->update();
    header->viewport()->update();
}

void TcxGrid::LayoutParts() {
    const int margin = 1 + frameWidth_;
    const int footerHeight =
        view_ && view_->Options().Footer
            ? (view_->Options().DataRowHeight > 0 ? view_->Options().DataRowHeight : 23)
            : 0;
    const int w = std::max(Width() - 2 * margin, 0), h = std::max(Height() - 2 * margin, 0);
    table_->setGeometry(margin, margin, w, std::max(h - footerHeight, 0));
    if (footer_) {
        footer_->setVisible(footerHeight > 0);
        footer_->setGeometry(margin, margin + h - footerHeight, w, footerHeight);
    }
}

void TcxGrid::Resize() {
    vcl::TCustomControl::Resize();
    LayoutParts();
}

void TcxGrid::SetFrameWidth(int width) {
    frameWidth_ = std::max(width, 0);
    LayoutParts();
    update();
}

void TcxGrid::SetFrameColor(vcl::TColor color) {
    frameColor_ = color;
    update();
}

void TcxGrid::Paint() {
    vcl::TCanvas& c = Canvas();
    c.Brush().SetColor(frameColor_);
    c.FillRect(ClientRect());
    c.Brush().SetColor(lookAndFeel_.Kind == lfUltraFlat ? lookAndFeel_.Colors.GridBorder
                                                        : vcl::clBtnShadow);
    c.FrameRect(ClientRect());
}

void TcxGrid::SectionMoved(int, int, int) {
    if (syncing_ || !view_)
        return;
    // The view's column order follows the header's visual order.
    QHeaderView* header = table_->horizontalHeader();
    syncing_ = true;
    for (int visual = 0; visual < header->count(); ++visual)
        view_->MoveColumn(model_->ColumnAt(header->logicalIndex(visual)), visual);
    syncing_ = false;
    footer_->update();
}

void TcxGrid::SectionResized(int logical, int, int newSize) {
    if (syncing_ || !view_)
        return;
    syncing_ = true;
    if (TcxGridDBColumn* column = model_->ColumnAt(logical))
        column->SetWidth(newSize);
    syncing_ = false;
    footer_->update();
}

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

bool TcxGrid::TableKey(QKeyEvent& event) {
    if (!view_ || !view_->OnKeyDown)
        return false;
    std::uint16_t key = vcl::KeyCodeOf(event.key(), event.modifiers());
    if (key == 0)
        return false;
    view_->OnKeyDown(*view_, key, vcl::ShiftStateOf(event.modifiers()));
    return key == 0;
}

} // namespace grid
