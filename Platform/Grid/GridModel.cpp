#include "Platform/Grid/GridModel.h"

#include <algorithm>

namespace grid {

Qt::Alignment QtAlignment(vcl::TAlignment horizontal, TcxVAlignment vertical) {
    Qt::Alignment a = horizontal == vcl::taRightJustify ? Qt::AlignRight
                      : horizontal == vcl::taCenter     ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
    a |= vertical == vaCenter   ? Qt::AlignVCenter
         : vertical == vaBottom ? Qt::AlignBottom
                                : Qt::AlignTop;
    return a;
}

TGridTableModel::TGridTableModel(TcxGridDBTableView& view, QObject* parent)
    : QAbstractTableModel(parent), view_(view) {
    ResetLayout();
}

int TGridTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int TGridTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

TcxGridDBColumn* TGridTableModel::ColumnAt(int section) const {
    return section >= 0 && section < static_cast<int>(columns_.size())
               ? columns_[static_cast<std::size_t>(section)]
               : nullptr;
}

int TGridTableModel::SectionOf(const TcxGridDBColumn* column) const {
    const auto it = std::find(columns_.begin(), columns_.end(), column);
    return it == columns_.end() ? -1 : static_cast<int>(it - columns_.begin());
}

std::size_t TGridTableModel::RecordAt(int row) const {
    return view_.DataController().RowRecord(static_cast<std::size_t>(row));
}

QVariant TGridTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_)
        return {};
    const TcxGridDBColumn* column = ColumnAt(index.column());
    if (!column)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(column->DisplayText(RecordAt(index.row())));
    case Qt::TextAlignmentRole:
        return static_cast<int>(
            QtAlignment(column->Properties.Alignment, column->Properties.VertAlignment));
    default:
        return {};
    }
}

QVariant TGridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
    const TcxGridDBColumn* column = ColumnAt(section);
    if (!column)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(column->Caption);
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(
            QtAlignment(column->HeaderAlignmentHorz, column->HeaderAlignmentVert));
    return {};
}

void TGridTableModel::ResetLayout() {
    beginResetModel();
    columns_.clear();
    for (int i = 0; i < view_.ColumnCount(); ++i)
        columns_.push_back(view_.Columns(i));
    rows_ = static_cast<int>(view_.DataController().RowCount());
    endResetModel();
}

void TGridTableModel::ResetRows() {
    const int rows = static_cast<int>(view_.DataController().RowCount());
    if (rows < rows_) {
        beginRemoveRows({}, rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    } else if (rows > rows_) {
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    }
    if (rows_ > 0 && !columns_.empty())
        emit dataChanged(index(0, 0), index(rows_ - 1, static_cast<int>(columns_.size()) - 1));
}

} // namespace grid
