/*
 * Loads trading preferences into plain fields and saves the chosen ones back, working from tables
 * that tie a key name to a field pointer and a default. Most of the tactic constructors fill such
 * a table and then call Load, which passes it to ReadKeys; Save hands WriteKeys the names to store
 * inside one SaveUserFile update. The shortcut tactic first reads a kind, which selects the
 * section its flags come from. The sound tactic has no table and gives the user file's name to its
 * player settings instead. Flag indexes, key names and defaults share two constant tables whose
 * row order must match the index constants in the header.
 */
#include "Module/uTacticClass.h"

#include "Module/uLogsManager.h"
#include "Module/uParamsBase.h"
#include "Platform/Text/SysUtils.h"

#include <algorithm>
#include <type_traits>

namespace {

// Joined without a separator, so the root must already end in "/": "/data/u/" gives
// "/data/u/Config.ini", while "/data/u" would name "/data/uConfig.ini".
std::string IniFileIn(const std::string& root) {
    return root + std::string(TTacticClass::IniFileName);
}

// Splits a "name=value" line into its trimmed parts.
std::pair<std::string, std::string> SplitLine(std::string_view line) {
    // Only the first "=" divides the line, so a value may hold more of them: "A = b=c" gives "A"
    // and "b=c".
    const auto eq = line.find('=');
    // A line without "=" is all name, with an empty value; callers still get a pair and so keep
    // one entry per line.
    if (eq == std::string_view::npos)
        return {text::Trim(line), std::string()};
    return {text::Trim(line.substr(0, eq)), text::Trim(line.substr(eq + 1))};
}

} // namespace

// ---- TTacticClass ----

TTacticClass::TTacticClass(const TTacticFolders& folders, TParamsBase* owner,
                           std::string sectionName)
    : SectionName_(std::move(sectionName)), Owner_(owner), Common_(IniFileIn(folders.CommonRoot)),
      User_(IniFileIn(folders.UserRoot)) {}

// Each file's text is fetched with an empty default and parsed on its own, so a bad entry falls
// back one level only. With default 6, common "8" and user "x", the result is 8; with user "0" it
// is 0, because a parsed zero counts as present.
int TTacticClass::ReadInteger(std::string_view section, std::string_view key, int defaultValue) {
    const int common =
        vcl::ParseIniInteger(Common_.ReadString(section, key, "")).value_or(defaultValue);
    return vcl::ParseIniInteger(User_.ReadString(section, key, "")).value_or(common);
}

// Passes through ReadInteger, so flags follow its fallback order. The default becomes 1 or 0, and
// any nonzero number, such as 2, reads as true.
bool TTacticClass::ReadBool(std::string_view section, std::string_view key, bool defaultValue) {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double TTacticClass::ReadFloat(std::string_view section, std::string_view key,
                               double defaultValue) {
    // The common value is settled first because it serves as the fallback for the user's text:
    // common "2.5" with a malformed user entry gives 2.5, not the built-in default.
    const double common =
        vcl::ParseIniFloat(Common_.ReadString(section, key, "")).value_or(defaultValue);
    return vcl::ParseIniFloat(User_.ReadString(section, key, "")).value_or(common);
}

std::string TTacticClass::ReadString(std::string_view section, std::string_view key,
                                     std::string_view defaultValue) {
    // The common result is passed on as the default of the user read. Text needs no parsing, so
    // unlike the numbers an empty user entry is not turned into a fallback here.
    const std::string common = Common_.ReadString(section, key, defaultValue);
    return User_.ReadString(section, key, common);
}

// This and the three writers below go straight to the user file object, so calls made inside
// SaveUserFile fall within its update.
void TTacticClass::WriteBool(std::string_view section, std::string_view key, bool value) {
    User_.WriteBool(section, key, value);
}

void TTacticClass::WriteInteger(std::string_view section, std::string_view key, int value) {
    User_.WriteInteger(section, key, value);
}

void TTacticClass::WriteFloat(std::string_view section, std::string_view key, double value) {
    User_.WriteFloat(section, key, value);
}

void TTacticClass::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
    User_.WriteString(section, key, value);
}

void TTacticClass::ReadCommonSection(std::string_view section, text::TStringList& names,
                                     text::TStringList& values) {
    names.Clear();
    values.Clear();
    std::vector<std::string> lines;
    Common_.ReadSectionValues(section, lines);
    // One name and one value are added per line, so an index means the same line in both lists,
    // even where a line has no "=".
    for (const auto& line : lines) {
        auto [name, value] = SplitLine(line);
        names.Add(name);
        values.Add(value);
    }
}

void TTacticClass::ReadUserSectionValues(std::string_view section, text::TStringList& list) {
    list.Clear();
    std::vector<std::string> lines;
    User_.ReadSectionValues(section, lines);
    // The names are dropped and the order of the lines is kept, so a list stored by WriteValueList
    // comes back in its own order.
    for (const auto& line : lines)
        list.Add(SplitLine(line).second);
}

void TTacticClass::WriteValueList(std::string_view section, const text::TStringList& list) {
    SaveUserFile([&] {
        // Erasing first removes entries beyond the new length: if five values were stored and two
        // are written, "Values2" to "Values4" would otherwise remain. An empty list leaves no
        // values. The erase belongs to the same update as the writes, so a failure midway does not
        // cost the old list.
        User_.EraseSection(section);
        for (std::size_t i = 0; i < list.Count(); ++i)
            User_.WriteString(section, "Values" + std::to_string(i), list[i]);
    });
}

std::vector<std::pair<std::string, std::string>> TTacticClass::UnreadableFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    // The common file comes before the user file in the result, and an empty reason means the file
    // could be read.
    for (vcl::TIniFile* file : {&Common_, &User_})
        if (const std::string& reason = file->ReadProblem(); !reason.empty())
            files.emplace_back(file->FileName(), reason);
    return files;
}

// The callback runs before this returns, so lambdas may capture locals by reference. It may itself
// call Save, which enters here again and nests a second begin and end within the first.
void TTacticClass::SaveUserFile(const std::function<void()>& writes) {
    User_.BeginUpdate();
    try {
        writes();
    } catch (...) {
        // The pending update must be dropped before the exception leaves, or the file object would
        // stay in update mode with half of the writes.
        User_.CancelUpdate();
        throw;
    }
    // Stands outside the try block, so an exception from EndUpdate itself reaches the caller
    // without a CancelUpdate.
    User_.EndUpdate();
}

// Overwrites each listed field, so unsaved changes to those fields are lost. No range is checked:
// any integer that parses is stored as it is.
void TTacticClass::ReadKeys(std::string_view section, const std::vector<TKey>& keys) {
    for (const auto& key : keys) {
        std::visit(
            [&](auto* field) {
                using T = std::remove_pointer_t<decltype(field)>;
                // The field's pointer type picks the reader, and std::get then demands a default
                // of the matching type. A double field listed with 5 instead of 5.0 holds an int
                // default and throws std::bad_variant_access, already in the constructor. Text
                // fields are std::string but take their default as std::string_view.
                if constexpr (std::is_same_v<T, bool>)
                    *field = ReadBool(section, key.Name, std::get<bool>(key.Default));
                else if constexpr (std::is_same_v<T, int>)
                    *field = ReadInteger(section, key.Name, std::get<int>(key.Default));
                else if constexpr (std::is_same_v<T, double>)
                    *field = ReadFloat(section, key.Name, std::get<double>(key.Default));
                else
                    *field = ReadString(section, key.Name, std::get<std::string_view>(key.Default));
            },
            key.Field);
    }
}

// Writes only what `order` names, so a key in the table but not in the list is read and never
// stored by that call. A new preference that should persist must be added to both.
void TTacticClass::WriteKeys(std::string_view section, const std::vector<TKey>& keys,
                             const std::vector<std::string_view>& order) {
    for (const auto name : order) {
        const auto key =
            std::find_if(keys.begin(), keys.end(), [&](const TKey& k) { return k.Name == name; });
        // An unknown name is skipped without an error, so a misspelt entry in a Save list shows up
        // only as a value that is not stored.
        if (key == keys.end())
            continue;
        std::visit(
            [&](auto* field) {
                using T = std::remove_pointer_t<decltype(field)>;
                // The field type alone picks the writer; the default plays no part, so a value
                // equal to its default is written too.
                if constexpr (std::is_same_v<T, bool>)
                    User_.WriteBool(section, key->Name, *field);
                else if constexpr (std::is_same_v<T, int>)
                    User_.WriteInteger(section, key->Name, *field);
                else if constexpr (std::is_same_v<T, double>)
                    User_.WriteFloat(section, key->Name, *field);
                else
                    User_.WriteString(section, key->Name, *field);
            },
            key->Field);
    }
}

// ---- TConfig ----

namespace tactics {

TConfig::TConfig(const TTacticFolders& folders, TParamsBase* owner, TWordReplace replace)
    : TTacticClass(folders, owner, "Config"), Replace_(std::move(replace)) {
    // Load runs in this constructor, so these defaults replace the header's initial values and the
    // two should be kept equal. The explicit std::string_view selects the text alternative that
    // ReadKeys asks for. The table points at this object's own fields, which works because tactics
    // cannot be copied.
    Keys_ = {
        {"FirstShowFrameID", &FirstShowFrameID, 0},
        {"AutoQueryWareIDLen", &AutoQueryWareIDLen, 6},
        {"AutoQuery", &AutoQuery, true},
        {"QueryToolFlag", &QueryToolFlag, false},
        {"QueryTotalFlag", &QueryTotalFlag, true},
        {"CheckBankLogin", &CheckBankLogin, false},
        {"BankWindowsMode", &BankWindowsMode, 0},
        {"DefaultDecimalDigits", &DefaultDecimalDigits, 0},
        {"MarketLinkageFlag", &MarketLinkageFlag, true},
        {"MarketIndexFlag", &MarketIndexFlag, false},
        {"ClickMarketToOrderFlag", &ClickMarketToOrderFlag, true},
        {"ClickHoldToOrderFlag", &ClickHoldToOrderFlag, true},
        {"RollTextSpeed", &RollTextSpeed, 10},
        {"DefaultMarketPage", &DefaultMarketPage, std::string_view()},
        {"ModuleID", &ModuleID, std::string_view("JXModule.Main")},
        {"ModuleCaption", &ModuleCaption, std::string_view("Zelqora")},
        {"TradeTCPManagerMask", &TradeTCPManagerMask, std::string_view("Trade")},
        {"MarketTCPManagerMask", &MarketTCPManagerMask, std::string_view("Market")},
        {"FTPTCPManagerMask", &FTPTCPManagerMask, std::string_view("FTP")},
        {"OperationTCPManagerMask", &OperationTCPManagerMask, std::string_view("Operation")},
        {"ThreeMarketFlag", &ThreeMarketFlag, true},
        {"SplitterPercent", &SplitterPercent, 0},
        {"MarketScrollHint", &MarketScrollHint, true},
        {"FlatFlag", &FlatFlag, true},
        {"DispAutoBack", &DispAutoBack, true},
        {"QYMoneyType", &QYMoneyType, 0},
        {"FlatMarketFilter", &FlatMarketFilter, false},
    };
    // Must follow the filling of Keys_, since Load on an empty table would read nothing.
    Load();
}

void TConfig::Load() {
    ReadKeys(SectionName_, Keys_);
    // ReadKeys has just fetched the raw caption again, so repeated loads do not apply the
    // replacement to its own result. Save does not list ModuleCaption, so the replaced text is not
    // written back. The test is needed because calling an empty std::function throws.
    if (Replace_)
        ModuleCaption = Replace_(ModuleCaption);
}

void TConfig::Save() {
    SaveUserFile([this] {
        // The names are in the order of writing, which differs from the reading order in Keys_.
        WriteKeys(SectionName_, Keys_,
                  {"FirstShowFrameID", "AutoQueryWareIDLen", "AutoQuery", "QueryToolFlag",
                   "QueryTotalFlag", "CheckBankLogin", "BankWindowsMode", "RollTextSpeed",
                   "ClickMarketToOrderFlag", "ClickHoldToOrderFlag", "DefaultDecimalDigits",
                   "MarketLinkageFlag", "DefaultMarketPage", "MarketScrollHint"});
    });
}

} // namespace tactics

// ---- TPriceNumTactic ----

TPriceNumTactic::TPriceNumTactic(const TTacticFolders& folders, TParamsBase* owner)
    : TTacticClass(folders, owner, "PriceNumTactic") {
    // BuyPriceUp and SalePriceDown are doubles and need 5.0 here, while NumUp is an int and needs
    // 100000 without a decimal point.
    Keys_ = {
        {"PriceTactic", &PriceTactic, false},
        {"NumTactic", &NumTactic, false},
        {"BuyPriceUp", &BuyPriceUp, 5.0},
        {"SalePriceDown", &SalePriceDown, 5.0},
        {"NumUp", &NumUp, 100000},
        {"BuyMinNumFlag", &BuyMinNumFlag, false},
        {"SaleMinNumFlag", &SaleMinNumFlag, false},
        {"BuyMinNum", &BuyMinNum, 100},
        {"SaleMinNum", &SaleMinNum, 100},
    };
    Load();
}

void TPriceNumTactic::Load() {
    ReadKeys(SectionName_, Keys_);
}

void TPriceNumTactic::Save() {
    SaveUserFile([this] {
        WriteKeys(SectionName_, Keys_,
                  {"PriceTactic", "NumTactic", "BuyPriceUp", "SalePriceDown", "NumUp",
                   "BuyMinNumFlag", "SaleMinNumFlag", "BuyMinNum", "SaleMinNum"});
    });
}

// ---- TNumTactic ----

TNumTactic::TNumTactic(const TTacticFolders& folders, TParamsBase* owner)
    : TTacticClass(folders, owner, "NumTactic") {
    // The kinds are stored as read, so a 7 in the file arrives in BuyNumTacticKind unchanged and
    // code using it cannot assume 0 to 3.
    Keys_ = {
        {"BuyNumTacticKind", &BuyNumTacticKind, 0},
        {"SaleNumTacticKind", &SaleNumTacticKind, 0},
        {"BuyNum", &BuyNum, 100},
        {"SaleNum", &SaleNum, 100},
        {"BuyOfMoney", &BuyOfMoney, 100000.0},
    };
    Load();
}

void TNumTactic::Load() {
    ReadKeys(SectionName_, Keys_);
}

void TNumTactic::Save() {
    SaveUserFile([this] {
        WriteKeys(SectionName_, Keys_,
                  {"BuyNumTacticKind", "SaleNumTacticKind", "BuyNum", "SaleNum", "BuyOfMoney"});
    });
}

// ---- TShortcutTactic ----

namespace {

// One row serves as both the key in the file and the built-in default; its position is the index
// used by GetFlag, SetFlag and FlagName.
struct TFlagKey {
    std::string_view Name;
    bool Default;
};

// A row inserted in the middle shifts the index of every later flag, so FlagCount and the header's
// constants must change with it. Too many rows do not compile, but too few leave rows with an
// empty name and a false default.
constexpr std::array<TFlagKey, TShortcutTactic::FlagCount> ShortcutFlags = {{
    {"OrderMsgBoxFlag", true},           {"OrderOverMsgBoxFlag", true},
    {"OrderErrorOverMsgBoxFlag", true},  {"OrderSucceedClearFlag", true},
    {"OrderErrorClearFlag", false},      {"OrderOpenWorkLogsFlag", true},
    {"OrderPrepDeleteFlag", true},       {"CancelMsgBoxFlag", true},
    {"CancelMsgBox2Flag", false},        {"CancelOverMsgBoxFlag", true},
    {"CancelErrorOverMsgBoxFlag", true}, {"CancelOpenWorkLogsFlag", true},
    {"FillPriceNumFlag", true},          {"NoChangeBSFlag", false},
    {"OrderSucceedCursorFlag", true},    {"QueryNoHintFlag", false},
    {"NoProcessBarFlag", false},         {"LockPriceNumChangeFlag", true},
    {"AutoFillWareIDFlag", false},       {"ShowShortcutToolsFlag", false},
}};

constexpr std::array<TFlagKey, TLogsTactic::FlagCount> LogFlags = {{
    {"OrderLogFlag", true},
    {"CancelLogFlag", true},
    {"ModiPassLogFlag", true},
    {"MarketLogFlag", false},
    {"LoginLogFlag", true},
    {"ReportLogFlag", false},
    {"ClearLogFileFlag", false},
    {"AutoBackLogFlag", true},
    {"DepotLogFlag", false},
    {"JSLogFlag", false},
    {"DisplayLogsTactic", false},
}};

// These checks tie the header's index constants to the rows at compile time. Flags without a
// constant are not covered, so reordering those goes unnoticed here.
static_assert(ShortcutFlags[TShortcutTactic::OrderOverMsgBoxFlag].Name == "OrderOverMsgBoxFlag");
static_assert(ShortcutFlags[TShortcutTactic::OrderErrorOverMsgBoxFlag].Name ==
              "OrderErrorOverMsgBoxFlag");
static_assert(ShortcutFlags[TShortcutTactic::CancelMsgBoxFlag].Name == "CancelMsgBoxFlag");
static_assert(ShortcutFlags[TShortcutTactic::CancelMsgBox2Flag].Name == "CancelMsgBox2Flag");
static_assert(ShortcutFlags[TShortcutTactic::CancelOverMsgBoxFlag].Name == "CancelOverMsgBoxFlag");
static_assert(ShortcutFlags[TShortcutTactic::CancelErrorOverMsgBoxFlag].Name ==
              "CancelErrorOverMsgBoxFlag");
static_assert(ShortcutFlags[TShortcutTactic::NoProcessBarFlag].Name == "NoProcessBarFlag");
static_assert(LogFlags[TLogsTactic::OrderLogFlag].Name == "OrderLogFlag");
static_assert(LogFlags[TLogsTactic::CancelLogFlag].Name == "CancelLogFlag");

} // namespace

// The base is built first, so SectionName_ is ready to copy. Until a kind from 0 to 3 has been
// read, the behaviour therefore comes from "ShortcutTactic" itself.
TShortcutTactic::TShortcutTactic(const TTacticFolders& folders, TParamsBase* owner)
    : TTacticClass(folders, owner, "ShortcutTactic"), BehaviourSection_(SectionName_) {
    BehaviourKeys_.push_back({"OrderSucceedCursorKind", &OrderSucceedCursorKind, 0});
    // The array lies inside the object, so the stored addresses stay valid while the vector grows.
    for (int i = 0; i < FlagCount; ++i)
        BehaviourKeys_.push_back({ShortcutFlags[static_cast<std::size_t>(i)].Name,
                                  &Flags_[static_cast<std::size_t>(i)],
                                  ShortcutFlags[static_cast<std::size_t>(i)].Default});
    Load();
}

std::string_view TShortcutTactic::FlagName(int index) {
    return index >= 0 && index < FlagCount ? ShortcutFlags[static_cast<std::size_t>(index)].Name
                                           : std::string_view();
}

void TShortcutTactic::Load() {
    // The kind has to be read before the behaviour, because it chooses the section.
    ShortCutKind_ = ReadInteger(SectionName_, "ShortCutKind", 0);
    ReadBehaviour();
}

void TShortcutTactic::ReadBehaviour() {
    // Kind 1 selects "ShortCutFastTactic". If kind 9 follows kind 2, the section stays
    // "ShortcutBestTactic" and is read again.
    if (ShortCutKind_ >= 0 && ShortCutKind_ < static_cast<int>(BehaviourSections.size()))
        BehaviourSection_ = BehaviourSections[static_cast<std::size_t>(ShortCutKind_)];
    ReadKeys(BehaviourSection_, BehaviourKeys_);
}

void TShortcutTactic::SetShortCutKind(int kind) {
    // Returning early keeps flag changes not yet saved; moving to another kind overwrites them
    // with that section's values.
    if (kind == ShortCutKind_)
        return;
    ShortCutKind_ = kind;
    ReadBehaviour();
}

void TShortcutTactic::Save() {
    SaveUserFile([this] {
        WriteInteger(SectionName_, "ShortCutKind", ShortCutKind_);
        // The preset kinds 0 to 2 store only the kind, so changes to their flags last in memory
        // until the next read. This return leaves the lambda alone, and SaveUserFile still
        // completes the update.
        if (ShortCutKind_ != CustomKind)
            return;
        std::vector<std::string_view> order;
        // Taking the names from the table stores the cursor kind and all flags, including any row
        // added later.
        for (const auto& key : BehaviourKeys_)
            order.push_back(key.Name);
        WriteKeys(BehaviourSections[CustomKind], BehaviourKeys_, order);
    });
}

bool TShortcutTactic::GetFlag(int index) const {
    // The bounds come first, so a bad index never reaches the array.
    return index >= 0 && index < FlagCount && Flags_[static_cast<std::size_t>(index)];
}

void TShortcutTactic::SetFlag(int index, bool value) {
    if (index >= 0 && index < FlagCount)
        Flags_[static_cast<std::size_t>(index)] = value;
}

// ---- TLogsTactic ----

TLogsTactic::TLogsTactic(const TTacticFolders& folders, TParamsBase* owner)
    : TTacticClass(folders, owner, "LogsTactic"), UserRoot_(folders.UserRoot) {
    // Key 7 is read before key 6, but each key points at the flag of its own index, so GetFlag(6)
    // still means row 6 of LogFlags.
    for (const int i : {0, 1, 2, 3, 4, 5, 7, 6, 8, 9, 10})
        Keys_.push_back({LogFlags[static_cast<std::size_t>(i)].Name,
                         &Flags_[static_cast<std::size_t>(i)],
                         LogFlags[static_cast<std::size_t>(i)].Default});
    Load();
}

std::string_view TLogsTactic::FlagName(int index) {
    return index >= 0 && index < FlagCount ? LogFlags[static_cast<std::size_t>(index)].Name
                                           : std::string_view();
}

void TLogsTactic::Load() {
    ReadKeys(SectionName_, Keys_);
}

void TLogsTactic::Save() {
    SaveUserFile([this] {
        std::vector<std::string_view> order;
        // Same order as in the constructor, with 7 ahead of 6.
        for (const int i : {0, 1, 2, 3, 4, 5, 7, 6, 8, 9})
            order.push_back(LogFlags[static_cast<std::size_t>(i)].Name);
        WriteKeys(SectionName_, Keys_, order);
    });
}

void TLogsTactic::SetFlag(int index, bool value) {
    if (index >= 0 && index < FlagCount)
        Flags_[static_cast<std::size_t>(index)] = value;
}

std::string TLogsTactic::GetLogFileName(int kind) const {
    // UserRoot_ is kept for this path, since the base class holds only complete file names.
    return GetLogKindFileName(UserRoot_ + "Logs/", kind);
}

void TLogsTactic::WriteErrorLog(std::string_view text, int kind) const {
    // The file is named on each call, so the same log object can serve every kind.
    Logs().WriteErrorLog(text, GetLogFileName(kind));
}

void TLogsTactic::WriteInfoLog(std::string_view text, int kind) const {
    Logs().WriteInfoLog(text, GetLogFileName(kind));
}

// The owner may be null, in which case one shared object stands in. It is created on first use and
// lives until the program ends, so the returned reference stays valid.
const TLogsClass& TLogsTactic::Logs() const {
    static const TLogsClass unowned; // holds nothing: the per-kind writes name their file
    return Owner() ? Owner()->Logs() : unowned;
}

// ---- TSoundTactic ----

TSoundTactic::TSoundTactic(const TTacticFolders& folders, TParamsBase* owner,
                           media::ISoundPlayer& player)
    : TTacticClass(folders, owner, "SoundTactic"), PlaySound_(player) {
    // PlaySound_ is already bound to its player at this point, as members are initialised before
    // the constructor body runs.
    Load();
}

void TSoundTactic::Load() {
    // Reads by file name and bypasses ReadKeys, so no values from the common file are merged in.
    PlaySound_.Load(UserFileName());
}

void TSoundTactic::Save() {
    // The file name is handed over here too, so this save does not pass through User_ or its
    // update.
    PlaySound_.Save(UserFileName());
}

// ---- TDownOrderTactic ----

TDownOrderTactic::TDownOrderTactic(const TTacticFolders& folders, TParamsBase* owner)
    : TTacticClass(folders, owner, "DownOrderTactic") {
    // Flags need true or false and OrderWayKind a plain 0: a 0 given for a flag would be an int
    // default, which ReadKeys rejects by throwing.
    Keys_ = {
        {"SystemAutoBack", &SystemAutoBack, true},
        {"DisplayHoldQuery", &DisplayHoldQuery, false},
        {"DisplayContQuery", &DisplayContQuery, false},
        {"DisplayOrderQuery", &DisplayOrderQuery, true},
        {"DisplayNoContQuery", &DisplayNoContQuery, true},
        {"DisplayHoldTotalQuery", &DisplayHoldTotalQuery, true},
        {"DisplayContTotalQuery", &DisplayContTotalQuery, true},
        {"DisplayUnduePactQuery", &DisplayUnduePactQuery, true},
        {"DisplayPactQuery", &DisplayPactQuery, true},
        {"OrderWayKind", &OrderWayKind, 0},
    };
    Load();
}

void TDownOrderTactic::Load() {
    ReadKeys(SectionName_, Keys_);
}

void TDownOrderTactic::Save() {
    SaveUserFile([this] {
        WriteKeys(SectionName_, Keys_,
                  {"SystemAutoBack", "DisplayHoldQuery", "DisplayContQuery", "DisplayOrderQuery",
                   "DisplayContTotalQuery", "DisplayNoContQuery", "DisplayUnduePactQuery",
                   "DisplayPactQuery", "OrderWayKind"});
    });
}
