/*
 * Replaces a file in one step by preparing its whole content under a temporary name in the same
 * folder. A save first clears leftovers of dead processes, then creates, fills and syncs the
 * temporary file, renames it over the target and finally syncs the folder. The order matters:
 * until the rename the old file is untouched, and a failure up to that point removes the temporary
 * file and is passed on to the caller.
 */
#include "Platform/Text/FileSave.h"

#include "Platform/Text/SysUtils.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace text {
namespace {

constexpr std::string_view TempTag = ".tmp";

// The answer is never empty: "a" gives ".", "/a" gives "/" and "x/a" gives "x".
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void Fail(const std::string& path, int error) {
    throw EInOutError("Unable to write to " + path + ": " + std::strerror(error));
}

// The process id in a temporary name of `base` (".BASE.tmpPID.N"); 0 when it is none.
pid_t SaverOf(std::string_view entry, std::string_view base) {
    // The name is consumed piece by piece, and both numbers must fill their parts completely. For
    // the base "a.txt", ".a.txt.tmp41.7" gives 41, while ".a.txt.tmp41" and ".a.txt.tmp41x.7" give
    // 0.
    if (!entry.starts_with('.'))
        return 0;
    entry.remove_prefix(1);
    if (!entry.starts_with(base))
        return 0;
    entry.remove_prefix(base.size());
    if (!entry.starts_with(TempTag))
        return 0;
    entry.remove_prefix(TempTag.size());
    const std::size_t dot = entry.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == entry.size())
        return 0;
    long long pid = 0, serial = 0;
    const std::string_view pidText = entry.substr(0, dot), serialText = entry.substr(dot + 1);
    const auto [p, pe] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
    const auto [s, se] =
        std::from_chars(serialText.data(), serialText.data() + serialText.size(), serial);
    if (pe != std::errc() || p != pidText.data() + pidText.size() || se != std::errc() ||
        s != serialText.data() + serialText.size() || pid <= 0)
        return 0;
    return static_cast<pid_t>(pid);
}

// Temporary files of this file whose saving process is gone. Those of a process still running
// (this one, or another saving the same file now) stay.
void RemoveLeftovers(const std::string& folder, const std::string& base) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const pid_t saver = SaverOf(e->d_name, base);
        if (saver == 0 || saver == ::getpid())
            continue;
        // Signal 0 delivers nothing and only asks whether the process exists. Any error but ESRCH,
        // such as EPERM for another user's process, leaves the file alone.
        if (::kill(saver, 0) != 0 && errno == ESRCH)
            ::unlinkat(::dirfd(dir), e->d_name, 0);
    }
    ::closedir(dir);
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(path, errno);
        }
        // A write may take fewer bytes than asked, so the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

} // namespace

void SaveFileContent(const std::string& path, std::string_view bytes) {
    // Shared by all threads, so two saves in this process never try the same temporary name unless
    // the counter wraps.
    static std::atomic<unsigned> counter{0};
    const std::string folder = FolderOf(path);
    const std::string base = BaseNameOf(path);
    RemoveLeftovers(folder, base);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + "/." + base + std::string(TempTag) + std::to_string(::getpid()) + "." +
               std::to_string(counter.fetch_add(1));
        // O_EXCL refuses a name that exists, for instance a leftover of an earlier process with
        // the same id; only that error is worth another number.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        Fail(path, errno);
    try {
        struct stat old {};
        // Without this a replaced file would get the default mode, 0666 less the umask.
        if (::stat(path.c_str(), &old) == 0)
            ::fchmod(fd, old.st_mode & 07777);
        WriteAll(fd, bytes, path);
        // The data must reach the disk before the rename does, or a crash could leave the new name
        // on an incomplete file.
        if (::fsync(fd) != 0)
            Fail(path, errno);
        const int closed = ::close(fd);
        // Cleared before the result is checked, so that the handler below does not close the
        // descriptor twice.
        fd = -1;
        if (closed != 0)
            Fail(path, errno);
        if (::rename(temp.c_str(), path.c_str()) != 0)
            Fail(path, errno);
    } catch (...) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    // Syncing the folder makes the rename itself durable. The new file is already in place, so a
    // failure here is not reported.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace text
