#pragma once
// Menu items and the popup menu: a tree of items with captions, names, Tags, check marks and
// click events, shown through a QMenu built from the tree each time it pops up. A caption "-"
// is a separator.

#include "Platform/Vcl/Classes.h"

#include <QPoint>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QMenu;
class QWidget;

namespace vcl {

class TImageList;

class TMenuItem : public TComponent {
    VCL_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string_view caption) { caption_ = caption; }
    bool IsLine() const { return caption_ == "-"; }
    bool Checked() const { return checked_; }
    // Checking a radio item clears the other radio items of its group under the same parent.
    void SetChecked(bool value);
    bool RadioItem() const { return radioItem_; }
    void SetRadioItem(bool value) { radioItem_ = value; }
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int value) { groupIndex_ = value; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value) { enabled_ = value; }
    bool Visible() const { return visible_; }
    void SetVisible(bool value) { visible_ = value; }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value) { imageIndex_ = value; }

    // The sub-items, which the item owns.
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(static_cast<std::size_t>(index)).get(); }
    TMenuItem* Parent() const { return parent_; }
    // Takes over an item made without an owner (or the one of vcl::CreateOwnerless).
    void Add(TComponentPtr<TMenuItem> item);
    // A new sub-item at the end.
    TMenuItem* AddNew();
    // Frees the sub-item at `index` with everything below it.
    void Delete(int index);
    void Clear();
    // The first sub-item of that name (without regard to case), or null.
    TMenuItem* Find(std::string_view name) const;

    // Runs OnClick, as a click on the item does.
    virtual void Click();
    TNotifyEvent OnClick;

private:
    std::string caption_;
    bool checked_ = false, enabled_ = true, visible_ = true, radioItem_ = false;
    int imageIndex_ = -1;
    int groupIndex_ = 0;
    TMenuItem* parent_ = nullptr;
    std::vector<TComponentPtr<TMenuItem>> items_;
};

class TPopupMenu : public TComponent {
    VCL_CLASS(TPopupMenu, TComponent)
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    // The root item; its sub-items are the menu.
    TMenuItem& Items() const { return *items_; }
    bool AutoHotkeys() const { return autoHotkeys_; }
    void SetAutoHotkeys(bool value) { autoHotkeys_ = value; }
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images) { images_ = images; }

    // The menu as Qt shows it now: visible items only, checkable where checked, sub-menus for
    // items with sub-items. A triggered action clicks its item. The caller owns the menu.
    std::unique_ptr<QMenu> BuildMenu(QWidget* parent) const;
    // Shows the menu at a screen position without waiting; it frees itself when it closes.
    void Popup(QPoint screenPos, QWidget* parent = nullptr);
    TNotifyEvent OnPopup;

private:
    TComponentPtr<TMenuItem> items_;
    bool autoHotkeys_ = true;
    TImageList* images_ = nullptr;
};

} // namespace vcl
