/*
 * Reads reference tables written as text and packs tables into the byte blocks of a table file.
 * ParseTableSource walks the text line by line, opens a table at each bracketed header, takes the
 * next line as its fields and the later ones as rows; LoadTableSourceFile feeds it a decoded file
 * and puts the path in front of its errors. The writing side is separate: TableFileBlock lays out
 * one table, and WriteTableFile joins such blocks. Both sides report bad input by throwing
 * ETableSourceError, and no state is kept between calls.
 */
#include "Host/TableSource.h"

#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"

#include <charconv>
#include <iterator>

namespace {

constexpr char Separator = 8;
// Counted in bytes of the code page, not in characters; shorter names are filled up with zero
// bytes.
constexpr std::size_t TableNameWidth = 30;

[[noreturn]] void Fail(std::size_t line, const std::string& what) {
    throw ETableSourceError("line " + std::to_string(line) + ": " + what);
}

// The parts point into the caller's text. Empty parts count, so "a||b" gives three and an empty
// text gives one.
std::vector<std::string_view> SplitBars(std::string_view s) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t bar = s.find('|');
        parts.push_back(s.substr(0, bar));
        if (bar == std::string_view::npos)
            return parts;
        s.remove_prefix(bar + 1);
    }
}

data::TFieldDef ParseFieldDef(std::string_view declaration, std::size_t line) {
    const std::string_view t = text::TrimView(declaration);
    const std::size_t c1 = t.find(':');
    if (c1 == std::string_view::npos)
        Fail(line, "field [" + std::string(t) + "] needs NAME:Type");
    data::TFieldDef def;
    def.Name = text::Trim(t.substr(0, c1));
    std::string_view rest = t.substr(c1 + 1);
    const std::size_t c2 = rest.find(':');
    const std::string_view typeName = text::TrimView(rest.substr(0, c2));
    def.Type = data::TFieldType::ftUnknown;
    // ftUnknown stays in place when no name matches, which the check below turns into an error.
    for (int code = 1; code <= data::LastFieldTypeCode; ++code)
        if (text::SameText(data::FieldTypeName(static_cast<data::TFieldType>(code)), typeName))
            def.Type = static_cast<data::TFieldType>(code);
    if (def.Name.empty() || def.Type == data::TFieldType::ftUnknown)
        Fail(line, "field [" + std::string(t) + "] has no name or an unknown type");
    if (c2 != std::string_view::npos) {
        const std::string_view size = text::TrimView(rest.substr(c2 + 1));
        unsigned value = 0;
        // The whole text must be a number, so "10x" and an empty size are refused; 65535 is the
        // most the 16-bit Size holds.
        const auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), value);
        if (ec != std::errc() || end != size.data() + size.size() || value > 65535)
            Fail(line, "field [" + def.Name + "] has a bad size");
        def.Size = static_cast<std::uint16_t>(value);
    }
    return def;
}

// Low byte first: 300 (0x012C) becomes 2C 01.
void AppendWord(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

std::string FileBytes(std::string_view utf8, data::TFieldType type) {
    const bool raw = type == data::TFieldType::ftBytes || type == data::TFieldType::ftVarBytes ||
                     type == data::TFieldType::ftBlob;
    return raw ? std::string(utf8) : text::ToCodePage(utf8);
}

// Byte 8 ends every name and value, so one inside the bytes would shift what follows it for a
// reader.
void AppendToken(std::string& out, const std::string& bytes, std::string_view what) {
    if (bytes.find(Separator) != std::string::npos)
        throw ETableSourceError(std::string(what) + " holds byte 8");
    out += bytes;
    out += Separator;
}

} // namespace

int TTableSource::FieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < Fields.size(); ++i)
        if (text::SameText(Fields[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

std::vector<TTableSource> ParseTableSource(std::string_view source) {
    std::vector<TTableSource> tables;
    bool wantFields = false;
    std::size_t lineNo = 0;
    while (!source.empty()) {
        const std::size_t nl = source.find('\n');
        std::string_view line = source.substr(0, nl);
        source.remove_prefix(nl == std::string_view::npos ? source.size() : nl + 1);
        ++lineNo;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::string_view t = text::TrimView(line);
        if (t.empty() || t.front() == '#')
            continue;
        // t is not empty here, and a lone bracket fails the test, so the name's length cannot go
        // below zero.
        if (t.front() == '[' && t.back() == ']') {
            tables.push_back({text::Trim(t.substr(1, t.size() - 2)), {}, {}});
            wantFields = true;
            continue;
        }
        if (tables.empty())
            Fail(lineNo, "a line before the first [table]");
        TTableSource& table = tables.back();
        if (wantFields) {
            for (std::string_view declaration : SplitBars(t))
                table.Fields.push_back(ParseFieldDef(declaration, lineNo));
            wantFields = false;
            continue;
        }
        std::vector<std::string> row;
        // Split from the untrimmed line, since blanks at the ends belong to the values.
        for (std::string_view value : SplitBars(line))
            row.emplace_back(value);
        if (row.size() != table.Fields.size())
            Fail(lineNo, "the row has " + std::to_string(row.size()) + " values for " +
                             std::to_string(table.Fields.size()) + " fields");
        table.Rows.push_back(std::move(row));
    }
    return tables;
}

std::vector<TTableSource> LoadTableSourceFile(const std::string& path) {
    std::string bytes, error;
    if (!text::ReadRegularFile(path, bytes, error))
        throw ETableSourceError(error);
    try {
        return ParseTableSource(text::DecodeFileText(bytes).Text);
    } catch (const ETableSourceError& e) {
        throw ETableSourceError(path + ": " + e.what());
    }
}

// Layout: length, name, row count, field count, fields, values. A table without rows and with the
// one field ID has 30 + 2 + 1 + 6 = 39 bytes, the 6 being ID, byte 8, type and size.
std::string TableFileBlock(std::string_view name, const std::vector<data::TFieldDef>& fields,
                           const std::vector<std::vector<std::string>>& rows) {
    const std::string tableName = text::ToCodePage(name);
    if (tableName.size() > TableNameWidth)
        throw ETableSourceError("table name [" + std::string(name) + "] is longer than 30 bytes");
    // The row count is written as 16 bits and the field count as one byte.
    if (rows.size() > 65535 || fields.size() > 255)
        throw ETableSourceError("table [" + std::string(name) + "] has too many rows or fields");
    std::string block = tableName;
    block.resize(TableNameWidth, '\0');
    AppendWord(block, static_cast<std::uint16_t>(rows.size()));
    block += static_cast<char>(fields.size());
    for (const auto& f : fields) {
        AppendToken(block, text::ToCodePage(f.Name), "field name [" + f.Name + "]");
        block += static_cast<char>(f.Type);
        AppendWord(block, f.Size);
    }
    for (const auto& row : rows) {
        if (row.size() != fields.size())
            throw ETableSourceError("table [" + std::string(name) + "] has a short row");
        for (std::size_t i = 0; i < row.size(); ++i)
            AppendToken(block, FileBytes(row[i], fields[i].Type), "a value of " + fields[i].Name);
    }
    std::string out;
    // The length leaves out its own four bytes and goes low byte first, so 39 becomes 27 00 00 00.
    const auto length = static_cast<std::uint32_t>(block.size());
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(length >> (8 * i) & 0xFF);
    return out + block;
}

std::string WriteTableFile(const std::vector<TTableSource>& tables) {
    std::string out;
    for (const auto& t : tables)
        out += TableFileBlock(t.Name, t.Fields, t.Rows);
    return out;
}
