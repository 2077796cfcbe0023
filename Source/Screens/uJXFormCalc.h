#pragma once
// The interest calculator "利息计算器": the expected income of an amount invested at a yearly
// rate for a number of days, over the days of the interest year from the login data.

#include "Platform/Text/Currency.h"
#include "Screens/uJXFormBase.h"

namespace n7 {
class TN7BitBtn;
class TN7CalcEdit;
class TN7NumericEdit;
} // namespace n7

// rate (percent a year) × days × amount / (100 × days of the year), with the rate and the amount
// taken to four decimals and the result rounded to four; a year of 0 days or fewer counts 360.
text::TCurrency ExpectedIncome(double rate, std::int64_t days, double amount, int daysOfYear);

class TfrmJXCalc : public TfrmJXFormBase {
    VCL_CLASS(TfrmJXCalc, TfrmJXFormBase)
public:
    explicit TfrmJXCalc(vcl::TComponent* owner, bool dialog = false);

    void Loaded() override;
    void FirstShow() override;

    void edtTaxChange(vcl::TComponent* sender);
    void btnOkClick(vcl::TComponent* sender);
    void btnClearClick(vcl::TComponent* sender);

    n7::TN7CalcEdit *edtTax = nullptr, *edtDay = nullptr, *edtMoney = nullptr;
    n7::TN7NumericEdit* edtProfit = nullptr;
    n7::TN7BitBtn *btnOk = nullptr, *btnClear = nullptr, *cbtnClose = nullptr;

private:
    void Calculate();
};

// Makes the calculator, shows it modally and frees it.
void ShowInterestCalculator();
