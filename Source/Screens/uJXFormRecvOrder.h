#pragma once
// The take-over dialog "接手受托": taking over (part of) a position another trader offers on the
// flat board, at the offer's subsidy per unit. The board fills it; the dialog works out the
// total subsidy, the interest at maturity and what the taker pays and earns as the amount
// changes, and sends the take-over ("PL_Sale"). Its modal result is 1 when the exchange took it.

#include "Platform/Text/Currency.h"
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

class TfrmJXRecvOrder : public TfrmJXDialogFormBase {
    VCL_CLASS(TfrmJXRecvOrder, TfrmJXDialogFormBase)
public:
    explicit TfrmJXRecvOrder(vcl::TComponent* owner, bool dialog = false);

    void InitForm() override;
    void FormDestroy(vcl::TComponent* sender) override;

    void edtMoneyChange(vcl::TComponent* sender);
    void btnOkClick(vcl::TComponent* sender);
    void btnMoreClick(vcl::TComponent* sender);

    // All columns of the item's ware (name=value pairs joined by byte 1).
    std::string WareText;
    // The flat quote row's pair record.
    std::string RowText;
    // The row's ENDMONEY and LMONEY.
    double EndMoney = 0;
    double MaturityInterest = 0;
    // Made when the form initialises.
    std::unique_ptr<TOperationDataGeneral> SaleData;

    n7::TN7HTMLLabel* lblMemo = nullptr;
    n7::TN7LabelGrid *lbgID = nullptr, *lbgName = nullptr, *lbgType = nullptr, *lbgDays = nullptr,
                     *lbgSY = nullptr, *lbgWX = nullptr, *lbgMoney = nullptr,
                     *lbgUintMoney = nullptr, *lbgComm = nullptr;
    n7::TN7BitBtn* btnMore = nullptr;
    n7::TN7NumericEdit* edtMoney = nullptr;
    n7::TN7HTMLLabel *lblUintMoneyNote = nullptr, *lblCommNote = nullptr;
};

// The total subsidy as the dialogs show it: units (amount / unit) "*" subsidy per unit "=" total.
std::string SubsidyText(text::TCurrency amount, text::TCurrency unitSubsidy, text::TCurrency unit);
