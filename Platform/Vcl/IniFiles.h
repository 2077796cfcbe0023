#pragma once
// Ini files: the abstract ini file whose number, flag and float values go through its text
// operations, and the file-backed ini that reads and writes single keys the way the profile
// functions did, leaving every other line of the file as it was.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace vcl {

class EIniFileException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TCustomIniFile {
public:
    explicit TCustomIniFile(std::string fileName = {}) : FileName_(std::move(fileName)) {}
    virtual ~TCustomIniFile() = default;
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;

    const std::string& FileName() const { return FileName_; }

    virtual std::string ReadString(std::string_view section, std::string_view ident,
                                   std::string_view defaultValue) = 0;
    virtual void WriteString(std::string_view section, std::string_view ident,
                             std::string_view value) = 0;
    // The names of the section's keys, in order.
    virtual void ReadSection(std::string_view section, std::vector<std::string>& idents) = 0;
    virtual void ReadSections(std::vector<std::string>& sections) = 0;
    // The section's lines as name=value texts.
    virtual void ReadSectionValues(std::string_view section, std::vector<std::string>& lines) = 0;
    virtual void EraseSection(std::string_view section) = 0;
    virtual void DeleteKey(std::string_view section, std::string_view ident) = 0;
    virtual void UpdateFile() = 0;

    // Decimal or hexadecimal ("$1F", "0x1F"); anything else gives the default.
    int ReadInteger(std::string_view section, std::string_view ident, int defaultValue);
    void WriteInteger(std::string_view section, std::string_view ident, int value);
    // Any integer, 0 meaning false; written as "1" and "0".
    bool ReadBool(std::string_view section, std::string_view ident, bool defaultValue);
    void WriteBool(std::string_view section, std::string_view ident, bool value);
    // Always with "." as decimal separator, whatever the locale.
    double ReadFloat(std::string_view section, std::string_view ident, double defaultValue);
    void WriteFloat(std::string_view section, std::string_view ident, double value);

    bool SectionExists(std::string_view section);
    bool ValueExists(std::string_view section, std::string_view ident);

private:
    std::string FileName_;
};

// Number texts of ini files; nullopt for an empty or malformed text.
std::optional<int> ParseIniInteger(std::string_view text);
std::optional<double> ParseIniFloat(std::string_view text);
std::string FormatIniFloat(double value);

// The lines of an ini text. Lines that are not touched are kept byte for byte; names are matched
// without regard to ASCII case; the first section and key of a repeated name are the ones read
// and written. Texts are UTF-8 inside; the bytes are decoded and encoded as the file is.
class TIniDocument {
public:
    TIniDocument() = default;
    // Bytes as a file holds them: UTF-8 when valid UTF-8 (or with a byte order mark) and not
    // plain ASCII, otherwise the system code page.
    static TIniDocument FromBytes(std::string_view bytes);
    std::string ToBytes() const;

    std::optional<std::string> Read(std::string_view section, std::string_view ident) const;
    // Replaces the key's line, or adds it after the section's last line, or adds the section at
    // the end. A section, key or value that cannot be written as one line raises.
    void Write(std::string_view section, std::string_view ident, std::string_view value);
    std::vector<std::string> SectionKeys(std::string_view section) const;
    std::vector<std::string> SectionValues(std::string_view section) const;
    std::vector<std::string> Sections() const;
    // Every section of that name, with its lines.
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view ident);
    bool HasSection(std::string_view section) const;
    bool Empty() const { return Lines_.empty(); }

private:
    enum class TLineKind : std::uint8_t { Other, Section, Key };
    struct TLine {
        std::string Raw; // bytes as read, or as they will be written
        TLineKind Kind = TLineKind::Other;
        std::string Name;  // section or key name, trimmed
        std::string Value; // key value, trimmed and unquoted
    };
    static TLine ParseLine(std::string raw, std::string_view text);
    TLine MakeLine(std::string_view text) const;
    // Index of the first header of the section, or npos.
    std::size_t FindSection(std::string_view section) const;
    // One past the last line of the section that starts at `header`.
    std::size_t SectionEnd(std::size_t header) const;
    std::size_t FindKey(std::size_t header, std::string_view ident) const;

    std::vector<TLine> Lines_;
    std::string LineBreak_ = "\r\n";
    bool FinalLineBreak_ = true;
    bool Utf8_ = false;
    bool Bom_ = false;
};

// The file-backed ini. Every write goes to the file at once (unless gathered by BeginUpdate),
// through a temporary file in the same folder renamed over the old one. Reads use the file as it is
// on disk (re-read when it changed). The file name is found without regard to case in its folder.
class TIniFile final : public TCustomIniFile {
public:
    explicit TIniFile(std::string fileName);

    // Whether the file is there (found without regard to case).
    bool Exists() const;
    // Why the file's keys cannot be read (it cannot be read, is a folder, holds NUL bytes, or is
    // neither UTF-8 nor code-page text): its reads then show no keys and its writes are refused.
    // Empty when they can be read; a missing file can.
    const std::string& ReadProblem();

    // Between BeginUpdate and EndUpdate writes are gathered and saved once, by EndUpdate, so a
    // crash in between leaves the file as it was; CancelUpdate drops them. Reads see them.
    void BeginUpdate();
    void EndUpdate();
    void CancelUpdate();

    std::string ReadString(std::string_view section, std::string_view ident,
                           std::string_view defaultValue) override;
    void WriteString(std::string_view section, std::string_view ident,
                     std::string_view value) override;
    void ReadSection(std::string_view section, std::vector<std::string>& idents) override;
    void ReadSections(std::vector<std::string>& sections) override;
    void ReadSectionValues(std::string_view section, std::vector<std::string>& lines) override;
    void EraseSection(std::string_view section) override;
    void DeleteKey(std::string_view section, std::string_view ident) override;
    void UpdateFile() override {}

private:
    struct TStamp {
        bool Exists = false;
        dev_t Device = 0;
        ino_t Inode = 0;
        off_t Size = 0;
        std::int64_t ModifiedNs = 0;
        bool operator==(const TStamp&) const = default;
    };
    static TStamp StampOf(const std::string& path);
    const TIniDocument& Document();
    // Applies `edit` to the file's lines and saves them.
    void Change(const std::function<void(TIniDocument&)>& edit);
    void Save(TIniDocument doc);
    std::string ActualPath() const;

    TIniDocument Cached_;
    std::optional<TStamp> CachedStamp_;
    std::string CachedPath_;
    bool Unreadable_ = false;
    std::string Problem_;
    std::optional<TIniDocument> Pending_;
    int UpdateDepth_ = 0;
};

} // namespace vcl
