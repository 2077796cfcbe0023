/*
 * Reads a settings file into the host's fields and turns loaded tables into named queries kept in
 * the host's simpleQueries map. LoadHostSettings fills folders, login data, dates and values, and
 * LoadStateNames fills the texts from which the host names its status. LoadTableSources gathers
 * the tables of a folder, and AddTableQueries wraps each one in a function that filters its rows
 * and answers a new data set per call.
 */
#include "Host/HostSettings.h"

#include "Platform/Data/DataSet.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/StringList.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/IniFiles.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Offset and width in bytes of the texts in the login answer: the firm id fills bytes 48 to 63,
// the firm name 114 to 143 and the IP 233 to 262.
constexpr std::size_t FirmIDAt = 48, FirmIDWidth = 16;
constexpr std::size_t FirmNameAt = 114, FirmNameWidth = 30;
constexpr std::size_t IPAt = 233, IPWidth = 30;

// Writes the text into a scratch record first, then copies it byte by byte and turns zero bytes
// into spaces, so the whole field is filled and no zero reaches the block.
void PutText(std::vector<std::uint8_t>& block, std::size_t at, std::size_t width,
             std::string_view utf8) {
    TLoginRecord cut; // its writer cuts on a whole character
    cut.SetText(0, std::min(width, TLoginRecord::Size), utf8);
    for (std::size_t i = 0; i < width && at + i < block.size(); ++i) {
        const std::uint8_t b = i < TLoginRecord::Size ? cut.Bytes[i] : 0;
        block[at + i] = b == 0 ? ' ' : b;
    }
}

// Makes a folder setting absolute against the settings file's folder and ends it with a slash,
// because callers append file names directly. With base "/opt/host", "../data" becomes
// "/opt/data/" and "." becomes "/opt/host/". An empty setting stays empty and so remains
// recognisable as not set.
std::string Folder(const std::string& base, const std::string& value) {
    if (value.empty())
        return {};
    fs::path p(value);
    if (p.is_relative())
        p = fs::path(base) / p;
    std::string s = p.lexically_normal().string();
    if (!s.ends_with('/'))
        s += '/';
    return s;
}

// yyyymmdd as days since 1899-12-30; 0 for anything else.
text::TDateTime DateOf(std::string_view yyyymmdd) {
    text::TDateTime value = 0;
    return data::TryTextToDate(yyyymmdd, value) ? value : 0;
}

} // namespace

std::vector<std::uint8_t> MakeLoginAnswer(std::string_view firmID, std::string_view firmName,
                                          std::string_view ip, std::size_t size) {
    // The block is at least 263 bytes while the fields are written, so each of them fits; the
    // resize at the end gives the requested length. A size of 100 keeps the firm id and cuts off
    // the name and IP, and a size of 300 leaves blanks after the IP.
    std::vector<std::uint8_t> block(std::max<std::size_t>(size, IPAt + IPWidth), ' ');
    PutText(block, FirmIDAt, FirmIDWidth, firmID);
    PutText(block, FirmNameAt, FirmNameWidth, firmName);
    PutText(block, IPAt, IPWidth, ip);
    block.resize(size);
    return block;
}

// Both early returns come before the host is touched, so a missing or unreadable file leaves its
// earlier settings in place.
bool LoadHostSettings(HostStandIn& host, const std::string& path, std::string& error) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        error = "no file " + path;
        return false;
    }
    vcl::TIniFile ini(path);
    if (const std::string& reason = ini.ReadProblem(); !reason.empty()) {
        error = "cannot read " + path + ": " + reason;
        return false;
    }
    const std::string base = fs::path(path).parent_path().string();
    host.appPath = Folder(base, ini.ReadString("Folders", "AppPath", "."));
    host.commonDataPath = Folder(base, ini.ReadString("Folders", "CommonDataPath", ""));
    host.userDataPath = Folder(base, ini.ReadString("Folders", "UserDataPath", ""));
    host.resourcePath = Folder(base, ini.ReadString("Folders", "ResourcePath", ""));

    const std::string trader = ini.ReadString("Login", "TraderID", "");
    // Without a trader the host's login values and answer block keep what they held, while the
    // login record below is still written, with an empty trader text.
    if (!trader.empty()) {
        host.values["Trade.TraderID"] = trader;
        host.values["Trade.Password"] = ini.ReadString("Login", "Password", "");
        // A negative AnswerSize counts as 0, which gives an empty block; GetData then answers no
        // login data.
        host.loginAnswer = MakeLoginAnswer(
            ini.ReadString("Login", "FirmID", ""), ini.ReadString("Login", "FirmName", ""),
            ini.ReadString("Login", "IP", ""),
            static_cast<std::size_t>(std::max(0, ini.ReadInteger("Login", "AnswerSize", 300))));
    }
    TLoginRecord& r = host.loginRecord;
    r.SetByte(TLoginRecord::BigScreenFlagAt,
              static_cast<std::uint8_t>(ini.ReadInteger("Login", "BigScreen", 0)));
    r.SetByte(TLoginRecord::QuotePaneHiddenAt,
              static_cast<std::uint8_t>(ini.ReadInteger("Login", "QuotePaneHidden", 0)));
    r.SetByte(TLoginRecord::QueryGridFlagAt,
              static_cast<std::uint8_t>(ini.ReadInteger("Login", "QueryGridFlag", 0)));
    r.SetText(TLoginRecord::FirmTextAt, TLoginRecord::FirmTextWidth,
              ini.ReadString("Login", "FirmText", ""));
    r.SetText(TLoginRecord::TraderIDAt, TLoginRecord::TraderIDWidth, trader);
    r.SetText(TLoginRecord::AccountTypeAt, TLoginRecord::AccountTypeWidth,
              ini.ReadString("Login", "AccountType", ""));
    r.SetInteger(TLoginRecord::ScrollIntervalAt, ini.ReadInteger("Login", "ScrollInterval", 0));
    r.SetByte(TLoginRecord::TitleBarFlagAt,
              static_cast<std::uint8_t>(ini.ReadInteger("Login", "TitleBarFlag", 0)));
    r.SetText(TLoginRecord::ModuleCaptionAt, TLoginRecord::ModuleCaptionWidth,
              ini.ReadString("Login", "ModuleCaption", ""));

    host.sysDate = DateOf(ini.ReadString("Dates", "SysDate", ""));
    // Without a time of its own the host's system time is the machine's time of day.
    host.sysTimeFromClock = true;
    host.countDate = ini.ReadString("Dates", "CountDate", "");

    std::vector<std::string> keys;
    // Read last, so a key such as Trade.TraderID in this section replaces the value taken from
    // [Login]. The login record is already written by then and keeps the [Login] text.
    ini.ReadSection("Values", keys);
    for (const std::string& key : keys)
        host.values[key] = ini.ReadString("Values", key, "");
    return true;
}

bool LoadStateNames(HostStandIn& host, const std::string& dictionaryPath, std::string& error) {
    std::string bytes;
    if (!text::ReadRegularFile(dictionaryPath, bytes, error))
        return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.data(), bytes.size())) {
        error = dictionaryPath + " is no XML";
        return false;
    }
    for (const char* state : {"JXSystemSta", "JXTradeSta"}) {
        // Old names are dropped even when the dictionary has no entry for the state;
        // SystemStatusText then answers "未知" for it. When a code occurs twice among the items, the
        // later description stays.
        auto& names = host.stateNames[state];
        names.clear();
        // Searches the whole tree, so the entry may sit at any depth; the first match is used.
        const pugi::xml_node entry = doc.find_node([state](const pugi::xml_node& n) {
            return std::string_view(n.name()) == "Entry" &&
                   std::string_view(n.attribute("Code").value()) == state;
        });
        for (const pugi::xml_node& item : entry.children("Item"))
            names[item.attribute("Code").value()] = item.attribute("Desc").value();
    }
    return true;
}

void AddTableQueries(HostStandIn& host, const std::vector<TTableSource>& tables) {
    for (const TTableSource& table : tables) {
        // The function holds its own copy of the table, so it stays usable after the caller's
        // vector is gone. A later table of the same name replaces the earlier query.
        host.simpleQueries[table.Name] =
            [table](const text::TStringList* params,
                    std::string& error) -> std::shared_ptr<data::TDataSet> {
            std::vector<std::pair<int, std::string>> filter;
            for (std::size_t i = 0; params && i < params->Count(); ++i) {
                const std::string& line = params->Get(i);
                // The name is trimmed but the value is not: "CODE = A" filters column CODE on " A"
                // with its leading blank. A line without "=" is taken as a name with an empty
                // value and keeps the rows where that column is empty.
                const std::size_t eq = line.find('=');
                const std::string name = text::Trim(line.substr(0, eq));
                if (name.empty())
                    continue;
                const int column = table.FieldIndex(name);
                if (column < 0) {
                    error = "查询参数[" + name + "]不是[" + table.Name + "]的字段";
                    return nullptr;
                }
                filter.emplace_back(column,
                                    eq == std::string::npos ? std::string() : line.substr(eq + 1));
            }
            auto ds = std::make_shared<data::TDataSet>();
            try {
                for (const auto& f : table.Fields)
                    ds->AddField(f.Name, f.Type, f.Size);
                ds->Open();
                ds->DisableControls();
                for (const auto& row : table.Rows) {
                    // A row must match each filter exactly, as text. With no parameters all rows
                    // stay, and two different values for one column keep none.
                    if (!std::all_of(filter.begin(), filter.end(), [&](const auto& f) {
                            return row[static_cast<std::size_t>(f.first)] == f.second;
                        }))
                        continue;
                    ds->Append();
                    for (std::size_t c = 0; c < row.size(); ++c)
                        ds->Field(c).SetAsString(row[c]);
                    ds->Post();
                }
                // Appending leaves the cursor on the last row, so it is moved back for a reader
                // that starts at the current one.
                ds->First();
                ds->EnableControls();
            } catch (const std::exception& e) {
                error = e.what();
                return nullptr;
            }
            return ds;
        };
    }
}

std::vector<TTableSource> LoadTableSources(const std::string& folder,
                                           std::vector<std::string>& errors) {
    std::vector<TTableSource> tables;
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that is missing or cannot be opened yields no tables and no error, because the
    // iterator reports through the error code that is not looked at afterwards.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".tbl")
            files.push_back(entry.path());
    // The directory gives its entries in no fixed order. Sorting settles which of two tables of
    // one name wins in AddTableQueries and which error comes first.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        // Caught per file, so one damaged source does not keep the others from loading.
        try {
            for (auto& t : LoadTableSourceFile(file.string()))
                tables.push_back(std::move(t));
        } catch (const ETableSourceError& e) {
            errors.emplace_back(e.what());
        }
    }
    return tables;
}

// Goes through the whole folder before it throws, so the error raised is that of the first bad
// file in path order.
std::vector<TTableSource> LoadTableSources(const std::string& folder) {
    std::vector<std::string> errors;
    auto tables = LoadTableSources(folder, errors);
    if (!errors.empty())
        throw ETableSourceError(errors.front());
    return tables;
}
