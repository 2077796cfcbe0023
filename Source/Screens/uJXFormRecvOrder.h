#pragma once
// The take-over dialog ("接手受托") as far as the quote board fills it: the item, its remaining
// days, income and interest at maturity and the subsidy of the offer. Taking over (the amount to
// enter and the request) comes with the order dialogs; until then the dialog only shows the
// offer, and its OK button stays off.

#include "Screens/uJXDialogFormBase.h"

#include <string>

namespace n7 {
class TN7LabelGrid;
}

class TfrmJXRecvOrder : public TfrmJXDialogFormBase {
    VCL_CLASS(TfrmJXRecvOrder, TfrmJXDialogFormBase)
public:
    explicit TfrmJXRecvOrder(vcl::TComponent* owner, bool dialog = false);

    // All columns of the item's ware (name=value pairs joined by byte 1).
    std::string WareText;
    // The flat quote row's pair record.
    std::string RowText;
    double EndMoney = 0;
    double MaturityInterest = 0;

    n7::TN7LabelGrid *lbgID = nullptr, *lbgName = nullptr, *lbgType = nullptr, *lbgDays = nullptr,
                     *lbgSY = nullptr, *lbgWX = nullptr, *lbgUintMoney = nullptr,
                     *lbgComm = nullptr;
};
