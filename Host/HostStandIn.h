#pragma once
// The smallest host a trading module needs: it keeps the registered module and answers the
// host operations from its own settings.

#include "Host/ConnectionService.h"
#include "Host/CountedObject.h"
#include "Host/HostMessageCenter.h"
#include "Host/HostSkinService.h"
#include "Module/uHostIntf.h"
#include "Platform/Text/SysUtils.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace text {
class TStringList;
}

class HostStandIn final : public IModuleHost, public CountedObject {
public:
    HostStandIn();
    HostStandIn(const HostStandIn&) = delete;
    HostStandIn& operator=(const HostStandIn&) = delete;
    ~HostStandIn() override;

    com::HRESULT QueryInterface(const com::TGUID& iid, void** obj) override;
    std::int32_t _AddRef() override { return AddReference(); }
    std::int32_t _Release() override { return DropReference(); }
    std::int32_t RefCount() const { return References(); }
    // The references the module still holds to the host and to its services.
    std::int32_t ReferencesHeld() const;

    void RegisterModule(com::IInterface* module) override;
    void RegisterFormClass(std::string_view name, const TFormClass* formClass) override;
    void GetService(std::string_view name, com::ComPtr<ITCPService>& service) override;
    bool CallFunction(std::string_view name, std::string_view text, TDataInfo& info) override;
    void GetData(std::string_view name, TDataInfo& info) override;
    void GetValue(std::string_view key, std::string& value) override;
    void ShowInfo(std::string_view text) override;
    void ShowError(std::string_view text) override;
    std::int32_t Ask(std::string_view text, std::int32_t kind) override;
    void ShowStatus(std::string_view text, std::int32_t level) override;
    void GridNotify(std::string_view notice) override { gridNotices.emplace_back(notice); }
    void QueryNotify(std::int32_t a, std::int32_t b) override { queryNotices.emplace_back(a, b); }
    void GetAppPath(std::string& path) override { path = appPath; }
    void GetCommonDataPath(std::string& path) override { path = commonDataPath; }
    void GetUserDataPath(std::string& path) override { path = userDataPath; }
    void GetResourcePath(std::string& path) override { path = resourcePath; }
    QObject* GetApplication() override;
    QObject* GetScreen() override { return nullptr; }
    void GetSkinService(com::ComPtr<ISkinService>& service) override;
    void GetMessageCenter(com::ComPtr<IMessageCenter>& center) override;
    text::TDateTime GetSysDate() override;
    void GetCountDate(std::string& date) override { date = countDate; }
    const TLoginRecord* GetLoginRecord() override { return &loginRecord; }
    // Recorded, and shown on the status line.
    void OrderTreeNotify(std::string_view text) override;
    void EnterFullScreen() override;
    void LeaveFullScreen() override;
    void MarketSettingsNotify(std::int32_t a, std::int32_t b, std::int32_t c) override {
        marketSettingsNotices.push_back({a, b, c});
    }

    // What the module registered, reached through its interface table.
    com::ComPtr<IModuleFrame> ModuleFrame() const { return moduleFrame_; }
    com::ComPtr<IModuleInfo> ModuleInfo() const { return moduleInfo_; }
    void ReleaseModule();
    // The folders of a host installed in `programFolder`: the application folder itself, the
    // common data in its "Data/" (where the build puts the module's data files) and the user's
    // data in $XDG_DATA_HOME/jxhost/ (~/.local/share/jxhost/).
    void UseFoldersBeside(std::string_view programFolder);

    // The connection services the host hands out by name; null for an unknown name.
    static constexpr std::array<std::string_view, 4> ServiceNames = {"Trade", "Market", "FTP",
                                                                     "Operation"};
    ConnectionService* Service(std::string_view name) const;

    HostSkinService& Skin() { return *skin_; }
    HostMessageCenter& Messages() { return *messageCenter_; }
    // The form classes the module registered, by name (case-blind); null for an unknown name.
    const TFormClass* FormClass(std::string_view name) const;
    const std::vector<std::pair<std::string, const TFormClass*>>& FormClasses() const {
        return formClasses_;
    }

    // With a person at the screen the boxes and questions are real dialogs; otherwise they are
    // only recorded and Ask answers askAnswer.
    bool interactive = false;
    // The host window's status bar and full-screen switch, when there is a window.
    std::function<void(std::string_view text, std::int32_t level)> onStatus;
    std::function<void(bool on)> onFullScreen;

    std::map<std::string, std::string, std::less<>> values;
    // The names of the exchange's states by their values, of "JXSystemSta" and "JXTradeSta".
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> stateNames;
    // The exchange's state as the host shows it: the trade state's name while the system runs
    // normally (JXSystemSta 0), else the system state's name; "未知" for a state without one.
    std::string SystemStatusText() const;
    std::string appPath, commonDataPath, userDataPath, resourcePath;
    std::string countDate;
    // The host application's version, answered as the value HostVersionKey; empty for none.
    std::string appVersion = "1.0.20.0";
    text::TDateTime sysDate = 0;
    // The system date-time answers sysDate's day at the machine's time of day.
    bool sysTimeFromClock = false;
    TLoginRecord loginRecord;
    // The raw login answer handed over as "Trade.LoginRet", with its size; empty for none.
    std::vector<std::uint8_t> loginAnswer;
    bool fullScreen = false;

    // The named queries of "DURirud.Simple": each answers a dataset for the parameter list
    // (NAME=value lines, bound as values), or null with the error text.
    using TSimpleQuery = std::function<std::shared_ptr<data::TDataSet>(
        const text::TStringList* params, std::string& error)>;
    std::map<std::string, TSimpleQuery, text::TextLess> simpleQueries;
    // The forms of "DURirud.RegisterFrame" by name (the call's text): each makes a form for the
    // parameter text of the call block. "FormBulletin" is there from the start.
    using THostFormMaker = std::function<std::shared_ptr<QWidget>(std::string_view param)>;
    std::map<std::string, THostFormMaker, text::TextLess> hostForms;

    struct StatusLine {
        std::string text;
        std::int32_t level;
    };
    std::vector<StatusLine> statusLines;
    std::vector<std::string> infoBoxes, errorBoxes, questions;
    // The grid formatters' notices and the query screens' progress notices, in order.
    std::vector<std::string> gridNotices;
    std::vector<std::pair<std::int32_t, std::int32_t>> queryNotices;
    // The navigation tree's notices and the quote settings dialog's, in order.
    std::vector<std::string> orderTreeNotices;
    std::vector<std::array<std::int32_t, 3>> marketSettingsNotices;
    std::int32_t askAnswer = 1;

private:
    com::ComPtr<com::IInterface> module_;
    com::ComPtr<IModuleFrame> moduleFrame_;
    com::ComPtr<IModuleInfo> moduleInfo_;
    // Each lives on, past the host, while the module holds a reference to it.
    std::vector<Owned<ConnectionService>> services_;
    Owned<HostSkinService> skin_ = Make<HostSkinService>();
    Owned<HostMessageCenter> messageCenter_ = Make<HostMessageCenter>();
    std::vector<std::pair<std::string, const TFormClass*>> formClasses_;
};
