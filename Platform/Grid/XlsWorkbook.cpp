/*
 * Builds a one-sheet Excel 97 workbook in memory and wraps it in a compound file. SetText and
 * SetNumber append finished cell records to one buffer, while the text itself collects in a shared
 * character buffer with a list of start positions. Output is put together from three parts: a head
 * with the workbook globals, string table and sheet opening, then the cell records, then a tail
 * that ends the sheet. The head comes first because the tail's padding depends on its size.
 * FileBytes and SaveToFile share the container writer and differ only in where it writes.
 */
#include "Platform/Grid/XlsWorkbook.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output-stdio.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace grid {
namespace {

// Record bodies are at most this long; longer data goes on in CONTINUE records.
constexpr std::size_t MaxRecordData = 8224;
// Must stay the index of the last XF record that StreamHead writes, as each cell record refers to
// it.
constexpr std::uint16_t CellXF = 15; // the first cell format after the 15 style formats
// Counted in UTF-16 units, not in UTF-8 bytes.
constexpr std::size_t MaxTextChars = 32767;

// Low byte first whatever the host's byte order: 0x0203 is written as 03 02.
void Put16(std::string& out, std::uint16_t v) {
    const char bytes[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.append(bytes, 2);
}
void Put32(std::string& out, std::uint32_t v) {
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    out.append(bytes, 4);
}
// The bit pattern goes out low half first, giving eight little-endian bytes: 1.0 becomes 00 00 00
// 00 00 00 F0 3F.
void PutDouble(std::string& out, double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Put32(out, static_cast<std::uint32_t>(bits));
    Put32(out, static_cast<std::uint32_t>(bits >> 32));
}
// The length field has 16 bits and the body is not split here, so callers keep it within
// MaxRecordData. The string table, which can outgrow that, goes through TSstWriter.
void Record(std::string& out, std::uint16_t type, std::string_view body) {
    Put16(out, type);
    Put16(out, static_cast<std::uint16_t>(body.size()));
    out.append(body);
}
void PutUtf16(std::string& out, std::u16string_view s) {
    const std::size_t at = out.size();
    out.resize(at + 2 * s.size());
    // Taken after the resize, which may move the buffer.
    char* p = out.data() + at;
    for (const char16_t c : s) {
        *p++ = static_cast<char>(c & 0xFF);
        *p++ = static_cast<char>(c >> 8);
    }
}

// UTF-8 to UTF-16 at the end of `out`; a byte that starts no character becomes U+FFFD.
void AppendUtf16(std::u16string& out, std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t n = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b >> 5) == 0x6 || (b >> 4) == 0xE || (b >> 3) == 0x1E) {
            n = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 4;
            if (i + n <= s.size()) {
                // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two,
                // three or four bytes. E4 B8 AD starts with 4, becomes 0x138 after the second byte
                // and ends as U+4E2D.
                cp = b & (0x3F >> (n - 1));
                for (std::size_t k = 1; k < n; ++k) {
                    const auto c = static_cast<unsigned char>(s[i + k]);
                    if ((c >> 6) != 0x2) {
                        cp = 0xFFFD;
                        // Decoding resumes at the byte that broke the sequence, so that byte is
                        // still read as a possible start: E4 41 42 gives U+FFFD, then A and B.
                        n = k;
                        break;
                    }
                    cp = (cp << 6) | (c & 0x3F);
                }
            } else {
                // A sequence cut off by the end of the input uses up the rest and yields a single
                // U+FFFD.
                n = s.size() - i;
            }
        }
        i += n;
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            // Characters above U+FFFF take a surrogate pair: U+1F600 leaves 0xF600, which splits
            // into D83D and DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            // Four bytes can encode values beyond U+10FFFF, which UTF-16 cannot hold; they are
            // replaced too.
            out += static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp);
        }
    }
}

std::u16string ToUtf16(std::string_view s) {
    std::u16string out;
    AppendUtf16(out, s);
    return out;
}

// Writes the shared-string table as SST and CONTINUE records: a string's count and flags never
// part, and its characters continue after a flags byte of their own.
class TSstWriter {
public:
    explicit TSstWriter(std::string& out) : out_(out) {}

    // Call once, before the first Add: the two counts open the first record and take 8 bytes of
    // its room.
    void Begin(std::uint32_t total, std::uint32_t unique) {
        Put32(body_, total);
        Put32(body_, unique);
    }
    void Add(std::u16string_view s) {
        // Three bytes of count and flags plus one character must fit, or the string starts in a
        // fresh record. No extra flags byte is needed there, because the string brings its own.
        if (Room() < 3 + 2)
            Flush();
        Put16(body_, static_cast<std::uint16_t>(s.size()));
        body_ += '\x01'; // uncompressed UTF-16
        while (!s.empty()) {
            // Whole characters only, so an odd byte of room stays unused. If 5000 characters come
            // first in the table, 4106 fit beside the 11 bytes already there, and the other 894
            // follow in a CONTINUE record after its flags byte.
            std::size_t fits = Room() / 2;
            if (fits == 0) {
                Flush();
                body_ += '\x01';
                fits = Room() / 2;
            }
            const std::size_t n = std::min(fits, s.size());
            PutUtf16(body_, s.substr(0, n));
            s.remove_prefix(n);
        }
    }
    void End() { Flush(); }

private:
    std::size_t Room() const { return MaxRecordData - body_.size(); }
    void Flush() {
        // The first record is the SST, and each later one is a CONTINUE.
        Record(out_, first_ ? 0x00FC : 0x003C, body_);
        first_ = false;
        body_.clear();
    }

    std::string& out_;
    std::string body_;
    bool first_ = true;
};

// Drops the one reference the pointer owns, so the libgsf objects are released on every way out,
// exceptions included.
struct TGObjectUnref {
    void operator()(void* p) const {
        if (p)
            g_object_unref(p);
    }
};
template <class T> using TGPtr = std::unique_ptr<T, TGObjectUnref>;

} // namespace

TXlsWorkbook::TXlsWorkbook(std::string sheetName) : sheetName_(std::move(sheetName)) {}

// Runs before anything is stored, so a refused cell leaves the workbook unchanged. The limits also
// make the 16-bit row and column fields of the records sufficient.
void TXlsWorkbook::Check(std::uint32_t row, std::uint32_t column) const {
    if (row >= MaxRows)
        throw EXlsError("an Excel 97 sheet holds at most 65536 rows");
    if (column >= MaxColumns)
        throw EXlsError("an Excel 97 sheet holds at most 256 columns");
}

// The text goes to the end of chars_ and the cell keeps only its index in the string table. Equal
// texts are not merged, so the index is simply the number of strings added before.
void TXlsWorkbook::SetText(std::uint32_t row, std::uint32_t column, std::string_view utf8) {
    Check(row, column);
    const std::size_t start = chars_.size();
    AppendUtf16(chars_, utf8);
    // Longer text is cut without an error. The limit also keeps the length within the 16-bit count
    // written by TSstWriter.
    if (chars_.size() - start > MaxTextChars)
        chars_.resize(start + MaxTextChars);
    stringStarts_.push_back(start);
    Put16(cellRecords_, 0x00FD); // LABELSST
    // Must match the bytes that follow: row, column and format take 2 each, the string index 4.
    Put16(cellRecords_, 10);
    Put16(cellRecords_, static_cast<std::uint16_t>(row));
    Put16(cellRecords_, static_cast<std::uint16_t>(column));
    Put16(cellRecords_, CellXF);
    Put32(cellRecords_, static_cast<std::uint32_t>(stringStarts_.size() - 1));
    // One past the highest row used, as the DIMENSIONS record wants it: a cell in row 4 and column
    // 2 gives 5 rows and 3 columns.
    rows_ = std::max(rows_, row + 1);
    columns_ = std::max(columns_, column + 1);
}

void TXlsWorkbook::SetNumber(std::uint32_t row, std::uint32_t column, double value) {
    Check(row, column);
    Put16(cellRecords_, 0x0203); // NUMBER
    // The same three 2-byte fields as for text, then the 8 bytes of the double.
    Put16(cellRecords_, 14);
    Put16(cellRecords_, static_cast<std::uint16_t>(row));
    Put16(cellRecords_, static_cast<std::uint16_t>(column));
    Put16(cellRecords_, CellXF);
    PutDouble(cellRecords_, value);
    rows_ = std::max(rows_, row + 1);
    columns_ = std::max(columns_, column + 1);
}

// Everything before the cell records. It must open the stream, because the sheet offset stored in
// it is counted from the start of this string.
std::string TXlsWorkbook::StreamHead() const {
    std::string out;
    out.reserve(1024 + 2 * chars_.size() + 5 * stringStarts_.size());
    std::string b;
    // Opens a substream; it is called once for the globals and once for the sheet, with only the
    // kind differing.
    auto bof = [&](std::uint16_t kind) {
        b.clear();
        Put16(b, 0x0600);
        Put16(b, kind);
        Put16(b, 0x0DBB);
        Put16(b, 0x07CC);
        Put32(b, 0);
        Put32(b, 0x06);
        Record(out, 0x0809, b);
    };
    // Workbook globals.
    bof(0x0005);
    b.clear();
    Put16(b, 1200); // UTF-16
    Record(out, 0x0042, b);
    b.clear();
    for (const std::uint16_t v : {0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258})
        Put16(b, v);
    Record(out, 0x003D, b); // WINDOW1
    for (int i = 0; i < 4; ++i) {
        b.clear();
        for (const std::uint16_t v : {200, 0, 0x7FFF, 400, 0})
            Put16(b, v);
        // The explicit length is needed because the literal contains zero bytes, at which a plain
        // append would stop.
        b.append("\0\0\x86\0", 4); // underline, family, GB2312 charset, reserved
        // The length of the font name, then a flags byte of 0 for one byte per character. A longer
        // name needs this count changed with it.
        b += '\x05';
        b += '\x00';
        b += "Arial";
        Record(out, 0x0031, b); // FONT
    }
    for (int i = 0; i < 16; ++i) {
        b.clear();
        Put16(b, 0);                        // font
        Put16(b, 0);                        // number format: General
        Put16(b, i < 15 ? 0xFFF5 : 0x0001); // style formats, then one cell format
        b.append("\x20\0\0", 3);            // bottom aligned, no rotation or indent
        b += static_cast<char>(i < 15 ? 0xF4 : 0x00);
        b.append(8, '\0');      // no borders
        Put16(b, 0x20C0);       // default pattern colours
        Record(out, 0x00E0, b); // XF
    }
    b.clear();
    Put16(b, 0x8000);
    b += '\x00';
    b += '\xFF';
    Record(out, 0x0293, b); // STYLE: Normal
    const std::size_t boundSheetAt = out.size();
    // Cutting to 31 bytes of UTF-8 leaves at most 31 UTF-16 units, so the count fits its single
    // byte.
    const std::u16string name = ToUtf16(sheetName_.substr(0, 31));
    b.clear();
    Put32(b, 0); // the sheet's offset, patched below
    Put16(b, 0);
    b += static_cast<char>(name.size());
    b += '\x01';
    PutUtf16(b, name);
    Record(out, 0x0085, b); // BOUNDSHEET
    TSstWriter sst(out);
    // Every text cell has a string of its own.
    sst.Begin(static_cast<std::uint32_t>(stringStarts_.size()),
              static_cast<std::uint32_t>(stringStarts_.size()));
    const std::u16string_view chars(chars_);
    for (std::size_t i = 0; i < stringStarts_.size(); ++i) {
        // A string ends where the next begins, and the last at the end of the buffer. After "ab"
        // and "c" the starts are 0 and 2, giving lengths 2 and 1; an empty text gives length 0.
        const std::size_t end = i + 1 < stringStarts_.size() ? stringStarts_[i + 1] : chars.size();
        sst.Add(chars.substr(stringStarts_[i], end - stringStarts_[i]));
    }
    sst.End();
    Record(out, 0x000A, {}); // EOF

    // The sheet.
    const auto sheetAt = static_cast<std::uint32_t>(out.size());
    // The sheet's position is known only now, after the string table. The field lies behind the
    // 4-byte record header and is filled low byte first.
    for (int i = 0; i < 4; ++i)
        out[boundSheetAt + 4 + static_cast<std::size_t>(i)] =
            static_cast<char>((sheetAt >> (8 * i)) & 0xFF);
    bof(0x0010);
    b.clear();
    Put32(b, 0);
    // The row count takes 32 bits because a full sheet has 65536 rows, one more than 16 bits can
    // hold.
    Put32(b, rows_);
    Put16(b, 0);
    Put16(b, static_cast<std::uint16_t>(columns_));
    Put16(b, 0);
    Record(out, 0x0200, b); // DIMENSIONS
    b.clear();
    for (const std::uint16_t v : {0x06B6, 0, 0, 0x40, 0, 0, 0, 0, 0})
        Put16(b, v);
    Record(out, 0x023E, b); // WINDOW2
    return out;
}

// Needs the size of the head this tail will follow; the size of the cell records is added here.
std::string TXlsWorkbook::StreamTail(std::size_t headSize) const {
    std::string tail;
    Record(tail, 0x000A, {}); // EOF
    // Streams under 4096 bytes would go to the compound file's small-stream area, which some
    // readers of workbooks do not look in.
    const std::size_t size = headSize + cellRecords_.size() + tail.size();
    if (size < 4096)
        tail.resize(tail.size() + 4096 - size, '\0');
    return tail;
}

std::string TXlsWorkbook::WorkbookStream() const {
    std::string stream = StreamHead();
    // Measured while the stream holds only the head, since StreamTail counts the cell records
    // itself.
    const std::string tail = StreamTail(stream.size());
    stream += cellRecords_;
    stream += tail;
    return stream;
}

namespace {

// The compound file with the one stream, into `sink`, which is closed at the end.
void WriteCompoundFile(GsfOutput* sink, std::initializer_list<std::string_view> stream) {
    TGPtr<GsfOutfile> ole(gsf_outfile_msole_new(sink));
    if (!ole)
        throw EXlsError("the compound file could not be made");
    {
        // The child stream is closed and released in this block, before the container that holds
        // it is closed.
        TGPtr<GsfOutput> workbook(gsf_outfile_new_child(ole.get(), "Workbook", FALSE));
        bool ok = static_cast<bool>(workbook);
        // The parts are written in order as one continuous stream. After a failure the rest are
        // skipped, and a child that could not be made is neither written nor closed.
        for (const std::string_view part : stream)
            ok = ok && gsf_output_write(workbook.get(), part.size(),
                                        reinterpret_cast<const guint8*>(part.data()));
        if (!ok || !gsf_output_close(workbook.get()))
            throw EXlsError("the workbook stream could not be written");
    }
    if (!gsf_output_close(GSF_OUTPUT(ole.get())))
        throw EXlsError("the compound file could not be closed");
}

} // namespace

std::string TXlsWorkbook::FileBytes() const {
    TGPtr<GsfOutput> memory(gsf_output_memory_new());
    const std::string stream = WorkbookStream();
    WriteCompoundFile(memory.get(), {stream});
    // The bytes belong to the memory output, so they are copied into the result before it is
    // released. They are read only after the container is closed, when the file is complete.
    const auto* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    const auto size = static_cast<std::size_t>(gsf_output_size(memory.get()));
    return {reinterpret_cast<const char*>(bytes), size};
}

void TXlsWorkbook::SaveToFile(const std::string& fileName) const {
    const std::string head = StreamHead();
    const std::string tail = StreamTail(head.size());
    // libgsf writes a temporary file beside the target and renames it over the target when it
    // closes; a failure leaves the old file.
    GError* error = nullptr;
    TGPtr<GsfOutput> file(gsf_output_stdio_new(fileName.c_str(), &error));
    if (!file) {
        // The message is copied before the error that owns it is freed.
        const std::string why = error ? error->message : "unknown error";
        if (error)
            g_error_free(error);
        throw EXlsError("cannot write " + fileName + ": " + why);
    }
    try {
        // Passing the parts separately avoids building a second copy of the cell records, which
        // can be large. They must stay in this order for the sheet offset to hold.
        WriteCompoundFile(file.get(), {head, cellRecords_, tail});
    } catch (const EXlsError& e) {
        throw EXlsError("cannot write " + fileName + ": " + e.what());
    }
    // The error belongs to the file object, and its message is copied into the exception before
    // that object is released.
    const GError* closeError = gsf_output_error(file.get());
    if (closeError)
        throw EXlsError("cannot write " + fileName + ": " + closeError->message);
}

} // namespace grid
