/*
 * Settles all or part of a contract early. The caller fills the public fields and grids,
 * edtMoneyChange previews the result while the trader types, and btnOkClick checks the input and
 * sends it. WareText supplies the subsidy unit and bounds, and has to be set before the first show
 * because FirstShow decides from it whether the subsidy rows appear. That visibility later decides
 * whether the bounds are checked. InitForm has to run before a settlement is sent, since it makes
 * FlatData.
 */
#include "Screens/uJXFormRecvFlat.h"

#include "Controls/N7_Button.h"
#include "Controls/N7_Control.h"
#include "Controls/N7_Edits.h"
#include "Controls/N7_Panels.h"
#include "Controls/N7_WebControl.h"
#include "Module/uCommonFuncs.h"
#include "Module/uJXDataObjects.h"
#include "Module/uMessageUnit.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Text/Currency.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"
#include "Screens/uJXFormRecvOrder.h"
#include "Screens/uJXWareMore.h"

#include <cmath>

using namespace vcl;
using text::CurrToStr;
using text::TCurrency;

namespace {

TCurrency Curr(double value) {
    return TCurrency::FromFloat(value);
}

} // namespace

TfrmJXRecvFlat::TfrmJXRecvFlat(TComponent* owner, bool dialog)
    : TfrmJXDialogFormBase(owner, dialog) {
    SetCaption("受托了结");
    pnlDummyTitle->SetCaption("受托了结");
    lblFormKind->SetCaption("受托了结");
    lblFormSubKind->SetCaption("");
    SetBounds(0, 0, 444, 430);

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
    lbgMoney = row("lbgMoney", "了结受托金额");
    lbgUintMoney = row("lbgUintMoney", "每单位了结补贴");
    lbgComm = row("lbgComm", "总补贴金额");
    lbgComm->SetValue("0.00");
    lbgSurplus = row("lbgSurplus", "到期损失利息约");
    lbgSurplus->SetValue("0.00");
    lbgCommHint = row("lbgCommHint", "");
    // Nine rows bring top to 224, so the memo starts at 232.
    lblMemo = AddTagLabel(N7Container1, "lblMemo", "", 12, top + 8);

    btnMore = AddDetailButton(lbgID, "btnMore");
    btnMore->OnClick = [this](TComponent* s) { btnMoreClick(s); };

    edtMoney = AddAmountEdit(lbgMoney, "edtMoney", 80);
    edtComm = AddAmountEdit(lbgUintMoney, "edtComm", 80);
    // Both edits share one handler because the subsidy total and the memo depend on both values.
    for (n7::TN7NumericEdit* edit : {edtMoney, edtComm})
        edit->OnChange = [this](TComponent* s) { edtMoneyChange(s); };
    lblMoney = AddTagLabel(lbgMoney, "lblMoney", "最大可了结<RED><B>%s</F></C>元", 222, 4);
    lblUintMoneyNote =
        AddRowNote(lbgUintMoney, "lblUintMoneyNote", "(<RED>正值</F></C>代表转让方收入费用)");
    // the hint row is all notes: no caption cell
    lbgCommHint->SetCaptionWidth(0);
    lblCommHintNote = AddTagLabel(lbgCommHint, "lblCommHintNote",
                                  "(<GREEN>负值</F></C>代表转让方支出费用)", 8, 4);
    lblCommHint = AddTagLabel(lbgCommHint, "lblCommHint",
                              "补贴上限<RED><B>%s</F></C>，补贴下限<RED><B>%s</F></C>", 206, 4);

    // With mrNone a click does not close the dialog by itself. btnOkClick sets mrOk after a
    // successful request, so rejected input or a failed request leaves it open.
    btnOk->SetModalResult(mrNone);
    btnOk->OnClick = [this](TComponent* s) { btnOkClick(s); };
}

void TfrmJXRecvFlat::InitForm() {
    TfrmJXDialogFormBase::InitForm();
    FlatData = std::make_unique<TOperationDataGeneral>();
}

void TfrmJXRecvFlat::FormDestroy(TComponent* sender) {
    TfrmJXDialogFormBase::FormDestroy(sender);
    FlatData.reset();
}

void TfrmJXRecvFlat::SetMaxMoney(double value) {
    edtMoney->SetMax(value);
}

double TfrmJXRecvFlat::MaxMoney() const {
    return edtMoney->Max();
}

// Reads back what FirstShow set from USETYPE, so the row's visibility is the one record of whether
// a subsidy applies.
bool TfrmJXRecvFlat::SubsidyShown() const {
    return lbgUintMoney->Visible();
}

void TfrmJXRecvFlat::FirstShow() {
    TfrmJXDialogFormBase::FirstShow();
    if (text::SameText(GetDelimitedValue("USETYPE", WareText), "C")) {
        // items of this kind carry no subsidy
        for (n7::TN7LabelGrid* grid : {lbgUintMoney, lbgComm, lbgCommHint})
            grid->SetVisible(false);
        // The surplus row takes the place of the first hidden row, moving from 176 to 128.
        lbgSurplus->SetTop(lbgUintMoney->Top());
        // Three rows of 25 are gone, so the memo rises by 75, from 232 to 157, just under the
        // surplus row that now ends at 153.
        lblMemo->SetTop(lblMemo->Top() - 3 * lbgUintMoney->Height());
        return;
    }
    const auto bound = [this](std::string_view name) {
        return CurrToStr(Curr(GetDelimitedCurr(name, WareText)));
    };
    // The caption holds its own format text. Once it is filled the two placeholders are gone, so
    // this can work only once per form.
    lblCommHint->SetCaption(
        text::FormatText(lblCommHint->Caption(), {bound("HIGHPRICE"), bound("LOWPRICE")}));
}

// Recomputes the preview from the two edits, rounding each input to currency first. The zero tests
// guard the divisions, and a figure whose inputs are not all there keeps its earlier text.
void TfrmJXRecvFlat::edtMoneyChange(TComponent*) {
    const TCurrency a = Curr(edtMoney->Value());
    const TCurrency k = Curr(edtComm->Value());
    const TCurrency m = Curr(GetDelimitedCurr("MINTRADE", WareText));
    if (!a.IsZero() && !k.IsZero() && !m.IsZero())
        lbgComm->SetValue(SubsidyText(a, k, m));
    const TCurrency contMoney = Curr(ContMoney), endProfit = Curr(EndProfit);
    if (a.IsZero() || contMoney.IsZero() || endProfit.IsZero())
        return;
    // The profit given up is the settled share of the contract's profit: 20000 out of 50000 with a
    // profit of 1000 gives 400.
    const TCurrency s = Curr(a.ToFloat() / contMoney.ToFloat() * endProfit.ToFloat());
    lbgSurplus->SetValue(CurrToStr(s));
    if (m.IsZero())
        return;
    // MINTRADE is the unit the subsidy is quoted for: 2 per 1000 on 20000 makes 40.
    const TCurrency subsidy = Curr(k.ToFloat() * a.ToFloat() / m.ToFloat());
    // A positive subsidy is income for the party handing over and lowers the loss. With a loss of
    // 400, a subsidy of 40 reads 400-40 and gives 360, while one of -40 reads 400+40 and gives
    // 440. The sign is written separately, so the amount is shown as an absolute value.
    const std::string loss = CurrToStr(s) + (k > TCurrency() ? "-" : "+") +
                             CurrToStr(Curr(std::fabs(subsidy.ToFloat())));
    lblMemo->SetCaption(text::FormatText("了结受托将收回本金<RED><B>%f</F></C>元<BR>"
                                         "预期损失总收益约%s=<GREEN><B>%f</F></C>元",
                                         {a.ToFloat(), loss, s.ToFloat() - subsidy.ToFloat()}));
}

void TfrmJXRecvFlat::btnOkClick(TComponent*) {
    TSelfParams& params = GetSelfParams();
    // Without a message table the code itself serves as the text, so the trader still sees
    // something.
    const auto message = [&](std::string_view code) {
        return params.Message() ? params.Message()->GetText(code) : std::string(code);
    };
    const TCurrency a = Curr(edtMoney->Value());
    // The test runs on the value rounded to four decimals, so 0.00004 counts as zero and is
    // refused.
    if (a <= TCurrency()) {
        if (params.Message())
            params.Message()->ShowError("m2006");
        edtMoney->SetFocus();
        return;
    }
    if (SubsidyShown()) {
        const TCurrency k = Curr(edtComm->Value());
        const TCurrency high = Curr(GetDelimitedCurr("HIGHPRICE", WareText));
        const TCurrency low = Curr(GetDelimitedCurr("LOWPRICE", WareText));
        // Both bounds are allowed values; only a subsidy outside them is refused.
        if (k < low || k > high) {
            const std::string range =
                params.Values() ? params.Values()->GetValue("v2029") : std::string("v2029");
            params.Box().ShowError(text::FormatText(range, {CurrToStr(high), CurrToStr(low)}));
            edtComm->SetFocus();
            edtComm->SelectAll();
            return;
        }
    }
    // The request carries the edits' text as it stands, not the rounded values used for the checks
    // and the preview.
    const std::string parameters = "CONTDATE=" + ContDate + PairDelimiter + "CONTNO=" + ContNo +
                                   PairDelimiter + "ENDMONEY=" + edtMoney->Text() + PairDelimiter +
                                   "ADDMONEY=" + edtComm->Text();
    TLogsTactic& logs = params.LogsTactic();
    const bool orderLog = logs.GetFlag(TLogsTactic::OrderLogFlag);
    if (FlatData->ExecuteProtocol("PL_Flat", parameters)) {
        const std::string text =
            text::FormatText(message("m2040"), {ContNo, lbgID->GetValue(), lbgName->GetValue(),
                                                text::FormatFloat("0.00", a.ToFloat())});
        if (orderLog)
            logs.WriteInfoLog(text, TLogsTactic::OrderLogKind);
        // This line is sent for each accepted settlement, whatever the log and message box
        // settings are.
        TProcMessage().SendText(DownOrderFrameHandle, text, pcTextLine, 0, pmSend);
        if (params.ShortcutTactic().GetFlag(TShortcutTactic::OrderOverMsgBoxFlag))
            params.Box().ShowInfo(text);
        // The caller learns of the success from this result, so it is set only after the protocol
        // call succeeded.
        SetModalResult(mrOk);
        return;
    }
    const std::string text = text::FormatText(message("m2041"), {FlatData->GetLastError()});
    if (orderLog)
        logs.WriteErrorLog(text, TLogsTactic::OrderLogKind);
    if (params.ShortcutTactic().GetFlag(TShortcutTactic::OrderErrorOverMsgBoxFlag))
        params.Box().ShowError(text);
    // After a failure the dialog stays open with its input, and the focus returns to the amount if
    // the edit can take it.
    if (edtMoney->CanFocus())
        edtMoney->SetFocus();
}

void TfrmJXRecvFlat::btnMoreClick(TComponent*) {
    ShowWareMore(lbgID->GetValue());
}
