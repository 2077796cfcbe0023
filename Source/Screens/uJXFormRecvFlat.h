#pragma once
// The settle-early dialog "受托了结": settling (part of) a held contract before maturity, with a
// subsidy per unit between the item's bounds for items that carry one. The contracts screen
// fills it; the dialog works out the total subsidy, the interest given up and what the trader
// gets back as the amounts change, and sends the settlement ("PL_Flat"). Its modal result is 1
// when the exchange took it.

#include "Screens/uJXDialogFormBase.h"

#include <memory>
#include <string>

namespace n7 {
class TN7LabelGrid;
class TN7HTMLLabel;
class TN7BitBtn;
class TN7NumericEdit;
} // namespace n7
class TOperationDataGeneral;

class TfrmJXRecvFlat : public TfrmJXDialogFormBase {
    VCL_CLASS(TfrmJXRecvFlat, TfrmJXDialogFormBase)
public:
    explicit TfrmJXRecvFlat(vcl::TComponent* owner, bool dialog = false);

    void InitForm() override;
    void FirstShow() override;
    void FormDestroy(vcl::TComponent* sender) override;

    void edtMoneyChange(vcl::TComponent* sender);
    void btnOkClick(vcl::TComponent* sender);
    void btnMoreClick(vcl::TComponent* sender);

    // The largest amount the money edit takes.
    void SetMaxMoney(double value);
    double MaxMoney() const;

    // All columns of the item's ware (name=value pairs joined by byte 1).
    std::string WareText;
    // The contract's amount and its profit at maturity.
    double ContMoney = 0;
    double EndProfit = 0;
    std::string ContDate, ContNo;
    // Made when the form initialises.
    std::unique_ptr<TOperationDataGeneral> FlatData;

    n7::TN7HTMLLabel* lblMemo = nullptr;
    n7::TN7LabelGrid *lbgID = nullptr, *lbgName = nullptr, *lbgType = nullptr, *lbgDays = nullptr,
                     *lbgMoney = nullptr, *lbgUintMoney = nullptr, *lbgComm = nullptr,
                     *lbgSurplus = nullptr, *lbgCommHint = nullptr;
    n7::TN7BitBtn* btnMore = nullptr;
    n7::TN7NumericEdit *edtMoney = nullptr, *edtComm = nullptr;
    n7::TN7HTMLLabel *lblMoney = nullptr, *lblUintMoneyNote = nullptr, *lblCommHintNote = nullptr,
                     *lblCommHint = nullptr;

private:
    // Whether the item carries a subsidy (its rows show).
    bool SubsidyShown() const;
};
