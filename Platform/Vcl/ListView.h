#pragma once
// The platform's list view over a QTreeView with a model of our own: items with a caption,
// sub-items, a state index and data; columns with caption, width, alignment and tag; the report
// view with its header (or without column headers), row select, one selected item, updates held
// back between BeginUpdate and EndUpdate, a header click, sorting with a comparison, and item
// drawing that the owner (or a descendant) may colour per item.

#include "Platform/Text/StringList.h"
#include "Platform/Vcl/ComCtrls.h"
#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/ExtCtrls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTreeView;
class QHeaderView;
class QBrush;

namespace vcl {

class TCanvas;
class TListView;
class TListItems;

enum class TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
using enum TViewStyle;

class TListColumn {
public:
    TListColumn(TListView& owner) : owner_(owner) {}
    TListColumn(const TListColumn&) = delete;
    TListColumn& operator=(const TListColumn&) = delete;

    int Index() const;
    const std::string& Caption() const { return caption_; }
    // Setting it (even to the same text) repaints the column's header.
    void SetCaption(std::string_view caption);
    int Width() const { return width_; }
    void SetWidth(int width);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

private:
    friend class TListView;
    TListView& owner_;
    std::string caption_;
    int width_ = 50;
    TAlignment alignment_ = taLeftJustify;
    int tag_ = 0;
};

class TListColumns {
public:
    explicit TListColumns(TListView& owner) : owner_(owner) {}
    TListColumns(const TListColumns&) = delete;
    TListColumns& operator=(const TListColumns&) = delete;

    int Count() const { return static_cast<int>(columns_.size()); }
    TListColumn* Items(int index) const {
        return columns_.at(static_cast<std::size_t>(index)).get();
    }
    TListColumn* operator[](int index) const { return Items(index); }
    TListColumn* Add();
    void Delete(int index);
    void Clear();
    int IndexOf(const TListColumn* column) const;

private:
    TListView& owner_;
    std::vector<std::unique_ptr<TListColumn>> columns_;
};

class TListItem {
public:
    explicit TListItem(TListItems& owner) : owner_(&owner) {}
    TListItem(const TListItem&) = delete;
    TListItem& operator=(const TListItem&) = delete;

    TListItems& Owner() const { return *owner_; }
    TListView& ListView() const;
    int Index() const { return index_; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string_view caption);
    const text::TStringList& SubItems() const { return subItems_; }
    // For changing the sub-items: the view shows the row again when it next paints.
    text::TStringList& SubItems();
    // -1 for none.
    int StateIndex() const { return stateIndex_; }
    void SetStateIndex(int index);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index) { imageIndex_ = index; }
    void* Data() const { return data_; }
    void SetData(void* data) { data_ = data; }

    bool Selected() const;
    void SetSelected(bool value);

private:
    friend class TListItems;
    friend class TListView;
    TListItems* owner_;
    int index_ = 0;
    std::string caption_;
    text::TStringList subItems_;
    int stateIndex_ = -1;
    int imageIndex_ = -1;
    void* data_ = nullptr;
};

class TListItems {
public:
    explicit TListItems(TListView& owner) : owner_(owner) {}
    TListItems(const TListItems&) = delete;
    TListItems& operator=(const TListItems&) = delete;
    ~TListItems();

    TListView& Owner() const { return owner_; }
    int Count() const { return static_cast<int>(items_.size()); }
    TListItem* Item(int index) const { return items_.at(static_cast<std::size_t>(index)).get(); }
    TListItem* operator[](int index) const { return Item(index); }
    TListItem* Add();
    TListItem* Insert(int index);
    void Delete(int index);
    void Clear();

    // The view follows the changes made in between once, at the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updateCount_ > 0; }

private:
    friend class TListView;
    friend class TListItem;
    void Renumber(std::size_t from);
    void ItemChanged(const TListItem& item);

    TListView& owner_;
    std::vector<std::unique_ptr<TListItem>> items_;
    int updateCount_ = 0;
    bool changed_ = false;
};

using TLVColumnClickEvent = std::function<void(TComponent* sender, TListColumn* column)>;
// Runs before an item is drawn: the list view's Canvas holds its brush and font, which the
// handler may change; clearing defaultDraw leaves the item to the handler.
using TLVCustomDrawItemEvent = std::function<void(TComponent* sender, TListItem* item,
                                                  TCustomDrawState state, bool& defaultDraw)>;
// Below 0: a before b; 0: the same; above 0: b before a.
using TLVCompare = std::function<int(const TListItem& a, const TListItem& b)>;

class TListView : public TCustomControl {
    VCL_CLASS(TListView, TCustomControl)
public:
    explicit TListView(TComponent* owner);
    ~TListView() override;

    TListItems& Items() { return *items_; }
    const TListItems& Items() const { return *items_; }
    TListColumns& Columns() { return *columns_; }
    const TListColumns& Columns() const { return *columns_; }

    TViewStyle ViewStyle() const { return viewStyle_; }
    void SetViewStyle(TViewStyle style);
    bool ShowColumnHeaders() const { return showColumnHeaders_; }
    void SetShowColumnHeaders(bool value);
    bool RowSelect() const { return rowSelect_; }
    void SetRowSelect(bool value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);
    const std::string& HelpKeyword() const { return helpKeyword_; }
    void SetHelpKeyword(std::string_view keyword) { helpKeyword_ = std::string(keyword); }

    // The selected item (the first of them), or null.
    TListItem* Selected() const;
    void SetSelected(TListItem* item);
    int ItemIndex() const;
    void SetItemIndex(int index);

    // The item's row (every column) in the control's coordinates; empty when it is not on screen.
    TRect ItemRect(int index) const;
    // The item under the point, or null.
    TListItem* GetItemAt(int x, int y) const;

    // Sorts the items with the comparison; items that compare equal keep their order.
    void CustomSort(const TLVCompare& compare);

    // The header of the report view (shown or not); null in the other views.
    QHeaderView* HeaderWidget() const;
    // The Qt view, for what the user sees and does.
    QTreeView& View() const { return *tree_; }
    QScrollBar* WindowScrollBar(TScrollBarKind kind) const override;

    // The canvas of the item being drawn; only valid while CustomDrawItem runs.
    TCanvas& Canvas();

    TLVColumnClickEvent OnColumnClick;
    TLVCustomDrawItemEvent OnCustomDrawItem;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    // A click on a column's header: the owner's OnColumnClick.
    virtual void ColClick(TListColumn* column);
    // Whether items are drawn through CustomDrawItem: when the owner asked for it.
    virtual bool IsCustomDrawn() const { return static_cast<bool>(OnCustomDrawItem); }
    // Before an item is drawn, with Canvas ready: runs OnCustomDrawItem; false when the item
    // needs no drawing of the platform's.
    virtual bool CustomDrawItem(TListItem* item, TCustomDrawState state);
    // What the items area is filled with before the items.
    virtual QBrush BackgroundBrush() const;
    // Takes the colours, the font and the background brush again.
    void UpdateBackground();
    // The colour of the single-line border.
    virtual TColor BorderColor() const { return clBtnShadow; }
    // Repaints the header (after a caption was set).
    void InvalidateHeader();

    void Paint() override;
    void Resize() override;
    void ColorChanged() override;
    void FontChanged() override;

private:
    friend class TListItems;
    friend class TListItem;
    friend class TListColumn;
    friend class TListColumns;
    class TModel;
    class TDelegate;
    class TViewEvents;

    void LayoutView();
    void ApplyColumns();
    void ItemsReset();
    void RowsInserted(int first, int last);
    void RowChanged(int row);
    void ColumnsChanged();
    void HeaderClicked(int section);

    std::unique_ptr<TListItems> items_;
    std::unique_ptr<TListColumns> columns_;
    std::unique_ptr<TModel> model_;
    std::unique_ptr<TViewEvents> events_;
    QTreeView* tree_ = nullptr; // a child widget
    TCanvas* canvas_ = nullptr;
    TViewStyle viewStyle_ = vsIcon;
    bool showColumnHeaders_ = true;
    bool rowSelect_ = false;
    bool readOnly_ = false;
    bool hideSelection_ = true;
    TBorderStyle borderStyle_ = bsSingle;
    std::string helpKeyword_;
    bool applyingColumns_ = false;
};

} // namespace vcl
