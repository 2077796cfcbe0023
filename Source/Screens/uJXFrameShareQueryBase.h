#pragma once
// The query screens of the host's simple queries, and the history screen among them. For now
// frames of their classes that keep the query code they were given and show it in their
// title; the query, the date range and the grid come with the query screens.

#include "Screens/uJXFrameBase.h"

#include <string>
#include <string_view>

namespace vcl {
class TRzPanel;
}

class TJXFrameShareQueryBase : public TJXFrameBase {
    VCL_CLASS(TJXFrameShareQueryBase, TJXFrameBase)
public:
    explicit TJXFrameShareQueryBase(vcl::TComponent* owner);

    // A code equal to the current one (without regard to case) changes nothing.
    virtual void SetQueryCode(std::string_view code);
    const std::string& QueryCode() const { return queryCode_; }
    int QueryCodeChanges() const { return changes_; }

    vcl::TRzPanel* pnlTitle = nullptr;

private:
    std::string queryCode_;
    int changes_ = 0;
};

class TJXFrameHisQueryBase : public TJXFrameShareQueryBase {
    VCL_CLASS(TJXFrameHisQueryBase, TJXFrameShareQueryBase)
public:
    explicit TJXFrameHisQueryBase(vcl::TComponent* owner) : TJXFrameShareQueryBase(owner) {}
};
