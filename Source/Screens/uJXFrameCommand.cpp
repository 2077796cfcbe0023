/*
 * Turns a checked entry into a PL_Order request and reports how it went. The base's commit button
 * calls SubmitOrder once Validate has passed. Success and failure each produce one text line,
 * which goes to the window behind DownOrderFrameHandle and, depending on flags, to the order log
 * and a box. Success then refreshes the ware and places the cursor; failure keeps the entry and
 * returns to the amount. The request object exists from InitFrame to DoneFrame.
 */
#include "Screens/uJXFrameCommand.h"

#include "Module/uCommonFuncs.h"
#include "Module/uJXDataObjects.h"
#include "Module/uJXLoginData.h"
#include "Module/uMessageUnit.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"

using namespace vcl;

namespace {

// The shortcut tactic's flags of an order, and the logs tactic's order log.
enum TOrderFlag : int {
    OrderMsgBoxFlag = 0,
    OrderOverMsgBoxFlag = 1,
    OrderErrorOverMsgBoxFlag = 2,
    OrderSucceedClearFlag = 3,
};
constexpr int OrderLogFlag = 0;
constexpr int OrderLogKind = 0;

// A flag that cannot be read counts as off, so an order then goes out without the confirmation
// question.
bool ShortcutFlag(int index) {
    try {
        return SelfParams().ShortcutTactic().GetFlag(index);
    } catch (const std::exception&) {
        return false;
    }
}

bool OrderLogOn() {
    try {
        return SelfParams().LogsTactic().GetFlag(OrderLogFlag);
    } catch (const std::exception&) {
        return false;
    }
}

// Without a message table the code itself serves as the text, so callers can format the result
// without a null check.
std::string MessageText(std::string_view code) {
    const TMessageClass* messages = SelfParams().Message();
    return messages ? messages->GetText(code) : std::string(code);
}

} // namespace

TJXFrameCommand::TJXFrameCommand(TComponent* owner) : TJXFrameCommandBase(owner) {
    btnCalc->SetCaption("收益计算器");
}

TJXFrameCommand::~TJXFrameCommand() = default;

void TJXFrameCommand::InitFrame() {
    TJXFrameCommandBase::InitFrame();
    orderData_ = std::make_unique<TOperationDataGeneral>();
}

void TJXFrameCommand::DoneFrame() {
    TJXFrameCommandBase::DoneFrame();
    orderData_.reset();
}

void TJXFrameCommand::FocusNextFrom(TWinControl* control, bool& handled) {
    handled = control == edtMoney;
    if (handled)
        cmbWareID->SetFocus();
}

void TJXFrameCommand::FocusPriorFrom(TWinControl* control, bool& handled) {
    handled = control == cmbWareID;
    if (handled)
        edtMoney->SetFocus();
}

void TJXFrameCommand::SubmitOrder() {
    TSelfParams& params = SelfParams();
    const double amount = Amount();
    const std::string shownAmount = text::FormatFloat("0.00", amount);
    if (ShortcutFlag(OrderMsgBoxFlag)) {
        const std::string question = text::FormatText(
            MessageText("m2036"), {cmbWareID->Text(), edtWareName->Text(), shownAmount});
        if (params.Box().Ask(question, 0) != 1)
            return;
    }
    // A code that is in the combo box list but has no ware record stops here, before any request
    // is sent.
    const std::string code = GetField(0);
    if (!FindWareInfo(code)) {
        if (params.Message())
            params.Message()->ShowError("m2004");
        return;
    }
    // APPMONEY carries the field's own text, while the messages use the two-decimal form: 1000.5
    // is sent as it stands and shown as 1000.50. A missing orderData_ takes the failure path with
    // an empty reason.
    const bool done =
        orderData_ && orderData_->ExecuteProtocol("PL_Order", "PCODE=" + code + PairDelimiter +
                                                                  "APPMONEY=" + GetField(1));
    const TProcMessage messages;
    if (done) {
        const std::string line =
            text::FormatText(MessageText("m2034"), {orderData_->GetValue("APPNO"), code,
                                                    text::Trim(edtWareName->Text()), shownAmount});
        if (OrderLogOn())
            params.LogsTactic().WriteInfoLog(line, OrderLogKind);
        messages.SendText(DownOrderFrameHandle, line, pcTextLine, 0, pmSend);
        // The order may have changed the amount still open, so it is asked for again. This uses
        // the base's own request object, not orderData_.
        RefreshWare();
        if (ShortcutFlag(OrderOverMsgBoxFlag))
            params.Box().ShowInfo(line);
        if (ShortcutFlag(OrderSucceedClearFlag))
            edtMoney->SetText("");
        PlaceCursor();
        return;
    }
    // A failed order keeps what was entered; the reason is the exchange's ("未知错误" when none).
    const std::string line =
        text::FormatText(MessageText("m2035"), {orderData_ ? orderData_->GetLastError() : ""});
    if (OrderLogOn())
        params.LogsTactic().WriteErrorLog(line, OrderLogKind);
    messages.SendText(DownOrderFrameHandle, line, pcTextLine, 0, pmSend);
    if (ShortcutFlag(OrderErrorOverMsgBoxFlag))
        params.Box().ShowError(line);
    FocusAmount();
}
