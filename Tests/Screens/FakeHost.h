/*
 * Answers the module's questions with fixed values or with public fields, which a test fills
 * before it creates the form that asks. FakeHost holds the message centre as a member and gives it
 * a reference to its own log, so the calls of both stand in one sequence. Neither class counts
 * references: the fake has to outlive each pointer taken to it, and a fixture must release the
 * shared pointers before the host goes.
 */
#pragma once
// A host for the screen tests: answers from its fields and writes every host operation the module
// calls into `calls`, in order (skin questions and message-centre calls included).

#include "Controls/FakeSkinService.h"
#include "Module/uHostIntf.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

class FakeMessageCenter final : public IMessageCenter {
public:
    explicit FakeMessageCenter(std::vector<std::string>& calls) : calls_(calls) {}
    // The pointer is cleared before the refusal, since COM callers may expect null beside a
    // failure code.
    com::HRESULT QueryInterface(const com::TGUID&, void** obj) override {
        *obj = nullptr;
        return com::E_NOINTERFACE;
    }
    // Nothing is counted and -1 is returned: the object is a member of its host and lives exactly
    // as long, whatever pointers are released.
    std::int32_t _AddRef() override { return -1; }
    std::int32_t _Release() override { return -1; }
    // There is room for one subscriber only; a further call replaces both the window and its list
    // of messages.
    void Subscribe(win::HWND wnd, std::span<const win::UINT> messages) override {
        calls_.push_back("Subscribe");
        window = wnd;
        subscribed.assign(messages.begin(), messages.end());
    }
    void Broadcast(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) override {
        calls_.push_back("Broadcast");
        // Before a Subscribe the list is empty, so no message is sent to window 0. Messages that
        // were not asked for are logged as broadcasts but not delivered.
        if (std::find(subscribed.begin(), subscribed.end(), msg) != subscribed.end())
            win::SendMessage(window, msg, wParam, lParam);
    }

    win::HWND window = 0;
    std::vector<win::UINT> subscribed;

private:
    std::vector<std::string>& calls_;
};

class FakeHost final : public IModuleHost {
public:
    com::HRESULT QueryInterface(const com::TGUID&, void** obj) override {
        *obj = nullptr;
        return com::E_NOINTERFACE;
    }
    std::int32_t _AddRef() override { return -1; }
    std::int32_t _Release() override { return -1; }

    void RegisterModule(com::IInterface*) override { calls.push_back("RegisterModule"); }
    void RegisterFormClass(std::string_view name, const TFormClass* formClass) override {
        calls.push_back("RegisterFormClass");
        // Overwritten by each registration, so after several forms the count belongs to the last
        // one.
        skinQuestionsAtRegister = skin.questions.size();
        formClasses.emplace_back(std::string(name), formClass);
    }
    void GetService(std::string_view name, com::ComPtr<ITCPService>& service) override {
        calls.push_back("GetService:" + std::string(name));
        // Every service name gets an empty pointer, so code run against this host has to manage
        // without services.
        service.Reset();
    }
    bool CallFunction(std::string_view name, std::string_view, TDataInfo&) override {
        calls.push_back("CallFunction:" + std::string(name));
        // No function is known here: the answer is false and the data record stays as the caller
        // passed it.
        return false;
    }
    void GetData(std::string_view name, TDataInfo& info) override {
        calls.push_back("GetData:" + std::string(name));
        info.Buffer = {};
    }
    void GetValue(std::string_view key, std::string& value) override {
        calls.push_back("GetValue:" + std::string(key));
        const auto it = values.find(std::string(key));
        // The caller's string is overwritten in both cases; an unknown key gives an empty text,
        // not the previous content.
        value = it == values.end() ? std::string() : it->second;
    }
    void ShowInfo(std::string_view) override { calls.push_back("ShowInfo"); }
    void ShowError(std::string_view) override { calls.push_back("ShowError"); }
    std::int32_t Ask(std::string_view, std::int32_t) override {
        calls.push_back("Ask");
        // Answered at once with a fixed value, so no test waits for a user.
        return 1;
    }
    void ShowStatus(std::string_view, std::int32_t) override { calls.push_back("ShowStatus"); }
    void GridNotify(std::string_view) override { calls.push_back("GridNotify"); }
    void QueryNotify(std::int32_t, std::int32_t) override { calls.push_back("QueryNotify"); }
    void GetAppPath(std::string& path) override {
        calls.push_back("GetAppPath");
        path = appPath;
    }
    void GetCommonDataPath(std::string& path) override {
        calls.push_back("GetCommonDataPath");
        path = commonDataPath;
    }
    void GetUserDataPath(std::string& path) override {
        calls.push_back("GetUserDataPath");
        path = userDataPath;
    }
    void GetResourcePath(std::string& path) override {
        calls.push_back("GetResourcePath");
        path = resourcePath;
    }
    QObject* GetApplication() override { return nullptr; }
    QObject* GetScreen() override { return nullptr; }
    void GetSkinService(com::ComPtr<ISkinService>& service) override {
        calls.push_back("GetSkinService");
        skinQuestionsAtGetSkin = skin.questions.size();
        service = com::ComPtr<ISkinService>(&skin);
    }
    void GetMessageCenter(com::ComPtr<IMessageCenter>& center) override {
        calls.push_back("GetMessageCenter");
        center = com::ComPtr<IMessageCenter>(&messageCenter);
    }
    // The date questions leave no entry in the log, so a test cannot count them there.
    text::TDateTime GetSysDate() override { return 0; }
    void GetCountDate(std::string& date) override { date.clear(); }
    const TLoginRecord* GetLoginRecord() override {
        calls.push_back("GetLoginRecord");
        // The address of the field itself is handed out, so a later change to the field is seen
        // through a pointer kept from before.
        return &loginRecord;
    }
    void OrderTreeNotify(std::string_view) override {}
    void EnterFullScreen() override { calls.push_back("EnterFullScreen"); }
    void LeaveFullScreen() override { calls.push_back("LeaveFullScreen"); }
    void MarketSettingsNotify(std::int32_t, std::int32_t, std::int32_t) override {}

    std::vector<std::string> calls;
    // How many skin questions had been asked when the skin service was handed out, and when a
    // form class was registered.
    std::size_t skinQuestionsAtGetSkin = 0, skinQuestionsAtRegister = 0;
    FakeSkinService skin;
    // Bound to the log by reference, so calls must be declared above it: it is then constructed
    // earlier and destroyed later.
    FakeMessageCenter messageCenter{calls};
    std::map<std::string, std::string> values;
    std::vector<std::pair<std::string, const TFormClass*>> formClasses;
    TLoginRecord loginRecord;
    std::string appPath, commonDataPath, userDataPath, resourcePath;
};
