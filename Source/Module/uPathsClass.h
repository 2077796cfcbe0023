#pragma once
// The module's folders: the common and the user root, each with its fixed subfolders, and the
// lookups that find a data file in the user root first and in the common root otherwise.
// Folders are native paths ending in "/".

#include <memory>
#include <string>
#include <string_view>

// The name of the module's library file without folder and extension.
std::string ModuleBaseName();

// The folder with a "/" at the end (an empty folder stays empty).
std::string IncludeTrailingSlash(std::string_view folder);
// False for a name that could leave its folder: absolute, or with a ".." part ("\" counts as "/").
bool IsConfinedName(std::string_view name);
// The path of `name` inside `folder` as it exists there, its name found without regard to case
// ("\" inside the name is a separator); empty when there is no such file.
std::string FindFileInFolder(std::string_view folder, std::string_view name);

class TPathsBase {
public:
    // Creates the root and its seven subfolders where they are missing; a folder that cannot be
    // created is passed over.
    explicit TPathsBase(std::string_view root);

    const std::string& Root() const { return root_; }
    const std::string& RootPath() const { return rootPath_; }
    const std::string& BakPath() const { return bakPath_; }
    const std::string& ResourcePath() const { return resourcePath_; }
    const std::string& ReportPath() const { return reportPath_; }
    const std::string& LangPath() const { return langPath_; }
    const std::string& DataPath() const { return dataPath_; }
    const std::string& LogsPath() const { return logsPath_; }
    const std::string& TempPath() const { return tempPath_; }

private:
    std::string root_, rootPath_, bakPath_, resourcePath_, reportPath_, langPath_, dataPath_,
        logsPath_, tempPath_;
};

class TPathsClass {
public:
    TPathsClass();
    virtual ~TPathsClass();
    TPathsClass(const TPathsClass&) = delete;
    TPathsClass& operator=(const TPathsClass&) = delete;

    void SetFolders(std::string_view appFolder, std::string_view commonDataFolder,
                    std::string_view userDataFolder);
    void SetDataFolders(std::string_view commonDataFolder, std::string_view userDataFolder);
    // Only stores the two folders: the roots are built when the module name is set next, so no
    // folder is made under a passing name.
    void StoreDataFolders(std::string_view commonDataFolder, std::string_view userDataFolder);
    void SetModuleName(std::string_view moduleName);
    void RebuildRoots();

    // The module name followed by `text` (such as ".ini").
    std::string ModuleFileName(std::string_view text) const;
    // User root + name when that file exists, else common root + name (even when that one does
    // not exist either). A blank name means the module name + ".dat" (".ini"). A name that would
    // leave the roots (absolute, or with "..") gives an empty text.
    std::string GetDatFileName(std::string_view name) const;
    std::string GetIniFileName(std::string_view name) const;

    const std::string& UserFolderName() const { return userFolderName_; }
    const std::string& ModuleName() const { return moduleName_; }
    const std::string& AppFolder() const { return appFolder_; }
    const std::string& CommonDataFolder() const { return commonDataFolder_; }
    const std::string& UserDataFolder() const { return userDataFolder_; }
    // Absent until a module name or folders were set.
    const TPathsBase* CommonRoot() const { return commonRoot_.get(); }
    const TPathsBase* UserRoot() const { return userRoot_.get(); }
    // Where files lie that no root holds: the application folder, which is the module's own
    // folder unless SetFolders named another.
    std::string FallbackFolder() const;

protected:
    std::string LookUp(std::string_view name, std::string_view blankExtension) const;

private:
    std::string userFolderName_ = "DefaultUser";
    std::string moduleName_;
    std::string appFolder_, commonDataFolder_, userDataFolder_;
    std::unique_ptr<TPathsBase> commonRoot_, userRoot_;
};

class TPathFiles : public TPathsClass {
public:
    // The same lookup as GetIniFileName (the message view finds "MSGTree.dat" with it).
    std::string GetFileName(std::string_view name) const;
    // Today's general log: the user root's "Logs/yyyy-mm-dd.Log" when that file exists, else the
    // same name under the common root.
    std::string GetLogFileName() const;
};
