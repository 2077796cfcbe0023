#pragma once
// The navigation tree of the trading mode: trade type "JX" with its menu table, and the one
// query screen and the one history screen that every query node of the tree reuses.

#include "Screens/uFrameOrderTree.h"

class TJXFrameQueryBase;
class TJXFrameHisQueryBase;

class TJXFrameOrderTree : public TFrameOrderTree {
    VCL_CLASS(TJXFrameOrderTree, TFrameOrderTree)
public:
    explicit TJXFrameOrderTree(vcl::TComponent* owner) : TFrameOrderTree(owner) {}

    void InitFrame() override;
    void CloseQueryScreens() override;
    // Made on first use, owned by the panel, with the node id as frame id; then it takes the
    // node's parameter as query code and is activated with the node id.
    TFrameBase* OpenQueryScreen(vcl::TWinControl* panel, const TNodeDate& node) override;
    TFrameBase* OpenHistoryScreen(vcl::TWinControl* panel, const TNodeDate& node) override;

    TJXFrameQueryBase* QueryScreen() const;
    TJXFrameHisQueryBase* HistoryScreen() const;

private:
    QPointer<TJXFrameQueryBase> queryScreen_;
    QPointer<TJXFrameHisQueryBase> historyScreen_;
};
