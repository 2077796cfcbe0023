#include "Module/uWareInfoFileClass.h"

#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/IniFiles.h"
#include "Platform/Win/DebugOutput.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <exception>
#include <span>
#include <stdexcept>
#include <thread>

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

// The bytes of a whole file, read into memory of their own; large pages are asked for, so a big
// file costs few page faults.
class TFileBytes {
public:
    explicit TFileBytes(const std::string& path) {
        std::string error;
        const int fd = text::OpenRegularFile(path, error);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size < 0) {
            if (fd >= 0)
                ::close(fd);
            throw ETableFileError(fd < 0 ? error : "the file cannot be read");
        }
        size_ = static_cast<std::size_t>(st.st_size);
        std::size_t got = 0;
        if (size_ > 0) {
            void* data =
                ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            data_ = data == MAP_FAILED ? nullptr : static_cast<char*>(data);
            if (data_)
                ::madvise(data_, size_, MADV_HUGEPAGE);
            while (data_ && got < size_) {
                const ::ssize_t n = ::read(fd, data_ + got, size_ - got);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                got += static_cast<std::size_t>(n);
            }
        }
        ::close(fd);
        if (got != size_) {
            Release();
            throw ETableFileError("the file cannot be read");
        }
    }
    ~TFileBytes() { Release(); }
    TFileBytes(const TFileBytes&) = delete;
    TFileBytes& operator=(const TFileBytes&) = delete;

    std::string_view Bytes() const { return {data_, size_}; }

private:
    void Release() {
        if (data_)
            ::munmap(data_, size_);
        data_ = nullptr;
    }

    char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Reads the tokens of one block text: names and values each end at the separator byte.
class TBlockReader {
public:
    TBlockReader(std::string_view block, std::string_view table, char separator)
        : block_(block), table_(table), separator_(separator) {}

    std::size_t Position() const { return pos_; }
    void Skip(std::size_t n) { pos_ += n; }

    // False when no separator follows: the token is not closed.
    bool NextToken(std::string_view& token) {
        const std::size_t end = FindSeparator(pos_);
        if (end == std::string_view::npos)
            return false;
        token = std::string_view(block_.data() + pos_, end - pos_);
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
    // Tokens are short: a word at a time is quicker than a library search per token.
    std::size_t FindSeparator(std::size_t p) const {
        constexpr std::uint64_t ones = 0x0101010101010101ULL;
        const std::uint64_t pattern = ones * static_cast<unsigned char>(separator_);
        for (; p + 8 <= block_.size(); p += 8) {
            std::uint64_t word;
            std::memcpy(&word, block_.data() + p, 8);
            word ^= pattern;
            // the lowest byte that matched is exact; the bytes of the text are little-endian
            if (const std::uint64_t zero = (word - ones) & ~word & (ones << 7); zero != 0)
                return p + static_cast<std::size_t>(std::countr_zero(zero)) / 8;
        }
        for (; p < block_.size(); ++p)
            if (block_[p] == separator_)
                return p;
        return std::string_view::npos;
    }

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

    // `slots`: how many converted values are in use at a time.
    TCodePageValues(std::string_view rows, char separator, TMode mode, std::size_t slots)
        : separator_(separator), mode_(mode) {
        if (mode_ == PerValue)
            scratch_.resize(slots); // never again: a view into a moved short text would dangle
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
        pieces_.reserve(starts_.size());
        std::size_t from = 0;
        while (pieces_.size() < starts_.size()) {
            std::size_t end = text_.find(separator_, from);
            if (end == std::string::npos)
                end = text_.size();
            pieces_.push_back(std::string_view(text_).substr(from, end - from));
            from = std::min(end + 1, text_.size());
        }
    }

    bool ConvertsPerValue() const { return mode_ == PerValue; }

    // Batched: where the next converted value starts (npos after the last), and that value.
    // Every converted value starts a token, and the tokens are read in order.
    std::size_t NextStart() const {
        return next_ < starts_.size() ? starts_[next_] : std::string_view::npos;
    }
    std::string_view TakeNext() { return pieces_[next_++]; }

    // Per value: the UTF-8 form of a value; it stays valid until the next one of the same slot.
    std::string_view Value(std::string_view raw, std::size_t slot) {
        if (IsAscii(raw))
            return raw;
        std::string& converted = scratch_.at(slot);
        converted = text::FromCodePage(raw);
        return converted;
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
    char separator_;
    TMode mode_;
    std::vector<std::size_t> starts_;      // offsets of the converted values, in order
    std::string text_;                     // the converted values, each followed by the separator
    std::vector<std::string_view> pieces_; // the converted values, in order
    std::size_t next_ = 0;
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
    std::vector<char> fieldKeepsBytes(ds.FieldCount());
    bool keepsBytes = false;
    for (std::size_t f = 0; f < ds.FieldCount(); ++f) {
        fieldKeepsBytes[f] = KeepsBytes(ds.Field(f).DataType());
        keepsBytes = keepsBytes || fieldKeepsBytes[f];
    }
    const std::string_view rows = block.substr(reader.Position());
    const char separator = static_cast<char>(ds.ValueSeparator);
    // Rows are read in chunks small enough to stay in the cache, and appended a chunk at a time.
    constexpr unsigned ChunkRows = 256;
    const std::size_t width = ds.FieldCount();
    std::vector<std::string_view> chunk(ChunkRows * width);
    TCodePageValues converted(rows, separator,
                              text::SystemCodePageIsUtf8() ? TCodePageValues::None
                              : keepsBytes                 ? TCodePageValues::PerValue
                                                           : TCodePageValues::Batched,
                              chunk.size());
    TBlockReader values(rows, table, separator);
    ds.Reserve(recordCount);
    const bool perValue = converted.ConvertsPerValue();
    std::size_t nextConverted = converted.NextStart();
    for (unsigned first = 0; first < recordCount; first += ChunkRows) {
        const unsigned rowsInChunk = std::min<unsigned>(ChunkRows, recordCount - first);
        std::string_view* value = chunk.data();
        for (unsigned r = 0; r < rowsInChunk; ++r) {
            for (std::size_t f = 0; f < width; ++f, ++value) {
                const std::size_t at = values.Position();
                std::string_view token;
                if (!values.NextToken(token))
                    throw ETableFileError("the value of field [" + ds.Field(f).FieldName() +
                                          "] in row " + std::to_string(first + r + 1) +
                                          " of table [" + table + "] lacks its closing byte 8");
                if (perValue) {
                    *value = fieldKeepsBytes[f]
                                 ? token
                                 : converted.Value(token,
                                                   static_cast<std::size_t>(value - chunk.data()));
                } else if (at == nextConverted) {
                    *value = converted.TakeNext();
                    nextConverted = converted.NextStart();
                } else {
                    *value = token;
                }
            }
        }
        ds.AppendRows(std::span<const std::string_view>(chunk.data(), rowsInChunk * width));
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
    // The blocks are found first and read at the same time, each into a table of its own; the
    // tables then take their places in file order, up to the first damage, as if read one by one.
    struct TBlock {
        std::string Name;
        std::string_view Text;
        std::unique_ptr<TMemDataSetEx> Table;
        std::exception_ptr Error;
    };
    std::vector<TBlock> blocks;
    std::exception_ptr damage; // in the block lengths or headers, after the blocks found
    try {
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            if (bytes.size() - pos < 4)
                throw ETableFileError("the block length at byte " + std::to_string(pos) +
                                      " is cut off by the end of the file");
            std::uint32_t raw = 0;
            for (int i = 3; i >= 0; --i)
                raw =
                    raw << 8 | static_cast<std::uint8_t>(bytes[pos + static_cast<std::size_t>(i)]);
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
            blocks.push_back({FromFileText(text::TrimView(rawName)), block, nullptr, nullptr});
        }
    } catch (const ETableFileError&) {
        damage = std::current_exception();
    }

    std::atomic<std::size_t> next{0};
    const auto readBlocks = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < blocks.size();) {
            TBlock& b = blocks[i];
            try {
                b.Table = std::make_unique<TMemDataSetEx>();
                LoadBlock(*b.Table, b.Text, b.Name);
            } catch (...) {
                b.Error = std::current_exception();
                b.Table.reset();
            }
        }
    };
    {
        const std::size_t helpers =
            std::min<std::size_t>(blocks.size(),
                                  std::max(1u, std::thread::hardware_concurrency())) -
            std::min<std::size_t>(blocks.size(), 1);
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < helpers; ++i)
            threads.emplace_back(readBlocks);
        readBlocks();
    }

    for (TBlock& b : blocks) {
        if (b.Error)
            std::rethrow_exception(b.Error);
        // A block is read whole before it replaces the table, so damage loses nothing.
        bool replaced = false;
        for (auto& [tableName, existing] : tables_) {
            if (text::SameText(tableName, b.Name)) {
                existing = std::move(b.Table);
                replaced = true;
                break;
            }
        }
        if (!replaced)
            tables_.emplace_back(b.Name, std::move(b.Table));
    }
    if (damage)
        std::rethrow_exception(damage);
}

bool TDataResourceManager::LoadFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    try {
        const TFileBytes file(path);
        LoadBytes(file.Bytes());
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
    if (const std::string& problem = ini.ReadProblem(); !problem.empty())
        win::OutputDebugString(ini.FileName() + " " + problem);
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
