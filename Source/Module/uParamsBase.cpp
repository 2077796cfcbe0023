/*
 * Gives the module its user record, paths, message boxes, logs and dictionary texts, passing
 * requests to the host where there is one and falling back to empty, zero or default results where
 * there is none. CreateDictionaries loads one document and builds four readers over it; the
 * section readers keep only a pointer to their owner and reach the string dictionary through it at
 * each call. They must therefore not outlive that owner. Params holds one shared TParams in a
 * slot, built on demand and emptied by FreeParams.
 */
#include "Module/uParamsBase.h"

#include "Module/uCommonFuncs.h"
#include "Module/uLogsManager.h"
#include "Module/uProtocolManager.h"
#include "Module/uShare.h"
#include "Module/uXMLManager.h"
#include "Platform/Text/Format.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

constexpr std::string_view NoOwnerText = "请通过Create(nParam : TParamsBase)创建实例...";
constexpr int ModuleLogKind = 10;

// The slot has no lock, so Params and FreeParams must not run at the same time on different
// threads.
std::unique_ptr<TParams>& ParamsSlot() {
    static std::unique_ptr<TParams> slot;
    return slot;
}

std::uint64_t TickCount() {
    // A steady clock is not moved by changes of the system date, so differences between ticks stay
    // meaningful.
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// "a.b.c.d" with each part 0 to 65535 into the two version words.
bool ParseVersion(std::string_view textValue, std::uint32_t& high, std::uint32_t& low) {
    std::uint32_t parts[4];
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three parts must each end in a dot; the fourth takes all the remaining text,
        // so anything after a further dot goes into the number conversion with it.
        const std::size_t end = i < 3 ? textValue.find('.', at) : textValue.size();
        if (end == std::string_view::npos)
            return false;
        std::int32_t n = 0;
        if (!text::TryStrToInt(textValue.substr(at, end - at), n) || n < 0 || n > 0xFFFF)
            return false;
        parts[i] = static_cast<std::uint32_t>(n);
        at = end + 1;
    }
    high = parts[0] << 16 | parts[1];
    low = parts[2] << 16 | parts[3];
    return true;
}

} // namespace

// ---- TUserClass

std::string TUserClass::GetPassword() const {
    std::string value;
    if (ModuleHost)
        ModuleHost->GetValue("Trade.Password", value);
    return value;
}

// ---- dictionary sections

TConfigClassBase::TConfigClassBase(TParamsBase* owner, std::string_view sectionName)
    : sectionName_(sectionName), owner_(owner) {
    // Later calls use the owner without a null check, so its absence has to be stopped here.
    if (!owner_)
        throw std::logic_error(std::string(NoOwnerText));
    AfterCreate();
}

const TStringXML* TConfigClassBase::Strings() const {
    // Asked anew at each call because the section readers are built before the string dictionary;
    // a pointer taken in the constructor would still be null.
    return owner_->StringDict();
}

std::string TConfigClassBase::GetValue(std::string_view name) const {
    if (text::TrimView(sectionName_).empty())
        return {};
    const TStringXML* strings = Strings();
    // The name doubles as the default, so an absent item shows its own code instead of nothing.
    return strings ? strings->ReadString(sectionName_, name, name) : std::string(name);
}

std::string TMessageClass::GetText(std::string_view code) const {
    std::string textValue = GetValue(code);
    // GetValue already returns the code for an absent item; this check also covers an item that is
    // present but blank.
    if (text::TrimView(textValue).empty())
        return std::string(code);
    return textValue;
}

int TMessageClass::ShowError(std::string_view code) const {
    return Owner()->Box().ShowError(GetText(code));
}

int TMessageClass::ShowInfo(std::string_view code) const {
    return Owner()->Box().ShowInfo(GetText(code));
}

std::string TValuesClass::ReadValue(std::string_view section, std::string_view name,
                                    std::string_view defaultText) const {
    const TStringXML* strings = Strings();
    return strings ? strings->ReadString(section, name, defaultText) : std::string(defaultText);
}

// ---- boxes and logs

int TMessBoxClass::ShowError(std::string_view text) const {
    if (ModuleHost)
        ModuleHost->ShowError(text);
    return 0;
}

int TMessBoxClass::ShowInfo(std::string_view text) const {
    if (ModuleHost)
        ModuleHost->ShowInfo(text);
    return 0;
}

int TMessBoxClass::Ask(std::string_view text, int kind) const {
    // Without a host the answer is 0, so a question that could not be shown never counts as
    // consent to go on.
    return ModuleHost ? ModuleHost->Ask(text, kind) : 0;
}

void TLogsClass::WriteLog(std::string_view text) const {
    QueueErrorLog(text, LogFileName);
}

void TLogsClass::WriteErrorLog(std::string_view text, std::string_view fileName) const {
    QueueErrorLog(text, fileName);
}

void TLogsClass::WriteInfoLog(std::string_view text, std::string_view fileName) const {
    QueueInfoLog(text, fileName);
}

// ---- TParamsBase

TParamsBase::TParamsBase()
    : user_(std::make_shared<TUserClass>()), paths_(std::make_unique<TPathFiles>()),
      box_(std::make_unique<TMessBoxClass>()),
      logs_(std::make_unique<TLogsClass>()), time_{text::Now(), TickCount()},
      windowMessages_(std::make_unique<TProcMessage>()),
      systemInfo_(std::make_unique<TSystemInfo>()) {}

// Defined here and not in the header, where the dictionary types are only declared: unique_ptr
// needs the complete types to delete them.
TParamsBase::~TParamsBase() = default;

void TParamsBase::SetUser(std::shared_ptr<TUserClass> user) {
    // A null record is ignored, which keeps user_ set and lets User dereference it unchecked.
    if (user)
        user_ = std::move(user);
}

void TParamsBase::FreeDictionaries() {
    protocolManager_.reset();
    functionCodeDict_.reset();
    gridDict_.reset();
    stringDict_.reset();
    config_.reset();
    switch_.reset();
    code_.reset();
    count_.reset();
    values_.reset();
    message_.reset();
    resource_.reset();
}

void TParamsBase::CreateDictionaries() {
    // A repeated call starts from nothing, so pointers taken earlier from the dictionary getters
    // are no longer valid.
    FreeDictionaries();
    resource_ = std::make_unique<TResourceClass>(this);
    message_ = std::make_unique<TMessageClass>(this);
    values_ = std::make_unique<TValuesClass>(this);
    count_ = std::make_unique<TCountClass>(this);
    code_ = std::make_unique<TCodeClass>(this);
    switch_ = std::make_unique<TSwitchClass>(this);
    config_ = std::make_unique<TConfig>(this);
    try {
        std::string fileName;
        // The blank name makes the lookup use the module name with ".dat", in the user root before
        // the common one.
        auto document = TXMLBase::LoadDocument(paths_->GetDatFileName(""), fileName);
        stringDict_ = std::make_unique<TStringXML>(document, fileName);
        gridDict_ = std::make_unique<TGridXML>(document, fileName);
        functionCodeDict_ = std::make_unique<TFunctionCodeXML>(document, fileName);
        protocolManager_ = std::make_unique<TProtocolManager>(document, fileName);
    } catch (const std::exception& e) {
        // Drops the section readers too, along with whatever part of the four was built, so a
        // failure leaves no half-made set and HasDictionaries answers false.
        FreeDictionaries();
        // The module stays loaded without settings; the host's process goes on.
        const std::string message = e.what();
        box_->ShowError(message);
        if (!logs_->LogFileName.empty())
            logs_->WriteLog(message);
        // This record is separate from the one above and goes under the user root's logs, or the
        // common root's when there is no user root. With neither, it is left out.
        if (const TPathsBase* root = paths_->UserRoot() ? paths_->UserRoot() : paths_->CommonRoot())
            QueueErrorLog(message, GetLogKindFileName(root->LogsPath(), ModuleLogKind));
        // Whatever standard exception was caught, the caller has just this one type to handle.
        throw EDictionaryError(message);
    }
}

// ---- TParams

TParams::TParams() {
    PluginService.Reset();
}

std::string TParams::GetAppPath() const {
    std::string path;
    if (ModuleHost)
        ModuleHost->GetAppPath(path);
    return path;
}

std::string TParams::GetCountDate() const {
    std::string date;
    if (ModuleHost)
        ModuleHost->GetCountDate(date);
    return date;
}

text::TDateTime TParams::GetSysDate() const {
    return ModuleHost ? ModuleHost->GetSysDate() : 0;
}

std::string TParams::GetSysDateText() const {
    return text::FormatDateTime("yyyymmdd", GetSysDate());
}

std::string TParams::HostExecutable() {
    std::error_code ec;
    // With an error code, a failed read of the link gives an empty path instead of throwing.
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

std::uint32_t TParams::GetFileVersionWord(std::string_view fileName, int part) const {
    // The empty name is refused explicitly because HostExecutable may itself be empty, and the two
    // would then match. The comparison is of exact text, so another spelling of the same path is
    // not recognised.
    if ((part != 1 && part != 2) || !ModuleHost || fileName.empty() || fileName != HostExecutable())
        return NoVersionWord;
    std::string versionText;
    ModuleHost->GetValue(HostVersionKey, versionText);
    std::uint32_t high = 0, low = 0;
    if (!ParseVersion(text::TrimView(versionText), high, low))
        return NoVersionWord;
    return part == 1 ? high : low;
}

std::string TParams::GetFileVersionText(std::string_view fileName) const {
    const std::uint32_t high = GetFileVersionWord(fileName, 1);
    const std::uint32_t low = GetFileVersionWord(fileName, 2);
    // Each word splits into two numbers: 0x00010002 prints as "1.2". When no version is known,
    // both words are NoVersionWord and the text is "65535.65535.65535.65535".
    return text::FormatText("%d.%d.%d.%d", {high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF});
}

std::string TParams::GetAppVersion() const {
    return GetFileVersionText(HostExecutable());
}

std::string TParams::GetMacAddress() const {
    return SystemInfo().MacAddress();
}

TParams& Params() {
    auto& slot = ParamsSlot();
    if (!slot)
        slot = std::make_unique<TParams>();
    return *slot;
}

void FreeParams() {
    // References obtained from Params end here and must not be kept across this call.
    ParamsSlot().reset();
}
