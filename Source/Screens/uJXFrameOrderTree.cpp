/*
 * Opens the query nodes of the trading tree in two reusable screens, one for queries and one for
 * history. Both open methods go through OpenScreen, which makes a screen when its pointer is null
 * and otherwise points the existing one at the new node.
 */
#include "Screens/uJXFrameOrderTree.h"

#include "Module/uJXLoginData.h"
#include "Platform/Text/SysUtils.h"
#include "Screens/uInitTreeView.h"
#include "Screens/uJXFrameQueryBase.h"
#include "Screens/uJXFrameShareQueryBase.h"

void TJXFrameOrderTree::InitFrame() {
    TFrameOrderTree::InitFrame();
    TradeType = "JX";
    // Stays null without a resource manager.
    OverrideDataSet =
        DataResourceManager ? DataResourceManager->FindTable("TB_WH_CLIENTMENULIST") : nullptr;
}

TJXFrameQueryBase* TJXFrameOrderTree::QueryScreen() const {
    return queryScreen_.data();
}

TJXFrameHisQueryBase* TJXFrameOrderTree::HistoryScreen() const {
    return historyScreen_.data();
}

void TJXFrameOrderTree::CloseQueryScreens() {
    // A QPointer turns null when its object is destroyed, so the next open makes a new screen.
    vcl::TComponentDeleter()(queryScreen_.data());
    vcl::TComponentDeleter()(historyScreen_.data());
}

namespace {
template <class TScreen>
TFrameBase* OpenScreen(QPointer<TScreen>& screen, vcl::TWinControl* panel, const TNodeDate& node) {
    if (!panel)
        return nullptr;
    // The panel matters only when the screen is made; later nodes reuse it where it is.
    if (!screen)
        screen = TFrameBase::Create<TScreen>(panel, node.NodeID);
    // The query code is set first, so that activation already works with this node's query.
    screen->SetQueryCode(text::Trim(node.Param));
    screen->ActivateFrame(node.NodeID);
    return screen.data();
}
} // namespace

TFrameBase* TJXFrameOrderTree::OpenQueryScreen(vcl::TWinControl* panel, const TNodeDate& node) {
    return OpenScreen(queryScreen_, panel, node);
}

TFrameBase* TJXFrameOrderTree::OpenHistoryScreen(vcl::TWinControl* panel, const TNodeDate& node) {
    return OpenScreen(historyScreen_, panel, node);
}
