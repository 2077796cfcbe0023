/*
 * Shows a navigation tree and opens what the chosen node stands for inside a separate work panel.
 * A click goes through OpenNode, which picks by node kind between a frame from the director, a
 * query screen, a form delivered by the module host, or a mere notice. currentNodeID_ ties these
 * paths together: it keeps the screen openers from opening the current node a second time.
 * InitFrame resets the state, so TradeType and the work panel must be set after it and before
 * BuildTree. Screens share the panel, and ShowOnly leaves one of them visible.
 */
#include "Screens/uFrameOrderTree.h"

#include "Controls/N7_Panels.h"
#include "Controls/uSkinHandler.h"
#include "Controls/uUIColors.h"
#include "Module/uCommonFuncs.h"
#include "Module/uPathsClass.h"
#include "Module/uShare.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/ImgList.h"
#include "Platform/Vcl/TreeView.h"
#include "Platform/Vcl/WindowLock.h"
#include "Screens/uFrameBuilder.h"
#include "Screens/uInitTreeView.h"

#include <QImage>
#include <QPainter>

#include <exception>
#include <stdexcept>

using namespace vcl;

namespace {

// The form's own node icons: twelve pairs of 16-pixel glyphs, each a closed and an open (chosen)
// look in one colour.
QImage DefaultNodeIcons() {
    // The strip is 2 * 12 * 16 = 384 pixels wide. The glyph for pair i starts at (2 * i + open) *
    // 16, so the open look of pair 1 starts at 48 and its box, inset by 3, at 51.
    constexpr int size = 16, pairs = 12;
    QImage strip(size * 2 * pairs, size, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (int i = 0; i < pairs; ++i) {
        // Hues are spread evenly round the colour circle: 360 / 12 gives steps of 30 degrees, from
        // 0 for the first pair to 330 for the last.
        const QColor color = QColor::fromHsv(i * 360 / pairs, 150, 230);
        for (int open = 0; open < 2; ++open) {
            const QRect box((2 * i + open) * size + 3, 3, size - 6, size - 6);
            p.fillRect(box, open ? color.lighter(130) : color.darker(120));
            p.setPen(color.lighter(160));
            // Qt draws an outline one pixel wider and higher than its rectangle with a thin pen,
            // so the size is cut by one to keep the border on the filled box.
            p.drawRect(box.adjusted(0, 0, -1, -1));
            if (open)
                p.fillRect(box.adjusted(3, 3, -3, -3), Qt::white);
        }
    }
    return strip;
}

} // namespace

TFrameOrderTree::TFrameOrderTree(TComponent* owner) : TFrameContainerBase(owner) {
    TreeView = vcl::Create<TRzTreeView>(this);
    TreeView->SetName("TreeView");
    TreeView->SetParent(N7Container);
    TreeView->SetAlign(alClient);
    TreeView->SetFrameVisible(false);
    // Keeps the chosen node marked while the focus is in the work panel.
    TreeView->SetHideSelection(false);
    TreeView->SetIndent(19);
    TreeView->SetReadOnly(true);
    TreeView->SetRowSelect(true);
    TreeView->SetShowLines(false);
    ImgShare = vcl::Create<TImageList>(this);
    ImgShare->SetName("ImgShare");
    ImgShare->SetSize(16, 16);
    // These drawn glyphs are the fallback; LoadIcons replaces them when an icon file is found and
    // readable.
    ImgShare->Add(DefaultNodeIcons());
    TreeView->SetImages(ImgShare);
    TreeView->OnClick = [this](TComponent* sender) { TreeViewClick(sender); };
    TreeView->OnCustomDrawItem = [this](TComponent* sender, TTreeNode* node, TCustomDrawState state,
                                        bool& defaultDraw) {
        TreeViewCustomDrawItem(sender, node, state, defaultDraw);
    };
}

TFrameOrderTree::~TFrameOrderTree() = default;

// Runs after the base has set itself up. An id of -1 means that no node has been opened yet.
void TFrameOrderTree::InitFrame() {
    TFrameContainerBase::InitFrame();
    guideFileName_ = "GuideTree.Dat";
    TradeType.clear();
    OverrideDataSet = nullptr;
    workPanel_ = nullptr;
    currentNodeID_ = -1;
    LoadIcons();
    SetFirmContext();
    ApplySkin();
}

// The host's form and the director's frames are released before the base frame is taken down.
void TFrameOrderTree::DoneFrame() {
    FreeHostForm();
    director_.reset();
    TFrameContainerBase::DoneFrame();
}

void TFrameOrderTree::LoadIcons() {
    const std::string file = FindFileInFolder(GetModulePath(), "Client.icon");
    if (!file.empty())
        ReadIconFile(*ImgShare, file);
}

// Reads a PNG strip of square glyphs whose side is the strip's height, so a strip of 384 by 16
// gives 16-pixel icons. A strip that fails to load or is narrower than it is high returns false
// before the list is touched, which keeps the present icons.
bool TFrameOrderTree::ReadIconFile(TCustomImageList& images, const std::string& fileName) {
    QImage strip;
    if (!strip.load(QString::fromStdString(fileName), "PNG") || strip.height() < 1 ||
        strip.width() < strip.height())
        return false;
    images.SetSize(strip.height(), strip.height());
    images.Clear();
    images.Add(strip);
    return true;
}

// Hands the tree loader the firm setting and the login's firm text, joined by a comma. The comma
// is there even when either half is empty; without a host the context is just ",".
void TFrameOrderTree::SetFirmContext() {
    std::string firmControl;
    if (ModuleHost)
        ModuleHost->GetValue("Trade.FirmCtl", firmControl);
    const TLoginRecord* login = ModuleHost ? ModuleHost->GetLoginRecord() : nullptr;
    GuideTree().Context = firmControl + "," + (login ? login->FirmText() : std::string());
}

void TFrameOrderTree::ApplySkin() {
    SkinControls(N7Container);
    TreeView->SetFrameVisible(true);
    TreeView->SetFrameColor(UIColors.UI_COLOR_TREEVIEW_FRAME);
    TreeView->SetColor(UIColors.UI_COLOR_TREEVIEW_BACK);
    TreeView->Font().SetColor(UIColors.UI_COLOR_TREEVIEW_FONT);
}

// Changes only the brush and font of the selected node. The default-draw flag is left alone, so
// the tree still paints the item itself, using these colours.
void TFrameOrderTree::TreeViewCustomDrawItem(TComponent*, TTreeNode*, TCustomDrawState state,
                                             bool&) {
    if (!(state & cdsSelected))
        return;
    TreeView->Canvas().Brush().SetColor(UIColors.UI_COLOR_TREEVIEW_SELECTED_COLOR);
    TreeView->Canvas().Font().SetColor(UIColors.UI_COLOR_RED);
}

TFrameBase* TFrameOrderTree::OpenQueryScreen(TWinControl*, const TNodeDate&) {
    return nullptr;
}

TFrameBase* TFrameOrderTree::OpenHistoryScreen(TWinControl*, const TNodeDate&) {
    return nullptr;
}

// Throws when the trade mode is blank or no work panel is set. A missing guide file is no error:
// the tree then stays as it was.
void TFrameOrderTree::BuildTree() {
    if (text::TrimView(TradeType).empty())
        throw std::runtime_error("交易模式TradeType不能为空!");
    if (!workPanel_)
        throw std::runtime_error("显示容器不为能nil!");
    const std::string file = FindFileInFolder(GetModulePath(), guideFileName_);
    if (file.empty())
        return;
    TInitTreeView& guide = GuideTree();
    guide.LoadFromFile(file);
    // Emptied after loading and before building, so no restriction entries are in the list when
    // the nodes are made.
    guide.RestrictList().Clear();
    guide.BuildTree(TreeView, TradeType, OverrideDataSet);
}

void TFrameOrderTree::Reload() {
    BuildTree();
}

// The director is bound to the panel it was made for, so a new panel gets a new director and the
// former one is destroyed.
void TFrameOrderTree::SetWorkPanel(TWinControl* panel) {
    workPanel_ = panel;
    director_ = std::make_unique<TFrameDirector>(panel);
}

// Fits the content to the panel again: a host form that is still alive is embedded anew, and the
// director's current frame realigns itself.
void TFrameOrderTree::RealignWork() {
    if (TWinControl* panel = workPanel_.data(); panel && hostFormAlive_)
        EmbedWindow(ControlOfWidget(hostFormAlive_.data())->Handle(), panel);
    if (TFrameBase* frame = director_ ? director_->CurrentFrame() : nullptr)
        frame->AlignFrame();
}

void TFrameOrderTree::TreeViewClick(TComponent*) {
    OpenNode(NodeDateOf(TreeView->Selected()));
}

void TFrameOrderTree::OpenNode(const TNodeDate* node) {
    if (!node)
        return;
    // The work panel changes in one step.
    TWindowUpdateLock lock(this);
    // The id is copied, so this closing step does not read the node after a screen has been
    // opened. It runs on success and on error alike, making the clicked node current and aligning
    // the frame.
    const auto finish = [this, id = node->NodeID] {
        currentNodeID_ = id;
        if (TFrameBase* frame = director_ ? director_->CurrentFrame() : nullptr)
            frame->AlignFrame();
    };
    // Param wins unless it is blank, then Target is used. When both are blank nothing opens, yet
    // the node still becomes current.
    const std::string& name = text::TrimView(node->Param).empty() ? node->Target : node->Param;
    try {
        if (!text::TrimView(name).empty()) {
            switch (node->Kind) {
            case nkFrame:
                ShowFrame(node->NodeID, name);
                break;
            case nkQuery:
                OpenQueryNode(node);
                break;
            case nkHostForm:
                if (node->NodeID == currentNodeID_)
                    break;
                // The director's frame is freed before the host is asked, so it is gone even if
                // the host delivers no form.
                if (director_ && director_->Builder())
                    director_->Builder()->FreeFrame();
                try {
                    TDataInfo info;
                    info.Kind = dikText;
                    info.Text = node->Param;
                    // The host gets Target as the name and Param as text, and answers in the same
                    // record. A break here leaves the switch, so the closing step still runs.
                    if (!ModuleHost ||
                        !ModuleHost->CallFunction("DURirud.RegisterFrame", node->Target, info) ||
                        !(info.Kind & dikHasForm))
                        break;
                    // The pointer form of any_cast gives null for another content type instead of
                    // throwing.
                    const auto* form = std::any_cast<std::shared_ptr<QWidget>>(&info.Obj);
                    TCustomForm* hostForm = form ? FormOfWidget(form->get()) : nullptr;
                    if (!hostForm || !workPanel_)
                        break;
                    // The former form goes first. Copying the shared pointer then keeps the new
                    // form alive once the local record is gone, while hostFormAlive_ tells later
                    // whether the form still exists.
                    FreeHostForm();
                    hostForm_ = *form;
                    hostFormAlive_ = hostForm;
                    hostForm->SetBorderStyle(bsNone);
                    hostForm->SetWindowState(wsNormal);
                    hostForm->SetHelpKeyword(node->Param);
                    EmbedWindow(hostForm->Handle(), workPanel_.data());
                    hostForm->Show();
                    ShowOnly(hostForm);
                } catch (const std::exception&) {
                }
                break;
            case nkHostNotice:
                HostNotify(name);
                // A notice opens no screen, and currentNodeID_ still holds the earlier id here, so
                // the highlight goes back to that node if the tree has it.
                SelectNode(currentNodeID_);
                break;
            default:
                if (ModuleHost) {
                    com::ComPtr<IMessageCenter> center;
                    ModuleHost->GetMessageCenter(center);
                    if (center)
                        center->Broadcast(BroadcastTreeNode, static_cast<win::WPARAM>(node->NodeID),
                                          0);
                }
                SelectNode(currentNodeID_);
                break;
            }
        }
    } catch (...) {
        // The closing step must also run before an error travels on to the caller.
        finish();
        throw;
    }
    finish();
}

// Clears the host form and the query screens before the director builds the frame, then hides the
// panel's other controls. The current id is a no-op.
void TFrameOrderTree::ShowFrame(std::int32_t id, std::string_view className) {
    if (id == currentNodeID_)
        return;
    try {
        currentNodeID_ = id;
        FreeHostForm();
        CloseQueryScreens();
        if (!director_)
            return;
        director_->Show(className, id);
        if (TFrameBase* frame = director_->CurrentFrame())
            ShowOnly(frame);
    } catch (const std::exception&) {
    }
}

// Target chooses the kind of query screen, compared without regard to case. With another target,
// or when the opener returns null, the visibility of the panel's controls stays unchanged.
void TFrameOrderTree::OpenQueryNode(const TNodeDate* node) {
    if (!node || node->NodeID == currentNodeID_)
        return;
    currentNodeID_ = node->NodeID;
    FreeHostForm();
    TFrameBase* screen = nullptr;
    if (text::SameText(node->Target, "QueryFrame"))
        screen = OpenQueryScreen(workPanel_.data(), *node);
    else if (text::SameText(node->Target, "QMQueryFrame"))
        screen = OpenHistoryScreen(workPanel_.data(), *node);
    if (screen)
        ShowOnly(screen);
}

// Selects the node and calls the click handler directly, so opening by id takes the same path as a
// user's click. An unknown id changes nothing.
void TFrameOrderTree::ShowNode(std::int32_t id) {
    if (id == currentNodeID_)
        return;
    TTreeNode* node = FindNode(id);
    if (!node)
        return;
    TreeView->SetSelected(node);
    TreeViewClick(TreeView);
}

void TFrameOrderTree::ReopenSelected() {
    if (const TNodeDate* node = NodeDateOf(SelectedNode()))
        ShowNode(node->NodeID);
}

void TFrameOrderTree::HostNotify(std::string_view name) {
    if (ModuleHost)
        ModuleHost->OrderTreeNotify(name);
}

TTreeNode* TFrameOrderTree::SelectedNode() const {
    return TreeView->Selected();
}

// Walks the tree from its first node, skips nodes without data and returns the first match, or
// null.
TTreeNode* TFrameOrderTree::FindNode(std::int32_t id) const {
    for (TTreeNode* n = TreeView->Items().GetFirstNode(); n; n = n->GetNext())
        if (const TNodeDate* date = NodeDateOf(n); date && date->NodeID == id)
            return n;
    return nullptr;
}

void TFrameOrderTree::SelectNode(std::int32_t id) {
    if (TTreeNode* node = FindNode(id))
        TreeView->SetSelected(node);
}

// The other controls are hidden, not destroyed, so they keep their state. Without a panel or a
// screen nothing is changed.
void TFrameOrderTree::ShowOnly(QWidget* screen) {
    TWinControl* panel = workPanel_.data();
    if (!panel || !screen)
        return;
    for (TControl* c : panel->ControlList())
        c->SetVisible(c == screen);
    screen->raise();
}

void TFrameOrderTree::FreeHostForm() {
    if (!hostForm_)
        return;
    // A form its panel took along already must not be freed a second time.
    if (!hostFormAlive_)
        if (auto* deleter = std::get_deleter<TFormDeleter>(hostForm_))
            deleter->Free = nullptr;
    hostFormAlive_ = nullptr;
    hostForm_.reset();
}
