#pragma once
// The platform's string list: lines with an object beside each, name=value lines looked up
// without regard to case, an optional sorted order with binary find, lines as one text and
// delimited text in both directions.

#include <any>
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// The platform's list errors ("List index out of bounds (%d)" and its kin).
class EListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EStringListError : public EListError {
public:
    using EListError::EListError;
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

// Splits a delimited text by the platform's rules: bytes 1 to 32 before an item are skipped; an
// item that begins with the quote character runs to the closing quote (a doubled quote stands for
// one); any other item ends at the delimiter or at the first byte from 1 to 32. A delimiter at the
// very end adds one empty item (never with a delimiter from 1 to 32). A zero byte ends the text.
std::vector<std::string> SplitDelimited(std::string_view text, char delimiter = ',',
                                        char quoteChar = '"');

namespace detail {
constexpr bool IsBlankOrControl(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 1 && b <= 32;
}
// The quoted item starting at the quote in `s[pos]`; `pos` ends behind the closing quote (or at
// the end of the text when there is none).
std::string ReadQuoted(std::string_view s, std::size_t& pos, char quote);
} // namespace detail

// The items SplitDelimited gives, one at a time and without copying: `f(item)` is called for
// each. An unquoted item points into the text; a quoted one is valid during the call only.
template <typename F>
void ForEachDelimited(std::string_view text, char delimiter, char quoteChar, F&& f) {
    using detail::IsBlankOrControl;
    text = text.substr(0, text.find('\0'));
    std::size_t p = 0;
    const auto skipBlanks = [&] {
        while (p < text.size() && IsBlankOrControl(text[p]))
            ++p;
    };
    skipBlanks();
    while (p < text.size()) {
        if (text[p] == quoteChar) {
            f(std::string_view(detail::ReadQuoted(text, p, quoteChar)));
        } else {
            const std::size_t start = p;
            while (p < text.size() && !IsBlankOrControl(text[p]) && text[p] != delimiter)
                ++p;
            f(text.substr(start, p - start));
        }
        skipBlanks();
        if (p < text.size() && text[p] == delimiter) {
            if (p + 1 == text.size())
                f(std::string_view());
            ++p;
            skipBlanks();
        }
    }
}
// Joins items with the delimiter; an item holding a byte up to 32, the quote character or the
// delimiter is quoted with inner quotes doubled; a list of one empty item gives two quotes.
std::string JoinDelimited(const std::vector<std::string>& items, char delimiter = ',',
                          char quoteChar = '"');
// Appends one item of such a list, given as its two halves side by side (the delimiter before it
// is the caller's).
void AppendDelimitedItem(std::string& out, std::string_view head, std::string_view tail,
                         char delimiter = ',', char quoteChar = '"');
// The text in quotes, inner quotes doubled.
std::string QuotedText(std::string_view s, char quoteChar = '"');

class TStringList {
public:
    TStringList() = default;

    std::size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }

    // Index errors raise EStringListError "List index out of bounds (%d)".
    const std::string& Get(std::size_t index) const;
    const std::string& operator[](std::size_t index) const { return Get(index); }
    void Put(std::size_t index, std::string_view s);
    std::any& Objects(std::size_t index);
    const std::any& Objects(std::size_t index) const;
    void PutObject(std::size_t index, std::any object);

    // In a sorted list the line goes to its place and the duplicates rule applies; the result is
    // the line's index (for an ignored duplicate, the index of the line already there).
    std::size_t Add(std::string_view s);
    std::size_t AddObject(std::string_view s, std::any object);
    void AddStrings(const TStringList& other);
    // Not allowed in a sorted list.
    void Insert(std::size_t index, std::string_view s);
    void InsertObject(std::size_t index, std::string_view s, std::any object);
    void Delete(std::size_t index);
    void Clear() { items_.clear(); }
    void Exchange(std::size_t a, std::size_t b);

    // The index of the line, or -1; binary find when sorted.
    long IndexOf(std::string_view s) const;
    // Binary find in a sorted list: true when found; `index` is where the line is or would go.
    bool Find(std::string_view s, std::size_t& index) const;
    void Sort();

    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool caseSensitive);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates d) { duplicates_ = d; }

    // Name=value lines. The name of a line is the text before its first separator (empty when it
    // has none); names compare like lines do (without regard to case unless case-sensitive).
    char NameValueSeparator() const { return nameValueSeparator_; }
    void SetNameValueSeparator(char c) { nameValueSeparator_ = c; }
    std::string Names(std::size_t index) const;
    std::string ValueFromIndex(std::size_t index) const;
    long IndexOfName(std::string_view name) const;
    // The value of the first line with the name; empty when absent.
    std::string Values(std::string_view name) const;
    // A present name takes the value, an absent one is added; an empty value removes the line.
    void SetValue(std::string_view name, std::string_view value);

    // Every line followed by CR LF; reading splits at CR, LF or CR LF.
    std::string Text() const;
    void SetText(std::string_view text);

    char Delimiter() const { return delimiter_; }
    void SetDelimiter(char c) { delimiter_ = c; }
    char QuoteChar() const { return quoteChar_; }
    void SetQuoteChar(char c) { quoteChar_ = c; }
    std::string DelimitedText() const;
    void SetDelimitedText(std::string_view text);
    // The delimited text with a comma and double quotes, whatever the list's own settings.
    std::string CommaText() const;
    void SetCommaText(std::string_view text);

    // Files hold lines in the code page or UTF-8 (text::DecodeFileText). A file that cannot be
    // read raises std::runtime_error and leaves the list as it was.
    void LoadFromFile(const std::filesystem::path& path);
    // Writes in the code page through a temporary file renamed over the old one
    // (SaveFileContent); raises EInOutError.
    void SaveToFile(const std::filesystem::path& path) const;

    std::vector<std::string> Strings() const;

private:
    struct TItem {
        std::string Text;
        std::any Object;
    };

    int Compare(std::string_view a, std::string_view b) const;
    void CheckIndex(std::size_t index) const;
    std::size_t InsertSorted(std::string s, std::any object);
    void SetItems(const std::vector<std::string>& lines);

    std::vector<TItem> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    TDuplicates duplicates_ = TDuplicates::dupIgnore;
    char nameValueSeparator_ = '=';
    char delimiter_ = ',';
    char quoteChar_ = '"';
};

} // namespace text
