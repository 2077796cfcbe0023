#include "Module/uJXFormMain.h"

#include "Module/uJXLoginData.h"
#include "Module/uMessageUnit.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Text/SysUtils.h"

#include <memory>

namespace {

TModuleFrameSources DefaultSources() {
    TModuleFrameSources s;
    s.MainFormClass = [] { return static_cast<const TFormClass*>(nullptr); };
    s.ModuleCaption = [] {
        try {
            return SelfParams().Config().ModuleCaption;
        } catch (const std::exception&) {
            return std::string(TJXModuleFrame::DefaultCaption);
        }
    };
    s.ValueText = [](std::string_view section, std::string_view name, std::string_view def) {
        try {
            if (const TValuesClass* values = SelfParams().Values())
                return values->ReadValue(section, name, def);
        } catch (const std::exception&) {
        }
        return std::string(def);
    };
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

void TJXModuleFrame::MainFormResized() {
    TProcMessage().Send(MainFormWindow, 0, pcRelayout, 2012, pmSend);
}

void TJXModuleFrame::RelayoutMainForm() {
    MainFormResized();
}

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
        default:
            status = Sources.ValueText("JXSystemSta", FirstCharacterCode(system), "未知");
            break;
        }
    }
    Sources.SetSystemStatusText(std::move(status));
}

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
    if (!text::TrimView(TradeTimeText).empty()) {
        text = TradeTimeText;
        return;
    }
    const auto periods = Sources.QueryTradePeriods();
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
    TradeTimeText = caption + "交易节:" + pieces;
    text = TradeTimeText;
}

void TJXModuleFrame::GetModuleCaption(std::string& text) {
    text = Sources.ModuleCaption();
}

TJXModuleFrame& ModuleFrame() {
    static TJXModuleFrame frame;
    return frame;
}
