#pragma once
// The Qt model of a table view: one model column per view column in the view's order at the
// last layout, one model row per row the data controller shows.

#include "Platform/Grid/GridView.h"

#include <QAbstractTableModel>

#include <vector>

namespace grid {

class TGridTableModel : public QAbstractTableModel {
public:
    explicit TGridTableModel(TcxGridDBTableView& view, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The columns again in the view's order (the header starts without moves).
    void ResetLayout();
    // The rows again, keeping the columns and the header's sections.
    void ResetRows();

    TcxGridDBColumn* ColumnAt(int section) const;
    int SectionOf(const TcxGridDBColumn* column) const;
    std::size_t RecordAt(int row) const;
    TcxGridDBTableView& View() const { return view_; }

private:
    TcxGridDBTableView& view_;
    std::vector<TcxGridDBColumn*> columns_;
    int rows_ = 0;
};

Qt::Alignment QtAlignment(vcl::TAlignment horizontal, TcxVAlignment vertical);

} // namespace grid
