/*
 * Parses ini text into lines that keep their original bytes beside the decoded name and value,
 * edits single lines, and saves the whole text back. The typed reads and writes turn numbers and
 * flags into text and go through the virtual string operations. The file-backed class passes reads
 * through Document(), which re-parses the file when its stamp or path has changed, and edits
 * through Change(), which works on a copy and then either saves it or parks it in Pending_. While
 * Pending_ is set it stands in for the disk for reads and further edits, until EndUpdate saves it
 * or CancelUpdate drops it.
 */
#include "Platform/Vcl/IniFiles.h"

#include "Platform/Text/CodePage.h"
#include "Platform/Text/FileSave.h"
#include "Platform/Text/SysUtils.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vcl {
namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";
constexpr std::size_t npos = std::string::npos;

// The cast matters where char is signed: a byte such as 0xE9 would be negative there and never
// reach 0x80.
bool HasHighByte(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The length 3 is given explicitly because a view built from the bare literal would stop at its
// NUL and leave that byte out of the search.
bool HasLineBreakOrNul(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Takes off one matching pair only: "a" in double quotes gives a, while mixed quotes stay. The
// size test keeps a lone quote character from counting as both ends.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Gives "." for "a.ini", "/" for "/a.ini" and "/etc" for "/etc/a.ini", so the result can be opened
// as a folder in each case.
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == npos ? path : path.substr(slash + 1);
}

// Turns the save routine's exception into EIniFileException, so callers of the ini classes meet a
// failed save as the same type as a refused write.
void ReplaceFile(const std::string& path, std::string_view bytes) {
    try {
        text::SaveFileContent(path, bytes);
    } catch (const text::EInOutError& e) {
        throw EIniFileException(e.what());
    }
}

// Why bytes read from a file are no ini text; empty when they are one.
std::string TextProblem(std::string_view bytes) {
    // NUL is tested first because it is valid UTF-8 and would pass the check below.
    if (bytes.find('\0') != std::string_view::npos)
        return "holds NUL bytes, which no text holds";
    const bool bom = bytes.starts_with(Bom);
    if (bom)
        bytes.remove_prefix(Bom.size());
    // A byte order mark promises UTF-8, so the code page is accepted as a fallback only without
    // one.
    if (text::IsValidUtf8(bytes) || (!bom && text::IsValidCodePageText(bytes)))
        return {};
    return "is neither UTF-8 nor " + text::SystemCodePage() + " text";
}

} // namespace

// ---- number texts ----

std::optional<int> ParseIniInteger(std::string_view text) {
    std::int32_t v = 0;
    if (!text::TryStrToInt(text, v))
        return std::nullopt;
    return v;
}

// The whole trimmed text must be a number: "1e3" gives 1000, but "1.5x" and "1,5" stop short of
// the end and give nullopt. A value out of double's range does too.
std::optional<double> ParseIniFloat(std::string_view text) {
    std::string_view s = text::TrimView(text);
    // std::from_chars accepts no leading plus sign, so it is dropped here.
    if (!s.empty() && s[0] == '+')
        s.remove_prefix(1);
    if (s.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, ec] =
        std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as "0.3". The price is
// that a double needing more digits does not read back bit for bit.
std::string FormatIniFloat(double value) {
    char buf[64];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// ---- TCustomIniFile ----

int TCustomIniFile::ReadInteger(std::string_view section, std::string_view ident,
                                int defaultValue) {
    // Text that does not parse counts as no value, so the caller's default is used instead of an
    // error.
    return ParseIniInteger(ReadString(section, ident, "")).value_or(defaultValue);
}

void TCustomIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
    WriteString(section, ident, std::to_string(value));
}

bool TCustomIniFile::ReadBool(std::string_view section, std::string_view ident, bool defaultValue) {
    // The default travels through ReadInteger as 1 or 0, so "-1" reads as true while "yes", being
    // no integer, gives the default.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
    WriteString(section, ident, value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(std::string_view section, std::string_view ident,
                                 double defaultValue) {
    return ParseIniFloat(ReadString(section, ident, "")).value_or(defaultValue);
}

void TCustomIniFile::WriteFloat(std::string_view section, std::string_view ident, double value) {
    WriteString(section, ident, FormatIniFloat(value));
}

// Judged by keys, so a header with no key below it counts as absent here, though
// TIniDocument::HasSection would find it.
bool TCustomIniFile::SectionExists(std::string_view section) {
    std::vector<std::string> idents;
    ReadSection(section, idents);
    return !idents.empty();
}

// Looks through the key names rather than reading the value, so a key with an empty value still
// exists.
bool TCustomIniFile::ValueExists(std::string_view section, std::string_view ident) {
    std::vector<std::string> idents;
    ReadSection(section, idents);
    const auto name = text::TrimView(ident);
    return std::any_of(idents.begin(), idents.end(),
                       [&](const std::string& i) { return text::SameText(i, name); });
}

// ---- TIniDocument ----

TIniDocument TIniDocument::FromBytes(std::string_view bytes) {
    TIniDocument doc;
    if (bytes.starts_with(Bom)) {
        doc.Bom_ = true;
        doc.Utf8_ = true;
        bytes.remove_prefix(Bom.size());
    } else {
        // Plain ASCII leaves Utf8_ false, so a non-ASCII value written later to such a file is
        // encoded in the code page.
        doc.Utf8_ = HasHighByte(bytes) && text::IsValidUtf8(bytes);
    }
    bool breakSeen = false;
    std::size_t start = 0;
    doc.FinalLineBreak_ = false;
    // For "[A]\r\nx=1" the first break is at 3 and the next line starts at 5; the second line runs
    // to 8, the end, and FinalLineBreak_ stays false. With a closing break it becomes true and no
    // empty last line is added.
    while (start < bytes.size()) {
        const std::size_t br = bytes.find_first_of("\r\n", start);
        const std::size_t stop = br == std::string_view::npos ? bytes.size() : br;
        std::size_t next = stop;
        if (br != std::string_view::npos) {
            const bool crlf = bytes[br] == '\r' && br + 1 < bytes.size() && bytes[br + 1] == '\n';
            next = br + (crlf ? 2 : 1);
            // The first break found sets the style that ToBytes puts between all lines.
            if (!breakSeen) {
                doc.LineBreak_ = crlf ? "\r\n" : std::string(1, bytes[br]);
                breakSeen = true;
            }
            doc.FinalLineBreak_ = next == bytes.size();
        }
        std::string raw(bytes.substr(start, stop - start));
        // Only the decoded copy is repaired or converted; Raw keeps the bytes as read. The
        // per-line check matters for text that has a byte order mark but holds invalid UTF-8.
        std::string decoded =
            doc.Utf8_ ? (text::IsValidUtf8(raw) ? raw : text::ConvertToUtf8(raw, "UTF-8"))
                      : text::FromCodePage(raw);
        doc.Lines_.push_back(ParseLine(std::move(raw), decoded));
        start = next;
    }
    // Text without lines, even a lone byte order mark, is set to end with a break once something
    // is written to it.
    if (doc.Lines_.empty())
        doc.FinalLineBreak_ = true;
    return doc;
}

std::string TIniDocument::ToBytes() const {
    std::string out = Bom_ ? std::string(Bom) : std::string();
    for (std::size_t i = 0; i < Lines_.size(); ++i) {
        if (i > 0)
            out += LineBreak_;
        out += Lines_[i].Raw;
    }
    if (FinalLineBreak_ && !Lines_.empty())
        out += LineBreak_;
    return out;
}

// Raw is stored untouched for saving, while kind, name and value come from the decoded text. Blank
// lines, comments and lines without "=" stay of kind Other, so lookups pass over them.
TIniDocument::TLine TIniDocument::ParseLine(std::string raw, std::string_view text) {
    TLine line;
    line.Raw = std::move(raw);
    const std::string_view t = text::TrimView(text);
    if (t.empty() || t[0] == ';')
        return line;
    if (t[0] == '[') {
        const auto close = t.find(']');
        line.Kind = TLineKind::Section;
        // A header lacking its "]" takes the rest of the line as its name. For "[ab]" the bracket
        // is at 3, so two characters are taken from position 1.
        line.Name = text::Trim(t.substr(1, close == npos ? npos : close - 1));
        return line;
    }
    // The first "=" splits the line, so "u=a=b" has the name u and the value a=b.
    const auto eq = t.find('=');
    if (eq == npos)
        return line;
    line.Kind = TLineKind::Key;
    line.Name = text::Trim(t.substr(0, eq));
    line.Value = std::string(Unquote(text::TrimView(t.substr(eq + 1))));
    return line;
}

// Parses the text it is about to store, so a new line reads back at once trimmed and unquoted,
// like a line loaded from a file.
TIniDocument::TLine TIniDocument::MakeLine(std::string_view text) const {
    return ParseLine(Utf8_ ? std::string(text) : text::ToCodePage(text), text);
}

std::size_t TIniDocument::FindSection(std::string_view section) const {
    const auto name = text::TrimView(section);
    for (std::size_t i = 0; i < Lines_.size(); ++i)
        if (Lines_[i].Kind == TLineKind::Section && text::SameText(Lines_[i].Name, name))
            return i;
    return npos;
}

// A header of any name ends the section; the last section ends at Lines_.size().
std::size_t TIniDocument::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < Lines_.size() && Lines_[i].Kind != TLineKind::Section)
        ++i;
    return i;
}

std::size_t TIniDocument::FindKey(std::size_t header, std::string_view ident) const {
    const auto name = text::TrimView(ident);
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (Lines_[i].Kind == TLineKind::Key && text::SameText(Lines_[i].Name, name))
            return i;
    return npos;
}

// Nullopt means the section or key is missing; a key written as "k=" gives an empty string
// instead.
std::optional<std::string> TIniDocument::Read(std::string_view section,
                                              std::string_view ident) const {
    const std::size_t h = FindSection(section);
    if (h == npos)
        return std::nullopt;
    const std::size_t k = FindKey(h, ident);
    if (k == npos)
        return std::nullopt;
    return Lines_[k].Value;
}

// All checks come before the first change, so a refused write leaves the document as it was. They
// bar what would parse differently later: "]" would end the header early, "=" would split the key,
// and a leading "[" or ";" would make it a header or comment.
void TIniDocument::Write(std::string_view section, std::string_view ident, std::string_view value) {
    const auto s = text::TrimView(section);
    const auto k = text::TrimView(ident);
    if (s.empty() || HasLineBreakOrNul(s) || s.find(']') != std::string_view::npos)
        throw EIniFileException("Invalid section name: [" + std::string(section) + "]");
    if (k.empty() || HasLineBreakOrNul(k) || k.find('=') != std::string_view::npos || k[0] == '[' ||
        k[0] == ';')
        throw EIniFileException("Invalid key name in [" + std::string(s) +
                                "]: " + std::string(ident));
    if (HasLineBreakOrNul(value))
        throw EIniFileException("A value of [" + std::string(s) + "] " + std::string(k) +
                                " cannot hold a line break");
    const std::size_t h = FindSection(s);
    if (h == npos) {
        Lines_.push_back(MakeLine(std::string("[").append(s).append("]")));
        Lines_.push_back(MakeLine(std::string(k) + "=" + std::string(value)));
        return;
    }
    const std::size_t found = FindKey(h, k);
    if (found != npos) {
        // The key keeps the spelling it has in the file.
        Lines_[found] = MakeLine(Lines_[found].Name + "=" + std::string(value));
        return;
    }
    // After the section's last key: blank lines and comments that follow it lead to the next
    // section.
    std::size_t at = SectionEnd(h);
    // With a header at 0, a key at 1, a blank at 2, a comment at 3 and the next header at 4, this
    // steps from 4 back to 2. A section without keys gets its first one directly below the header.
    while (at > h + 1 && Lines_[at - 1].Kind != TLineKind::Key)
        --at;
    Lines_.insert(Lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  MakeLine(std::string(k) + "=" + std::string(value)));
}

std::vector<std::string> TIniDocument::SectionKeys(std::string_view section) const {
    std::vector<std::string> keys;
    const std::size_t h = FindSection(section);
    if (h == npos)
        return keys;
    const std::size_t end = SectionEnd(h);
    for (std::size_t i = h + 1; i < end; ++i)
        if (Lines_[i].Kind == TLineKind::Key)
            keys.push_back(Lines_[i].Name);
    return keys;
}

// Built from the parsed parts, so a line such as a = "1" is given as a=1.
std::vector<std::string> TIniDocument::SectionValues(std::string_view section) const {
    std::vector<std::string> lines;
    const std::size_t h = FindSection(section);
    if (h == npos)
        return lines;
    const std::size_t end = SectionEnd(h);
    for (std::size_t i = h + 1; i < end; ++i)
        if (Lines_[i].Kind == TLineKind::Key)
            lines.push_back(Lines_[i].Name + "=" + Lines_[i].Value);
    return lines;
}

bool TIniDocument::HasSection(std::string_view section) const {
    return FindSection(section) != npos;
}

std::vector<std::string> TIniDocument::Sections() const {
    std::vector<std::string> names;
    for (const auto& line : Lines_)
        if (line.Kind == TLineKind::Section)
            names.push_back(line.Name);
    return names;
}

// Searches afresh after each erase because the indexes shift; every pass removes at least the
// header, so the loop ends.
void TIniDocument::EraseSection(std::string_view section) {
    for (std::size_t h = FindSection(section); h != npos; h = FindSection(section))
        Lines_.erase(Lines_.begin() + static_cast<std::ptrdiff_t>(h),
                     Lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(h)));
}

// Removes the first match only; a repeat of the key further down then becomes the one read.
void TIniDocument::DeleteKey(std::string_view section, std::string_view ident) {
    const std::size_t h = FindSection(section);
    if (h == npos)
        return;
    const std::size_t k = FindKey(h, ident);
    if (k != npos)
        Lines_.erase(Lines_.begin() + static_cast<std::ptrdiff_t>(k));
}

// ---- TIniFile ----

TIniFile::TIniFile(std::string fileName) : TCustomIniFile(std::move(fileName)) {}

bool TIniFile::Exists() const {
    return StampOf(ActualPath()).Exists;
}

// An exact match wins without listing the folder. Otherwise the first entry whose name matches
// apart from case is taken; the folder part must be spelled as on disk. With no match the given
// path comes back, so a new file gets the name as given.
std::string TIniFile::ActualPath() const {
    const std::string& path = FileName();
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return path;
    const std::string folder = FolderOf(path);
    const std::string name = BaseNameOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return path;
    std::string found;
    while (const dirent* e = ::readdir(dir)) {
        if (text::SameText(e->d_name, name)) {
            found = (folder == "/" ? "/" : folder + "/") + e->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found.empty() ? path : found;
}

// A missing file gives the default stamp, so its absence can be cached and compared too. Device
// and inode tell apart a file renamed over another of equal size and time.
TIniFile::TStamp TIniFile::StampOf(const std::string& path) {
    TStamp stamp;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        stamp.Exists = true;
        stamp.Device = st.st_dev;
        stamp.Inode = st.st_ino;
        stamp.Size = st.st_size;
        stamp.ModifiedNs =
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    return stamp;
}

const TIniDocument& TIniFile::Document() {
    if (Pending_)
        return *Pending_;
    const std::string path = ActualPath();
    // Taken before the read: if the file changes while being read, the cached stamp is already
    // outdated and the next call reads again.
    const TStamp stamp = StampOf(path);
    if (CachedStamp_ && *CachedStamp_ == stamp && CachedPath_ == path)
        return Cached_;
    // A file that cannot be read, or holds no text, shows no keys; a write would lose what it
    // holds, so it is refused.
    std::string bytes, problem;
    const bool read = !stamp.Exists || text::ReadWholeFile(path, bytes, problem);
    if (read && stamp.Exists)
        problem = TextProblem(bytes);
    Unreadable_ = !problem.empty();
    Problem_ = std::move(problem);
    // A file that was read but holds no text is cached as an empty document, so the verdict stands
    // until its stamp or path changes.
    Cached_ = stamp.Exists && !Unreadable_ ? TIniDocument::FromBytes(bytes) : TIniDocument();
    // a file that could not be read is tried again at the next read
    CachedStamp_ = read ? std::optional(stamp) : std::nullopt;
    CachedPath_ = read ? path : std::string();
    return Cached_;
}

// Document() is called for its effect of refreshing Problem_; during an update with gathered
// writes it leaves the earlier result in place.
const std::string& TIniFile::ReadProblem() {
    Document();
    return Problem_;
}

// Edits a copy, so if `edit` throws, the cache, the gathered writes and the file stay as they
// were. Unreadable_ may be tested only after Document(), which sets it.
void TIniFile::Change(const std::function<void(TIniDocument&)>& edit) {
    TIniDocument doc = Document();
    if (Unreadable_)
        throw EIniFileException("Unable to read " + FileName() + " (" + Problem_ +
                                "): not written");
    edit(doc);
    if (UpdateDepth_ > 0) {
        Pending_ = std::move(doc);
        return;
    }
    Save(std::move(doc));
}

// The cache is replaced only once the file is written, so a failed save leaves it alone. Stamping
// after the write keeps the next read from taking this save for an outside change.
void TIniFile::Save(TIniDocument doc) {
    const std::string path = ActualPath();
    ReplaceFile(path, doc.ToBytes());
    Cached_ = std::move(doc);
    CachedStamp_ = StampOf(path);
    CachedPath_ = path;
}

// Calls nest: after two of these, the first EndUpdate only lowers the count and the second saves.
void TIniFile::BeginUpdate() {
    ++UpdateDepth_;
}

void TIniFile::EndUpdate() {
    // The zero test comes first, so an unpaired EndUpdate cannot drive the depth negative. Without
    // gathered writes the file is not touched.
    if (UpdateDepth_ == 0 || --UpdateDepth_ > 0 || !Pending_)
        return;
    TIniDocument doc = std::move(*Pending_);
    // Cleared before saving, so if Save throws, later reads show the file and not the unsaved
    // edits.
    Pending_.reset();
    Save(std::move(doc));
}

// Ends all nested levels at once; the EndUpdate calls still due then find depth 0 and do nothing.
void TIniFile::CancelUpdate() {
    UpdateDepth_ = 0;
    Pending_.reset();
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident,
                                 std::string_view defaultValue) {
    auto value = Document().Read(section, ident);
    return value ? std::move(*value) : std::string(defaultValue);
}

void TIniFile::WriteString(std::string_view section, std::string_view ident,
                           std::string_view value) {
    Change([&](TIniDocument& doc) { doc.Write(section, ident, value); });
}

void TIniFile::ReadSection(std::string_view section, std::vector<std::string>& idents) {
    idents = Document().SectionKeys(section);
}

void TIniFile::ReadSections(std::vector<std::string>& sections) {
    sections = Document().Sections();
}

void TIniFile::ReadSectionValues(std::string_view section, std::vector<std::string>& lines) {
    lines = Document().SectionValues(section);
}

void TIniFile::EraseSection(std::string_view section) {
    // Checked first so that erasing an absent section does not rewrite the file. An unreadable
    // file shows no sections, so the call returns here without raising.
    if (!Document().HasSection(section))
        return;
    Change([&](TIniDocument& doc) { doc.EraseSection(section); });
}

void TIniFile::DeleteKey(std::string_view section, std::string_view ident) {
    // As in EraseSection, a missing key causes no save.
    if (!Document().Read(section, ident))
        return;
    Change([&](TIniDocument& doc) { doc.DeleteKey(section, ident); });
}

} // namespace vcl
