/*
 * Keeps a tree of menu items and turns it into a QMenu on demand. Popup lets OnPopup run, then
 * BuildMenu has FillMenu walk the tree recursively, and a triggered action leads back to its
 * item's Click. The built menu is a snapshot: later changes to the items do not reach it. Its
 * actions hold plain pointers to the items, so the items must outlive the menu.
 */
#include "Platform/Vcl/Menus.h"

#include "Platform/Win/HandlerGuard.h"

#include <QAction>
#include <QMenu>

namespace vcl {

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() = default;

void TMenuItem::SetChecked(bool value) {
    checked_ = value;
    if (!value || !radioItem_ || !parent_)
        return;
    for (const auto& other : parent_->items_)
        if (other.get() != this && other->radioItem_ && other->groupIndex_ == groupIndex_)
            other->checked_ = false;
}

void TMenuItem::Add(TComponentPtr<TMenuItem> item) {
    if (!item)
        return;
    // The parent is set before the move, after which item no longer holds anything.
    item->parent_ = this;
    items_.push_back(std::move(item));
}

TMenuItem* TMenuItem::AddNew() {
    Add(CreateOwnerless<TMenuItem>());
    return items_.back().get();
}

void TMenuItem::Delete(int index) {
    // The index must lie in 0 to Count() - 1.
    items_.erase(items_.begin() + index);
}

void TMenuItem::Clear() {
    while (!items_.empty())
        items_.pop_back();
}

TMenuItem* TMenuItem::Find(std::string_view name) const {
    for (const auto& item : items_)
        if (text::SameText(item->Name(), name))
            return item.get();
    return nullptr;
}

void TMenuItem::Click() {
    if (OnClick)
        OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* owner)
    : TComponent(owner), items_(CreateOwnerless<TMenuItem>()) {}

TPopupMenu::~TPopupMenu() = default;

namespace {

QString QtCaption(const std::string& caption) {
    // An "&" of the platform marks the hot key, as in Qt.
    return QString::fromStdString(caption);
}

void FillMenu(QMenu& menu, const TMenuItem& parent) {
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* item = parent.Items(i);
        if (!item->Visible())
            continue;
        // The caption decides first: an item "-" becomes a separator even if it has sub-items.
        if (item->IsLine()) {
            menu.addSeparator()->setObjectName(QString::fromStdString(item->Name()));
            continue;
        }
        QAction* action = nullptr;
        // An item with sub-items only opens its sub-menu; its action is not connected to Click.
        if (item->Count() > 0) {
            QMenu* sub = menu.addMenu(QtCaption(item->Caption()));
            FillMenu(*sub, *item);
            action = sub->menuAction();
        } else {
            action = menu.addAction(QtCaption(item->Caption()));
            // Qt ignores setChecked on an action that is not checkable, so this comes first. A
            // radio item is checkable even while unchecked.
            action->setCheckable(item->Checked() || item->RadioItem());
            action->setChecked(item->Checked());
            QObject::connect(action, &QAction::triggered,
                             [item] { win::Guarded([item] { item->Click(); }); });
        }
        action->setObjectName(QString::fromStdString(item->Name()));
        action->setEnabled(item->Enabled());
    }
}

} // namespace

std::unique_ptr<QMenu> TPopupMenu::BuildMenu(QWidget* parent) const {
    auto menu = std::make_unique<QMenu>(parent);
    FillMenu(*menu, *items_);
    return menu;
}

void TPopupMenu::Popup(QPoint screenPos, QWidget* parent) {
    // The handler runs before the menu is built, so items it adds, hides or checks show up in this
    // very popup.
    if (OnPopup)
        OnPopup(this);
    // popup returns at once while the menu is still open, so ownership passes to Qt, which deletes
    // the menu on close.
    QMenu* menu = BuildMenu(parent).release();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(screenPos);
}

} // namespace vcl
