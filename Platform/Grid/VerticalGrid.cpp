/*
 * Shows caption and value rows as a two-column Qt table inside a VCL-style control. The grid holds
 * the rows and the model works on that same vector by reference, so changes go through AddRow,
 * SetValue and ClearRows, which let the model notify the view. Painting has two layers: the table
 * fills the background, then the delegate draws each cell's text and lines over it. Both ask the
 * grid for styles and options while painting, so no colour is kept in the view.
 */
#include "Platform/Grid/VerticalGrid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

#include <stdexcept>

namespace grid {

namespace {

QColor Q(vcl::TColor c) {
    return vcl::ToQColor(vcl::ColorToRGB(c));
}

} // namespace

// A number below 1 or past the end gives null, just as a gap in the numbering does, so callers
// test a single result.
TcxStyle* TcxVerticalGridStyles::Style(int number) const {
    return number >= 1 && number <= static_cast<int>(styles_.size())
               ? styles_[static_cast<std::size_t>(number - 1)].get()
               : nullptr;
}

// Make(3) on an empty list grows it to three entries, creates the third and leaves 1 and 2 null.
// References handed out earlier survive the growth, because the vector moves the pointers and not
// the styles.
TcxStyle& TcxVerticalGridStyles::Make(int number) {
    if (number < 1)
        throw std::out_of_range("the styles are numbered from 1");
    const auto index = static_cast<std::size_t>(number - 1);
    if (index >= styles_.size())
        styles_.resize(index + 1);
    if (!styles_[index])
        styles_[index] = std::make_unique<TcxStyle>();
    return *styles_[index];
}

// Column 0 the captions, column 1 the values.
class TcxVerticalGrid::TModel : public QAbstractTableModel {
public:
    explicit TModel(std::vector<TcxVerticalGridRow>& rows) : rows_(rows) {}

    // A valid parent is a cell, and cells have no children here, so the table stays flat.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 2;
    }
    // Only the display text is supplied. Other roles get an empty QVariant, which leaves the look
    // of the cell to the view and the delegate.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
            return {};
        const TcxVerticalGridRow& row = rows_[static_cast<std::size_t>(index.row())];
        return QString::fromStdString(index.column() == 0 ? row.Caption : row.Value);
    }

    // The new row's index is the count before the insertion. The vector may grow only between the
    // begin and end calls, since the view relies on them to keep its own row bookkeeping in step.
    void Append(TcxVerticalGridRow row) {
        const int at = rowCount();
        beginInsertRows({}, at, at);
        rows_.push_back(std::move(row));
        endInsertRows();
    }
    void ValueChanged(int row) {
        const QModelIndex cell = index(row, 1);
        emit dataChanged(cell, cell);
    }
    void Clear() {
        beginResetModel();
        rows_.clear();
        endResetModel();
    }

private:
    std::vector<TcxVerticalGridRow>& rows_;
};

// Fills its viewport with the grid's background at every paint, so a recoloured style shows
// without being handed to the view.
class TcxVerticalGrid::TTable : public QTableView {
public:
    TTable(const TcxVerticalGrid& grid, QWidget* parent) : QTableView(parent), grid_(grid) {
        viewport()->setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            // The inner block ends this painter before the base class opens its own on the
            // viewport; a widget takes only one active painter at a time.
            QPainter p(viewport());
            p.fillRect(event->rect(), Q(grid_.BackgroundColor()));
        }
        QTableView::paintEvent(event);
    }

private:
    const TcxVerticalGrid& grid_;
};

// A cell: its text in the background style's text colour, the lines at its right and bottom.
class TcxVerticalGrid::TCellDelegate : public QStyledItemDelegate {
public:
    TCellDelegate(const TcxVerticalGrid& grid, QObject* parent)
        : QStyledItemDelegate(parent), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QRect r = option.rect;
        const TcxStyle* style = grid_.Styles().Style(TcxVerticalGridStyles::Background);
        // The view passes one painter from cell to cell, so the pen is put back afterwards.
        painter->save();
        painter->setPen(Q(style && style->HasTextColor ? style->TextColor : vcl::clWindowText));
        // Keeps the text clear of the lines: a cell 100 wide and 20 high leaves 94 by 19 for it.
        const QRect textRect = r.adjusted(3, 0, -3, -1);
        const QString text = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight,
                                                           textRect.width());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->setPen(Q(grid_.OptionsView().GridLineColor));
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }

private:
    const TcxVerticalGrid& grid_;
};

// The model is bound to rows_, which is declared before model_ and therefore exists first and is
// destroyed later.
TcxVerticalGrid::TcxVerticalGrid(vcl::TComponent* owner)
    : vcl::TCustomControl(owner), model_(std::make_unique<TModel>(rows_)) {
    table_ = new TTable(*this, this);
    table_->setFrameShape(QFrame::NoFrame);
    // The delegate draws the lines itself, in the colour from the view options.
    table_->setShowGrid(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setWordWrap(false);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->setModel(model_.get());
    table_->setItemDelegate(new TCellDelegate(*this, table_));
    QHeaderView* columns = table_->horizontalHeader();
    columns->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    columns->setStretchLastSection(true);
    QHeaderView* rows = table_->verticalHeader();
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // The row height follows the table's font: a font 16 pixels high gives rows of 22.
    rows->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    // Resize uses table_, so the bounds are set only once the table exists.
    SetBounds(0, 0, 200, 150);
}

// Members are destroyed before the base class deletes its child widgets, so table_ outlives
// model_.
TcxVerticalGrid::~TcxVerticalGrid() {
    // The view lets go of the model before the model goes.
    table_->setModel(nullptr);
}

int TcxVerticalGrid::AddRow(std::string_view caption, std::string_view value) {
    model_->Append({std::string(caption), std::string(value)});
    return RowCount() - 1;
}

void TcxVerticalGrid::SetValue(int index, std::string_view value) {
    // at() throws for an index out of range, a negative one included since it turns into a huge
    // unsigned number, and so nothing is signalled for a row that does not exist.
    rows_.at(static_cast<std::size_t>(index)).Value = value;
    model_->ValueChanged(index);
}

void TcxVerticalGrid::ClearRows() {
    model_->Clear();
}

// A style may exist without a colour of its own; HasColor tells that apart, and the window colour
// is used then too.
vcl::TColor TcxVerticalGrid::BackgroundColor() const {
    const TcxStyle* style = styles_.Style(TcxVerticalGridStyles::Background);
    return style && style->HasColor ? style->Color : vcl::clWindow;
}

void TcxVerticalGrid::Resize() {
    vcl::TCustomControl::Resize();
    table_->setGeometry(0, 0, Width(), Height());
}

} // namespace grid
