#pragma once
// The parameter objects: the logged-in user, the folders, dictionary texts by code, message
// boxes and the general log through the host, and values derived from the host.

#include "Module/uHostIntf.h"
#include "Module/uMessageUnit.h"
#include "Module/uPathsClass.h"
#include "Module/uSystemInfoUnit.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class TParamsBase;
class TStringXML;
class TGridXML;
class TFunctionCodeXML;
class TProtocolManager;

// The logged-in user's values. The password is never kept: it is asked from the host each time.
class TUserClass {
public:
    std::string TraderID, FirmID, FirmName, IP;
    std::span<const std::uint8_t> LoginBlock; // the host's raw login answer, not owned

    std::string GetPassword() const;
    std::string GetSubNo() const { return "00000"; }
};

// Holder of the owner parameters only.
class TResourceClass {
public:
    explicit TResourceClass(TParamsBase* owner) : owner_(owner) {}
    TParamsBase* Owner() const { return owner_; }

private:
    TParamsBase* owner_;
};

// A reader of one entry of the string dictionary.
class TConfigClassBase {
public:
    // Throws std::logic_error "请通过Create(nParam : TParamsBase)创建实例..." without an owner.
    TConfigClassBase(TParamsBase* owner, std::string_view sectionName);
    virtual ~TConfigClassBase() = default;
    virtual void AfterCreate() {}

    // The text of item `name` of the section's entry, `name` itself when absent; empty when the
    // section name is blank.
    std::string GetValue(std::string_view name) const;
    const std::string& SectionName() const { return sectionName_; }
    TParamsBase* Owner() const { return owner_; }

protected:
    const TStringXML* Strings() const;

private:
    std::string sectionName_;
    TParamsBase* owner_;
};

class TMessageClass : public TConfigClassBase {
public:
    explicit TMessageClass(TParamsBase* owner) : TConfigClassBase(owner, "Message") {}
    // The message text of the code; the code itself when it has none or a blank one.
    std::string GetText(std::string_view code) const;
    int ShowError(std::string_view code) const;
    int ShowInfo(std::string_view code) const;
};

class TValuesClass : public TConfigClassBase {
public:
    explicit TValuesClass(TParamsBase* owner) : TConfigClassBase(owner, "Values") {}
    // Item `name` of entry `section` (not of "Values"), or the default.
    std::string ReadValue(std::string_view section, std::string_view name,
                          std::string_view defaultText) const;
};

class TCountClass : public TConfigClassBase {
public:
    explicit TCountClass(TParamsBase* owner) : TConfigClassBase(owner, "Conts") {}
};

class TCodeClass : public TConfigClassBase {
public:
    explicit TCodeClass(TParamsBase* owner) : TConfigClassBase(owner, "Code") {}
};

class TSwitchClass : public TConfigClassBase {
public:
    explicit TSwitchClass(TParamsBase* owner) : TConfigClassBase(owner, "OnOFF") {}
};

class TConfig : public TConfigClassBase {
public:
    explicit TConfig(TParamsBase* owner) : TConfigClassBase(owner, "System") {}
};

// Message boxes through the host; without a host nothing is shown and Ask answers 0.
class TMessBoxClass {
public:
    int ShowError(std::string_view text) const;
    int ShowInfo(std::string_view text) const;
    // The host's answer, 1 meaning go on.
    int Ask(std::string_view text, int kind) const;
};

// The general log's front: records go to the log writer with their tags stripped.
class TLogsClass {
public:
    std::string LogFileName; // empty: records are dropped by the writer

    void WriteLog(std::string_view text) const;
    void WriteErrorLog(std::string_view text, std::string_view fileName) const;
    void WriteInfoLog(std::string_view text, std::string_view fileName) const;
};

struct TsysTime {
    text::TDateTime Time = 0;
    std::uint64_t Tick = 0; // milliseconds of a steady clock
};

class TParamsBase {
public:
    // Makes the user record, folder set, message-box and log objects, time stamp and
    // window-message object and system information.
    TParamsBase();
    virtual ~TParamsBase();
    TParamsBase(const TParamsBase&) = delete;
    TParamsBase& operator=(const TParamsBase&) = delete;

    // Makes the section readers and the four dictionary readers over the module's dictionary
    // (read once and shared). A missing or damaged dictionary is shown in the host's error box
    // and logged, then EDictionaryError is raised to the creator, which stays without
    // dictionaries.
    virtual void CreateDictionaries();
    bool HasDictionaries() const { return stringDict_ != nullptr; }

    TUserClass& User() const { return *user_; }
    const std::shared_ptr<TUserClass>& SharedUser() const { return user_; }
    // Takes the record shared with the other parameters (the login data does this).
    void SetUser(std::shared_ptr<TUserClass> user);
    TPathFiles& Paths() const { return *paths_; }
    const TMessBoxClass& Box() const { return *box_; }
    TLogsClass& Logs() const { return *logs_; }
    const TsysTime& Time() const { return time_; }
    const TProcMessage& WindowMessages() const { return *windowMessages_; }
    const TSystemInfo& SystemInfo() const { return *systemInfo_; }

    // Present only after CreateDictionaries.
    TResourceClass* Resource() const { return resource_.get(); }
    TMessageClass* Message() const { return message_.get(); }
    TValuesClass* Values() const { return values_.get(); }
    TCountClass* Count() const { return count_.get(); }
    TCodeClass* Code() const { return code_.get(); }
    TSwitchClass* Switch() const { return switch_.get(); }
    TConfig* SystemConfig() const { return config_.get(); }
    TStringXML* StringDict() const { return stringDict_.get(); }
    TGridXML* GridDict() const { return gridDict_.get(); }
    TFunctionCodeXML* FunctionCodeDict() const { return functionCodeDict_.get(); }
    TProtocolManager* ProtocolManager() const { return protocolManager_.get(); }

private:
    void FreeDictionaries();

    std::shared_ptr<TUserClass> user_;
    std::unique_ptr<TPathFiles> paths_;
    std::unique_ptr<TResourceClass> resource_;
    std::unique_ptr<TMessageClass> message_;
    std::unique_ptr<TValuesClass> values_;
    std::unique_ptr<TCountClass> count_;
    std::unique_ptr<TCodeClass> code_;
    std::unique_ptr<TSwitchClass> switch_;
    std::unique_ptr<TMessBoxClass> box_;
    std::unique_ptr<TLogsClass> logs_;
    TsysTime time_;
    std::unique_ptr<TProcMessage> windowMessages_;
    std::unique_ptr<TStringXML> stringDict_;
    std::unique_ptr<TGridXML> gridDict_;
    std::unique_ptr<TFunctionCodeXML> functionCodeDict_;
    std::unique_ptr<TProtocolManager> protocolManager_;
    std::unique_ptr<TSystemInfo> systemInfo_;
    std::unique_ptr<TConfig> config_;
};

// The version words of a file with no version resource.
inline constexpr std::uint32_t NoVersionWord = 0xFFFFFFFF;

class TParams : public TParamsBase {
public:
    TParams();

    // Declared beside the module-wide interfaces; never set or called.
    com::ComPtr<IKAVROPluginService> PluginService;

    std::string GetAppPath() const;
    std::string GetCountDate() const;
    text::TDateTime GetSysDate() const;
    std::string GetSysDateText() const; // "yyyymmdd"
    // Part 1: major << 16 | minor, part 2: release << 16 | build; NoVersionWord for a file with
    // no version, for any other part, and for every file but the host's executable.
    std::uint32_t GetFileVersionWord(std::string_view fileName, int part) const;
    std::string GetFileVersionText(std::string_view fileName) const;
    std::string GetAppVersion() const;
    // The system information's MAC address text.
    std::string GetMacAddress() const;

    // The host application's executable, whose version the host tells.
    static std::string HostExecutable();
};

// The parameters without folder roots or dictionaries, made on first use.
TParams& Params();
// Frees them (at logout); the next use makes new ones.
void FreeParams();
