#pragma once
// The platform's tree view over a QTreeView: nodes with a caption, icons from an image list and a
// data record each node owns, expanding and selecting by the user or by code, and a drawing hook
// per item. Qt does the scrolling, the keys and the expanding; the items are painted here, so a
// screen's colours for the selected item hold whatever the style.

#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/ImgList.h"

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTreeView;

namespace vcl {

class TCustomTreeView;
class TTreeNodes;
class TTreeViewModel;

class TTreeNode {
public:
    TTreeNode(const TTreeNode&) = delete;
    TTreeNode& operator=(const TTreeNode&) = delete;
    ~TTreeNode();

    const std::string& Text() const { return text_; }
    void SetText(std::string_view text);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index);
    // The record the node owns; it goes with the node.
    std::any& Data() { return data_; }
    const std::any& Data() const { return data_; }
    void SetData(std::any data) { data_ = std::move(data); }

    TTreeNodes& Owner() const { return owner_; }
    TTreeNode* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(children_.size()); }
    bool HasChildren() const { return !children_.empty(); }
    TTreeNode* Item(int index) const { return children_.at(static_cast<std::size_t>(index)).get(); }
    // The place among its siblings.
    int Index() const { return index_; }
    // 0 for a top-level node.
    int Level() const;
    TTreeNode* GetFirstChild() const { return children_.empty() ? nullptr : children_[0].get(); }
    TTreeNode* GetNextSibling() const;
    // The next node in the order the tree lists them, children first; null after the last.
    TTreeNode* GetNext() const;

    bool Expanded() const { return expanded_; }
    void SetExpanded(bool value);
    void Expand(bool recurse);
    void Collapse(bool recurse);
    bool Selected() const;
    void SetSelected(bool value);

private:
    friend class TTreeNodes;
    friend class TTreeViewModel;
    friend class TCustomTreeView;
    TTreeNode(TTreeNodes& owner, TTreeNode* parent, int index, std::string_view text);
    void SetExpandedFlags(bool value, bool recurse);

    TTreeNodes& owner_;
    TTreeNode* parent_;
    int index_;
    std::string text_;
    int imageIndex_ = -1;
    int selectedIndex_ = -1;
    bool expanded_ = false;
    std::any data_;
    std::vector<std::unique_ptr<TTreeNode>> children_;
};

class TTreeNodes {
public:
    explicit TTreeNodes(TCustomTreeView& tree);
    TTreeNodes(const TTreeNodes&) = delete;
    TTreeNodes& operator=(const TTreeNodes&) = delete;
    ~TTreeNodes();

    TCustomTreeView& Owner() const { return tree_; }
    // Every node, at every level.
    int Count() const { return count_; }
    int TopCount() const { return static_cast<int>(roots_.size()); }
    TTreeNode* TopItem(int index) const { return roots_.at(static_cast<std::size_t>(index)).get(); }
    TTreeNode* GetFirstNode() const { return roots_.empty() ? nullptr : roots_[0].get(); }

    // A node after the last sibling of `sibling` (at the top level for none).
    TTreeNode* Add(TTreeNode* sibling, std::string_view text);
    // A node after the last child of `parent` (at the top level for none).
    TTreeNode* AddChild(TTreeNode* parent, std::string_view text);
    TTreeNode* AddChildObject(TTreeNode* parent, std::string_view text, std::any data);
    void Delete(TTreeNode* node);
    void Clear();

    // Changes between the two show at once when the last EndUpdate comes.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updateCount_ > 0; }

private:
    friend class TTreeNode;
    friend class TTreeViewModel;
    friend class TCustomTreeView;
    std::vector<std::unique_ptr<TTreeNode>>& SiblingsOf(TTreeNode* parent);
    TTreeNode* Insert(TTreeNode* parent, std::string_view text);
    static int CountOf(const TTreeNode& node);

    TCustomTreeView& tree_;
    std::vector<std::unique_ptr<TTreeNode>> roots_;
    int count_ = 0;
    int updateCount_ = 0;
};

using TTVChangedEvent = std::function<void(TComponent* sender, TTreeNode* node)>;
using TTVExpandedEvent = std::function<void(TComponent* sender, TTreeNode* node)>;
// Set the canvas's brush and font for the item; a false DefaultDraw leaves the item unpainted.
using TTVCustomDrawItemEvent = std::function<void(TComponent* sender, TTreeNode* node,
                                                  TCustomDrawState state, bool& defaultDraw)>;

class TCustomTreeView : public TCustomControl {
    VCL_CLASS(TCustomTreeView, TCustomControl)
public:
    explicit TCustomTreeView(TComponent* owner);
    ~TCustomTreeView() override;

    TTreeNodes& Items() { return *items_; }
    const TTreeNodes& Items() const { return *items_; }
    // The selected node; null when none.
    TTreeNode* Selected() const { return selected_; }
    // Selects by code: OnChange runs, OnClick does not.
    void SetSelected(TTreeNode* node);
    void FullExpand();
    void FullCollapse();

    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    bool RowSelect() const { return rowSelect_; }
    void SetRowSelect(bool value);
    bool ShowLines() const { return showLines_; }
    void SetShowLines(bool value);
    bool ShowButtons() const { return showButtons_; }
    void SetShowButtons(bool value);
    bool ShowRoot() const { return showRoot_; }
    void SetShowRoot(bool value);
    int Indent() const { return indent_; }
    void SetIndent(int value);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int value);
    // The node icons: ImageIndex, or SelectedIndex for the selected node; not owned.
    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* images);
    // A frame of one pixel in FrameColor around the items.
    bool FrameVisible() const { return frameVisible_; }
    void SetFrameVisible(bool value);
    TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(TColor value);

    // The canvas of the item being drawn; only valid inside OnCustomDrawItem.
    TCanvas& Canvas();
    // Where the node's row lies, in the control's coordinates; empty when it is not on screen.
    TRect NodeRect(const TTreeNode* node) const;
    TTreeNode* GetNodeAt(int x, int y) const;
    QTreeView* View() const { return view_; }

    TTVChangedEvent OnChange;
    TTVExpandedEvent OnExpanded, OnCollapsed;
    TTVCustomDrawItemEvent OnCustomDrawItem;

    void SetFocus() override;
    void Resize() override;
    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    virtual void Change(TTreeNode* node);
    virtual void Expanded(TTreeNode* node);
    virtual void Collapsed(TTreeNode* node);
    void Paint() override;
    void ColorChanged() override;
    void FontChanged() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TTreeNode;
    friend class TTreeNodes;
    friend class TTreeViewModel;
    friend class TTreeViewWidget;

    // What the nodes tell the view.
    void NodeAdded(TTreeNode* node);
    void NodeRemoving(TTreeNode* node);
    void NodeRemoved();
    void NodeChanged(TTreeNode* node);
    void NodesResetting();
    void NodesReset();
    void ExpansionChanged(TTreeNode* node, bool recurse);
    // The view's own changes.
    void ViewCurrentChanged(TTreeNode* node);
    void ViewExpanded(TTreeNode* node, bool expanded);
    void DrawItem(QPainter& painter, TTreeNode* node, const QRect& row, bool focused);
    void PlaceView();
    void ApplyViewColors();
    bool Contains(const TTreeNode* ancestor, const TTreeNode* node) const;

    std::unique_ptr<TTreeNodes> items_;
    TCustomImageList* images_ = nullptr;
    std::unique_ptr<TChangeLink> imagesLink_;
    TTreeViewModel* model_ = nullptr; // Qt children of the control
    QTreeView* view_ = nullptr;
    TTreeNode* selected_ = nullptr;
    TCanvas* itemCanvas_ = nullptr;
    bool hideSelection_ = true;
    bool readOnly_ = false;
    bool rowSelect_ = false;
    bool showLines_ = true;
    bool showButtons_ = true;
    bool showRoot_ = true;
    int indent_ = 19;
    int itemHeight_ = 18;
    bool frameVisible_ = false;
    TColor frameColor_ = clBtnShadow;
    bool selecting_ = false;
};

class TTreeView : public TCustomTreeView {
    VCL_CLASS(TTreeView, TCustomTreeView)
public:
    explicit TTreeView(TComponent* owner) : TCustomTreeView(owner) {}
};

// The Raize tree view: the platform's with a flat frame.
class TRzTreeView : public TCustomTreeView {
    VCL_CLASS(TRzTreeView, TCustomTreeView)
public:
    explicit TRzTreeView(TComponent* owner) : TCustomTreeView(owner) {}
};

} // namespace vcl
