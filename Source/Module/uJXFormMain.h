#pragma once
// The module object the host talks to, the main form the host shows, and the receiver of the
// host's broadcasts.

#include "Module/uModuleIntf.h"
#include "Module/uShare.h"
#include "Screens/uJXFormBase.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One trading period as the "PL_TradeTime" query answers it.
struct TTradePeriod {
    std::string Name;  // SECTNAME
    std::string Start; // STARTTIME
    std::string End;   // ENDTIME
};

// Where the module object takes what other parts of the module know. Each has a default that
// works before those parts exist.
struct TModuleFrameSources {
    std::function<const TFormClass*()> MainFormClass;
    // ModuleCaption of the settings, after word replacement.
    std::function<std::string()> ModuleCaption;
    // The item `name` of values section `section`, or `defaultText`.
    std::function<std::string(std::string_view section, std::string_view name,
                              std::string_view defaultText)>
        ValueText;
    // The records of "PL_TradeTime" in the keyed store's order; nullopt when the query failed.
    std::function<std::optional<std::vector<TTradePeriod>>()> QueryTradePeriods;
    // Receives the recomputed system status text.
    std::function<void(std::string)> SetSystemStatusText;
};

class TJXModuleFrame final : public TInterfaceModule, public IModuleFrame, public IModuleInfo {
public:
    static constexpr std::string_view ModuleCode = "JX";
    static constexpr std::string_view ModuleID = "JXModule.Main";
    static constexpr std::string_view DefaultCaption = DefaultModuleCaption;

    TJXModuleFrame();

    const TFormClass* GetMainFormClass() override;
    void MainFormResized() override;
    void Reserved() override {}
    void RelayoutMainForm() override;
    void RefreshStatusText(std::string& text) override;
    void GetTradeTimeText(std::string& text) override;
    void GetModuleCaption(std::string& text) override;
    bool QueryFlagA() override { return true; }
    bool QueryFlagB() override { return true; }
    void GetModuleCode(std::string& text) override { text = ModuleCode; }

    void GetModuleID(std::string& text) override { text = ModuleID; }

    TModuleFrameSources Sources;
    std::string TradeTimeText;

protected:
    void HandleMessage(win::TMessage&) override {}
    void* GetInterface(const com::TGUID& iid) override;

private:
    static std::string FormatPeriodTime(std::string_view value);
};

// The single module object, made on first call.
TJXModuleFrame& ModuleFrame();

// The keys of the trading state texts: host values, and the names of their value sections.
inline constexpr std::string_view JXSystemSta = "JXSystemSta";
inline constexpr std::string_view JXTradeSta = "JXTradeSta";

// The broadcasts the main form subscribes its receiver to.
inline constexpr win::UINT BroadcastOrderReturn = 0xE50B;
inline constexpr win::UINT BroadcastModuleNotice = 0xE514;
inline constexpr win::UINT BroadcastE001 = 0xE001;
inline constexpr win::UINT BroadcastE002 = 0xE002;

// Forwards host broadcasts to the down-order frame.
class TModuleMesseage final : public TInterfaceModule {
protected:
    void HandleMessage(win::TMessage& msg) override;
};

namespace vcl {
class TRzSplitter;
}
class TJXFrameMarketMSG;
class TJXFrameOrderBaseEx;

class TfrmJXFormMain : public TfrmJXFormBase {
    VCL_CLASS(TfrmJXFormMain, TfrmJXFormBase)
public:
    static constexpr int DesignPercent = 55;

    explicit TfrmJXFormMain(vcl::TComponent* owner, bool dialog = false);
    ~TfrmJXFormMain() override;

    void InitForm() override;
    void FirstShow() override;
    void WndProc(win::TMessage& msg) override;
    void SplitterChange(vcl::TComponent* sender);
    void FormDestroy(vcl::TComponent* sender) override;

    TModuleMesseage* Receiver() const { return receiver_.get(); }

    vcl::TRzSplitter* Splitter = nullptr;
    TJXFrameMarketMSG* JXFrameMarket = nullptr;
    TJXFrameOrderBaseEx* JXFrameOrder = nullptr;

private:
    std::unique_ptr<TModuleMesseage> receiver_;
};
