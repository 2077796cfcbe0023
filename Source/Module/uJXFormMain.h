#pragma once
// The module object the host talks to.

#include "Module/uModuleIntf.h"

#include <functional>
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
    static constexpr std::string_view DefaultCaption = "Zelqora交易模式";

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
