/*
 * Holds the order entry's fields and keeps them in step with the chosen ware. A code that is
 * typed, picked or left in cmbWareID leads to WareChosen, which fills in the name, sends the code
 * to the quote pages and calls RefreshWare for the ware text, the step minTrade_ and the open
 * amount. Edits of the amount recompute the income. The commit button runs Validate and then the
 * virtual SubmitOrder. InitFrame creates the query object and fills the list, and DoneFrame
 * releases the object; RefreshWare copes with its absence by skipping the exchange query.
 */
#include "Screens/uJXFrameCommandBase.h"

#include "Controls/N7_Control.h"
#include "Controls/N7_Panels.h"
#include "Controls/uUIColors.h"
#include "Module/uCommonFuncs.h"
#include "Module/uJXDataObjects.h"
#include "Module/uJXLoginData.h"
#include "Module/uMessageUnit.h"
#include "Module/uSelfParams.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"
#include "Screens/uJXFrameMarketMSG.h"

#include <QKeyEvent>
#include <QWheelEvent>

using namespace vcl;

namespace jxcommand {

// Accepting the event without calling the base keeps the wheel from changing the item and from
// travelling on to the parent widget.
void TN7ComboBox::wheelEvent(QWheelEvent* event) {
    event->accept();
}

// The hook gets the key by reference, but only zero has an effect: after any other change the
// original event still goes to the button.
void TN7BitBtn::keyPressEvent(QKeyEvent* event) {
    if (KeyHook) {
        std::uint16_t key = KeyCodeOf(event->key(), event->modifiers());
        KeyHook(key, ShiftStateOf(event->modifiers()));
        if (key == 0) {
            event->accept();
            return;
        }
    }
    n7::TN7BitBtn::keyPressEvent(event);
}

} // namespace jxcommand

namespace {

constexpr std::string_view TipsCaption = "可受托总额：";
constexpr std::string_view MoneyFormat = "0.##";
constexpr std::string_view ProfitFormat = "0.00";

// The step and the shown amount of the "+" and "-" buttons; the look-up of the quote pages.
constexpr win::LPARAM WareIDToQuotePages = 2005;

// An unreadable setting falls back to 6. A configured 0 turns off the look-up while typing, see
// cmbWareIDChange.
int AutoQueryWareIDLen() {
    try {
        return SelfParams().Config().AutoQueryWareIDLen;
    } catch (const std::exception&) {
        return 6;
    }
}

// Null when the parameters cannot be reached; ShowErrorCode then stays silent instead of throwing
// out of an event handler.
const TMessageClass* Messages() {
    try {
        return SelfParams().Message();
    } catch (const std::exception&) {
        return nullptr;
    }
}

void ShowErrorCode(std::string_view code) {
    if (const TMessageClass* messages = Messages())
        messages->ShowError(code);
}

} // namespace

// Each control is owned by the frame but parented to N7Container, so its bounds are relative to
// that container. The handlers capture this and rely on the controls not outliving the frame.
TJXFrameCommandBase::TJXFrameCommandBase(TComponent* owner) : TJXFrameBase(owner) {
    using namespace n7;
    // A control of the container at its place, with its caption (the caption label of a field).
    const auto place = [this](auto*& control, const char* name, const char* caption,
                              const TRect& bounds) {
        control = vcl::Create<std::remove_reference_t<decltype(*control)>>(this);
        control->SetName(name);
        control->SetParent(N7Container);
        control->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        control->SetCaption(caption);
    };
    place(lblTips, "lblTips", "可受托总额：0.00", Bounds(12, 10, 190, 14));

    place(cmbWareID, "cmbWareID", "项目代码", Bounds(68, 34, 140, 22));
    // Emptied before OnChange is attached, so setting up the field cannot start a ware look-up.
    cmbWareID->SetText("");
    cmbWareID->SetAutoDropDown(true);
    cmbWareID->SetTabOnEnter(true);
    cmbWareID->SetDropDownWidth(150);
    cmbWareID->OnChange = [this](TComponent* s) { cmbWareIDChange(s); };
    cmbWareID->OnDropDown = [this](TComponent* s) { cmbWareIDDropDown(s); };
    cmbWareID->OnExit = [this](TComponent* s) { cmbWareIDExit(s); };
    cmbWareID->OnKeyDown = [this](TComponent* s, std::uint16_t& k, TShiftState sh) {
        cmbWareIDKeyDown(s, k, sh);
    };
    cmbWareID->OnSelect = [this](TComponent* s) { cmbWareIDSelect(s); };

    place(edtWareName, "edtWareName", "项目名称", Bounds(68, 62, 112, 22));
    edtWareName->SetReadOnly(true);
    place(btnMore, "btnMore", "...", Bounds(184, 62, 24, 22));
    btnMore->OnClick = [this](TComponent* s) { btnMoreClick(s); };

    place(edtMoney, "edtMoney", "受托金额", Bounds(68, 90, 92, 22));
    edtMoney->SetTabOnEnter(true);
    edtMoney->SetAllowBlank(true);
    edtMoney->SetAllowZero(true);
    edtMoney->SetIntegersOnly(false);
    edtMoney->SetDisplayFormat(MoneyFormat);
    edtMoney->SetText("");
    edtMoney->OnChange = [this](TComponent* s) { edtMoneyChange(s); };
    edtMoney->OnEnter = [this](TComponent* s) { edtMoneyEnter(s); };
    // The amount shares the code field's key handler, which tells the two apart by the sender.
    edtMoney->OnKeyDown = [this](TComponent* s, std::uint16_t& k, TShiftState sh) {
        cmbWareIDKeyDown(s, k, sh);
    };
    place(btnDown, "btnDown", "-", Bounds(161, 90, 23, 22));
    place(btnUp, "btnUp", "+", Bounds(185, 90, 23, 22));
    btnDown->OnClick = [this](TComponent* s) { btnDownClick(s); };
    btnUp->OnClick = [this](TComponent* s) { btnUpClick(s); };

    place(edtProfit, "edtProfit", "预期收益", Bounds(68, 118, 140, 22));
    edtProfit->SetReadOnly(true);
    edtProfit->SetTabStop(false);
    edtProfit->SetIntegersOnly(false);
    edtProfit->SetDisplayFormat(ProfitFormat);

    place(btnCalc, "btnCalc", "...", Bounds(68, 146, 140, 22));
    btnCalc->OnClick = [this](TComponent* s) { btnCalcClick(s); };

    place(btnCommit, "btnCommit", "申 报", Bounds(12, 180, 94, 30));
    btnCommit->OnClick = [this](TComponent* s) { btnCommitClick(s); };
    place(btnClear, "btnClear", "重 置", Bounds(114, 180, 94, 30));
    btnClear->OnClick = [this](TComponent* s) { btnClearClick(s); };

    // The fields in the order Tab visits them.
    int order = 0;
    // The read-only name and income fields are left out. The hook set in InitFrame takes Tab from
    // btnCommit straight back to cmbWareID, so the buttons listed after it are not the next stop
    // from there.
    for (TWinControl* c : std::initializer_list<TWinControl*>{
             cmbWareID, edtMoney, btnDown, btnUp, btnCommit, btnClear, btnCalc, btnMore})
        c->SetTabOrder(order++);
}

TJXFrameCommandBase::~TJXFrameCommandBase() = default;

void TJXFrameCommandBase::InitFrame() {
    TJXFrameBase::InitFrame();
    wareQuery_ = std::make_unique<TOperationDataGeneral>();
    // Zeroing the key makes the button swallow it; otherwise the normal Tab handling would move
    // the focus as well.
    btnCommit->KeyHook = [this](std::uint16_t& key, TShiftState) {
        if (key == VK_TAB && btnCommit->Focused()) {
            key = 0;
            cmbWareID->SetFocus();
        }
    };
    FillWareList();
    for (n7::TBoundLabel* label : {cmbWareID->EditLabel(), edtWareName->EditLabel(),
                                   edtMoney->EditLabel(), edtProfit->EditLabel()})
        if (label)
            label->Font().SetName(UIColors.UI_FONT_DEFAULT_NAME);
}

void TJXFrameCommandBase::DoneFrame() {
    TJXFrameBase::DoneFrame();
    // The hook captures this and the button outlives this call, so it is dropped before the
    // frame's working state goes.
    btnCommit->KeyHook = nullptr;
    wareQuery_.reset();
}

void TJXFrameCommandBase::FocusNextFrom(TWinControl*, bool& handled) {
    handled = false;
}

void TJXFrameCommandBase::FocusPriorFrom(TWinControl*, bool& handled) {
    handled = false;
}

std::string TJXFrameCommandBase::GetField(int index) const {
    switch (index) {
    case 0: {
        // A partly typed or unknown code is not found and gives an empty string, which makes
        // WareChosen and RefreshWare return without doing anything.
        const std::string code = text::Trim(cmbWareID->Text());
        const int item = cmbWareID->Items().IndexOf(code);
        return item < 0 ? std::string() : cmbWareID->Items()[item];
    }
    case 1: {
        const std::string amount = edtMoney->Text();
        return text::TrimView(amount).empty() ? std::string("0") : amount;
    }
    default:
        return {};
    }
}

void TJXFrameCommandBase::SetField(int index, std::string_view value) {
    switch (index) {
    case 0:
        // Without items GetField(0) would be empty for every code, so the list has to be filled
        // before the comparison below.
        if (cmbWareID->Items().Count() == 0)
            FillWareList();
        if (value != GetField(0)) {
            edtWareName->SetText("");
            edtMoney->SetText("");
            // A listed value is chosen by index, any other is shown as plain text. In the second
            // case WareChosen finds no code and the name stays empty.
            if (const int item = cmbWareID->Items().IndexOf(value); item >= 0)
                cmbWareID->SetItemIndex(item);
            else
                cmbWareID->SetText(value);
            WareChosen();
        }
        break;
    case 1:
        // The text is set first so that the control does the parsing; "0" or "-5" then gives an
        // amount not above 0 and the field ends up blank.
        edtMoney->SetText(value);
        if (Amount() <= 0)
            edtMoney->SetText("");
        break;
    case 2:
        lblTips->SetCaption(value);
        break;
    default:
        break;
    }
}

// Rebuilds the list from one of two sources. The records of SharedQueryData2 win whenever there
// are any, and they are taken without a filter; WareInfoList is used only when there are none. The
// names are stored beside the codes, which is where WareChosen reads them.
void TJXFrameCommandBase::FillWareList() {
    cmbWareID->Items().Clear();
    cmbWareID->SetValues({});
    if (SharedQueryData2 && SharedQueryData2->RecordCount() > 0) {
        for (std::size_t i = 0; i < SharedQueryData2->RecordCount(); ++i)
            if (const TDataRecord* row = SharedQueryData2->RecordAt(i))
                cmbWareID->AddItemValue(text::Trim(row->Values("WAREID")),
                                        text::Trim(row->Values("WARENAME")));
        return;
    }
    if (!WareInfoList)
        return;
    for (std::size_t i = 0; i < WareInfoList->Count(); ++i) {
        const TWareInfoRcd& w = WareInfoList->At(i);
        // USETYPE A or B needs STEPSTATUS B, and USETYPE C needs STEPSTATUS C. A ware with USETYPE
        // A and STEPSTATUS A, for example, is left out.
        const bool trading = (text::SameText(w.USETYPE, "A") || text::SameText(w.USETYPE, "B")) &&
                             text::SameText(w.STEPSTATUS, "B");
        const bool currentStage =
            text::SameText(w.USETYPE, "C") && text::SameText(w.STEPSTATUS, "C");
        if (trading || currentStage)
            cmbWareID->AddItemValue(w.WAREID, w.WARENAME);
    }
}

// Works in two parts: text, step and income come from data already at hand, then the open amount
// is asked from the exchange. If that query fails, the first part still holds and the caption
// keeps its previous value.
void TJXFrameCommandBase::RefreshWare() {
    const std::string code = GetField(0);
    if (code.empty())
        return;
    wareText_ = GetWareInfoText(code);
    minTrade_ = GetDelimitedCurr("MINTRADE", wareText_);
    UpdateProfit();
    if (wareQuery_ && wareQuery_->ExecuteProtocol("PL_QueryWare", "WAREID=" + code))
        lblTips->SetCaption(ReplaceWords(TipsCaption) + GetPairValue(wareQuery_->LastAnswerText()));
}

// The code is checked before the amount, and the first failure shows its message and puts the
// focus on the field concerned, so one attempt reports one problem.
bool TJXFrameCommandBase::Validate() {
    if (GetField(0).empty()) {
        ShowErrorCode("m2003");
        cmbWareID->SetFocus();
        return false;
    }
    if (Amount() <= 0) {
        ShowErrorCode("m2006");
        FocusAmount();
        return false;
    }
    return true;
}

void TJXFrameCommandBase::ResetEntry() {
    // The destructor places the cursor when the function is left, also when clearing a field
    // throws.
    struct TPlaceCursorAtEnd {
        TJXFrameCommandBase& frame;
        ~TPlaceCursorAtEnd() { frame.PlaceCursor(); }
    } place{*this};
    wareText_.clear();
    SetField(0, "");
    SetField(1, "");
    SetField(2, "");
}

// Kind 0 means the code field, which is also the fallback when the setting cannot be read; 1 means
// the amount, and any other value leaves the focus where it is.
void TJXFrameCommandBase::PlaceCursor() {
    int kind = 0;
    try {
        kind = SelfParams().ShortcutTactic().OrderSucceedCursorKind;
    } catch (const std::exception&) {
    }
    if (kind == 0)
        cmbWareID->SetFocus();
    else if (kind == 1)
        FocusAmount();
}

void TJXFrameCommandBase::WareChosen() {
    const std::string code = GetField(0);
    if (code.empty())
        return;
    // Recorded before the name is set and the query runs, so a repeated change event for the same
    // code returns at once in cmbWareIDChange.
    changeLookedUp_ = code;
    const int item = cmbWareID->Items().IndexOf(code);
    edtWareName->SetText(cmbWareID->GetValueAt(item));
    TProcMessage().SendText(MarketMsgFrameHandle, code, pcDataReady, WareIDToQuotePages, pmSend);
    RefreshWare();
}

void TJXFrameCommandBase::UpdateProfit() {
    const std::string code = GetField(0);
    const TWareInfoRcd* ware = code.empty() ? nullptr : FindWareInfo(code);
    // Without a ware record there is no rate, and the income shown is left untouched.
    if (!ware)
        return;
    const double rate = GetDelimitedCurr("PARA3011", ware->InfoText);
    // The rate is a percentage: PARA3011 of 5 with an amount of 10000 gives 5 * 10000 / 100 = 500.
    edtProfit->SetValue(rate * Amount() / 100);
}

double TJXFrameCommandBase::Amount() {
    return static_cast<double>(edtMoney->Value());
}

void TJXFrameCommandBase::FocusAmount() {
    if (!edtMoney->CanFocus())
        return;
    edtMoney->SetFocus();
    edtMoney->SelectAll();
}

void TJXFrameCommandBase::wheelEvent(QWheelEvent* event) {
    // The wheel over the order entry changes nothing.
    event->accept();
}

// Looks a code up while it is being typed, once it is a listed item of exactly the configured
// length. The length counts code page bytes, not UTF-8 ones: with 6 set, a listed code of six
// digits qualifies, while a listed one of five waits for selection or exit.
void TJXFrameCommandBase::cmbWareIDChange(TComponent*) {
    const int length = AutoQueryWareIDLen();
    const std::string code = GetField(0);
    if (length == 0 || code.empty() || static_cast<int>(text::ToCodePage(code).size()) != length ||
        code == changeLookedUp_)
        return;
    WareChosen();
}

void TJXFrameCommandBase::cmbWareIDDropDown(TComponent*) {
    if (cmbWareID->Items().Count() == 0)
        FillWareList();
}

// Unlike the change handler this does not test changeLookedUp_, so leaving the field asks again
// for the open amount even when the code is the same.
void TJXFrameCommandBase::cmbWareIDExit(TComponent*) {
    WareChosen();
}

void TJXFrameCommandBase::cmbWareIDSelect(TComponent*) {
    WareChosen();
}

void TJXFrameCommandBase::cmbWareIDKeyDown(TComponent* sender, std::uint16_t& key, TShiftState) {
    // Leaving the code field with its list down closes the list first, so that leaving it is
    // an exit of the field (whose handling looks the ware up).
    if (key == VK_TAB && sender == cmbWareID && cmbWareID->DroppedDown())
        cmbWareID->SetDroppedDown(false);
    if (key != VK_RIGHT && key != VK_LEFT)
        return;
    const bool forward = key == VK_RIGHT;
    // Consumed in either case, so the arrow moves between fields and not the caret inside the
    // text.
    key = 0;
    auto* control = dynamic_cast<TWinControl*>(sender);
    bool handled = false;
    if (forward)
        FocusNextFrom(control, handled);
    else
        FocusPriorFrom(control, handled);
    if (!handled) {
        // The next (or previous) control of the form, once this key is done.
        constexpr win::UINT WM_NEXTDLGCTL = 40;
        // Posted, not sent, so the focus moves after this key event has finished. With a last
        // argument of 0, the third one gives the direction: 0 is next, 1 is previous.
        win::PostMessage(Handle(), WM_NEXTDLGCTL, forward ? 0 : 1, 0);
    }
}

void TJXFrameCommandBase::edtMoneyChange(TComponent*) {
    UpdateProfit();
}

// Prepares the field for typing: an existing amount is selected so that the first digit replaces
// it, and a zero is removed so that it does not stay in front of the new digits.
void TJXFrameCommandBase::edtMoneyEnter(TComponent*) {
    if (Amount() != 0)
        edtMoney->SelectAll();
    else
        edtMoney->SetText("");
}

void TJXFrameCommandBase::btnCommitClick(TComponent*) {
    if (Validate())
        SubmitOrder();
}

void TJXFrameCommandBase::btnClearClick(TComponent*) {
    ResetEntry();
}

// Steps down by the ware's MINTRADE and stops at zero: with a step of 1000, 1500 becomes 500 and
// then 0. Until a ware has been looked up the step is 0, so both buttons leave the amount as it
// is.
void TJXFrameCommandBase::btnDownClick(TComponent*) {
    const double amount = Amount() - minTrade_;
    edtMoney->SetValue(amount < 0 ? 0 : amount);
}

void TJXFrameCommandBase::btnUpClick(TComponent*) {
    edtMoney->SetValue(Amount() + minTrade_);
}

void TJXFrameCommandBase::btnMoreClick(TComponent*) {
    // The item details dialog comes with the order dialogs.
}

void TJXFrameCommandBase::btnCalcClick(TComponent*) {
    // The interest calculator dialog comes with the order dialogs.
}
