// jxtables: writes the readable table sources of a folder as table files, and shows what a table
// file holds.

#include "Host/TableSource.h"
#include "Module/uWareInfoFileClass.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int Usage() {
    std::fputs("usage: jxtables build SOURCE_FOLDER TARGET_FOLDER\n"
               "         writes every SOURCE_FOLDER/NAME.tbl as TARGET_FOLDER/NAME.Dat and copies\n"
               "         FileList.ini beside them\n"
               "       jxtables dump FILE.Dat\n",
               stderr);
    return 2;
}

// Writes through a temporary file in the same folder, renamed over the old one.
void WriteFile(const fs::path& target, const std::string& bytes) {
    // The suffix is added to the whole name, so Orders.Dat is written as Orders.Dat.tmp. If
    // writing fails, the old target is still intact.
    const fs::path temp = target.string() + ".tmp";
    {
        // Binary mode keeps newline bytes in the table data from being translated. The enclosing
        // block closes the stream before the rename, which can fail on Windows while the file is
        // open.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing here brings out errors in buffered data, such as a full disk, before the old
        // file is replaced.
        if (!out.flush())
            throw std::runtime_error("cannot write " + temp.string());
    }
    fs::rename(temp, target);
}

int Build(const fs::path& source, const fs::path& target) {
    fs::create_directories(target);
    // The paths are collected first, so the folder walk is over before any file is written. The
    // extension match is case-sensitive: NAME.TBL is skipped.
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(source))
        if (entry.path().extension() == ".tbl")
            sources.push_back(entry.path());
    for (const auto& path : sources) {
        // A source that throws ends the build through main with exit code 1; table files already
        // written stay in place.
        const auto tables = LoadTableSourceFile(path.string());
        WriteFile(target / (path.stem().string() + ".Dat"), WriteTableFile(tables));
    }
    const fs::path list = source / "FileList.ini";
    if (fs::exists(list))
        fs::copy_file(list, target / "FileList.ini", fs::copy_options::overwrite_existing);
    return 0;
}

int Dump(const std::string& path) {
    TDataResourceManager manager;
    if (!manager.LoadFile(path))
        return 1;
    for (std::size_t t = 0; t < manager.TableCount(); ++t) {
        auto& table = *manager.FindTable(manager.TableName(t));
        std::printf("[%s] %zu rows\n", manager.TableName(t).c_str(), table.RecordCount());
        // The heading line gives name:type:size for each field. The separator is printed before
        // every field but the first, so none trails.
        for (std::size_t f = 0; f < table.FieldCount(); ++f)
            std::printf("%s%s:%.*s:%u", f ? " | " : "", table.Field(f).FieldName().c_str(),
                        static_cast<int>(data::FieldTypeName(table.Field(f).DataType()).size()),
                        data::FieldTypeName(table.Field(f).DataType()).data(),
                        table.Field(f).Size());
        std::puts("");
        // The loop moves the table's own current row, and Field reads from that row, so all fields
        // must be printed before Next.
        for (table.First(); !table.Eof(); table.Next()) {
            for (std::size_t f = 0; f < table.FieldCount(); ++f)
                std::printf("%s%s", f ? "|" : "", table.Field(f).AsString().c_str());
            std::puts("");
        }
    }
    return 0;
}

} // namespace

// Exit codes are 0 for success, 1 for a failed build or dump, and 2 when the arguments fit neither
// command.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "build")
            return Build(args[1], args[2]);
        if (args.size() == 2 && args[0] == "dump")
            return Dump(args[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "jxtables: %s\n", e.what());
        return 1;
    }
    return Usage();
}
