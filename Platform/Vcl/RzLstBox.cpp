/*
 * Shows a check list through a Qt list widget, with items_ as the true state and the widget's rows
 * as its picture, index for index. Program changes go into items_ and are then drawn by ShowItem;
 * user changes come back through Qt's itemChanged signal to ListItemChanged, which updates items_
 * and raises OnChange. Both directions fire the same signal, so syncing_ is set while the program
 * writes to the widget.
 */
#include "Platform/Vcl/RzLstBox.h"

#include "Platform/Win/HandlerGuard.h"

#include "Platform/Text/StringList.h"

#include <QListWidget>
#include <QScrollBar>

namespace vcl {

namespace {
QString QtText(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
} // namespace

TRzCheckList::TRzCheckList(TComponent* owner)
    : TEditorHost(owner), list_(std::make_unique<QListWidget>(this)) {
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(list_.get(), &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        win::Guarded([&] { ListItemChanged(list_->row(item)); });
    });
    SetColor(clWindow);
    SetParentColor(false);
    SetEditor(list_.get(), list_.get());
    WatchWidget(list_->viewport(), wMouse | wWheel);
    SetBounds(0, 0, 121, 97);
}

TRzCheckList::~TRzCheckList() {
    // The list is a member and is destroyed before the base class, so its signals and the base's
    // hold on it are ended here first.
    QObject::disconnect(list_.get(), nullptr, this, nullptr);
    SetEditor(nullptr, nullptr);
}

const TRzCheckList::TItem& TRzCheckList::At(int index) const {
    if (index < 0 || index >= Count())
        throw text::EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<std::size_t>(index)];
}

int TRzCheckList::Add(std::string_view text) {
    items_.push_back({std::string(text)});
    {
        // The new row is still blank; ShowItem fills it below, once both the item and its row
        // exist.
        const TScopedValue scope(syncing_, true);
        list_->addItem(QString());
    }
    const int index = Count() - 1;
    ShowItem(index);
    return index;
}

void TRzCheckList::Clear() {
    const TScopedValue scope(syncing_, true);
    items_.clear();
    list_->clear();
}

const std::string& TRzCheckList::Item(int index) const {
    return At(index).Text;
}

bool TRzCheckList::ItemIsGroup(int index) const {
    return At(index).Text.starts_with(GroupPrefix);
}

bool TRzCheckList::ItemChecked(int index) const {
    return At(index).Checked;
}

void TRzCheckList::SetItemChecked(int index, bool value) {
    // Called only for its range check, which throws before anything is changed.
    At(index);
    items_[static_cast<std::size_t>(index)].Checked = value;
    ShowItem(index);
}

bool TRzCheckList::ItemEnabled(int index) const {
    return At(index).Enabled;
}

void TRzCheckList::SetItemEnabled(int index, bool value) {
    At(index);
    items_[static_cast<std::size_t>(index)].Enabled = value;
    ShowItem(index);
}

int TRzCheckList::ItemIndex() const {
    return list_->currentRow();
}

void TRzCheckList::SetItemIndex(int index) {
    // An index out of range clears the current row instead of raising an error.
    list_->setCurrentRow(index >= 0 && index < Count() ? index : -1);
}

// Redraws the whole row from its item, so "//Colours" appears as a bold "Colours". Each change to
// the row can fire itemChanged, hence the guard over all of them.
void TRzCheckList::ShowItem(int index) {
    const TItem& item = At(index);
    QListWidgetItem* row = list_->item(index);
    const TScopedValue scope(syncing_, true);
    const bool group = ItemIsGroup(index);
    row->setText(QtText(group ? std::string_view(item.Text).substr(GroupPrefix.size())
                              : std::string_view(item.Text)));
    QFont font = row->font();
    font.setBold(group);
    row->setFont(font);
    Qt::ItemFlags flags = Qt::NoItemFlags;
    if (item.Enabled)
        flags |= Qt::ItemIsEnabled;
    if (!group) {
        flags |= Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
        // Set only for ordinary items: Qt draws a box once a row has a check state, so headings
        // never get one.
        row->setCheckState(item.Checked ? Qt::Checked : Qt::Unchecked);
    }
    row->setFlags(flags);
}

void TRzCheckList::ListItemChanged(int index) {
    if (syncing_ || index < 0 || index >= Count() || ItemIsGroup(index))
        return;
    TItem& item = items_[static_cast<std::size_t>(index)];
    const bool checked = list_->item(index)->checkState() == Qt::Checked;
    // The signal also fires for changes other than the check mark; those end here.
    if (checked == item.Checked)
        return;
    // Stored before the event, so a handler that asks ItemChecked gets the new state.
    item.Checked = checked;
    if (OnChange)
        OnChange(this, index, checked);
}

void TRzCheckList::DefaultMouseWheel(TShiftState, int notches) {
    QScrollBar* bar = list_->verticalScrollBar();
    // A positive notch scrolls towards the top: with a single step of 10, one notch takes the bar
    // from 50 to 20. Qt keeps the value within the bar's range.
    bar->setValue(bar->value() - notches * 3 * bar->singleStep());
}

} // namespace vcl
