#pragma once
// What several fuzz targets share: an input cut into parts, a folder of their own for files, a
// host that records and forgets, and a check that stops the run.

#include "Host/HostStandIn.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fuzz {

inline void Check(bool condition, const char* file = __builtin_FILE(),
                  int line = __builtin_LINE()) {
    if (condition)
        return;
    std::fprintf(stderr, "check failed: %s:%d\n", file, line);
    std::abort();
}

// The input cut at each line "====" (the seeds are files joined so); at least `count` parts.
inline std::vector<std::string_view> Parts(const std::uint8_t* data, std::size_t size,
                                           std::size_t count) {
    std::vector<std::string_view> parts;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view Marker = "\n====\n";
    for (std::size_t at; parts.size() + 1 < count && (at = rest.find(Marker)) != rest.npos;) {
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + Marker.size());
    }
    parts.push_back(rest);
    parts.resize(count);
    return parts;
}

// A folder of this process for the files the runs write.
inline const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("jxfuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

inline std::string WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// The host for the module's objects: boxes and status lines are recorded, and forgotten by each
// run, so that a long run does not grow.
inline HostStandIn& Host() {
    static HostStandIn host;
    host.statusLines.clear();
    host.errorBoxes.clear();
    host.infoBoxes.clear();
    host.questions.clear();
    return host;
}

} // namespace fuzz
