/*
 * Checks a save that goes through a temporary file and a rename: which leftover temporaries it
 * clears away, whether the old file's permissions carry over, and what a failed save leaves
 * behind. Leftover names carry a process id, so the first test builds them from an ended process,
 * its parent and itself, then compares the folder's contents after the save.
 */
#include "Platform/Text/FileSave.h"

#include "Platform/Text/SysUtils.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The id of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and stream buffers that the child inherited from the test
    // runner.
    if (child == 0)
        ::_exit(0);
    // Waiting also reaps the child. Until then its id would still belong to a zombie and would
    // look alive to a check by process id.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

std::set<std::string> Entries(const TempFolder& dir) {
    // A set makes the comparison independent of the order in which the folder is listed.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path()))
        names.insert(e.path().filename().string());
    return names;
}

} // namespace

TEST(FileSave, TheNextSaveRemovesWhatAKilledSaveOfTheSameFileLeft) {
    TempFolder dir;
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    dir.Write("Config.ini", "old");
    struct Case {
        std::string name;
        // True if the leftover must survive the save of Config.ini.
        bool stays;
    };
    const Case cases[] = {
        {".Config.ini.tmp" + ended + ".0", false},  // its save was killed
        {".Config.ini.tmp" + ended + ".17", false}, // another of the same save
        {".Config.ini.tmp" + running + ".0", true}, // a save still going on elsewhere
        {".Config.ini.tmp" + self + ".99", true},   // one of this process
        {".Other.ini.tmp" + ended + ".0", true},    // another file's
        {".Config.ini.tmp" + ended + ".x", true},   // not a name of ours
        {".Config.ini.tmp.0", true},                //
        {"Config.ini.tmp" + ended + ".0", true},    //
    };
    for (const Case& c : cases)
        dir.Write(c.name, "half");
    text::SaveFileContent(dir.File("Config.ini"), "new");
    EXPECT_EQ(ReadFileBytes(dir.File("Config.ini")), "new");
    const std::set<std::string> left = Entries(dir);
    for (const Case& c : cases)
        EXPECT_EQ(left.contains(c.name), c.stays) << c.name;
    // Six of the eight leftovers stay, and Config.ini itself makes seven.
    EXPECT_EQ(left.size(), 7u) << "the save itself leaves no temporary file";
}

TEST(FileSave, TheNewFileKeepsTheOldOnesPermissionsAndAFailedSaveLeavesNothing) {
    TempFolder dir;
    const std::string file = dir.Write("Layout.ini", "old");
    // This is mode 0640. Under the common umask of 022 a new file would get 0644, so the save has
    // to carry the mode over.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    text::SaveFileContent(file, "new");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A folder in the way of the rename: the error names the file, and nothing is left.
    fs::create_directories(dir.File("Busy.ini/inside"));
    try {
        text::SaveFileContent(dir.File("Busy.ini"), "x");
        ADD_FAILURE() << "saved over a folder";
    } catch (const text::EInOutError& e) {
        // Searching from position 0 matches just the beginning, which leaves the system's reason
        // after the colon open.
        EXPECT_EQ(
            std::string(e.what()).rfind("Unable to write to " + dir.File("Busy.ini") + ": ", 0), 0u)
            << e.what();
    }
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"Busy.ini", "Layout.ini"}));
    EXPECT_THROW(text::SaveFileContent(dir.File("NoSuchFolder/a.ini"), "x"), text::EInOutError);
}
