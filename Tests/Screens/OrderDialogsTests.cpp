// The order dialogs as a trader uses them: amounts typed into them, their buttons pressed, their
// requests going to the simulated exchange, and what comes back in boxes, logs and the return
// log's window.

#include "Controls/N7_Button.h"
#include "Controls/N7_Control.h"
#include "Controls/N7_Edits.h"
#include "Controls/N7_Panels.h"
#include "Controls/N7_WebControl.h"
#include "Module/uCommonFuncs.h"
#include "Module/uMessageUnit.h"
#include "Platform/Text/Format.h"
#include "Platform/Vcl/ScrollBox.h"
#include "Screens/uJXFormCalc.h"
#include "Screens/uJXFormRecvFlat.h"
#include "Screens/uJXFormRecvOrder.h"
#include "Screens/uJXWareMore.h"

#include "Screens/TradingHost.h"
#include "Vcl/EditorInput.h"

#include <QApplication>
#include <QTimer>

using namespace vcl;

namespace {

// Ends each name=value pair in the ware and offer texts, and follows the kind in a log line.
constexpr char SOH = '\x01';

std::string Pairs(std::initializer_list<std::pair<std::string, std::string>> pairs) {
    std::string text;
    // The last pair is closed by the byte as well, so {"WAREID", "A1001"} alone gives WAREID=A1001
    // and byte 1.
    for (const auto& [name, value] : pairs)
        text += name + "=" + value + SOH;
    return text;
}

// The dialog on the screen, active, with the focus in `field` and its text selected.
void ShowAt(TCustomForm& form, TWinControl& field) {
    // The order matters: the form must be visible and active before one of its controls can hold
    // the keyboard focus.
    form.Show();
    QApplication::setActiveWindow(&form);
    field.SetFocus();
}

template <class TEdit> void TypeInto(TEdit& field, const QString& text) {
    field.SetFocus();
    // Selecting everything makes the typed text replace the old one. An empty text types no keys,
    // so the field then keeps what it had.
    field.SelectAll();
    vcltest::Type(text);
}

// Runs the dialog modally while `user` acts in it; answers its modal result.
TModalResult RunModal(TCustomForm& form, std::function<void()> user) {
    // Queued before ShowModal, which returns only once the dialog has closed. `user` therefore has
    // to do something that closes it. It is copied into the lambda, with the form as the timer's
    // context object.
    QTimer::singleShot(0, &form, [&form, user] {
        QApplication::setActiveWindow(&form);
        user();
    });
    return form.ShowModal();
}

// A window standing in for the down-order frame: the lines that reach its return log.
struct ReturnLogWindow {
    std::vector<std::string> lines;
    // The callback captures `this`, so the object must stay where it was built. `lines` is
    // declared first and is therefore alive for as long as the handle can call back. Other
    // messages, and those without text, are ignored.
    win::TWindowHandle handle{[this](win::TMessage& m) {
        if (m.Msg == ProcMessage(pcTextLine) && m.Text)
            lines.push_back(*m.Text);
    }};
};

} // namespace

// The interest calculator -----------------------------------------------------------------------

TEST(InterestCalculatorTest, IncomeOfRateTermAndAmountOverTheInterestYear) {
    struct Case {
        double rate;
        std::int64_t days;
        double amount;
        int year;
        std::string income;
    };
    // The income is amount * rate / 100 * days / year: 10000 at 3.6 over 100 days is 36000 / 360 =
    // 100, and with 365 days 98.6301. Rounding the inputs shows in the result: 4.12346 is taken as
    // 4.1235, which gives 1030.875 where the full rate would give 1030.865. A negative rate is
    // worked out like any other.
    const Case cases[] = {
        {3.6, 100, 10000, 360, "100"},
        {3.6, 100, 10000, 0, "100"},  // no days from the login data: a year of 360
        {3.6, 100, 10000, -5, "100"}, // nor fewer
        {3.6, 100, 10000, 365, "98.6301"},
        {5.25, 30, 12345.67891, 360, "54.0123"}, // the amount taken to four decimals
        {4.12346, 90, 100000, 360, "1030.875"},  // and the rate
        {0, 100, 10000, 360, "0"},
        {3.6, 0, 10000, 360, "0"},
        {-2, 10, 3600, 360, "-2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::CurrToStr(ExpectedIncome(c.rate, c.days, c.amount, c.year)), c.income)
            << c.rate << " " << c.days << " " << c.amount << " " << c.year;
}

TEST(InterestCalculatorTest, TypingRateTermAndAmountShowsTheIncomeAndResetClearsThem) {
    TradingHost trading;
    for (const int year : {360, 0}) {
        // Set before the dialog is created. Both passes expect the same income, since a year of 0
        // counts as 360.
        SelfParams().Config().DaysOfYear = year;
        auto calc = CreateOwnerless<TfrmJXCalc>();
        ShowAt(*calc, *calc->edtTax);
        EXPECT_EQ(calc->Width(), 350);
        EXPECT_EQ(calc->Height(), 280);
        EXPECT_TRUE(calc->pnlDummyTitle->Visible()) << "the skinned title bar";
        TypeInto(*calc->edtTax, "3.6");
        vcltest::Press(Qt::Key_Return); // Enter moves on like Tab
        // Lets the focus change caused by Enter take place before it is checked.
        QApplication::processEvents();
        EXPECT_TRUE(calc->edtDay->Focused());
        // Typed without TypeInto on purpose: the text lands in the days only if Enter really moved
        // the focus there.
        vcltest::Type("100");
        TypeInto(*calc->edtMoney, "10000");
        EXPECT_EQ(calc->edtProfit->Text(), "100") << year;
        EXPECT_TRUE(calc->edtProfit->ReadOnly());

        TypeInto(*calc->edtDay, "1.5"); // whole days only: the point is refused
        EXPECT_EQ(calc->edtDay->Text(), "15");
        // With the point refused the term is 15 days: 10000 * 3.6 / 100 * 15 / 360 = 15.
        EXPECT_EQ(calc->edtProfit->Text(), "15");

        vcltest::Click(*calc->btnClear, 5, 5);
        // cleared: blank, or the least value that working out the income wrote into a blank
        for (n7::TN7CalcEdit* e : {calc->edtTax, calc->edtDay, calc->edtMoney}) {
            EXPECT_TRUE(e->Text().empty() || e->Text() == "0") << e->Text();
            EXPECT_EQ(e->TextToValue(), 0);
        }
        EXPECT_EQ(calc->edtProfit->Text(), "0");
    }
}

// The take-over dialog ----------------------------------------------------------------------------

namespace {

// What the flat board fills in from an offer.
void FillTakeOver(TfrmJXRecvOrder& d, std::string wareText, std::string row) {
    // The two texts are moved into the dialog first, and every value below is read from its
    // RowText, because the parameters are empty shells after the move.
    d.WareText = std::move(wareText);
    d.RowText = std::move(row);
    d.lbgID->SetValue(GetDelimitedValue("WAREID", d.RowText));
    d.lbgName->SetValue(GetDelimitedValue("PNAME", d.RowText));
    d.lbgUintMoney->SetValue(GetDelimitedValue("ADDMONEY", d.RowText));
    // The starting total. The cases without a unit or without a subsidy expect to find it
    // unchanged.
    d.lbgComm->SetValue("0.00");
    d.MaturityInterest = GetDelimitedCurr("LMONEY", d.RowText);
    d.EndMoney = GetDelimitedCurr("ENDMONEY", d.RowText);
}

} // namespace

TEST(TakeOverDialogTest, TheSubsidyInterestAndIncomeFollowTheAmount) {
    TradingHost trading;
    struct Case {
        const char* minTrade;
        const char* subsidy; // per unit
        const char* endMoney;
        const char* income;   // BAKINCOME
        const char* interest; // LMONEY
        QString amount;
        std::string comm, wx, memo;
    };
    const std::string memo0 = "";
    // First case: 5000 / 1000 = 5 units at 4.5 make 22.5, the interest share is 300 * 5000 / 20000
    // = 75, and the income share 450 * 5000 / 20000 = 112.5 less 22.5 leaves 90. In the second,
    // 1000 / 3 is shown as 333.3333 units, costing 500 against an income share of 10, hence -490.
    // A negative subsidy is added: 112.5 + 10 = 122.5.
    const Case cases[] = {
        {"1000", "4.5", "20000", "450", "300", "5000", "5*4.5=22.5", "75",
         "接手受托需支付本金<RED><B>5000.00</F></C>元<BR>预期未来总收益<GREEN><B>90.00</F></C>元"},
        {"3", "1.5", "9000", "90", "100", "1000", "333.3333*1.5=500", "11.1111",
         "接手受托需支付本金<RED><B>1000.00</F></C>元<BR>预期未来总收益<GREEN><B>-490.00</F></"
         "C>元"},
        {"1000", "-2", "20000", "450", "300", "5000", "5*-2=-10", "75",
         "接手受托需支付本金<RED><B>5000.00</F></C>元<BR>预期未来总收益<GREEN><B>122.50</F></C>元"},
        // no unit: the total and the explanation stay as they were
        {"0", "4.5", "20000", "450", "300", "5000", "0.00", "75", memo0},
        // no subsidy: the total stays
        {"1000", "0", "20000", "450", "300", "5000", "0.00", "75",
         "接手受托需支付本金<RED><B>5000.00</F></C>元<BR>预期未来总收益<GREEN><B>112.50</F></C>元"},
        // no end money: no interest, no explanation
        {"1000", "4.5", "0", "450", "300", "5000", "5*4.5=22.5", "0.00", memo0},
    };
    for (const Case& c : cases) {
        auto d = CreateOwnerless<TfrmJXRecvOrder>();
        FillTakeOver(*d, Pairs({{"WAREID", "A1001"}, {"MINTRADE", c.minTrade}}),
                     Pairs({{"ENDNO", "S1"},
                            {"WAREID", "A1001"},
                            {"ADDMONEY", c.subsidy},
                            {"ENDMONEY", c.endMoney},
                            {"BAKINCOME", c.income},
                            {"LMONEY", c.interest}}));
        ShowAt(*d, *d->edtMoney);
        // Nothing is pressed afterwards: the labels have to follow the change of the edit alone.
        TypeInto(*d->edtMoney, c.amount);
        EXPECT_EQ(d->lbgComm->GetValue(), c.comm) << c.minTrade << " " << c.subsidy;
        EXPECT_EQ(d->lbgWX->GetValue(), c.wx) << c.endMoney;
        EXPECT_EQ(d->lblMemo->Caption(), c.memo) << c.minTrade << " " << c.endMoney;
    }
}

namespace {

// T0002's offer to settle `amount` of a new contract of A1001 with a subsidy per unit: its
// number.
std::string OfferOfT0002(TradingHost& t, const std::string& amount, const std::string& subsidy) {
    // Both requests run as T0002, so that the test, which goes on as T0001, has another trader's
    // offer to take. The new contract is offered whole, because ENDMONEY equals the ordered
    // amount.
    return t.AsTrader("T0002", "123456", [&] {
        std::string answer;
        EXPECT_TRUE(TradingHost::Request("PL_Order", "PCODE=A1001,APPMONEY=" + amount, answer))
            << answer;
        // Has to be asked between the two requests: the order creates the contract that PL_Flat
        // then names.
        const std::string contNo = TradingHost::LatestContract("A1001");
        EXPECT_TRUE(TradingHost::Request(
            "PL_Flat", "CONTNO=" + contNo + ",ENDMONEY=" + amount + ",ADDMONEY=" + subsidy, answer))
            << answer;
        // `answer` now holds the reply to PL_Flat, which carries the number of the offer.
        return TradingHost::AnswerValue(answer, "ENDNO");
    });
}

std::string OfferRow(const std::string& endNo, const std::string& amount,
                     const std::string& subsidy) {
    // Income and interest are fixed, since the tests using this row check the money, the texts and
    // the dialog's result, not the figures worked out from them.
    return Pairs({{"ENDNO", endNo},
                  {"ENDDATE", "20261227"},
                  {"WAREID", "A1001"},
                  {"PNAME", "螺纹钢一号"},
                  {"ADDMONEY", subsidy},
                  {"ENDMONEY", amount},
                  {"BAKINCOME", "120"},
                  {"LMONEY", "80"}});
}

} // namespace

TEST(TakeOverDialogTest, AnOfferTakenOverAtTheExchangeClosesTheDialogWithItsText) {
    TradingHost t;
    const std::string endNo = OfferOfT0002(t, "10000", "4");
    ASSERT_FALSE(endNo.empty());
    // Read after the offer has been set up, so the difference below comes from the take-over
    // alone.
    const std::int64_t before = t.exchange.MoneyOf("T0001");
    auto d = CreateOwnerless<TfrmJXRecvOrder>();
    FillTakeOver(*d, GetWareInfoText("A1001"), OfferRow(endNo, "10000", "4"));
    ShowAt(*d, *d->edtMoney);
    TypeInto(*d->edtMoney, "3000");
    vcltest::Click(*d->btnOk, 5, 5);
    EXPECT_EQ(d->ModalResult(), mrOk);
    // The balance falls by exactly the amount taken. The subsidy of 4 per unit does not show in
    // it.
    EXPECT_EQ(t.exchange.MoneyOf("T0001"), before - 3000);
    ASSERT_EQ(t.host.infoBoxes.size(), 1u);
    // the host shows it without the colour tag the return log reads
    EXPECT_EQ(t.host.infoBoxes[0],
              "<$00119E37>受托成功!</C>单号:" + endNo + ",项目:A1001 螺纹钢一号,金额:3000.00");
    EXPECT_EQ(t.UserLog("OrderLog.Log"), "") << "a take-over writes no order log";
}

TEST(TakeOverDialogTest, RefusalsKeepTheDialogOpenWithTheExchangesReason) {
    TradingHost t;
    // Three offers are prepared: this one stays open with 10000, the second belongs to T0001, and
    // the third has nothing left.
    const std::string offer = OfferOfT0002(t, "10000", "4");
    // the trader's own offer, from a contract of T0001's
    std::string answer;
    ASSERT_TRUE(TradingHost::Request("PL_Order", "PCODE=A1001,APPMONEY=5000", answer)) << answer;
    ASSERT_TRUE(TradingHost::Request(
        "PL_Flat", "CONTNO=" + TradingHost::LatestContract("A1001") + ",ENDMONEY=5000,ADDMONEY=4",
        answer))
        << answer;
    const std::string own = TradingHost::AnswerValue(answer, "ENDNO");
    // an offer taken over whole
    const std::string taken = OfferOfT0002(t, "2000", "4");
    // Takes all 2000 by a direct request as T0001, so the dialog later meets an offer with nothing
    // left.
    ASSERT_TRUE(
        TradingHost::Request("PL_Sale", "ORDERNO=" + taken + ",LENDMONEY=2000,ADDMONEY=4", answer))
        << answer;

    struct Case {
        std::string endNo;
        QString amount;
        std::string reason;
    };
    // Each row fails for one reason: an own offer, a used-up one, 20000 against the 10000 on
    // offer, and a number that the exchange does not know.
    const Case cases[] = {
        {own, "1000", "不能受托自己的了结申请"},
        {taken, "1000", "了结申请[" + taken + "]已全部受托"},
        {offer, "20000", "受托金额[20000]无效"},
        {"S9999", "1000", "了结申请[S9999]不存在"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a count of one means this case's box.
        t.host.errorBoxes.clear();
        auto d = CreateOwnerless<TfrmJXRecvOrder>();
        FillTakeOver(*d, GetWareInfoText("A1001"), OfferRow(c.endNo, "10000", "4"));
        ShowAt(*d, *d->edtMoney);
        TypeInto(*d->edtMoney, c.amount);
        vcltest::Click(*d->btnOk, 5, 5);
        EXPECT_EQ(d->ModalResult(), mrNone) << c.reason;
        ASSERT_EQ(t.host.errorBoxes.size(), 1u) << c.reason;
        EXPECT_EQ(t.host.errorBoxes[0], "受托失败,原因:" + c.reason);
        EXPECT_EQ(d->edtMoney->Text(), c.amount.toStdString()) << "the amount stays";
        EXPECT_TRUE(d->edtMoney->Focused());
    }
    // Checked once after the loop, when the log holds the refusals of all cases. A successful
    // take-over leaves this log empty, as the test above shows.
    EXPECT_NE(t.UserLog("OrderLog.Log").find("lgError\x01"), std::string::npos);
    EXPECT_NE(t.UserLog("OrderLog.Log").find("受托失败,原因:不能受托自己的了结申请"),
              std::string::npos);
}

// The settle-early dialog
// --------------------------------------------------------------------------

namespace {

// What the contracts screen fills in from a contract.
void FillSettle(TfrmJXRecvFlat& d, const std::string& wareId, const std::string& contNo,
                double contMoney, double endProfit) {
    d.WareText = GetWareInfoText(wareId);
    d.ContMoney = contMoney;
    d.EndProfit = endProfit;
    d.lbgID->SetValue(wareId);
    d.lbgName->SetValue(GetWareInfoValue(wareId, "WARENAME"));
    d.lbgDays->SetValue("42天");
    d.SetMaxMoney(contMoney);
    // The label's caption serves as its own format and is overwritten with the result. The
    // placeholder is gone after one call, so fill each dialog only once, as the callers do with a
    // new one.
    d.lblMoney->SetCaption(
        text::FormatText(d.lblMoney->Caption(), {text::FormatFloat("0.##", contMoney)}));
    d.ContDate = "20261227";
    d.ContNo = contNo;
}

// A contract of T0001's on the ware, of `amount`: its number.
std::string ContractOf(const std::string& wareId, const std::string& amount) {
    std::string answer;
    // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(TradingHost::Request("PL_Order", "PCODE=" + wareId + ",APPMONEY=" + amount, answer))
        << answer;
    // Gives the newest contract on this ware, so it has to follow the order directly.
    return TradingHost::LatestContract(wareId);
}

} // namespace

TEST(SettleDialogTest, TheSubsidyLossAndReturnFollowTheAmounts) {
    TradingHost t;
    struct Case {
        QString amount, subsidy;
        double endProfit;
        std::string comm, surplus, memo;
    };
    // The loss is the profit at maturity in proportion to the amount: 600 * 5000 / 10000 = 300,
    // and 700 * 3000 / 10000 = 210. The subsidy of 5 units at 4 is 20 and lowers it to 280, while
    // 5 at -3 raises it to 315. A zero subsidy leaves the total at 0.00 but still explains the
    // loss.
    const Case cases[] = {
        {"5000", "4", 600, "5*4=20", "300",
         "了结受托将收回本金<RED><B>5000.00</F></C>元<BR>预期损失总收益约300-20=<GREEN><B>280.00"
         "</F></C>元"},
        {"5000", "-3", 600, "5*-3=-15", "300",
         "了结受托将收回本金<RED><B>5000.00</F></C>元<BR>预期损失总收益约300+15=<GREEN><B>315.00"
         "</F></C>元"},
        {"3000", "0", 700, "0.00", "210",
         "了结受托将收回本金<RED><B>3000.00</F></C>元<BR>预期损失总收益约210+0=<GREEN><B>210.00"
         "</F></C>元"},
        // no profit at maturity: nothing is lost and nothing explained
        {"5000", "4", 0, "5*4=20", "0.00", ""},
    };
    for (const Case& c : cases) {
        auto d = CreateOwnerless<TfrmJXRecvFlat>();
        FillSettle(*d, "A1001", "C1", 10000, c.endProfit);
        ShowAt(*d, *d->edtMoney);
        TypeInto(*d->edtMoney, c.amount);
        TypeInto(*d->edtComm, c.subsidy);
        EXPECT_EQ(d->lbgComm->GetValue(), c.comm) << c.subsidy.toStdString();
        EXPECT_EQ(d->lbgSurplus->GetValue(), c.surplus);
        EXPECT_EQ(d->lblMemo->Caption(), c.memo);
        // The limits come from the ware and do not depend on what is typed. The subsidies -3 and 0
        // above lie outside them, so the labels are worked out even for values that the OK button
        // refuses.
        EXPECT_EQ(d->lblCommHint->Caption(),
                  "补贴上限<RED><B>5.5</F></C>，补贴下限<RED><B>3.5</F></C>");
    }
}

TEST(SettleDialogTest, TheChecksSendNothingUntilAmountAndSubsidyAreRight) {
    TradingHost t;
    const std::string contNo = ContractOf("A1001", "5000");
    struct Case {
        QString amount, subsidy;
        std::string box; // empty: the request goes out
    };
    // Each refused row has one wrong value. 3.4999 and 5.5001 miss the limits by a single step of
    // the fourth decimal, while the limits themselves are accepted. The two rows that go out
    // settle 1000 each, well within the contract of 5000 that all rows share.
    const Case cases[] = {
        {"0", "4", "申购金额必须大于0!"},
        {"", "4", "申购金额必须大于0!"},
        {"-1000", "4", "申购金额必须大于0!"},
        {"1000", "3.4999", "补贴价格必须在5.5与3.5之间!"},
        {"1000", "5.5001", "补贴价格必须在5.5与3.5之间!"},
        {"1000", "-999999", "补贴价格必须在5.5与3.5之间!"},
        {"1000", "3.5", ""}, // the bounds pass
        {"1000", "5.5", ""},
    };
    for (const Case& c : cases) {
        t.host.errorBoxes.clear();
        // All rows share one exchange, so the number of requests is compared with the count before
        // this click and not with a fixed number.
        const std::size_t sent = t.Requests("PL_Flat");
        auto d = CreateOwnerless<TfrmJXRecvFlat>();
        FillSettle(*d, "A1001", contNo, 5000, 300);
        ShowAt(*d, *d->edtMoney);
        TypeInto(*d->edtMoney, c.amount);
        TypeInto(*d->edtComm, c.subsidy);
        vcltest::Click(*d->btnOk, 5, 5);
        if (c.box.empty()) {
            EXPECT_EQ(t.Requests("PL_Flat"), sent + 1) << c.subsidy.toStdString();
            EXPECT_EQ(d->ModalResult(), mrOk) << c.subsidy.toStdString();
            continue;
        }
        EXPECT_EQ(t.Requests("PL_Flat"), sent) << "nothing sent for " << c.subsidy.toStdString();
        ASSERT_EQ(t.host.errorBoxes.size(), 1u);
        EXPECT_EQ(t.host.errorBoxes[0], c.box);
        EXPECT_EQ(d->ModalResult(), mrNone);
        // The beginning of the message tells which check refused: the amount's text starts with
        // 申购, the other one belongs to the subsidy. The focus must be on the edit to be corrected.
        n7::TN7NumericEdit* focused = c.box.starts_with("申购") ? d->edtMoney : d->edtComm;
        EXPECT_TRUE(focused->Focused()) << c.box;
        if (focused == d->edtComm) {
            EXPECT_EQ(d->edtComm->SelText(), d->edtComm->Text()) << "the subsidy selected";
        }
    }
}

TEST(SettleDialogTest, AnItemWithoutSubsidyHidesItsRowsAndSendsTheHiddenSubsidy) {
    TradingHost t;
    const std::string contNo = ContractOf("A3001", "5000"); // USETYPE C
    auto d = CreateOwnerless<TfrmJXRecvFlat>();
    FillSettle(*d, "A3001", contNo, 5000, 250);
    // Read before the dialog is shown, while the memo still has its designed place, because
    // showing it hides the rows and moves up what lies below.
    const int memoTop = d->lblMemo->Top();
    ShowAt(*d, *d->edtMoney);
    for (n7::TN7LabelGrid* g : {d->lbgUintMoney, d->lbgComm, d->lbgCommHint})
        EXPECT_FALSE(g->Visible()) << g->Name();
    EXPECT_EQ(d->lbgSurplus->Top(), d->lbgUintMoney->Top());
    // Three hidden rows of equal height move the memo up by three heights, and the loss row takes
    // the place of the first of them.
    EXPECT_EQ(d->lblMemo->Top(), memoTop - 3 * d->lbgUintMoney->Height());
    TypeInto(*d->edtMoney, "5000");
    vcltest::Click(*d->btnOk, 5, 5);
    // No subsidy was typed, so mrOk means that the one the dialog sent from its hidden edit was
    // accepted. If it fails, the first error box is printed as the reason.
    EXPECT_EQ(d->ModalResult(), mrOk) << (t.host.errorBoxes.empty() ? "" : t.host.errorBoxes[0]);
}

TEST(SettleDialogTest, ASettlementTakenByTheExchangeIsLoggedAndReachesTheReturnLog) {
    TradingHost t;
    ReturnLogWindow returnLog;
    // The dialog finds the return log through this global handle, so it has to be set before the
    // dialog sends its line.
    DownOrderFrameHandle = returnLog.handle.Get();
    const std::string contNo = ContractOf("A1001", "5000");
    auto d = CreateOwnerless<TfrmJXRecvFlat>();
    FillSettle(*d, "A1001", contNo, 5000, 300);
    ShowAt(*d, *d->edtMoney);
    TypeInto(*d->edtMoney, "2000");
    TypeInto(*d->edtComm, "4.5");
    EXPECT_EQ(d->lbgComm->GetValue(), "2*4.5=9");
    vcltest::Click(*d->btnOk, 5, 5);
    EXPECT_EQ(d->ModalResult(), mrOk);
    const std::string text =
        "提前了结成功!合同号:" + contNo + ",项目:A1001 螺纹钢一号,金额:2000.00";
    ASSERT_EQ(t.host.infoBoxes.size(), 1u);
    EXPECT_EQ(t.host.infoBoxes[0], text);
    // The whole list is compared, so the settlement adds exactly one line and the order placed by
    // ContractOf above adds none.
    EXPECT_EQ(returnLog.lines, std::vector<std::string>{text});
    EXPECT_NE(t.UserLog("OrderLog.Log").find("lgInfo\x01"), std::string::npos);
    EXPECT_NE(t.UserLog("OrderLog.Log").find(StripTags(text)), std::string::npos);

    // the rest of the contract, at a step the item does not trade in: the exchange refuses it
    t.host.errorBoxes.clear();
    auto again = CreateOwnerless<TfrmJXRecvFlat>();
    // 3000 is what remains of 5000 after settling 2000, with the profit reduced in the same
    // proportion: 300 * 3 / 5 = 180. The 2500 typed below is within that remainder but makes 2.5
    // units of 1000.
    FillSettle(*again, "A1001", contNo, 3000, 180);
    ShowAt(*again, *again->edtMoney);
    TypeInto(*again->edtMoney, "2500");
    TypeInto(*again->edtComm, "4");
    vcltest::Click(*again->btnOk, 5, 5);
    EXPECT_EQ(again->ModalResult(), mrNone);
    ASSERT_EQ(t.host.errorBoxes.size(), 1u);
    EXPECT_EQ(t.host.errorBoxes[0], "提前了结失败,原因:了结金额[2500]无效");
    EXPECT_EQ(returnLog.lines.size(), 1u) << "a refusal reaches no return log";
    EXPECT_NE(t.UserLog("OrderLog.Log").find("提前了结失败,原因:了结金额[2500]无效"),
              std::string::npos);
}

// Every dialog closes on Esc ---------------------------------------------------------------------

TEST(OrderDialogsTest, EscClosesEachDialog) {
    TradingHost t;
    auto calc = CreateOwnerless<TfrmJXCalc>();
    auto order = CreateOwnerless<TfrmJXRecvOrder>();
    auto flat = CreateOwnerless<TfrmJXRecvFlat>();
    auto more = CreateOwnerless<TfrmJXWareMore>();
    // The ware has to be named before the dialog is shown.
    more->WareID = "A1001";
    // Each dialog is paired with the control that has the focus when Esc is pressed, so the key
    // must take effect from inside a field and not just on the form itself.
    const std::pair<TCustomForm*, TWinControl*> dialogs[] = {{calc.get(), calc->edtTax},
                                                             {order.get(), order->edtMoney},
                                                             {flat.get(), flat->edtMoney},
                                                             {more.get(), more->ScrollBox1}};
    for (const auto& [form, field] : dialogs) {
        // The copy `field = field` is needed because a structured binding cannot be captured by
        // name before C++20.
        const TModalResult result = RunModal(*form, [field = field] {
            field->SetFocus();
            vcltest::Press(Qt::Key_Escape);
        });
        EXPECT_EQ(result, mrCancel) << form->ClassName();
        EXPECT_FALSE(form->Visible()) << form->ClassName();
    }
    // Closing with Esc must not act like the OK button, so neither dialog that can send has made a
    // request.
    EXPECT_EQ(t.Requests("PL_Sale") + t.Requests("PL_Flat"), 0u) << "Esc sends nothing";
}
