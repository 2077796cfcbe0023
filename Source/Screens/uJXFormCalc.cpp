/*
 * Works out simple interest from a rate, a term and an amount, and shows it in a read-only field.
 * The constructor builds the edits and buttons; a change in an input and a click on the calculate
 * button both end in Calculate. That method reads the edits and the configured year length and
 * leaves the arithmetic to ExpectedIncome, which needs no form. ShowInterestCalculator runs the
 * form modally without an owner.
 */
#include "Screens/uJXFormCalc.h"

#include "Controls/N7_Button.h"
#include "Controls/N7_Edits.h"
#include "Controls/N7_Panels.h"
#include "Controls/uSkinHandler.h"
#include "Controls/uUIColors.h"
#include "Module/uSelfParams.h"

#include <cmath>

using namespace vcl;
using text::TCurrency;

TCurrency ExpectedIncome(double rate, std::int64_t days, double amount, int daysOfYear) {
    // The fallback also keeps the divisor below from being zero or negative.
    const int year = daysOfYear > 0 ? daysOfYear : 360;
    const double r = TCurrency::FromFloat(rate).ToFloat();
    const double a = TCurrency::FromFloat(amount).ToFloat();
    // The 100 turns the percentage into a fraction. A rate of 5 for 90 days on 10000 with a
    // 360-day year gives 5 * 90 * 10000 / 36000 = 125.
    return TCurrency::FromFloat(r * static_cast<double>(days) * a / (100.0 * year));
}

TfrmJXCalc::TfrmJXCalc(TComponent* owner, bool dialog) : TfrmJXFormBase(owner, dialog) {
    SetCaption("利息计算器");
    SetTag(SkinSkipTag);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 350, 280);
    pnlDummyTitle->SetCaption("  收益计算器");

    int top = 20;
    // The edit's class is deduced from the pointer passed in, so the inputs become TN7CalcEdit and
    // the result TN7NumericEdit. top is captured by reference and puts the four rows at 20, 56, 92
    // and 128.
    const auto row = [this, &top]<class TEdit>(TEdit*& edit, std::string_view name,
                                               std::string_view caption, std::string_view format) {
        edit = Create<TEdit>(this);
        edit->SetName(name);
        edit->SetParent(N7Container);
        edit->SetBounds(140, top, 170, 24);
        edit->SetLabelPosition(n7::lpLeft);
        edit->SetCaption(caption);
        edit->SetDisplayFormat(format);
        edit->SetIntegersOnly(false);
        edit->SetTabOnEnter(true);
        top += 36;
    };
    row(edtTax, "edtTax", "年化利率(%)", "0.##;-0.##");
    row(edtDay, "edtDay", "投资期限(天)", "0");
    row(edtMoney, "edtMoney", "预投资金额(元)", ",0.##;-0.##");
    row(edtProfit, "edtProfit", "预到期收益(元)", ",0.##;-0.##");
    // The row helper switched decimals on; the term is read with IntValue, so it goes back to
    // whole numbers.
    edtDay->SetIntegersOnly(true);
    edtProfit->SetReadOnly(true);
    edtProfit->SetTabStop(false);
    edtProfit->SetParentFont(false);
    edtProfit->Font().SetColor(clRed);
    // The result field gets no handler, so the value Calculate writes into it does not start
    // another calculation.
    for (n7::TN7CalcEdit* e : {edtTax, edtDay, edtMoney})
        e->OnChange = [this](TComponent* s) { edtTaxChange(s); };

    const auto button = [this](std::string_view name, std::string_view caption, int left) {
        auto* b = Create<n7::TN7BitBtn>(this);
        b->SetName(name);
        b->SetParent(N7Container);
        b->SetCaption(caption);
        b->SetBounds(left, 170, 75, 25);
        return b;
    };
    btnOk = button("btnOk", "计 算", 60);
    btnClear = button("btnClear", "重 置", 140);
    cbtnClose = button("cbtnClose", "关 闭", 220);
    cbtnClose->SetModalResult(mrCancel);
    cbtnClose->SetCancel(true);
    btnOk->OnClick = [this](TComponent* s) { btnOkClick(s); };
    btnClear->OnClick = [this](TComponent* s) { btnClearClick(s); };
}

void TfrmJXCalc::Loaded() {
    TfrmJXFormBase::Loaded();
    SetTitleBar(true);
}

// The size from the constructor is set again after the base's step, so it holds whatever size that
// step leaves.
void TfrmJXCalc::FirstShow() {
    TfrmJXFormBase::FirstShow();
    SetWidth(350);
    SetHeight(280);
}

void TfrmJXCalc::Calculate() {
    const TCurrency profit = ExpectedIncome(edtTax->Value(), edtDay->IntValue(), edtMoney->Value(),
                                            GetSelfParams().Config().DaysOfYear);
    edtProfit->SetValue(profit.ToFloat());
}

void TfrmJXCalc::edtTaxChange(TComponent*) {
    Calculate();
}

void TfrmJXCalc::btnOkClick(TComponent*) {
    Calculate();
}

void TfrmJXCalc::btnClearClick(TComponent*) {
    for (n7::TN7CalcEdit* e : {edtTax, edtDay, edtMoney})
        e->Clear();
}

void ShowInterestCalculator() {
    auto form = CreateOwnerless<TfrmJXCalc>();
    form->ShowModal();
}
