/*
 * Plays the host for a trading module: it hands out services, answers the module's calls by name
 * and records what the module shows. Calls for forms and data go through CallFunction, which looks
 * up the hostForms and simpleQueries maps, while GetValue, GetData and GetSysDate answer from
 * fields that the settings fill. Boxes and status lines are stored first, then passed to the user
 * or a callback when there is one. RegisterModule takes references to the module, and
 * ReleaseModule must drop them before the host goes.
 */
#include "Host/HostStandIn.h"

#include "Host/HostForms.h"
#include "Platform/Text/DateTime.h"
#include "Platform/Text/SysUtils.h"

#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>

HostStandIn::HostStandIn() {
    for (const std::string_view name : ServiceNames)
        services_.push_back(Make<ConnectionService>(std::string(name)));
    hostForms["FormBulletin"] = MakeBulletinForm;
}

HostStandIn::~HostStandIn() {
    // Runs before the members are destroyed, so the services, skin and message centre are still
    // there while the module lets go of them.
    ReleaseModule();
}

com::HRESULT HostStandIn::QueryInterface(const com::TGUID& iid, void** obj) {
    if (!obj)
        return com::E_NOINTERFACE;
    if (iid == IModuleHost::IID || iid == com::IInterface::IID) {
        *obj = static_cast<IModuleHost*>(this);
        _AddRef();
        return com::S_OK;
    }
    *obj = nullptr;
    return com::E_NOINTERFACE;
}

// Adds up the counts of the host, the skin, the message centre and the connection services, so a
// reference left on one of them shows in the total.
std::int32_t HostStandIn::ReferencesHeld() const {
    std::int32_t held = References() + skin_->References() + messageCenter_->References();
    for (const auto& service : services_)
        held += service->References();
    return held;
}

void HostStandIn::RegisterModule(com::IInterface* module) {
    module_ = com::ComPtr<com::IInterface>(module);
    moduleFrame_ = com::QueryInterface<IModuleFrame>(module);
    moduleInfo_ = com::QueryInterface<IModuleInfo>(module);
}

void HostStandIn::ReleaseModule() {
    // Dropped in the reverse order of RegisterModule, with the module's main reference last.
    moduleInfo_.Reset();
    moduleFrame_.Reset();
    module_.Reset();
}

// Derives the folders from the program's own: "/opt/app" gives "/opt/app/" for programs and
// resources and "/opt/app/Data/" for common data. User data goes below XDG_DATA_HOME, else below
// HOME, and only without both into the program folder; a variable set to empty text counts as not
// set.
void HostStandIn::UseFoldersBeside(std::string_view programFolder) {
    std::string folder(programFolder);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    appPath = folder;
    commonDataPath = folder + "Data/";
    resourcePath = folder;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg)
        userDataPath = std::string(xdg) + "/jxhost/";
    else if (home && *home)
        userDataPath = std::string(home) + "/.local/share/jxhost/";
    else
        userDataPath = folder + "User/";
}

// Registering a known name again replaces its class in place, so a name occurs once in the list.
// The class is kept as a bare pointer and must outlive its use here.
void HostStandIn::RegisterFormClass(std::string_view name, const TFormClass* formClass) {
    for (auto& [known, cls] : formClasses_)
        if (text::SameText(known, name)) {
            cls = formClass;
            return;
        }
    formClasses_.emplace_back(std::string(name), formClass);
}

const TFormClass* HostStandIn::FormClass(std::string_view name) const {
    for (const auto& [known, cls] : formClasses_)
        if (text::SameText(known, name))
            return cls;
    return nullptr;
}

void HostStandIn::GetSkinService(com::ComPtr<ISkinService>& service) {
    service = com::ComPtr<ISkinService>(skin_.get());
}

void HostStandIn::GetMessageCenter(com::ComPtr<IMessageCenter>& center) {
    center = com::ComPtr<IMessageCenter>(messageCenter_.get());
}

void HostStandIn::EnterFullScreen() {
    // Set before the callback runs, so a handler that reads the flag sees the new state.
    fullScreen = true;
    if (onFullScreen)
        onFullScreen(true);
}

void HostStandIn::LeaveFullScreen() {
    fullScreen = false;
    if (onFullScreen)
        onFullScreen(false);
}

ConnectionService* HostStandIn::Service(std::string_view name) const {
    for (const auto& service : services_)
        if (text::SameText(service->Name(), name))
            return service.get();
    return nullptr;
}

void HostStandIn::GetService(std::string_view name, com::ComPtr<ITCPService>& service) {
    service = com::ComPtr<ITCPService>(Service(name));
}

// The function name picks the kind of answer and `text` names the form or query. On success the
// result goes into `info` and its flag is added to Kind, leaving the other flags as they were; on
// failure info.Text carries the reason.
bool HostStandIn::CallFunction(std::string_view name, std::string_view text, TDataInfo& info) {
    if (name == "DURirud.RegisterFrame") {
        const auto maker = hostForms.find(text);
        // info.Text is an input here, the parameter for the form; on failure the same field is
        // overwritten with the message.
        std::shared_ptr<QWidget> form =
            maker == hostForms.end() ? nullptr : maker->second(info.Text);
        if (!form) {
            info.Text = "未知的窗体:" + std::string(text);
            return false;
        }
        info.Obj = std::move(form);
        info.Kind |= dikHasForm;
        return true;
    }
    if (name != "DURirud.Simple") {
        info.Text = "unknown function " + std::string(name);
        return false;
    }
    const auto query = simpleQueries.find(text);
    if (query == simpleQueries.end()) {
        info.Text = "未知的查询:" + std::string(text);
        return false;
    }
    const text::TStringList* params = nullptr;
    // Obj may hold a pointer to a parameter list. With anything else in it the cast gives null and
    // the query runs without parameters, which for a table query means all rows.
    if (const auto* list = std::any_cast<text::TStringList*>(&info.Obj))
        params = *list;
    std::string error;
    std::shared_ptr<data::TDataSet> answer = query->second(params, error);
    if (!answer) {
        // A query may fail without giving a reason; the caller still gets a text to show.
        info.Text = error.empty() ? std::string("未知错误") : error;
        return false;
    }
    info.DataSet = std::move(answer);
    info.Kind |= dikHasDataSet;
    return true;
}

void HostStandIn::GetData(std::string_view name, TDataInfo& info) {
    // Cleared first, so an unknown name or an empty login answer does not leave the buffer of an
    // earlier call.
    info.Buffer = {};
    if (name == "Trade.LoginRet" && !loginAnswer.empty())
        info.Buffer = std::span<const std::uint8_t>(loginAnswer);
}

void HostStandIn::GetValue(std::string_view key, std::string& value) {
    // A version given among the values wins over appVersion; other keys that are not held answer
    // empty text.
    if (key == HostVersionKey && !values.contains(key)) {
        value = appVersion;
        return;
    }
    const auto it = values.find(key);
    value = it == values.end() ? std::string() : it->second;
}

// The trade state counts only while the system state is "0". With JXSystemSta "0" and JXTradeSta
// "2" the answer is the trade state's name for "2"; with JXSystemSta "1" it is the system state's
// name for "1". A code without a name gives "未知".
std::string HostStandIn::SystemStatusText() const {
    const auto value = [this](std::string_view key) {
        const auto it = values.find(key);
        return it == values.end() ? std::string() : text::Trim(it->second);
    };
    const auto name = [this](std::string_view state, std::string_view key) {
        const auto names = stateNames.find(state);
        if (names == stateNames.end())
            return std::string("未知");
        const auto it = names->second.find(key);
        return it == names->second.end() ? std::string("未知") : it->second;
    };
    const std::string system = value("JXSystemSta");
    return system == "0" ? name("JXTradeSta", value("JXTradeSta")) : name("JXSystemSta", system);
}

namespace {
QString ToQ(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
QWidget* DialogParent() {
    // Null when none of the application's windows is active; the box then opens without a parent.
    return QApplication::activeWindow();
}
} // namespace

text::TDateTime HostStandIn::GetSysDate() {
    if (!sysTimeFromClock)
        return sysDate;
    const text::TDateTime now = text::Now();
    // Takes the whole days from the set date and the fraction from the machine's clock: a date of
    // 45000 at a clock value of 45123.75 gives 45000.75, which is 18:00 on the set day.
    return std::floor(sysDate) + (now - std::floor(now));
}

namespace {

// A box shows the module's text without the colour and style tags of its rich texts; a line
// break tag breaks the line.
QString BoxText(std::string_view text) {
    static const QRegularExpression lineBreak(QStringLiteral("<BR>"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^<>]*>"));
    // Line breaks are replaced first, because the general tag pattern matches them too and would
    // remove them. A "<" with no closing ">" after it stays in the text.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .replace(lineBreak, QStringLiteral("\n"))
        .remove(tag);
}

} // namespace

void HostStandIn::ShowInfo(std::string_view text) {
    // Stored with its tags and before the box opens, since the box blocks until the user closes
    // it.
    infoBoxes.emplace_back(text);
    if (interactive)
        QMessageBox::information(DialogParent(), QStringLiteral("提示"), BoxText(text));
}

void HostStandIn::ShowError(std::string_view text) {
    errorBoxes.emplace_back(text);
    // Written to the error stream in both modes, so an error also shows when no box opens.
    std::fprintf(stderr, "jxhost: %s\n", BoxText(text).toStdString().c_str());
    if (interactive)
        QMessageBox::critical(DialogParent(), QStringLiteral("错误"), BoxText(text));
}

std::int32_t HostStandIn::Ask(std::string_view text, std::int32_t) {
    questions.emplace_back(text);
    // Without a user the preset answer is given at once. With one, only the Yes button gives 1;
    // closing the box counts as 0.
    if (!interactive)
        return askAnswer;
    return QMessageBox::question(DialogParent(), QStringLiteral("确认"), ToQ(text)) ==
                   QMessageBox::Yes
               ? 1
               : 0;
}

void HostStandIn::OrderTreeNotify(std::string_view text) {
    orderTreeNotices.emplace_back(text);
    // Reaches the status callback as level 0 but is not added to statusLines.
    if (onStatus)
        onStatus(text, 0);
}

void HostStandIn::ShowStatus(std::string_view text, std::int32_t level) {
    statusLines.push_back({std::string(text), level});
    if (onStatus)
        onStatus(text, level);
}

QObject* HostStandIn::GetApplication() {
    return QApplication::instance();
}
