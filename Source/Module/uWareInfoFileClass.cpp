#include "Module/uWareInfoFileClass.h"

#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/IniFiles.h"
#include "Platform/Win/DebugOutput.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace {

constexpr std::size_t TableNameWidth = 30;
constexpr std::size_t BlockHeaderSize = TableNameWidth + 3;

class ETableFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::string FromFileText(std::string_view bytes) {
    return IsAscii(bytes) ? std::string(bytes) : text::FromCodePage(bytes);
}

// Reads the tokens of one block text: names and values each end at the separator byte.
class TBlockReader {
public:
    TBlockReader(std::string_view block, std::string_view table, char separator)
        : block_(block), table_(table), separator_(separator) {}

    std::size_t Position() const { return pos_; }
    void Skip(std::size_t n) { pos_ += n; }

    // False when no separator follows: the token is not closed.
    bool NextToken(std::string_view& token) {
        const std::size_t end = block_.find(separator_, pos_);
        if (end == std::string_view::npos)
            return false;
        token = block_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return true;
    }

    std::uint8_t Byte() {
        Need(1);
        return static_cast<std::uint8_t>(block_[pos_++]);
    }

    std::uint16_t Word() {
        Need(2);
        const auto lo = static_cast<std::uint8_t>(block_[pos_]);
        const auto hi = static_cast<std::uint8_t>(block_[pos_ + 1]);
        pos_ += 2;
        return static_cast<std::uint16_t>(lo | hi << 8);
    }

private:
    void Need(std::size_t n) const {
        if (block_.size() - pos_ < n)
            throw ETableFileError("table [" + std::string(table_) + "] ends within a field");
    }

    std::string_view block_;
    std::string_view table_;
    std::size_t pos_ = 0;
    char separator_;
};

// The row values of a block in UTF-8. Byte 8 is never part of a character of the code page, so
// the values holding bytes above ASCII are converted together in one call, and found again by
// their offset.
class TCodePageValues {
public:
    enum TMode { None, PerValue, Batched };

    TCodePageValues(std::string_view rows, char separator, TMode mode)
        : separator_(separator), mode_(mode) {
        if (mode_ != Batched)
            return;
        std::string joined;
        std::size_t p = 0;
        while (p < rows.size()) {
            if (static_cast<unsigned char>(rows[p]) < 0x80) {
                p = SkipAscii(rows, p + 1);
                continue;
            }
            const std::size_t sep = rows.rfind(separator_, p);
            const std::size_t start = sep == std::string_view::npos ? 0 : sep + 1;
            std::size_t end = rows.find(separator_, p);
            if (end == std::string_view::npos)
                end = rows.size();
            starts_.push_back(start);
            joined.append(rows.substr(start, end - start));
            joined += separator_;
            p = end + 1;
        }
        text_ = text::FromCodePage(joined);
    }

    // The UTF-8 form of the value that starts at `offset`; a converted value of `slot` stays
    // valid until the next one of the same slot.
    std::string_view Value(std::size_t offset, std::string_view raw, std::size_t slot) {
        if (mode_ == None)
            return raw;
        if (mode_ == PerValue) {
            if (IsAscii(raw))
                return raw;
            if (scratch_.size() <= slot)
                scratch_.resize(slot + 1);
            scratch_[slot] = text::FromCodePage(raw);
            return scratch_[slot];
        }
        while (next_ < starts_.size() && starts_[next_] < offset)
            SkipPiece();
        if (next_ >= starts_.size() || starts_[next_] != offset)
            return raw;
        const std::size_t end = text_.find(separator_, pos_);
        const std::string_view piece = std::string_view(text_).substr(pos_, end - pos_);
        ++next_;
        pos_ = end == std::string::npos ? text_.size() : end + 1;
        return piece;
    }

private:
    // The first position from `p` on that holds a byte above ASCII, eight bytes at a time.
    static std::size_t SkipAscii(std::string_view s, std::size_t p) {
        while (p + 8 <= s.size()) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        while (p < s.size() && static_cast<unsigned char>(s[p]) < 0x80)
            ++p;
        return p;
    }
    void SkipPiece() {
        const std::size_t end = text_.find(separator_, pos_);
        ++next_;
        pos_ = end == std::string::npos ? text_.size() : end + 1;
    }

    char separator_;
    TMode mode_;
    std::vector<std::size_t> starts_; // offsets of the converted values, in order
    std::string text_;                // the converted values, each followed by the separator
    std::size_t next_ = 0, pos_ = 0;
    std::vector<std::string> scratch_;
};

// Holds the display updates of a dataset back for as long as it lives.
class TControlsDisabled {
public:
    explicit TControlsDisabled(data::TDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
    ~TControlsDisabled() { ds_.EnableControls(); }
    TControlsDisabled(const TControlsDisabled&) = delete;
    TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
    data::TDataSet& ds_;
};

bool KeepsBytes(data::TFieldType type) {
    return type == data::TFieldType::ftBytes || type == data::TFieldType::ftVarBytes ||
           type == data::TFieldType::ftBlob;
}

// Fields and rows of one block text into `ds`, which is closed and empty of fields.
void LoadBlock(TMemDataSetEx& ds, std::string_view block, const std::string& table) {
    TBlockReader reader(block, table, static_cast<char>(ds.ValueSeparator));
    reader.Skip(TableNameWidth);
    const std::uint16_t recordCount = reader.Word();
    const std::uint8_t fieldCount = reader.Byte();

    ds.Close();
    ds.ClearFields();
    for (unsigned i = 0; i < fieldCount; ++i) {
        std::string_view token;
        if (!reader.NextToken(token))
            throw ETableFileError("the name of field " + std::to_string(i + 1) + " of table [" +
                                  table + "] lacks its closing byte 8");
        const std::string name = FromFileText(text::TrimView(token));
        const std::uint8_t code = reader.Byte();
        const std::uint16_t size = reader.Word();
        if (code < 1 || code > data::LastFieldTypeCode)
            throw ETableFileError("field [" + name + "] of table [" + table +
                                  "] has the type code " + std::to_string(code) +
                                  ", outside the table of types");
        const auto type = static_cast<data::TFieldType>(code);
        const bool sized = type == data::TFieldType::ftString ||
                           type == data::TFieldType::ftFloat || type == data::TFieldType::ftBCD;
        ds.AddField(name, type, sized ? size : 0);
    }

    ds.Open();
    TControlsDisabled held(ds);
    bool keepsBytes = false;
    for (std::size_t f = 0; f < ds.FieldCount(); ++f)
        keepsBytes = keepsBytes || KeepsBytes(ds.Field(f).DataType());
    const std::string_view rows = block.substr(reader.Position());
    const char separator = static_cast<char>(ds.ValueSeparator);
    TCodePageValues converted(rows, separator,
                              text::SystemCodePageIsUtf8() ? TCodePageValues::None
                              : keepsBytes                 ? TCodePageValues::PerValue
                                                           : TCodePageValues::Batched);
    TBlockReader values(rows, table, separator);
    ds.Reserve(recordCount);
    std::vector<std::string_view> row(ds.FieldCount());
    for (unsigned r = 0; r < recordCount; ++r) {
        for (std::size_t f = 0; f < row.size(); ++f) {
            const data::TField& field = ds.Field(f);
            const std::size_t at = values.Position();
            std::string_view token;
            if (!values.NextToken(token))
                throw ETableFileError("the value of field [" + field.FieldName() + "] in row " +
                                      std::to_string(r + 1) + " of table [" + table +
                                      "] lacks its closing byte 8");
            row[f] = KeepsBytes(field.DataType()) ? token : converted.Value(at, token, f);
        }
        ds.AppendTexts(row);
    }
    ds.First();
}

// The name with backslashes as separators, or empty when it would leave its folder.
std::string ConfinedName(std::string_view name) {
    std::string n(text::TrimView(name));
    for (char& c : n)
        if (c == '\\')
            c = '/';
    if (n.empty() || n.front() == '/' || (n.size() >= 2 && n[1] == ':'))
        return {};
    std::size_t start = 0;
    while (start <= n.size()) {
        std::size_t end = n.find('/', start);
        if (end == std::string::npos)
            end = n.size();
        if (n.compare(start, end - start, "..") == 0)
            return {};
        start = end + 1;
    }
    return n;
}

// `relative` appended to `folder`, each part found without regard to case when it is not there
// as written.
std::string FindInFolder(const std::string& folder, const std::string& relative) {
    std::string path = folder;
    std::size_t start = 0;
    bool first = true;
    while (start < relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        if (!first)
            path += '/';
        first = false;
        std::string actual = part;
        struct stat st {};
        const bool inFolder = path.empty() || path.back() == '/';
        if (inFolder && ::stat((path + part).c_str(), &st) != 0) {
            if (DIR* dir = ::opendir(path.empty() ? "." : path.c_str())) {
                while (const dirent* e = ::readdir(dir)) {
                    if (text::SameText(e->d_name, part)) {
                        actual = e->d_name;
                        break;
                    }
                }
                ::closedir(dir);
            }
        }
        path += actual;
    }
    return path;
}

std::string_view ExtensionOf(std::string_view name) {
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    return name.substr(dot);
}

} // namespace

TMemDataSetEx* TDataResourceManager::FindTable(std::string_view name) const {
    for (const auto& [tableName, table] : tables_)
        if (text::SameText(tableName, name))
            return table.get();
    return nullptr;
}

void TDataResourceManager::LoadBytes(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (bytes.size() - pos < 4)
            throw ETableFileError("the block length at byte " + std::to_string(pos) +
                                  " is cut off by the end of the file");
        std::uint32_t raw = 0;
        for (int i = 3; i >= 0; --i)
            raw = raw << 8 | static_cast<std::uint8_t>(bytes[pos + static_cast<std::size_t>(i)]);
        const auto length = static_cast<std::int32_t>(raw);
        pos += 4;
        if (length == 0)
            continue;
        if (length < 0 || static_cast<std::size_t>(length) > bytes.size() - pos)
            throw ETableFileError("the block length " + std::to_string(length) + " at byte " +
                                  std::to_string(pos - 4) + " goes beyond the end of the file");
        const std::string_view block = bytes.substr(pos, static_cast<std::size_t>(length));
        pos += static_cast<std::size_t>(length);
        if (block.size() < BlockHeaderSize)
            throw ETableFileError("the block at byte " + std::to_string(pos - block.size()) +
                                  " is too short for a table header");

        std::string_view rawName = block.substr(0, TableNameWidth);
        rawName = rawName.substr(0, std::min(rawName.find('\0'), rawName.size()));
        const std::string name = FromFileText(text::TrimView(rawName));

        // A block is read whole before it replaces the table, so damage loses nothing.
        auto table = std::make_unique<TMemDataSetEx>();
        LoadBlock(*table, block, name);
        bool replaced = false;
        for (auto& [tableName, existing] : tables_) {
            if (text::SameText(tableName, name)) {
                existing = std::move(table);
                replaced = true;
                break;
            }
        }
        if (!replaced)
            tables_.emplace_back(name, std::move(table));
    }
}

bool TDataResourceManager::LoadFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    try {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
        if (size < 0)
            throw ETableFileError("the file cannot be read");
        std::string bytes(static_cast<std::size_t>(size), '\0');
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (in.gcount() != static_cast<std::streamsize>(bytes.size()))
            throw ETableFileError("the file cannot be read");
        LoadBytes(bytes);
        return true;
    } catch (const std::exception& e) {
        win::OutputDebugString("从[" + path + "]文件中加载数据集失败,原因:" + e.what());
        return false;
    }
}

void TDataResourceManager::LoadFromFolder(std::string_view folder) {
    const std::string base(folder);
    std::vector<std::string> names;
    vcl::TIniFile ini(base + "FileList.ini");
    ini.ReadSection("FileList", names);
    for (const std::string& listed : names) {
        const std::string name = ConfinedName(listed);
        if (name.empty()) {
            win::OutputDebugString("[" + listed + "]不在资源目录之内,不予加载");
            continue;
        }
        if (text::SameText(ExtensionOf(name), ".Dat"))
            LoadFile(FindInFolder(base, name));
    }
}
