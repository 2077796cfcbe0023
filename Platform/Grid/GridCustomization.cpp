#include "Platform/Grid/GridCustomization.h"

#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace grid {

TGridColumnsDropDown::TGridColumnsDropDown(TcxGridDBTableView& view, QWidget* parent)
    : QFrame(parent, Qt::Popup), view_(view) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    list_ = new QListWidget(this);
    list_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(list_);
    for (int i = 0; i < view.ColumnCount(); ++i) {
        TcxGridDBColumn* column = view.Columns(i);
        if (!column->VisibleForCustomization)
            continue;
        auto* item = new QListWidgetItem(QString::fromStdString(column->Caption), list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(column->Visible() ? Qt::Checked : Qt::Unchecked);
        columns_.push_back(column);
    }
    QObject::connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = list_->row(item);
        if (row >= 0 && row < static_cast<int>(columns_.size()))
            columns_[static_cast<std::size_t>(row)]->SetVisible(item->checkState() == Qt::Checked);
    });
    const int rows = std::clamp(list_->count(), 1, 15);
    resize(160, rows * std::max(list_->sizeHintForRow(0), 16) + 4);
}

} // namespace grid
