#pragma once
// The navigation tree beside the trading screen: the nodes of the navigation guide, each opening
// its screen in the work panel of the trading shell when the user clicks it — a registered
// frame class through the frame director, a query screen with a query code, a form the host
// supplies, or a notice to the host.

#include "Screens/uFrameContainerBase.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace data {
class TDataSet;
}
namespace vcl {
class TCustomImageList;
class TImageList;
class TRzTreeView;
class TTreeNode;
} // namespace vcl
class TFrameDirector;
struct TNodeDate;

// What opening a node does, by its kind.
enum TNodeKind : std::int32_t {
    nkFrame = 0,      // the frame class of the node's name through the frame director
    nkHostForm = 1,   // the host's form of the node's target, embedded in the work panel
    nkHostNotice = 2, // the node's name to the host
    nkQuery = 3,      // the query or history screen with the node's parameter as query code
};

// The broadcast of a node of any other kind, with the node id.
inline constexpr win::UINT BroadcastTreeNode = 0xE513;

class TFrameOrderTree : public TFrameContainerBase {
    VCL_CLASS(TFrameOrderTree, TFrameContainerBase)
public:
    explicit TFrameOrderTree(vcl::TComponent* owner);
    ~TFrameOrderTree() override;

    void InitFrame() override;
    // The host form and the screens of the work panel go with the tree.
    void DoneFrame() override;

    // Reads the guide file of the module's folder into the tree. A blank trade type or no work
    // panel raise; no guide file leaves the tree as it is.
    virtual void BuildTree();
    virtual void SetFirmContext();
    virtual void LoadIcons();
    virtual void ApplySkin();
    virtual void CloseQueryScreens() {}
    // The query (or history) screen of the node in the panel; answers the screen shown.
    virtual TFrameBase* OpenQueryScreen(vcl::TWinControl* panel, const TNodeDate& node);
    virtual TFrameBase* OpenHistoryScreen(vcl::TWinControl* panel, const TNodeDate& node);
    virtual void Reload();
    // The screen of the work panel fills it again (after the panel changed its size).
    virtual void RealignWork();

    void TreeViewClick(vcl::TComponent* sender);
    void TreeViewCustomDrawItem(vcl::TComponent* sender, vcl::TTreeNode* node,
                                vcl::TCustomDrawState state, bool& defaultDraw);

    // Keeps the panel and makes a frame director for it.
    void SetWorkPanel(vcl::TWinControl* panel);
    // Shows the frame class with the id unless that id is shown already; errors are ignored.
    void ShowFrame(std::int32_t id, std::string_view className);
    // Opens the node of that id, selecting it, unless it is the one shown.
    void ShowNode(std::int32_t id);
    void ReopenSelected();
    void OpenNode(const TNodeDate* node);
    void OpenQueryNode(const TNodeDate* node);
    void HostNotify(std::string_view name);
    vcl::TTreeNode* SelectedNode() const;
    vcl::TTreeNode* FindNode(std::int32_t id) const;
    // Selects by code: nothing is opened.
    void SelectNode(std::int32_t id);

    const std::string& GuideFileName() const { return guideFileName_; }
    std::int32_t CurrentNodeID() const { return currentNodeID_; }
    TFrameDirector* Director() const { return director_.get(); }
    vcl::TWinControl* WorkPanel() const { return workPanel_.data(); }
    // The form the host supplied for the node shown; null when none.
    QWidget* HostForm() const { return hostForm_.get(); }

    // Replaces the images of the list by those of an icon file: a PNG strip of square icons,
    // left to right. False, leaving the list as it was, when the file holds no such strip.
    static bool ReadIconFile(vcl::TCustomImageList& images, const std::string& fileName);

    vcl::TRzTreeView* TreeView = nullptr;
    // The node icons; the form's own set until "Client.icon" replaces it.
    vcl::TImageList* ImgShare = nullptr;

protected:
    // The opened screen is raised and the other screens of the work panel hidden, so that the
    // screen of the node last opened is the one the user sees.
    void ShowOnly(QWidget* screen);
    void FreeHostForm();
    void SetGuideFileName(std::string name) { guideFileName_ = std::move(name); }

    std::string TradeType;
    data::TDataSet* OverrideDataSet = nullptr; // the loaded menu table, not owned

private:
    std::string guideFileName_;
    std::unique_ptr<TFrameDirector> director_;
    QPointer<vcl::TWinControl> workPanel_;
    std::int32_t currentNodeID_ = -1;
    std::shared_ptr<QWidget> hostForm_;
    QPointer<QWidget> hostFormAlive_;
};
