#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>

class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("jxtest-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

    const std::filesystem::path& Path() const { return path_; }
    // The folder as a native path ending in "/".
    std::string Dir() const { return path_.string() + "/"; }
    std::string File(std::string_view name) const { return (path_ / name).string(); }

    std::string Write(std::string_view name, std::string_view bytes) const {
        const std::string file = File(name);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    // A regular file that cannot be opened for reading, even by root: a file without read
    // permission, or for root a link to a write-only kernel attribute. Empty when this system
    // has none to offer.
    std::string WriteUnreadable(std::string_view name) const {
        const std::string file = File(name);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::error_code ec;
        if (::geteuid() != 0) {
            std::ofstream(file, std::ios::binary) << "[x]\n";
            std::filesystem::permissions(file, std::filesystem::perms::none, ec);
        } else {
            const char* writeOnly = "/sys/bus/pci/rescan";
            if (!std::filesystem::is_regular_file(writeOnly, ec))
                return {};
            std::filesystem::create_symlink(writeOnly, file, ec);
        }
        if (ec || std::ifstream(file, std::ios::binary).is_open())
            return {};
        return file;
    }

private:
    std::filesystem::path path_;
};

inline std::string ReadFileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
