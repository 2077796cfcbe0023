/*
 * Works out where the module's files lie, under a user root and a common root. The setters record
 * folders and a module name, and RebuildRoots turns them into TPathsBase objects, whose
 * construction creates the directories on disk. StoreDataFolders alone skips that step, so the
 * roots stay as they were until SetModuleName or RebuildRoots runs. Lookups turn "\" into "/",
 * refuse names that could leave the root, and match each path part without regard to case.
 */
#include "Module/uPathsClass.h"

#include "Module/uCommonFuncs.h"
#include "Platform/Text/DateTime.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsFile(const fs::path& p) {
    std::error_code ec;
    // With an error code, a missing or unreadable path answers false instead of throwing.
    return fs::is_regular_file(p, ec);
}

// One path component found without regard to case; empty when absent.
fs::path FindEntry(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    // An exact match is taken first, so where "Data" and "data" both exist the spelling asked for
    // is the one found. Otherwise the first match in directory order is taken, and that order is
    // unspecified.
    if (fs::exists(folder / name, ec))
        return folder / name;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (text::SameText(it->path().filename().string(), name))
            return it->path();
    return {};
}

} // namespace

bool IsConfinedName(std::string_view name) {
    std::string relative(name);
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    const fs::path p(relative);
    if (p.is_absolute() || relative.empty())
        return false;
    // Whole parts are compared: "a..b" passes, while "a/../b" is refused although it would end
    // inside the folder.
    for (const fs::path& part : p)
        if (part == "..")
            return false;
    return true;
}

std::string ModuleBaseName() {
    Dl_info info{};
    // Looking up this function's own address finds the library that contains it. The stem drops
    // just the last extension, so "libabc.so" gives "libabc".
    if (dladdr(reinterpret_cast<void*>(&ModuleBaseName), &info) && info.dli_fname)
        return fs::path(info.dli_fname).stem().string();
    return {};
}

std::string IncludeTrailingSlash(std::string_view folder) {
    std::string f(folder);
    // An empty folder must stay empty, since a lone "/" would be the root of the file system.
    if (!f.empty() && f.back() != '/')
        f += '/';
    return f;
}

std::string FindFileInFolder(std::string_view folder, std::string_view name) {
    std::string relative(name);
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    if (!IsConfinedName(relative))
        return {};
    fs::path found = fs::path(std::string(folder));
    for (const fs::path& part : fs::path(relative)) {
        if (part.empty() || part == ".")
            continue;
        // Each match becomes the folder for the next part, so the result carries the spelling
        // found on disk.
        found = FindEntry(found, part.string());
        if (found.empty())
            return {};
    }
    // A directory of that name does not count as a hit.
    return IsFile(found) ? found.string() : std::string();
}

// The root must already end in "/", because the subfolder names are joined straight onto it:
// "/d/m/" gives "/d/m/Logs/".
TPathsBase::TPathsBase(std::string_view root)
    : root_(root), rootPath_(root), bakPath_(root_ + "Bak/"), resourcePath_(root_ + "Resource/"),
      reportPath_(root_ + "Report/"), langPath_(root_ + "Lang/"), dataPath_(root_ + "Data/"),
      logsPath_(root_ + "Logs/"), tempPath_(root_ + "Temp/") {
    for (const std::string* folder : {&root_, &bakPath_, &resourcePath_, &reportPath_, &langPath_,
                                      &dataPath_, &logsPath_, &tempPath_}) {
        // Each folder has its own error code, so one that cannot be made does not stop the rest.
        std::error_code ec;
        fs::create_directories(*folder, ec);
    }
}

// All three folders start as the module's own. No root is built yet, so constructing this object
// creates no directory.
TPathsClass::TPathsClass()
    : moduleName_(ModuleBaseName()), appFolder_(GetModulePath()), commonDataFolder_(appFolder_),
      userDataFolder_(appFolder_) {}

TPathsClass::~TPathsClass() = default;

void TPathsClass::SetFolders(std::string_view appFolder, std::string_view commonDataFolder,
                             std::string_view userDataFolder) {
    appFolder_ = appFolder;
    commonDataFolder_ = commonDataFolder;
    userDataFolder_ = userDataFolder;
    // Directories are made at once under the current module name, so that name should be set
    // beforehand or passed over with StoreDataFolders.
    RebuildRoots();
}

void TPathsClass::SetDataFolders(std::string_view commonDataFolder,
                                 std::string_view userDataFolder) {
    commonDataFolder_ = commonDataFolder;
    userDataFolder_ = userDataFolder;
    RebuildRoots();
}

void TPathsClass::StoreDataFolders(std::string_view commonDataFolder,
                                   std::string_view userDataFolder) {
    commonDataFolder_ = commonDataFolder;
    userDataFolder_ = userDataFolder;
}

void TPathsClass::SetModuleName(std::string_view moduleName) {
    moduleName_ = moduleName;
    RebuildRoots();
}

void TPathsClass::RebuildRoots() {
    // Without a module name both roots come from the application folder: "/opt/app" gives
    // "/opt/app/" and "/opt/app/DefaultUser/". The data folders are not used. Either way, a
    // rebuilt root replaces the old object, and pointers from CommonRoot or UserRoot must be
    // fetched again.
    if (text::TrimView(moduleName_).empty()) {
        const std::string app = IncludeTrailingSlash(appFolder_);
        commonRoot_ = std::make_unique<TPathsBase>(app);
        userRoot_ = std::make_unique<TPathsBase>(app + userFolderName_ + "/");
        return;
    }
    // A blank folder keeps the root built before.
    if (!text::TrimView(commonDataFolder_).empty())
        commonRoot_ = std::make_unique<TPathsBase>(IncludeTrailingSlash(commonDataFolder_) +
                                                   moduleName_ + "/");
    if (!text::TrimView(userDataFolder_).empty())
        userRoot_ =
            std::make_unique<TPathsBase>(IncludeTrailingSlash(userDataFolder_) + moduleName_ + "/");
}

std::string TPathsClass::ModuleFileName(std::string_view text) const {
    return moduleName_ + std::string(text);
}

std::string TPathsClass::LookUp(std::string_view name, std::string_view blankExtension) const {
    const std::string fileName =
        text::TrimView(name).empty() ? ModuleFileName(blankExtension) : std::string(name);
    if (userRoot_) {
        const std::string found = FindFileInFolder(userRoot_->Root(), fileName);
        if (!found.empty())
            return found;
    }
    // The search above answers empty both for a missing file and for a refused name. This check
    // separates them, so that a refused name is not joined to the folder below.
    if (!IsConfinedName(fileName))
        return {};
    const std::string folder = commonRoot_ ? commonRoot_->Root() : FallbackFolder();
    const std::string found = FindFileInFolder(folder, fileName);
    if (!found.empty())
        return found;
    std::string fallback = fileName;
    for (char& c : fallback)
        if (c == '\\')
            c = '/';
    // Nothing was found, so the path keeps the letter case it was asked with; a returned path does
    // not prove that the file exists.
    return folder + fallback;
}

std::string TPathsClass::FallbackFolder() const {
    return IncludeTrailingSlash(appFolder_);
}

std::string TPathsClass::GetDatFileName(std::string_view name) const {
    return LookUp(name, ".dat");
}

std::string TPathsClass::GetIniFileName(std::string_view name) const {
    return LookUp(name, ".ini");
}

std::string TPathFiles::GetFileName(std::string_view name) const {
    return LookUp(name, ".ini");
}

std::string TPathFiles::GetLogFileName() const {
    // The date is read at each call, so a path kept past midnight names the previous day's log.
    const std::string name = "Logs/" + text::FormatDateTime("yyyy-mm-dd", text::Now()) + ".Log";
    // Checked by its exact spelling, without the case-blind search that LookUp uses.
    if (UserRoot() && IsFile(UserRoot()->Root() + name))
        return UserRoot()->Root() + name;
    return (CommonRoot() ? CommonRoot()->Root() : FallbackFolder()) + name;
}
