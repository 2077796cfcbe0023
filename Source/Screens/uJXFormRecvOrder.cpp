/*
 * Takes over all or part of an offered position. The caller fills WareText, RowText, the two
 * amounts and the grids; edtMoneyChange then previews cost and income, and btnOkClick sends the
 * order. The trader types only the amount: the subsidy comes from the offer, read from the
 * lbgUintMoney grid for the preview and from RowText for the request. InitForm makes SaleData, so
 * it has to run before an order is sent. SubsidyText also serves the settlement dialog.
 */
#include "Screens/uJXFormRecvOrder.h"

#include "Controls/N7_Button.h"
#include "Controls/N7_Control.h"
#include "Controls/N7_Edits.h"
#include "Controls/N7_Panels.h"
#include "Controls/N7_WebControl.h"
#include "Module/uCommonFuncs.h"
#include "Module/uJXDataObjects.h"
#include "Module/uSelfParams.h"
#include "Platform/Text/Format.h"
#include "Screens/uJXWareMore.h"

using namespace vcl;
using text::CurrToStr;
using text::TCurrency;

namespace {

TCurrency Curr(double value) {
    return TCurrency::FromFloat(value);
}

TCurrency PairCurr(std::string_view name, std::string_view pairs) {
    return Curr(GetDelimitedCurr(name, pairs));
}

} // namespace

// The unit must not be zero; the dialogs test for that before they call.
std::string SubsidyText(TCurrency amount, TCurrency unitSubsidy, TCurrency unit) {
    const double units = amount.ToFloat() / unit.ToFloat();
    // The total is worked out from the full quotient, not from the rounded units shown before it.
    // An amount of 100 with unit 3 and subsidy 3 reads 33.3333 units but totals 100, not 99.9999.
    return CurrToStr(Curr(units)) + "*" + CurrToStr(unitSubsidy) + "=" +
           CurrToStr(Curr(unitSubsidy.ToFloat() * amount.ToFloat() / unit.ToFloat()));
}

TfrmJXRecvOrder::TfrmJXRecvOrder(TComponent* owner, bool dialog)
    : TfrmJXDialogFormBase(owner, dialog) {
    SetCaption("接手受托");
    pnlDummyTitle->SetCaption("接手受托");
    PnlTop->SetVisible(false);
    SetBounds(0, 0, 444, 370);

    int top = 8;
    const auto row = [&](std::string_view name, std::string_view caption) {
        n7::TN7LabelGrid* grid = AddLabelGrid(name, caption, top);
        top += 24;
        return grid;
    };
    lbgID = row("lbgID", "项目代码");
    lbgName = row("lbgName", "项目名称");
    lbgType = row("lbgType", "类型");
    lbgDays = row("lbgDays", "到期剩余天数");
    lbgSY = row("lbgSY", "到期收益");
    lbgWX = row("lbgWX", "到期尾息");
    lbgMoney = row("lbgMoney", "了结受托金额");
    lbgUintMoney = row("lbgUintMoney", "每单位了结补贴");
    lbgComm = row("lbgComm", "总补贴费");
    lblMemo = AddTagLabel(N7Container1, "lblMemo", "", 12, top + 8);

    btnMore = AddDetailButton(lbgID, "btnMore");
    btnMore->OnClick = [this](TComponent* s) { btnMoreClick(s); };

    edtMoney = AddAmountEdit(lbgMoney, "edtMoney", 150);
    edtMoney->OnChange = [this](TComponent* s) { edtMoneyChange(s); };

    lblUintMoneyNote =
        AddTagLabel(lbgUintMoney, "lblUintMoneyNote", "(<RED>正值</F></C>代表接手方支出)", 210, 4);
    lblCommNote =
        AddTagLabel(lbgComm, "lblCommNote", "(<GREEN>负值</F></C>代表接手方收入)", 210, 4);

    // The button must not close the dialog on its own; btnOkClick does so once the order went
    // through.
    btnOk->SetModalResult(mrNone);
    btnOk->OnClick = [this](TComponent* s) { btnOkClick(s); };
}

void TfrmJXRecvOrder::InitForm() {
    TfrmJXDialogFormBase::InitForm();
    SaleData = std::make_unique<TOperationDataGeneral>();
}

void TfrmJXRecvOrder::FormDestroy(TComponent* sender) {
    TfrmJXDialogFormBase::FormDestroy(sender);
    SaleData.reset();
}

// Refreshes the subsidy total, the interest at maturity and the memo for the typed amount. Each
// part has its own zero test, so one missing value does not hold back the others.
void TfrmJXRecvOrder::edtMoneyChange(TComponent*) {
    const TCurrency a = Curr(edtMoney->Value());
    const TCurrency m = PairCurr("MINTRADE", WareText);
    const TCurrency e = PairCurr("ENDMONEY", RowText);
    const TCurrency b = PairCurr("BAKINCOME", RowText);
    // The subsidy is taken from the grid's text, so the grid has to be filled before the amount
    // changes. Text that is not a number counts as 0.
    const TCurrency u = Curr(text::StrToFloatDef(text::TrimView(lbgUintMoney->GetValue()), 0));
    if (!a.IsZero() && !u.IsZero() && !m.IsZero())
        lbgComm->SetValue(SubsidyText(a, u, m));
    const TCurrency endMoney = Curr(EndMoney);
    // The interest is scaled to the part taken over: 5000 out of an EndMoney of 20000 with an
    // interest of 80 gives 20.
    lbgWX->SetValue(
        endMoney.IsZero()
            ? std::string("0.00")
            : CurrToStr(Curr(a.ToFloat() * Curr(MaturityInterest).ToFloat() / endMoney.ToFloat())));
    if (!e.IsZero() && !m.IsZero()) {
        // The taker earns a share of the income and pays the subsidy. With an amount of 5000,
        // ENDMONEY 20000, BAKINCOME 600 and a subsidy of 2 per 1000, that is 150 - 10 = 140. A
        // negative subsidy adds to the income instead, and a zero one still gives a memo.
        const double income =
            a.ToFloat() * b.ToFloat() / e.ToFloat() - u.ToFloat() * a.ToFloat() / m.ToFloat();
        lblMemo->SetCaption(text::FormatText(
            "接手受托需支付本金<RED><B>%f</F></C>元<BR>预期未来总收益<GREEN><B>%f</F></C>元",
            {a.ToFloat(), Curr(income).ToFloat()}));
    }
}

void TfrmJXRecvOrder::btnOkClick(TComponent*) {
    TSelfParams& params = GetSelfParams();
    const TCurrency a = Curr(edtMoney->Value());
    // Rounding to four decimals comes first, so an amount too small for currency is refused along
    // with zero and negative ones.
    if (a <= TCurrency()) {
        if (params.Message())
            params.Message()->ShowError("m2006");
        edtMoney->SetFocus();
        return;
    }
    // The offer is identified by the row's ENDDATE and ENDNO, sent as ORDERDATE and ORDERNO. The
    // subsidy goes back just as the row holds it, and the amount as the edit's text.
    const std::string parameters = "ORDERDATE=" + GetDelimitedValue("ENDDATE", RowText) +
                                   PairDelimiter +
                                   "ORDERNO=" + GetDelimitedValue("ENDNO", RowText) +
                                   PairDelimiter + "LENDMONEY=" + edtMoney->Text() + PairDelimiter +
                                   "ADDMONEY=" + GetDelimitedValue("ADDMONEY", RowText);
    // The code stands in for the text when there is no message table.
    const auto message = [&](std::string_view code) {
        return params.Message() ? params.Message()->GetText(code) : std::string(code);
    };
    if (SaleData->ExecuteProtocol("PL_Sale", parameters)) {
        const std::string text = text::FormatText(
            message("m2047"), {GetDelimitedValue("ENDNO", RowText), lbgID->GetValue(),
                               lbgName->GetValue(), text::FormatFloat("0.00", a.ToFloat())});
        if (params.ShortcutTactic().GetFlag(TShortcutTactic::OrderOverMsgBoxFlag))
            params.Box().ShowInfo(text);
        SetModalResult(mrOk);
        return;
    }
    // A failed order leaves the modal result alone, so the dialog stays open for another try. The
    // log entry and the error box are switched by separate flags.
    const std::string text = text::FormatText(message("m2046"), {SaleData->GetLastError()});
    TLogsTactic& logs = params.LogsTactic();
    if (logs.GetFlag(TLogsTactic::OrderLogFlag))
        logs.WriteErrorLog(text, TLogsTactic::OrderLogKind);
    if (params.ShortcutTactic().GetFlag(TShortcutTactic::OrderErrorOverMsgBoxFlag))
        params.Box().ShowError(text);
    if (edtMoney->CanFocus())
        edtMoney->SetFocus();
}

void TfrmJXRecvOrder::btnMoreClick(TComponent*) {
    ShowWareMore(lbgID->GetValue());
}
