/*
 * Checks how TPathFiles builds per-module folders under a common and a user data folder, and how
 * it resolves data, ini and log file names against them. Each test works in its own TempFolder,
 * hands over the folders and the module name, and compares the answers with paths put together by
 * hand. A lookup prefers a file that exists in the user root, then the common root, whose path is
 * also the answer when neither root has the file. Without any roots the module's own folder is
 * used instead. A refused name comes back as an empty string.
 */
#include "Module/uPathsClass.h"

#include "Platform/Text/DateTime.h"
#include "Platform/Text/Format.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(PathsClass, UserRootWithAndWithoutTrailingSlash) {
    TempFolder dir;
    // Both spellings must end in the same root: "Data" and "Data/" each give Data/JXModule/, with
    // no doubled slash.
    for (const std::string& userData : {dir.File("Data"), dir.File("Data") + "/"}) {
        TPathFiles paths;
        paths.SetFolders(dir.Dir(), dir.File("Common"), userData);
        paths.SetModuleName("JXModule");
        ASSERT_NE(paths.UserRoot(), nullptr);
        EXPECT_EQ(paths.UserRoot()->Root(), dir.File("Data") + "/JXModule/") << userData;
        EXPECT_EQ(paths.CommonRoot()->Root(), dir.File("Common") + "/JXModule/");
    }
}

TEST(PathsClass, RootsAndSubfoldersAreCreated) {
    TempFolder dir;
    TPathFiles paths;
    paths.SetFolders(dir.Dir(), dir.File("Common"), dir.File("User"));
    paths.SetModuleName("JXModule");
    const TPathsBase& root = *paths.UserRoot();
    EXPECT_EQ(root.RootPath(), root.Root());
    // The list takes addresses, so these getters have to return references; one that returned by
    // value would not compile here.
    for (const std::string* folder :
         {&root.Root(), &root.BakPath(), &root.ResourcePath(), &root.ReportPath(), &root.LangPath(),
          &root.DataPath(), &root.LogsPath(), &root.TempPath()}) {
        // Callers append a file name straight to the folder, so the closing slash is part of the
        // contract.
        EXPECT_TRUE(folder->ends_with("/")) << *folder;
        EXPECT_TRUE(std::filesystem::is_directory(*folder)) << *folder;
    }
    EXPECT_EQ(root.LogsPath(), root.Root() + "Logs/");
}

TEST(PathsClass, NoModuleNameUsesTheApplicationFolder) {
    TempFolder dir;
    TPathFiles paths;
    // The name is given before the folders here, the reverse of the other tests. A blank name adds
    // no subfolder, and blank data folders then fall back to the application folder and to
    // DefaultUser below it.
    paths.SetModuleName("");
    paths.SetFolders(dir.Dir(), "", "");
    EXPECT_EQ(paths.CommonRoot()->Root(), dir.Dir());
    EXPECT_EQ(paths.UserRoot()->Root(), dir.Dir() + "DefaultUser/");
}

TEST(PathsClass, WithoutDataFoldersFilesAreLookedForInTheModulesFolder) {
    TempFolder dir;
    TPathFiles paths;
    // A folder of blanks counts as no folder, just like the empty string, so both roots stay null.
    paths.SetFolders(dir.File("Module"), "", " ");
    paths.SetModuleName("JXModule");
    ASSERT_EQ(paths.CommonRoot(), nullptr);
    ASSERT_EQ(paths.UserRoot(), nullptr);
    const std::string module = dir.File("Module") + "/";
    EXPECT_EQ(paths.FallbackFolder(), module);
    EXPECT_EQ(paths.GetDatFileName(""), module + "JXModule.dat");
    // Before this file exists the composed name is returned; afterwards the spelling found on disk
    // replaces it.
    dir.Write("Module/jxmodule.DAT", "d"); // found without regard to case
    EXPECT_EQ(paths.GetDatFileName(""), module + "jxmodule.DAT");
    EXPECT_EQ(paths.GetIniFileName("Config.ini"), module + "Config.ini");
    EXPECT_EQ(paths.GetLogFileName(),
              module + "Logs/" + text::FormatDateTime("yyyy-mm-dd", text::Now()) + ".Log");
    EXPECT_EQ(paths.GetDatFileName("../x.dat"), "");
}

TEST(PathsClass, ABlankFolderKeepsThePreviousRoot) {
    TempFolder dir;
    TPathFiles paths;
    paths.SetFolders(dir.Dir(), dir.File("C1"), dir.File("U1"));
    paths.SetModuleName("JXModule");
    // Only the user folder is really given. The module name set earlier still applies, so the new
    // root is U2/JXModule/ without another SetModuleName.
    paths.SetDataFolders("  ", dir.File("U2"));
    EXPECT_EQ(paths.CommonRoot()->Root(), dir.File("C1") + "/JXModule/");
    EXPECT_EQ(paths.UserRoot()->Root(), dir.File("U2") + "/JXModule/");
}

TEST(PathsClass, UserRootBeforeCommonRoot) {
    TempFolder dir;
    TPathFiles paths;
    paths.SetFolders(dir.Dir(), dir.File("C"), dir.File("U"));
    paths.SetModuleName("JXModule");
    const std::string common = paths.CommonRoot()->Root();
    const std::string user = paths.UserRoot()->Root();
    // Neither has it: the common root's name.
    EXPECT_EQ(paths.GetDatFileName(""), common + "JXModule.dat");
    dir.Write("C/JXModule/JXModule.dat", "c");
    EXPECT_EQ(paths.GetDatFileName(""), common + "JXModule.dat");
    dir.Write("U/JXModule/jxmodule.DAT", "u"); // found without regard to case
    EXPECT_EQ(paths.GetDatFileName(""), user + "jxmodule.DAT");
    EXPECT_EQ(paths.GetIniFileName(""), common + "JXModule.ini");
    dir.Write("C/JXModule/Sub/MSGTree.dat", "m");
    // A backslash in the requested name is taken as a separator, and the answer uses forward
    // slashes.
    EXPECT_EQ(paths.GetFileName("Sub\\MSGTree.dat"), common + "Sub/MSGTree.dat");
    EXPECT_EQ(paths.ModuleFileName(".ini"), "JXModule.ini");
}

TEST(PathsClass, NamesThatLeaveTheRootsAreRefused) {
    TempFolder dir;
    TPathFiles paths;
    paths.SetFolders(dir.Dir(), dir.File("C"), dir.File("U"));
    paths.SetModuleName("JXModule");
    // The file really exists two levels above C/JXModule/, so the climbing names would reach it if
    // they were followed.
    dir.Write("secret.dat", "s");
    for (std::string_view name : {"../../secret.dat", "..\\..\\secret.dat", "/etc/passwd"})
        EXPECT_EQ(paths.GetDatFileName(name), "") << name;
}

TEST(PathsClass, LogFileOfTodayInTheUserRootOnlyWhenItExists) {
    TempFolder dir;
    TPathFiles paths;
    paths.SetFolders(dir.Dir(), dir.File("C"), dir.File("U"));
    paths.SetModuleName("JXModule");
    const std::string name = "Logs/" + text::FormatDateTime("yyyy-mm-dd", text::Now()) + ".Log";
    EXPECT_EQ(paths.GetLogFileName(), paths.CommonRoot()->Root() + name);
    // An empty file is enough: the user root is chosen because the file exists, whatever it holds.
    dir.Write("U/JXModule/" + name, "");
    EXPECT_EQ(paths.GetLogFileName(), paths.UserRoot()->Root() + name);
}

} // namespace
