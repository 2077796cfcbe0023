/*
 * Fills the drop-down with one check box for each customisable column and turns every tick
 * straight into a change of that column's visibility.
 */
#include "Platform/Grid/GridCustomization.h"

#include "Platform/Win/HandlerGuard.h"

#include <QListWidget>

namespace grid {

TGridColumnsDropDown::TGridColumnsDropDown(TcxGridDBTableView& view, QWidget* parent)
    : TGridDropDown(parent) {
    for (int i = 0; i < view.ColumnCount(); ++i) {
        TcxGridDBColumn* column = view.Columns(i);
        if (!column->VisibleForCustomization)
            continue;
        auto* item = new QListWidgetItem(QString::fromStdString(column->Caption), list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(column->Visible() ? Qt::Checked : Qt::Unchecked);
        // Pushed in step with the list items, so a list row is also the index here; a skipped
        // column enters neither.
        columns_.push_back(column);
    }
    // Connected after the loop, so that setting the initial check states does not call back into
    // the view.
    QObject::connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = list_->row(item);
        if (row >= 0 && row < static_cast<int>(columns_.size()))
            win::Guarded([&] {
                columns_[static_cast<std::size_t>(row)]->SetVisible(item->checkState() ==
                                                                    Qt::Checked);
            });
    });
    FitEntries(160);
}

} // namespace grid
