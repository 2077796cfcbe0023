#pragma once
// The query screen of the trade family. For now a frame of its class that keeps the query code
// it was given and shows it in its title; the query, the grid and the rows come with the query
// screens.

#include "Screens/uJXFrameBase.h"

#include <string>
#include <string_view>

namespace vcl {
class TRzPanel;
}

class TJXFrameQueryBase : public TJXFrameBase {
    VCL_CLASS(TJXFrameQueryBase, TJXFrameBase)
public:
    explicit TJXFrameQueryBase(vcl::TComponent* owner);

    // A code equal to the current one (without regard to case) changes nothing.
    virtual void SetQueryCode(std::string_view code);
    const std::string& QueryCode() const { return queryCode_; }
    // How often the screen took another query code.
    int QueryCodeChanges() const { return changes_; }
    // What a screen does to each answered record before it becomes a row (a blanked record
    // shows none).
    virtual void PrepareRow(std::string& record);
    // Queries again (for now there is no query to run).
    virtual void Requery() {}

    vcl::TRzPanel* pnlTitle = nullptr;

private:
    std::string queryCode_;
    int changes_ = 0;
};
