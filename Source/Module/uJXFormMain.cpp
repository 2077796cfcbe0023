/*
 * Ties the trading module to its host application and runs the module's main window. The module
 * object answers questions about captions, trading status and trading sessions through a set of
 * replaceable functions, whose defaults read the configuration, the value tables and the shared
 * query object. The main form stacks a quote pane over an order pane in a splitter, and a separate
 * receiver window passes host broadcasts on to the order frame. These parts mostly reach each
 * other through window messages to globally kept handles, so a handle has to be published before
 * messages arrive and withdrawn when its window goes.
 */
#include "Module/uJXFormMain.h"

#include "Controls/N7_Panels.h"
#include "Controls/uSkinHandler.h"
#include "Controls/uUIColors.h"
#include "Module/uJXLoginData.h"
#include "Module/uMessageUnit.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Splitter.h"
#include "Screens/uJXFormMessage.h"
#include "Screens/uJXFrameMarketMSG.h"
#include "Screens/uJXFrameOrderBaseEx.h"

#include <array>
#include <memory>

namespace {

// Each function looks up its global when called, not when the set is built, so a later change of
// configuration or query object is seen at the next call.
TModuleFrameSources DefaultSources() {
    TModuleFrameSources s;
    s.MainFormClass = [] { return FormClassOf<TfrmJXFormMain>(); };
    s.ModuleCaption = [] {
        try {
            return SelfParams().Config().ModuleCaption;
        } catch (const std::exception&) {
            return std::string(TJXModuleFrame::DefaultCaption);
        }
    };
    s.ValueText = [](std::string_view section, std::string_view name, std::string_view def) {
        try {
            // A missing table and a failing read both end at the caller's default.
            if (const TValuesClass* values = SelfParams().Values())
                return values->ReadValue(section, name, def);
        } catch (const std::exception&) {
        }
        return std::string(def);
    };
    // No value means that the query could not be made or was refused; an empty list means that it
    // succeeded without records. GetTradeTimeText keeps its text only in the second case.
    s.QueryTradePeriods = []() -> std::optional<std::vector<TTradePeriod>> {
        if (!SharedQueryData || !SharedQueryData->QueryProtocol("PL_TradeTime", ""))
            return std::nullopt;
        std::vector<TTradePeriod> periods;
        for (std::size_t i = 0; i < SharedQueryData->RecordCount(); ++i) {
            const TDataRecord* record = SharedQueryData->RecordAt(i);
            periods.push_back({record->Values("SECTNAME"), record->Values("STARTTIME"),
                               record->Values("ENDTIME")});
        }
        return periods;
    };
    s.SetSystemStatusText = [](std::string status) { SystemStatusText = std::move(status); };
    return s;
}

// The code point of the first UTF-8 character, written in decimal.
std::string FirstCharacterCode(std::string_view s) {
    // The string must not be empty, since the first byte is read unchecked. For the bytes E6 9C AA
    // the lead gives 6, the next byte 412 and the last 26410, so the result is "26410".
    const auto lead = static_cast<unsigned char>(s[0]);
    std::uint32_t cp = lead;
    std::size_t len = 1;
    if (lead >= 0xF0) {
        cp = lead & 0x07;
        len = 4;
    } else if (lead >= 0xE0) {
        cp = lead & 0x0F;
        len = 3;
    } else if (lead >= 0xC0) {
        cp = lead & 0x1F;
        len = 2;
    }
    // A sequence cut short yields the decimal value of its lead byte instead of reading past the
    // end.
    if (len > s.size())
        return std::to_string(lead);
    for (std::size_t i = 1; i < len; ++i)
        cp = cp << 6 | (static_cast<unsigned char>(s[i]) & 0x3F);
    return std::to_string(cp);
}

} // namespace

TJXModuleFrame::TJXModuleFrame() : Sources(DefaultSources()) {}

void* TJXModuleFrame::GetInterface(const com::TGUID& iid) {
    if (void* p = InterfaceOf<IModuleFrame, IModuleInfo>(this, iid))
        return p;
    return TInterfaceModule::GetInterface(iid);
}

const TFormClass* TJXModuleFrame::GetMainFormClass() {
    return Sources.MainFormClass();
}

// The 2012 matches the LParam test in TfrmJXFormMain::WndProc, which swallows a relayout message
// with another value without resizing.
void TJXModuleFrame::MainFormResized() {
    TProcMessage().Send(MainFormWindow, 0, pcRelayout, 2012, pmSend);
}

void TJXModuleFrame::RelayoutMainForm() {
    MainFormResized();
}

// The status leaves through SetSystemStatusText; the text argument comes back empty.
void TJXModuleFrame::RefreshStatusText(std::string& text) {
    text.clear();
    std::string system;
    if (ModuleHost)
        ModuleHost->GetValue("JXSystemSta", system);
    std::string status;
    if (system.empty()) {
        status = "未知";
    } else {
        switch (system[0]) {
        // Only in this state does the trade status decide the wording. The host needs no second
        // null check here, because a non-empty system state can only have come from it.
        case '0': {
            std::string trade;
            ModuleHost->GetValue("JXTradeSta", trade);
            status = Sources.ValueText("JXTradeSta", text::Trim(trade), "未知");
            break;
        }
        case '1':
            status = Sources.ValueText("JXSystemSta", "1", "挂起");
            break;
        case '2':
            status = Sources.ValueText("JXSystemSta", "2", "强行闭市");
            break;
        case '3':
            status = Sources.ValueText("JXSystemSta", "3", "未交易");
            break;
        // The table is keyed by the character's decimal code, not by the character itself: a state
        // of "4" looks up "52".
        default:
            status = Sources.ValueText("JXSystemSta", FirstCharacterCode(system), "未知");
            break;
        }
    }
    Sources.SetSystemStatusText(std::move(status));
}

// Six bytes are cut into pairs, so "093000" becomes "09:30:00". Text of another length comes back
// merely trimmed, and digits are not checked.
std::string TJXModuleFrame::FormatPeriodTime(std::string_view value) {
    const std::string_view t = text::TrimView(value);
    if (t.size() != 6)
        return std::string(t);
    std::string r;
    r.reserve(8);
    r.append(t.substr(0, 2)).append(":").append(t.substr(2, 2)).append(":").append(t.substr(4, 2));
    return r;
}

void TJXModuleFrame::GetTradeTimeText(std::string& text) {
    // Once built, the text is reused without a further query, so later changes to the sessions or
    // the caption do not show in it.
    if (!text::TrimView(TradeTimeText).empty()) {
        text = TradeTimeText;
        return;
    }
    const auto periods = Sources.QueryTradePeriods();
    // A failure is not kept, so the next call queries again.
    if (!periods) {
        text.clear();
        return;
    }
    std::string pieces;
    for (const TTradePeriod& p : *periods)
        pieces +=
            "[" + p.Name + "]" + FormatPeriodTime(p.Start) + "-" + FormatPeriodTime(p.End) + " ";
    std::string caption;
    GetModuleCaption(caption);
    // A session A from 090000 to 113000 adds "[A]09:00:00-11:30:00 " after the heading, trailing
    // blank included.
    TradeTimeText = caption + "交易节:" + pieces;
    text = TradeTimeText;
}

void TJXModuleFrame::GetModuleCaption(std::string& text) {
    text = Sources.ModuleCaption();
}

// The single instance is built at the first call and shared by all callers.
TJXModuleFrame& ModuleFrame() {
    static TJXModuleFrame frame;
    return frame;
}

// Broadcast receiver ------------------------------------------------------------------------------

void TModuleMesseage::HandleMessage(win::TMessage& msg) {
    switch (msg.Msg) {
    // SendMessage returns only after the order frame has handled the message, so the sender of the
    // broadcast waits for it too.
    case BroadcastOrderReturn:
        win::SendMessage(DownOrderFrameHandle, ProcMessage(pcDataReady), msg.WParam, msg.LParam);
        break;
    // The notice goes on only if the login record names this module's caption; without a host or a
    // record it is dropped.
    case BroadcastModuleNotice: {
        const TLoginRecord* login = ModuleHost ? ModuleHost->GetLoginRecord() : nullptr;
        std::string caption;
        ModuleFrame().GetModuleCaption(caption);
        if (login && text::SameText(login->ModuleCaption(), caption))
            win::SendMessage(DownOrderFrameHandle, ProcMessage(pcBroadcast11), msg.WParam,
                             msg.LParam);
        break;
    }
    default:
        break;
    }
}

// Main form
// -----------------------------------------------------------------------------------------

using namespace vcl;

TfrmJXFormMain::TfrmJXFormMain(TComponent* owner, bool dialog) : TfrmJXFormBase(owner, dialog) {
    SetCaption(TJXModuleFrame::DefaultCaption);
    SetWindowState(wsMaximized);
    SetBounds(0, 0, 1024, 700);

    N7Container->SetTag(SkinSkipTag);
    N7Container->SetColor(clBlack);
    N7Container->SetFrameWidth(0);

    Splitter = Create<TRzSplitter>(this);
    Splitter->SetName("Splitter");
    Splitter->SetParent(N7Container);
    Splitter->SetAlign(alClient);
    Splitter->SetOrientation(orVertical);
    Splitter->SetUsePercent(true);
    Splitter->SetPositionPercent(DesignPercent);
    Splitter->SetSplitterWidth(2);
    Splitter->SetColor(clBlack);
    // Attached after the design position is set, so that setting does not call the handler. The
    // frames do not exist yet, but SplitterChange uses global window handles and not the frame
    // pointers.
    Splitter->OnChange = [this](TComponent* sender) { SplitterChange(sender); };

    JXFrameMarket = Create<TJXFrameMarketMSG>(this);
    JXFrameMarket->SetName("JXFrameMarket");
    JXFrameMarket->SetParent(Splitter->UpperLeft());
    JXFrameMarket->SetAlign(alClient);

    JXFrameOrder = Create<TJXFrameOrderBaseEx>(this);
    JXFrameOrder->SetName("JXFrameOrder");
    JXFrameOrder->SetParent(Splitter->LowerRight());
    JXFrameOrder->SetAlign(alClient);
}

// The allocation test comes first because asking a VCL control for its handle can create the
// window. The comparison leaves the global alone if another form has since put its own handle
// there.
TfrmJXFormMain::~TfrmJXFormMain() {
    if (HandleAllocated() && MainFormWindow == Handle())
        MainFormWindow = 0;
}

// BeginLogin is paired with EndLogin in FormDestroy. The receiver is created before the host is
// consulted because the subscription needs its window handle; without a host the form goes on with
// no broadcasts, skin colours or registered message form.
void TfrmJXFormMain::InitForm() {
    TfrmJXFormBase::InitForm();
    BeginLogin();
    receiver_ = std::make_unique<TModuleMesseage>();
    ReceiverWindow = receiver_->GetHandle();
    if (!ModuleHost)
        return;
    com::ComPtr<IMessageCenter> center;
    ModuleHost->GetMessageCenter(center);
    if (center) {
        constexpr std::array<win::UINT, 4> broadcasts = {
            BroadcastOrderReturn, BroadcastModuleNotice, BroadcastE001, BroadcastE002};
        center->Subscribe(ReceiverWindow, broadcasts);
    }
    com::ComPtr<ISkinService> skin;
    ModuleHost->GetSkinService(skin);
    // Fills the UIColors that FirstShow paints with, so it has to run before that.
    LoadUIColors(skin.Get());
    std::string caption;
    ModuleFrame().GetModuleCaption(caption);
    ModuleHost->RegisterFormClass(caption + "Message", FormClassOf<TfrmJXMessage>());
}

void TfrmJXFormMain::FirstShow() {
    TfrmJXFormBase::FirstShow();
    // From here on MainFormResized can reach this window.
    MainFormWindow = Handle();
    const TColor back = UIColors.UI_COLOR_PANEL_BACK;
    SetColor(back);
    Splitter->SetColor(back);
    Splitter->UpperLeft()->SetColor(back);
    Splitter->LowerRight()->SetColor(back);

    const TLoginRecord* login = ModuleHost ? ModuleHost->GetLoginRecord() : nullptr;
    // Stands in for a missing login record, so the reads below need no null checks. It must
    // outlive them, as login may point to it.
    const TLoginRecord none;
    if (!login)
        login = &none;
    const bool upper = login->ByteAt(TLoginRecord::QuotePaneHiddenAt) == 0;
    // The order pane shows for another trader unless the big screen is on; for the record's own
    // trader it shows exactly for the account type "2", whatever the big screen flag says.
    std::string traderID;
    if (ModuleHost)
        ModuleHost->GetValue("Trade.TraderID", traderID);
    // Two blank ids also count as the same trader, and the account type then decides.
    const bool recordsTrader = text::SameText(text::Trim(traderID), text::Trim(login->TraderID()));
    const bool lower = recordsTrader ? login->AccountType() == "2"
                                     : login->ByteAt(TLoginRecord::BigScreenFlagAt) == 0;
    Splitter->UpperLeft()->SetVisible(upper);
    Splitter->LowerRight()->SetVisible(lower);

    // A failed read or a value of zero or less leaves the constructor's DesignPercent in force.
    int percent = 0;
    try {
        percent = GetSelfParams().Config().SplitterPercent;
    } catch (const std::exception&) {
        percent = 0;
    }
    if (percent > 0)
        Splitter->SetPositionPercent(percent);

    // A hidden pane is not initialised here, so code that uses a frame cannot assume that InitOnce
    // has run.
    if (upper)
        JXFrameMarket->InitOnce();
    if (lower)
        JXFrameOrder->InitOnce();
}

void TfrmJXFormMain::WndProc(win::TMessage& msg) {
    // Consumed here and never handed to the base class.
    if (msg.Msg == ProcMessage(pcDataReady))
        return;
    if (msg.Msg == ProcMessage(pcRelayout)) {
        if (msg.LParam == 2012) {
            // A client-aligned control has its bounds set by its parent, which would override the
            // explicit ones below. The alignment is not restored, so from then on the splitter
            // follows the container's size through these messages.
            if (Splitter->Align() == alClient)
                Splitter->SetAlign(alNone);
            Splitter->SetBounds(Splitter->Left(), Splitter->Top(), N7Container->ClientWidth(),
                                N7Container->ClientHeight());
        }
        return;
    }
    TfrmJXFormBase::WndProc(msg);
}

void TfrmJXFormMain::SplitterChange(TComponent*) {
    win::SendMessage(MarketMsgFrameHandle, ProcMessage(pcRelayout), 0, 2012);
    win::SendMessage(OrderFrameHandle, ProcMessage(pcRelayout), 0, 2012);
}

// The global is cleared while the receiver still exists to be compared with, and only if it still
// refers to this form's receiver. Resetting first would lose the handle needed for that test.
void TfrmJXFormMain::FormDestroy(TComponent* sender) {
    EndLogin();
    if (receiver_ && ReceiverWindow == receiver_->GetHandle())
        ReceiverWindow = 0;
    receiver_.reset();
    TfrmJXFormBase::FormDestroy(sender);
}
