/*
 * Builds the pop-up frame with its list and sizes it once a subclass has added the entries.
 */
#include "Platform/Grid/GridDropDown.h"

#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace grid {

TGridDropDown::TGridDropDown(QWidget* parent) : QFrame(parent, Qt::Popup) {
    // Closing deletes the frame, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    list_ = new QListWidget(this);
    list_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(list_);
}

void TGridDropDown::FitEntries(int width) {
    // An empty list still gets one row of 16 pixels, 20 in all; 40 entries get the height of 15.
    const int rows = std::clamp(list_->count(), 1, 15);
    resize(width, rows * std::max(list_->sizeHintForRow(0), 16) + 4);
}

} // namespace grid
