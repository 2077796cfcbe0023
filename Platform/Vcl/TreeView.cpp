/*
 * Shows a tree of owned nodes through a QTreeView, with the rows painted here. The nodes hold the
 * truth: a change to one goes to the control, which passes it to the Qt model, and the view asks
 * the model for rows. User actions come back the other way, as view signals that update the
 * selection and the expanded flags and then raise the events. Between BeginUpdate and EndUpdate
 * the model stays inside one reset and hears of no single change; afterwards the expansion and the
 * selection are given to the view again from the nodes.
 */
#include "Platform/Vcl/TreeView.h"

#include "Platform/Vcl/Canvas.h"
#include "Platform/Win/HandlerGuard.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QPainter>
#include <QTreeView>

#include <algorithm>
#include <stdexcept>

namespace vcl {

// The model: one column, one row per node, the node itself as the index's pointer.
class TTreeViewModel final : public QAbstractItemModel {
public:
    TTreeViewModel(TTreeNodes& nodes, QObject* parent)
        : QAbstractItemModel(parent), nodes_(nodes) {}

    static TTreeNode* NodeOf(const QModelIndex& index) {
        return index.isValid() ? static_cast<TTreeNode*>(index.internalPointer()) : nullptr;
    }
    // The row comes from the node's stored index, so that index must equal its place among its
    // siblings whenever an index is made. Delete renumbers the later siblings for this reason.
    QModelIndex IndexOf(const TTreeNode* node) const {
        return node ? createIndex(node->Index(), 0, const_cast<TTreeNode*>(node)) : QModelIndex();
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        if (column != 0 || row < 0)
            return {};
        // An invalid parent index stands for the invisible root, whose children are the top nodes.
        const TTreeNode* p = NodeOf(parent);
        const auto& siblings = p ? p->children_ : nodes_.roots_;
        if (row >= static_cast<int>(siblings.size()))
            return {};
        return createIndex(row, 0, siblings[static_cast<std::size_t>(row)].get());
    }
    QModelIndex parent(const QModelIndex& child) const override {
        const TTreeNode* node = NodeOf(child);
        return node ? IndexOf(node->Parent()) : QModelIndex();
    }
    // By Qt's convention only column 0 has children.
    int rowCount(const QModelIndex& parent) const override {
        if (parent.column() > 0)
            return 0;
        const TTreeNode* p = NodeOf(parent);
        return static_cast<int>(p ? p->children_.size() : nodes_.roots_.size());
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override {
        const TTreeNode* node = NodeOf(index);
        if (!node)
            return {};
        if (role == Qt::DisplayRole)
            return QString::fromStdString(node->Text());
        // The height comes from the control, the same for every row; the width of -1 sets none.
        if (role == Qt::SizeHintRole)
            return QSize(-1, nodes_.Owner().ItemHeight());
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // Notices of the nodes.
    void Inserted(TTreeNode* node) {
        beginInsertRows(IndexOf(node->Parent()), node->Index(), node->Index());
        endInsertRows();
    }
    void BeginRemove(TTreeNode* node) {
        beginRemoveRows(IndexOf(node->Parent()), node->Index(), node->Index());
    }
    void EndRemove() { endRemoveRows(); }
    void Changed(TTreeNode* node) {
        const QModelIndex i = IndexOf(node);
        emit dataChanged(i, i);
    }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }

private:
    TTreeNodes& nodes_;
};

// The view: rows painted by the tree view's own drawing.
class TTreeViewWidget final : public QTreeView {
public:
    TTreeViewWidget(TCustomTreeView& tree, QWidget* parent) : QTreeView(parent), tree_(tree) {}

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem&,
                 const QModelIndex& index) const override {
        TTreeNode* node = TTreeViewModel::NodeOf(index);
        if (!node)
            return;
        // visualRect is indented by the node's depth. Only its top and height are kept, because
        // DrawItem works out the indentation itself from the left edge of the viewport.
        const QRect item = visualRect(index);
        const QRect row(0, item.top(), viewport()->width(), item.height());
        // Qt paints the rows; an error of the drawing stops here, before Qt's own code.
        win::Guarded([&] { tree_.DrawItem(*painter, node, row, hasFocus()); });
    }
    // Left empty so that Qt paints no branch lines or arrows of its own; DrawItem paints the
    // buttons.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

private:
    TCustomTreeView& tree_;
};

// TTreeNode ------------------------------------------------------------------------------------

TTreeNode::TTreeNode(TTreeNodes& owner, TTreeNode* parent, int index, std::string_view text)
    : owner_(owner), parent_(parent), index_(index), text_(text) {}

TTreeNode::~TTreeNode() = default;

void TTreeNode::SetText(std::string_view text) {
    if (text == text_)
        return;
    text_ = std::string(text);
    owner_.tree_.NodeChanged(this);
}

void TTreeNode::SetImageIndex(int index) {
    imageIndex_ = index;
    owner_.tree_.NodeChanged(this);
}

void TTreeNode::SetSelectedIndex(int index) {
    selectedIndex_ = index;
    owner_.tree_.NodeChanged(this);
}

int TTreeNode::Level() const {
    int level = 0;
    for (const TTreeNode* p = parent_; p; p = p->parent_)
        ++level;
    return level;
}

TTreeNode* TTreeNode::GetNextSibling() const {
    const auto& siblings = owner_.SiblingsOf(parent_);
    const auto next = static_cast<std::size_t>(index_ + 1);
    return next < siblings.size() ? siblings[next].get() : nullptr;
}

// Walks the tree in reading order: first child, else next sibling, else the next sibling of the
// nearest ancestor that has one. With A holding B and C, and D after A, the order is A, B, C, D,
// then null.
TTreeNode* TTreeNode::GetNext() const {
    if (!children_.empty())
        return children_[0].get();
    for (const TTreeNode* n = this; n; n = n->parent_)
        if (TTreeNode* sibling = n->GetNextSibling())
            return sibling;
    return nullptr;
}

// Sets flags only and leaves telling the view to the caller. A node without children keeps its
// flag, so expanding a leaf does not mark it open, and children added later start out hidden.
void TTreeNode::SetExpandedFlags(bool value, bool recurse) {
    if (!children_.empty())
        expanded_ = value;
    if (recurse)
        for (const auto& child : children_)
            child->SetExpandedFlags(value, true);
}

void TTreeNode::SetExpanded(bool value) {
    if (value)
        Expand(false);
    else
        Collapse(false);
}

void TTreeNode::Expand(bool recurse) {
    SetExpandedFlags(true, recurse);
    owner_.tree_.ExpansionChanged(this, recurse);
}

void TTreeNode::Collapse(bool recurse) {
    SetExpandedFlags(false, recurse);
    owner_.tree_.ExpansionChanged(this, recurse);
}

bool TTreeNode::Selected() const {
    return owner_.tree_.Selected() == this;
}

// Deselecting a node that is not the selected one does nothing, so it cannot drop another node's
// selection.
void TTreeNode::SetSelected(bool value) {
    if (value)
        owner_.tree_.SetSelected(this);
    else if (Selected())
        owner_.tree_.SetSelected(nullptr);
}

// TTreeNodes -----------------------------------------------------------------------------------

TTreeNodes::TTreeNodes(TCustomTreeView& tree) : tree_(tree) {}

TTreeNodes::~TTreeNodes() = default;

std::vector<std::unique_ptr<TTreeNode>>& TTreeNodes::SiblingsOf(TTreeNode* parent) {
    return parent ? parent->children_ : roots_;
}

// Appends at the end of the parent's children, or of the top nodes for a null parent. The owner
// check comes first, so a foreign parent throws before anything has changed. The returned pointer
// outlives growth of the list, which moves the owning pointers and not the nodes.
TTreeNode* TTreeNodes::Insert(TTreeNode* parent, std::string_view text) {
    if (parent && &parent->owner_ != this)
        throw std::invalid_argument("the parent node belongs to another tree");
    auto& siblings = SiblingsOf(parent);
    siblings.push_back(std::unique_ptr<TTreeNode>(
        new TTreeNode(*this, parent, static_cast<int>(siblings.size()), text)));
    ++count_;
    TTreeNode* node = siblings.back().get();
    tree_.NodeAdded(node);
    return node;
}

// The sibling only tells which list to use: the new node goes to the end of that list, not next to
// the sibling. Null adds a top node.
TTreeNode* TTreeNodes::Add(TTreeNode* sibling, std::string_view text) {
    return Insert(sibling ? sibling->parent_ : nullptr, text);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, std::string_view text) {
    return Insert(parent, text);
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, std::string_view text, std::any data) {
    TTreeNode* node = Insert(parent, text);
    // The data arrives after the node was announced to the view, so nothing run by that
    // announcement can count on finding it.
    node->data_ = std::move(data);
    return node;
}

int TTreeNodes::CountOf(const TTreeNode& node) {
    int n = 1;
    for (const auto& child : node.children_)
        n += CountOf(*child);
    return n;
}

// Removes the node with its whole subtree. Null and nodes of another tree are ignored.
void TTreeNodes::Delete(TTreeNode* node) {
    if (!node || &node->owner_ != this)
        return;
    // The removal is announced while the node still stands in its list, because the model takes
    // the row number from there. NodeRemoved ends the announcement after the erase.
    tree_.NodeRemoving(node);
    auto& siblings = SiblingsOf(node->parent_);
    const auto at = static_cast<std::size_t>(node->index_);
    // Counts the node and all its descendants, so this must run while the subtree is intact.
    count_ -= CountOf(*node);
    std::unique_ptr<TTreeNode> gone = std::move(siblings[at]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(at));
    // Closes the gap in the stored indexes: with index 1 of four siblings gone, the former 2 and 3
    // become 1 and 2.
    for (std::size_t i = at; i < siblings.size(); ++i)
        siblings[i]->index_ = static_cast<int>(i);
    // A parent that lost its last child is closed, so that a child added later does not find it
    // already marked open.
    if (TTreeNode* parent = node->parent_; parent && parent->children_.empty())
        parent->expanded_ = false;
    tree_.NodeRemoved();
    // The node and its record go last, once nothing points at them.
}

void TTreeNodes::Clear() {
    if (roots_.empty())
        return;
    // Inside an update the model is already being reset, so a second reset must not be opened or
    // closed here.
    const bool updating = Updating();
    if (!updating)
        tree_.NodesResetting();
    // Dropped before the nodes die, so that NodesReset does not follow a dead pointer. Unlike
    // Delete, this raises no Change.
    tree_.selected_ = nullptr;
    std::vector<std::unique_ptr<TTreeNode>> gone = std::move(roots_);
    roots_.clear();
    count_ = 0;
    if (!updating)
        tree_.NodesReset();
    // The nodes and their records go last, once nothing points at them.
}

// Calls nest: of two begins and two ends, the first begin opens the reset and the last end closes
// it.
void TTreeNodes::BeginUpdate() {
    if (updateCount_++ == 0)
        tree_.NodesResetting();
}

void TTreeNodes::EndUpdate() {
    if (updateCount_ == 0)
        return;
    // The count is back at 0 before NodesReset runs, so event handlers it triggers already find
    // the tree out of its update.
    if (--updateCount_ == 0)
        tree_.NodesReset();
}

// TCustomTreeView ------------------------------------------------------------------------------

TCustomTreeView::TCustomTreeView(TComponent* owner)
    : TCustomControl(owner), items_(std::make_unique<TTreeNodes>(*this)),
      imagesLink_(std::make_unique<TChangeLink>()) {
    imagesLink_->OnChange = [this](TComponent*) { view_->viewport()->update(); };
    SetParentColor(false);
    SetColor(clWindow);
    SetTabStop(true);
    model_ = new TTreeViewModel(*items_, this); // Qt children of the control
    view_ = new TTreeViewWidget(*this, this);
    view_->setObjectName(QStringLiteral("TreeViewItems"));
    // setModel creates the selection model, so the connection to currentChanged below has to come
    // after it. Setting another model would replace that object and lose the connection.
    view_->setModel(model_);
    view_->setHeaderHidden(true);
    view_->header()->setStretchLastSection(true);
    // The view may then take one row's height for all, which holds because the model gives every
    // row the same height.
    view_->setUniformRowHeights(true);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setIndentation(indent_);
    view_->setMouseTracking(true);
    // Qt's view emits these from inside its own clicks and keys: a handler's error stops in the
    // slot, before it could unwind through Qt's code.
    QObject::connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, view_,
                     [this](const QModelIndex& current, const QModelIndex&) {
                         win::Guarded([&] { ViewCurrentChanged(TTreeViewModel::NodeOf(current)); });
                     });
    QObject::connect(view_, &QTreeView::clicked, view_,
                     [this](const QModelIndex&) { win::Guarded([this] { Click(); }); });
    QObject::connect(view_, &QTreeView::expanded, view_, [this](const QModelIndex& index) {
        win::Guarded([&] { ViewExpanded(TTreeViewModel::NodeOf(index), true); });
    });
    QObject::connect(view_, &QTreeView::collapsed, view_, [this](const QModelIndex& index) {
        win::Guarded([&] { ViewExpanded(TTreeViewModel::NodeOf(index), false); });
    });
    SetBounds(0, 0, 121, 97);
    ApplyViewColors();
    PlaceView();
}

TCustomTreeView::~TCustomTreeView() {
    // Takes the change link out of the image list, which would otherwise keep a pointer to it
    // after the control is gone.
    SetImages(nullptr);
    // The view goes before the nodes it shows.
    QObject::disconnect(view_, nullptr, nullptr, nullptr);
    QObject::disconnect(view_->selectionModel(), nullptr, nullptr, nullptr);
    // As Qt children these two would be deleted by the base class, after items_ was already
    // destroyed. Deleting them here keeps both from reaching dead nodes.
    delete view_;
    view_ = nullptr;
    delete model_;
    model_ = nullptr;
    selected_ = nullptr;
}

// Outside an update this only moves the view's current index; selected_ and the event follow from
// ViewCurrentChanged. A node of another tree is ignored.
void TCustomTreeView::SetSelected(TTreeNode* node) {
    if (node && &node->Owner() != items_.get())
        return;
    // The model is in the middle of a reset and its indexes cannot be used, so the choice is
    // recorded and reported directly. NodesReset hands it to the view later.
    if (items_->Updating()) {
        if (node != selected_) {
            selected_ = node;
            Change(node);
        }
        return;
    }
    const QModelIndex index = model_->IndexOf(node);
    if (node)
        view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        view_->selectionModel()->clear();
    // The view answers with currentChanged; a node it already had changes nothing.
}

void TCustomTreeView::FullExpand() {
    for (int i = 0; i < items_->TopCount(); ++i)
        items_->TopItem(i)->Expand(true);
}

void TCustomTreeView::FullCollapse() {
    for (int i = 0; i < items_->TopCount(); ++i)
        items_->TopItem(i)->Collapse(true);
}

void TCustomTreeView::SetHideSelection(bool value) {
    hideSelection_ = value;
    view_->viewport()->update();
}

void TCustomTreeView::SetRowSelect(bool value) {
    rowSelect_ = value;
    view_->viewport()->update();
}

void TCustomTreeView::SetShowLines(bool value) {
    showLines_ = value;
    view_->viewport()->update();
}

void TCustomTreeView::SetShowButtons(bool value) {
    showButtons_ = value;
    view_->viewport()->update();
}

void TCustomTreeView::SetShowRoot(bool value) {
    showRoot_ = value;
    view_->setRootIsDecorated(value);
}

void TCustomTreeView::SetIndent(int value) {
    indent_ = std::max(0, value);
    view_->setIndentation(indent_);
}

void TCustomTreeView::SetItemHeight(int value) {
    itemHeight_ = std::max(1, value);
    // A repaint would not be enough: the view has to ask for the row height again and place the
    // rows anew.
    view_->doItemsLayout();
}

void TCustomTreeView::SetImages(TCustomImageList* images) {
    if (images == images_)
        return;
    // The old list is left completely before the pointer is overwritten, or it would go on
    // notifying this tree.
    if (images_) {
        images_->UnRegisterChanges(imagesLink_.get());
        images_->RemoveFreeNotification(this);
    }
    images_ = images;
    if (images_) {
        images_->RegisterChanges(imagesLink_.get());
        images_->FreeNotification(this);
    }
    if (view_)
        view_->viewport()->update();
}

// The list is going away by itself, so only the pointer is dropped. A later SetImages(nullptr), as
// in the destructor, then returns at once without touching it.
void TCustomTreeView::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation == opRemove && component == images_)
        images_ = nullptr;
}

void TCustomTreeView::SetFrameVisible(bool value) {
    frameVisible_ = value;
    PlaceView();
    update();
}

void TCustomTreeView::SetFrameColor(TColor value) {
    frameColor_ = value;
    update();
}

// While OnCustomDrawItem runs, this is the canvas of the row being painted, so a handler draws
// into the row.
TCanvas& TCustomTreeView::Canvas() {
    if (itemCanvas_)
        return *itemCanvas_;
    return TCustomControl::Canvas();
}

// The whole width of the node's row, in the control's coordinates. Empty for null, for a foreign
// node, during an update, and for a node the view does not show, such as one under a closed
// parent.
TRect TCustomTreeView::NodeRect(const TTreeNode* node) const {
    if (!node || &node->Owner() != items_.get() || items_->Updating())
        return {};
    const QRect r = view_->visualRect(model_->IndexOf(node));
    if (!r.isValid())
        return {};
    const QPoint at = view_->viewport()->mapTo(const_cast<TCustomTreeView*>(this), QPoint(0, 0));
    return Bounds(at.x(), r.top() + at.y(), view_->viewport()->width(), r.height());
}

// Only the height of the point counts: the lookup uses x 0, so a point to the right of the caption
// still finds the row's node. Below the last row the answer is null.
TTreeNode* TCustomTreeView::GetNodeAt(int x, int y) const {
    const QPoint at = view_->viewport()->mapFrom(const_cast<TCustomTreeView*>(this), QPoint(x, y));
    return TTreeViewModel::NodeOf(view_->indexAt(QPoint(0, at.y())));
}

// The view inside handles the keys, so the focus is passed on to it.
void TCustomTreeView::SetFocus() {
    TCustomControl::SetFocus();
    view_->setFocus(Qt::OtherFocusReason);
}

void TCustomTreeView::Change(TTreeNode* node) {
    if (OnChange)
        OnChange(this, node);
}

void TCustomTreeView::Expanded(TTreeNode* node) {
    if (OnExpanded)
        OnExpanded(this, node);
}

void TCustomTreeView::Collapsed(TTreeNode* node) {
    if (OnCollapsed)
        OnCollapsed(this, node);
}

// Fills the whole client area; the view then covers all but the one-pixel rim that PlaceView
// leaves, and that rim is the frame.
void TCustomTreeView::Paint() {
    TCanvas& c = TCustomControl::Canvas();
    c.Brush().SetColor(frameVisible_ ? frameColor_ : Color());
    c.FillRect(ClientRect());
}

void TCustomTreeView::ColorChanged() {
    TCustomControl::ColorChanged();
    ApplyViewColors();
}

void TCustomTreeView::FontChanged() {
    TCustomControl::FontChanged();
    if (view_)
        view_->setFont(ToQFont(Font()));
    ApplyViewColors();
}

void TCustomTreeView::Resize() {
    TCustomControl::Resize();
    PlaceView();
}

// With a frame, a control of 121 by 97 gets a view of 119 by 95 at (1, 1). The size is held at 0
// or more for a control narrower than its frame.
void TCustomTreeView::PlaceView() {
    if (!view_)
        return;
    const int inset = frameVisible_ ? 1 : 0;
    view_->setGeometry(inset, inset, std::max(0, Width() - 2 * inset),
                       std::max(0, Height() - 2 * inset));
}

void TCustomTreeView::ApplyViewColors() {
    if (!view_)
        return;
    QPalette pal = view_->palette();
    pal.setColor(QPalette::Base, ToQColor(Color()));
    pal.setColor(QPalette::Window, ToQColor(Color()));
    pal.setColor(QPalette::Text, ToQColor(Font().Color()));
    view_->setPalette(pal);
    view_->viewport()->update();
}

// A node counts as its own ancestor here; a null node is contained in nothing.
bool TCustomTreeView::Contains(const TTreeNode* ancestor, const TTreeNode* node) const {
    for (const TTreeNode* n = node; n; n = n->Parent())
        if (n == ancestor)
            return true;
    return false;
}

void TCustomTreeView::NodeAdded(TTreeNode* node) {
    if (!items_->Updating())
        model_->Inserted(node);
}

// The selection is lost when it lies anywhere in the subtree, not just on the node itself.
void TCustomTreeView::NodeRemoving(TTreeNode* node) {
    const bool lostSelection = Contains(node, selected_);
    if (!items_->Updating())
        model_->BeginRemove(node);
    if (lostSelection) {
        selected_ = nullptr;
        Change(nullptr);
    }
}

void TCustomTreeView::NodeRemoved() {
    if (!items_->Updating())
        model_->EndRemove();
}

void TCustomTreeView::NodeChanged(TTreeNode* node) {
    if (!items_->Updating())
        model_->Changed(node);
}

// Must be paired with NodesReset, which ends the model's reset and clears selecting_ again.
void TCustomTreeView::NodesResetting() {
    selecting_ = true; // the reset clears the view's current index: not the user's choice
    model_->BeginReset();
}

void TCustomTreeView::NodesReset() {
    model_->EndReset();
    // A cleared tree lost its selection with its nodes.
    if (selected_ && &selected_->Owner() == items_.get()) {
        bool alive = false;
        for (TTreeNode* n = items_->GetFirstNode(); n && !alive; n = n->GetNext())
            alive = n == selected_;
        if (!alive)
            selected_ = nullptr;
    }
    // The view forgot what was expanded and selected: tell it again.
    for (TTreeNode* n = items_->GetFirstNode(); n; n = n->GetNext())
        if (n->Expanded())
            view_->setExpanded(model_->IndexOf(n), true);
    // selecting_ is still set here, so giving the selection back raises no Change.
    if (selected_)
        view_->selectionModel()->setCurrentIndex(model_->IndexOf(selected_),
                                                 QItemSelectionModel::ClearAndSelect);
    selecting_ = false;
}

// Brings the view in line with flags the node has already set, so the flags must be written first.
// During an update nothing is done, since NodesReset replays the flags. The recursive closing
// walks in reading order and stops at the first node outside the subtree.
void TCustomTreeView::ExpansionChanged(TTreeNode* node, bool recurse) {
    if (items_->Updating())
        return;
    const QModelIndex index = model_->IndexOf(node);
    if (node->Expanded() && recurse)
        view_->expandRecursively(index);
    else if (recurse)
        for (TTreeNode* n = node; n && Contains(node, n); n = n->GetNext())
            view_->setExpanded(model_->IndexOf(n), false);
    else
        view_->setExpanded(index, node->Expanded());
}

// Takes over a new current node from the view, whether the user or SetSelected moved it. Resets
// and repeated reports of the same node are passed over, so Change runs once for each real change.
void TCustomTreeView::ViewCurrentChanged(TTreeNode* node) {
    if (selecting_ || node == selected_)
        return;
    selected_ = node;
    Change(node);
}

void TCustomTreeView::ViewExpanded(TTreeNode* node, bool expanded) {
    if (!node)
        return;
    // Keeps the rule of SetExpandedFlags that a node without children is not marked open.
    if (node->HasChildren())
        node->expanded_ = expanded;
    if (expanded)
        Expanded(node);
    else
        Collapsed(node);
}

void TCustomTreeView::DrawItem(QPainter& painter, TTreeNode* node, const QRect& row, bool focused) {
    TCanvas canvas(painter);
    // Says whether to paint the highlight, which HideSelection suppresses without focus. The state
    // given to the handler still reports the node as selected in that case.
    const bool selected = node == selected_ && (!hideSelection_ || focused);
    TCustomDrawState state = 0;
    if (node == selected_)
        state |= cdsSelected;
    if (focused && node == selected_)
        state |= cdsFocused;
    canvas.Font().Assign(Font());
    canvas.Brush().SetColor(Color());
    if (selected) {
        canvas.Brush().SetColor(clHighlight);
        canvas.Font().SetColor(clHighlightText);
    }
    bool defaultDraw = true;
    if (OnCustomDrawItem) {
        itemCanvas_ = &canvas;
        // The canvas lives only in this call, so the pointer to it is cleared on every way out,
        // including a handler that throws.
        struct Reset {
            TCanvas*& c;
            ~Reset() { c = nullptr; }
        } reset{itemCanvas_};
        OnCustomDrawItem(this, node, state, defaultDraw);
    }
    if (!defaultDraw)
        return;
    // With the root level shown, top nodes also move in by one step, which makes room for their
    // buttons. At an indent of 20, a child of a top node then starts at 2 * 20 = 40.
    const int level = node->Level() + (showRoot_ ? 1 : 0);
    const int textLeft = row.left() + level * indent_;
    const std::string& text = node->Text();
    // Read after the handler ran, so a background colour it set on the brush is the one used
    // below.
    const TColor itemBack = canvas.Brush().Color();
    const TRect rowRect = Bounds(row.left(), row.top(), row.width(), row.height());
    // With images 16 pixels wide the image column takes 18, and the text box begins after it. Its
    // 4 extra pixels leave 2 on either side of the caption.
    const int imageWidth = images_ ? images_->Width() + 2 : 0;
    const TRect itemRect = rowSelect_ ? rowRect
                                      : Bounds(textLeft + imageWidth, row.top(),
                                               canvas.TextWidth(text) + 4, row.height());
    // The row is wiped in the control's colour first, since the item's own background then covers
    // just the text box.
    if (!rowSelect_) {
        canvas.Brush().SetColor(Color());
        canvas.FillRect(rowRect);
    }
    canvas.Brush().SetColor(itemBack);
    canvas.FillRect(itemRect);
    // At level 0 there is no indentation column to the left of the text, so no button is drawn.
    if (showButtons_ && node->HasChildren() && level > 0) {
        // A small box with a minus for an open node, a plus for a closed one.
        const int box = 9;
        // Centres the box in the column before the text: with textLeft 40 and an indent of 20, x
        // is 40 - 20 + 5 = 25. In a row 17 high it sits 4 pixels down.
        const int x = textLeft - indent_ + (indent_ - box) / 2;
        const int y = row.top() + (row.height() - box) / 2;
        canvas.Brush().SetColor(canvas.Font().Color());
        canvas.FrameRect(Bounds(x, y, box, box));
        // The bar is 5 pixels long on the middle line of the 9-pixel box. An upright bar of the
        // same length makes the plus.
        canvas.FillRect(Bounds(x + 2, y + box / 2, box - 4, 1));
        if (!node->Expanded())
            canvas.FillRect(Bounds(x + box / 2, y + 2, 1, box - 4));
    }
    int captionLeft = textLeft + 2;
    if (images_) {
        // The choice follows the selection itself, so the selected image stays even while the
        // highlight is hidden.
        const int index = node == selected_ ? node->SelectedIndex() : node->ImageIndex();
        images_->Draw(canvas, textLeft + 1, row.top() + (row.height() - images_->Height()) / 2,
                      index);
        captionLeft += images_->Width() + 2;
    }
    // A clear brush lets the text be drawn without painting over the background laid down above.
    canvas.Brush().SetStyle(bsClear);
    // QRect's right edge is its last pixel, hence the 1 added. A caption starting beyond the row
    // gets width 0 instead of a negative one.
    TRect r =
        Bounds(captionLeft, row.top(), std::max(0, row.right() + 1 - captionLeft), row.height());
    // DT_NOPREFIX draws an ampersand in a node's text as it is, instead of underlining the next
    // letter.
    canvas.DrawText(text, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

std::optional<std::int64_t> TCustomTreeView::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "Indent"))
        return indent_;
    if (text::SameText(name, "HideSelection"))
        return hideSelection_;
    if (text::SameText(name, "ReadOnly"))
        return readOnly_;
    if (text::SameText(name, "RowSelect"))
        return rowSelect_;
    if (text::SameText(name, "ShowLines"))
        return showLines_;
    if (text::SameText(name, "FrameColor"))
        return frameColor_;
    return TCustomControl::GetOrdProp(name);
}

bool TCustomTreeView::SetOrdProp(std::string_view name, std::int64_t value) {
    if (text::SameText(name, "Indent"))
        SetIndent(static_cast<int>(value));
    else if (text::SameText(name, "HideSelection"))
        SetHideSelection(value != 0);
    else if (text::SameText(name, "ReadOnly"))
        SetReadOnly(value != 0);
    else if (text::SameText(name, "RowSelect"))
        SetRowSelect(value != 0);
    else if (text::SameText(name, "ShowLines"))
        SetShowLines(value != 0);
    else if (text::SameText(name, "FrameColor"))
        SetFrameColor(static_cast<TColor>(value));
    else
        return TCustomControl::SetOrdProp(name, value);
    // Reached when one of the names above matched; any other name has returned the base class's
    // answer.
    return true;
}

} // namespace vcl
