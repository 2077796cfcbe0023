#pragma once
// The query screens of the host's simple query "DURirud.Simple". A query code names an item of
// the function-code group "CommonFrame": caption, the host query's name and its parameters, grid
// and key fields. The history screen adds a date range.

#include "Platform/Text/StringList.h"
#include "Screens/uFrameQueryBase.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace data {
class TDataSet;
}
namespace n7 {
class TN7DateEdit;
class TN7Panel;
} // namespace n7

class TJXFrameShareQueryBase : public TFrameQueryBase {
    VCL_CLASS(TJXFrameShareQueryBase, TFrameQueryBase)
public:
    explicit TJXFrameShareQueryBase(vcl::TComponent* owner);

    // A code equal to the current one (without regard to case) changes nothing; a code without
    // an item clears the query and leaves the grid as it is.
    virtual void SetQueryCode(std::string_view code);
    virtual void BeforeFill() {}
    virtual void AfterFill() {}
    virtual void PrepareRow(std::string& row);
    // The records of the host's answer as grid rows.
    virtual void FillFromDataSet(data::TDataSet& dataSet);
    virtual void FillHook() {}
    virtual void ClearQuery();

    void InitFrame() override;
    void RefreshFrame() override;
    void DoneFrame() override;
    void DoQuery() override;

    // Ctrl+Shift+H tells the query code, grid and host query.
    void cxGridDBTableViewKeyDown(grid::TcxGridDBTableView& sender, std::uint16_t& key,
                                  vcl::TShiftState shift);

    const std::string& QueryCode() const { return queryCode_; }
    const std::string& QueryName() const { return queryName_; }
    text::TStringList& Parameters() { return parameters_; }
    const std::string& ExtraFieldNames() const { return extraFieldNames_; }
    const std::vector<std::string>& KeyFields() const { return keyFields_; }

    n7::TN7Panel* pnlCondition = nullptr;
    std::function<void(std::string_view text)> MessageBox;

private:
    std::string queryName_;
    text::TStringList parameters_;
    std::string queryCode_;
    std::string extraFieldNames_;
    std::vector<std::string> keyFields_;
};

// The history: the begin and end dates of the tool bar go with the query as BDATE and EDATE.
class TJXFrameHisQueryBase : public TJXFrameShareQueryBase {
    VCL_CLASS(TJXFrameHisQueryBase, TJXFrameShareQueryBase)
public:
    explicit TJXFrameHisQueryBase(vcl::TComponent* owner);

    void InitFrame() override;
    void DoQuery() override;

    n7::TN7Panel* pnlTool = nullptr;
    n7::TN7DateEdit* edtBDate = nullptr;
    n7::TN7DateEdit* edtEDate = nullptr;
};
