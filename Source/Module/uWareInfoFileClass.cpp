#include "Module/uWareInfoFileClass.h"

#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/IniFiles.h"
#include "Platform/Win/DebugOutput.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <exception>
#include <latch>
#include <memory>
#include <optional>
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

// The bytes of a whole file, read into memory of their own. The memory comes from the ordinary
// allocator, which hands the same pages to the next file loaded: a folder of tables is read
// without the kernel clearing fresh pages for each file.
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
        try {
            data_ = std::make_unique_for_overwrite<char[]>(size_);
        } catch (const std::bad_alloc&) {
            ::close(fd);
            throw ETableFileError("the file cannot be read");
        }
        while (got < size_) {
            const ::ssize_t n = ::read(fd, data_.get() + got, size_ - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        if (got != size_)
            throw ETableFileError("the file cannot be read");
    }

    std::string_view Bytes() const { return {data_.get(), size_}; }

private:
    std::unique_ptr<char[]> data_;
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

// The row values of a block in UTF-8, a chunk of rows at a time: the cutter tells which values
// hold bytes above ASCII. Byte 8 is never part of a character of the code page, so those of a
// chunk are converted together in one call, and found again between the separators.
class TCodePageValues {
public:
    enum TMode { None, PerValue, Batched };

    TCodePageValues(char separator, TMode mode) : separator_(separator), mode_(mode) {}

    bool Converts() const { return mode_ != None; }
    // Where the cutter puts the places of the values to convert.
    std::vector<std::uint32_t>& Wide() { return wide_; }

    // The values of `chunk` at the places in Wide() take their UTF-8 forms, which stay valid
    // until the next chunk; those of fields that keep their bytes stay as they are.
    void Convert(std::span<std::string_view> chunk, const std::vector<char>& fieldKeepsBytes) {
        const std::size_t width = fieldKeepsBytes.size();
        text_.clear();
        if (mode_ == PerValue) {
            ends_.clear();
            for (const std::uint32_t k : wide_) {
                if (fieldKeepsBytes[k % width])
                    continue;
                text::FromCodePage(chunk[k], scratch_);
                text_ += scratch_;
                ends_.push_back(text_.size());
            }
            std::size_t from = 0, next = 0;
            for (const std::uint32_t k : wide_) {
                if (fieldKeepsBytes[k % width])
                    continue;
                chunk[k] = std::string_view(text_).substr(from, ends_[next] - from);
                from = ends_[next++];
            }
            return;
        }
        joined_.clear();
        for (const std::uint32_t k : wide_) {
            joined_ += chunk[k];
            joined_ += separator_;
        }
        text::FromCodePage(joined_, text_);
        std::size_t from = 0;
        for (const std::uint32_t k : wide_) {
            std::size_t end = text_.find(separator_, from);
            if (end == std::string::npos)
                end = text_.size();
            chunk[k] = std::string_view(text_).substr(from, end - from);
            from = std::min(end + 1, text_.size());
        }
    }

private:
    char separator_;
    TMode mode_;
    std::vector<std::uint32_t> wide_; // places in the chunk of the values holding such bytes
    std::string joined_;              // Batched: those values, each followed by the separator
    std::string text_;                // their UTF-8 forms
    std::string scratch_;             // PerValue: one value's
    std::vector<std::size_t> ends_;   // PerValue: where each ends in text_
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

// How rows are read: the separator, which fields keep their bytes, how code-page values become
// UTF-8, and the table's name for messages.
struct TRowReading {
    char Separator = 8;
    std::vector<char> FieldKeepsBytes;
    TCodePageValues::TMode Mode = TCodePageValues::None;
    const std::string* Table = nullptr;
};

// Rows are read in chunks small enough to stay in the cache, and stored a chunk at a time.
constexpr unsigned ChunkRows = 64;

// `count` rows from the start of `rows`, handed to `store` (the chunk's first row, counted from
// the first of these, and its values) a chunk at a time; `firstRow` numbers them in messages.
template <typename TStore>
void ReadRows(TMemDataSetEx& ds, std::string_view rows, std::size_t count, std::size_t firstRow,
              const TRowReading& how, TStore&& store) {
    const std::size_t width = ds.FieldCount();
    std::vector<std::string_view> chunk(ChunkRows * width);
    TCodePageValues converted(how.Separator, how.Mode);
    std::size_t pos = 0;
    for (std::size_t first = 0; first < count; first += ChunkRows) {
        const std::size_t rowsInChunk = std::min<std::size_t>(ChunkRows, count - first);
        const std::size_t wanted = rowsInChunk * width;
        const std::size_t got =
            converted.Converts()
                ? text::CutTokens(rows, pos, how.Separator, chunk.data(), wanted, converted.Wide())
                : text::CutTokens(rows, pos, how.Separator, chunk.data(), wanted);
        if (got < wanted)
            throw ETableFileError("the value of field [" + ds.Field(got % width).FieldName() +
                                  "] in row " + std::to_string(firstRow + first + got / width + 1) +
                                  " of table [" + *how.Table + "] lacks its closing byte 8");
        // values in the code page take their UTF-8 forms
        if (converted.Converts() && !converted.Wide().empty())
            converted.Convert(std::span<std::string_view>(chunk.data(), wanted),
                              how.FieldKeepsBytes);
        store(first, std::span<const std::string_view>(chunk.data(), wanted));
    }
}

// How many separators `n` bytes hold, and where the `k`-th of them (from 0) stands.
std::size_t CountSeparators(const char* p, std::size_t n, char separator) {
    std::size_t count = 0, i = 0;
#if defined(__SSE2__)
    // each byte of the sum counts down by one per separator at its place, for up to 255 blocks
    const __m128i sep = _mm_set1_epi8(separator);
    while (i + 16 <= n) {
        __m128i sum = _mm_setzero_si128();
        for (int blocks = 0; blocks < 255 && i + 16 <= n; ++blocks, i += 16)
            sum = _mm_sub_epi8(
                sum, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), sep));
        const __m128i halves = _mm_sad_epu8(sum, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(halves)) +
                 static_cast<std::size_t>(_mm_extract_epi16(halves, 4));
    }
#endif
    for (; i < n; ++i)
        count += p[i] == separator;
    return count;
}

std::size_t FindSeparator(const char* p, std::size_t n, char separator, std::size_t k) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i sep = _mm_set1_epi8(separator);
    for (; i + 16 <= n; i += 16) {
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), sep)));
        const auto here = static_cast<std::size_t>(std::popcount(mask));
        if (k >= here) {
            k -= here;
            continue;
        }
        for (; k > 0; --k)
            mask &= mask - 1;
        return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
#endif
    for (; i < n; ++i)
        if (p[i] == separator && k-- == 0)
            return i;
    return std::string_view::npos;
}

// How many CPUs this process may run on.
unsigned UsableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

// A part of a block's rows should hold at least this many bytes to be worth its setting up.
constexpr std::size_t PartBytes = 256 * 1024;

// The rows read by up to `threads` threads at once: the bytes are cut into shares, and each part
// holds the rows that start in one share; the threads take shares and then parts as they come,
// so that a thread that starts late leaves its work to the others. False, with no rows added, when
// the rows could not be read so (the caller then reads them in order, which gives the errors
// their texts).
bool ReadRowsInParts(TMemDataSetEx& ds, std::string_view rows, std::size_t count, unsigned threads,
                     const TRowReading& how) {
    const std::size_t width = ds.FieldCount();
    const std::size_t parts = std::min<std::size_t>(threads * 4, rows.size() / PartBytes);
    if (threads < 2 || parts < 2 || width == 0 || count < parts * ChunkRows || !ds.FillsInParts())
        return false;
    // the shares of the bytes, the separators before each, and the first row of each part
    std::vector<std::size_t> bounds(parts + 1), separators(parts + 1), firstRow(parts + 1);
    for (std::size_t p = 0; p <= parts; ++p)
        bounds[p] = rows.size() * p / parts;
    std::optional<data::TDataSet::TRowFiller> filler;
    std::atomic<bool> failed{false};
    // Row r > 0 starts after separator r * width - 1, and belongs to the part whose share holds
    // that separator; row 0 belongs to the first part.
    const auto split = [&] {
        std::size_t before = 0;
        for (std::size_t p = 0; p < parts; ++p) {
            const std::size_t here = separators[p];
            separators[p] = before;
            firstRow[p] = p == 0 ? 0 : std::min(count, (before + width) / width);
            before += here;
        }
        separators[parts] = before;
        firstRow[parts] = count;
        if (before < count * width) {
            failed = true; // cut short: reading in order tells where
            return;
        }
        std::vector<std::size_t> partRows(parts);
        for (std::size_t p = 0; p < parts; ++p)
            partRows[p] = firstRow[p + 1] - firstRow[p];
        filler.emplace(ds, std::move(partRows));
    };
    // The byte after separator `g` (counted over all the rows).
    const auto after = [&](std::size_t g) {
        const std::size_t share =
            static_cast<std::size_t>(std::upper_bound(separators.begin(), separators.end() - 1, g) -
                                     separators.begin()) -
            1;
        return bounds[share] +
               FindSeparator(rows.data() + bounds[share], bounds[share + 1] - bounds[share],
                             how.Separator, g - separators[share]) +
               1;
    };
    std::atomic<std::size_t> nextShare{0}, sharesCounted{0}, nextPart{0}, nextField{0};
    std::latch splitDone(1), partsDone(static_cast<std::ptrdiff_t>(parts));
    const auto work = [&] {
        for (std::size_t p; (p = nextShare.fetch_add(1)) < parts;) {
            separators[p] =
                CountSeparators(rows.data() + bounds[p], bounds[p + 1] - bounds[p], how.Separator);
            if (sharesCounted.fetch_add(1, std::memory_order_acq_rel) + 1 == parts) {
                try {
                    split();
                } catch (...) {
                    failed = true;
                }
                splitDone.count_down();
            }
        }
        splitDone.wait();
        // every part is counted as done, also when a failure leaves it unread
        for (std::size_t p; (p = nextPart.fetch_add(1)) < parts; partsDone.count_down()) {
            const std::size_t n = firstRow[p + 1] - firstRow[p];
            if (failed || n == 0)
                continue;
            try {
                const std::size_t start = p == 0 ? 0 : after(firstRow[p] * width - 1);
                const std::size_t end = after((firstRow[p] + n) * width - 1);
                ReadRows(ds, rows.substr(start, end - start), n, firstRow[p], how,
                         [&](std::size_t first, std::span<const std::string_view> values) {
                             filler->Fill(p, first, values);
                         });
            } catch (...) {
                failed = true;
            }
        }
        // then the fields take their texts, a field a thread
        partsDone.wait();
        for (std::size_t f; !failed && (f = nextField.fetch_add(1)) < width;) {
            try {
                filler->Adopt(f);
            } catch (...) {
                failed = true;
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        try {
            for (unsigned t = 1; t < threads && t < parts; ++t)
                helpers.emplace_back(work);
        } catch (...) {
            // the threads there are take the work
        }
        work();
    }
    if (failed || !filler)
        return false;
    try {
        filler->Commit();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Fields and rows of one block text into `ds`, which is closed and empty of fields; the rows are
// read by up to `threads` threads.
void LoadBlock(TMemDataSetEx& ds, std::string_view block, const std::string& table,
               unsigned threads) {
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
    TRowReading how;
    how.Separator = static_cast<char>(ds.ValueSeparator);
    how.Table = &table;
    how.FieldKeepsBytes.resize(ds.FieldCount());
    bool keepsBytes = false;
    for (std::size_t f = 0; f < ds.FieldCount(); ++f) {
        how.FieldKeepsBytes[f] = KeepsBytes(ds.Field(f).DataType());
        keepsBytes = keepsBytes || how.FieldKeepsBytes[f];
    }
    how.Mode = text::SystemCodePageIsUtf8() ? TCodePageValues::None
               : keepsBytes                 ? TCodePageValues::PerValue
                                            : TCodePageValues::Batched;
    const std::string_view rows = block.substr(reader.Position());
    ds.Reserve(recordCount);
    if (!ReadRowsInParts(ds, rows, recordCount, threads, how))
        ReadRows(
            ds, rows, recordCount, 0, how,
            [&](std::size_t, std::span<const std::string_view> values) { ds.AppendRows(values); });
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

    // Blocks are read at the same time, and the rows of one block too when there are more CPUs
    // than blocks.
    const unsigned cpus = UsableCpus();
    const auto threadsPerBlock = static_cast<unsigned>(
        std::max<std::size_t>(1, cpus / std::max<std::size_t>(1, blocks.size())));
    std::atomic<std::size_t> next{0};
    const auto readBlocks = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < blocks.size();) {
            TBlock& b = blocks[i];
            try {
                b.Table = std::make_unique<TMemDataSetEx>();
                LoadBlock(*b.Table, b.Text, b.Name, threadsPerBlock);
            } catch (...) {
                b.Error = std::current_exception();
                b.Table.reset();
            }
        }
    };
    {
        const std::size_t helpers =
            std::min<std::size_t>(blocks.size(), cpus) - std::min<std::size_t>(blocks.size(), 1);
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
