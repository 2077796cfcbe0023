#pragma once
// The settle-early dialog "受托了结" as far as the contracts screen fills it: the contract's item,
// money, profit, date and number, and the largest amount that can be settled. (Its request and
// the subsidy fields come with the order dialogs.)

#include "Screens/uJXDialogFormBase.h"

#include <string>
#include <string_view>

namespace n7 {
class TN7LabelGrid;
class TN7HTMLLabel;
} // namespace n7

class TfrmJXRecvFlat : public TfrmJXDialogFormBase {
    VCL_CLASS(TfrmJXRecvFlat, TfrmJXDialogFormBase)
public:
    explicit TfrmJXRecvFlat(vcl::TComponent* owner);

    // The largest amount the money edit takes.
    void SetMaxMoney(double value) { maxMoney_ = value; }
    double MaxMoney() const { return maxMoney_; }

    std::string WareText;
    double ContMoney = 0;
    double EndProfit = 0;
    std::string ContDate, ContNo;

    n7::TN7LabelGrid *lbgID = nullptr, *lbgName = nullptr, *lbgType = nullptr, *lbgDays = nullptr,
                     *lbgMoney = nullptr;
    n7::TN7HTMLLabel* lblMoney = nullptr;

private:
    double maxMoney_ = 0;
};
