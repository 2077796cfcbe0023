/*
 * Collects the module's helpers for text fields, word data, status and error logs, window
 * containment, caption translation and key dispatch. The pair functions split a text into a list,
 * change it and join it again, while the single lookups read the text in place. Status texts go to
 * the host first and then to a daily file, and caption translation draws on the word data file
 * beside the module. Most helpers keep no state; the exceptions are the word data, loaded once at
 * first use, and the name of the last status file reported as unwritable. Calls meant for the host
 * do nothing while ModuleHost is unset.
 */
#include "Module/uCommonFuncs.h"

#include "Controls/N7_Common.h"
#include "Module/uLogsManager.h"
#include "Module/uMemoryIniFile.h"
#include "Module/uPathsClass.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/StringList.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Classes.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/Graphics.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

text::TStringList DelimitedList(std::string_view text, char delimiter) {
    // The delimiter has to be set before the text, because the text is split by the delimiter in
    // force at that moment.
    text::TStringList list;
    list.SetDelimiter(delimiter);
    list.SetDelimitedText(text);
    return list;
}

// Sets one name in a byte-1 pair list: a new name is appended even with an empty value.
void ApplyPair(text::TStringList& list, std::string_view name, std::string_view value) {
    if (list.IndexOfName(name) < 0)
        list.Add(text::FormatText("%s=%s", {name, value}));
    else
        list.SetValue(name, value);
}

struct TCharsetIdent {
    std::uint8_t Charset;
    std::string_view Ident;
};

// Searched in both directions, so each number and each identifier may occur only once; the order
// of the rows does not matter.
constexpr TCharsetIdent CharsetIdents[] = {
    {0, "ANSI_CHARSET"},      {1, "DEFAULT_CHARSET"},    {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},      {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},   {134, "GB2312_CHARSET"},   {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},   {162, "TURKISH_CHARSET"},  {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},  {178, "ARABIC_CHARSET"},   {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"},     {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"}};

constexpr char StyleLetters[] = {'B', 'I', 'U', 'S'};

} // namespace

// Letters come out in bit order, so 5 (1 + 4) gives "BU". Bits above the fourth are ignored and 0
// gives an empty text.
std::string FontStylesToStr(std::uint8_t styles) {
    std::string r;
    for (std::size_t i = 0; i < std::size(StyleLetters); ++i)
        if (styles & (1u << i))
            r.push_back(StyleLetters[i]);
    return r;
}

// Reads letters in either case and any order, skipping unknown ones; a repeated letter sets the
// same bit again. "ub" gives 4 + 1 = 5.
std::uint8_t StrToFontStyles(std::string_view text) {
    std::uint8_t styles = 0;
    for (const char c : text)
        for (std::size_t i = 0; i < std::size(StyleLetters); ++i)
            if (text::AsciiUpper(c) == StyleLetters[i])
                styles |= static_cast<std::uint8_t>(1u << i);
    return styles;
}

// An unlisted number gives no identifier, which FontToStr takes as the sign to write the number
// itself.
std::optional<std::string_view> CharsetToIdent(std::uint8_t charset) {
    for (const TCharsetIdent& c : CharsetIdents)
        if (c.Charset == charset)
            return c.Ident;
    return std::nullopt;
}

std::optional<std::uint8_t> IdentToCharset(std::string_view ident) {
    for (const TCharsetIdent& c : CharsetIdents)
        if (text::SameText(c.Ident, ident))
            return c.Charset;
    return std::nullopt;
}

// Writes six comma-separated fields that StrToFontEx reads back by position, so both must change
// together. Charset 0 ends the text with ANSI_CHARSET, while the unlisted charset 5 ends it with
// "5".
std::string FontToStr(const vcl::TFont& font) {
    const std::optional<std::string_view> charset = CharsetToIdent(font.Charset());
    return text::FormatText("%s,%d,%s,%d,%s,%s",
                            {font.Name(), font.Size(), FontStylesToStr(font.Style()),
                             static_cast<int>(font.Pitch()), vcl::ColorToString(font.Color()),
                             charset ? std::string(*charset) : std::to_string(font.Charset())});
}

void StrToFont(std::string_view text, vcl::TFont& font) {
    StrToFontEx(text, font, nullptr);
}

void StrToFontEx(std::string_view text, vcl::TFont& font, const vcl::TFont* fallback) {
    // The handler is taken off while the fields are applied, so that it runs once at the end and
    // not for each setter. The explicit null is needed because a moved-from std::function has no
    // guaranteed state.
    std::function<void()> onChange = std::move(font.OnChange);
    font.OnChange = nullptr;
    try {
        if (fallback)
            font.Assign(*fallback);
        std::vector<std::string> fields;
        std::size_t pos = 0;
        while (pos < text.size() && fields.size() < 6)
            fields.push_back(text::Trim(NextToken(text, pos, ",")));
        // A short text is padded with empty fields, so the fixed indexes below are valid:
        // "Arial,9" leaves four empty ones. Fields after the sixth were never read.
        fields.resize(6);
        if (!fields[0].empty())
            font.SetName(fields[0]);
        if (std::int32_t size = 0; !fields[1].empty() && text::TryStrToInt(fields[1], size))
            font.SetSize(size);
        // The style has no test for an empty field: an empty one sets no styles, whereas the other
        // fields keep the current or fallback value when empty.
        font.SetStyle(StrToFontStyles(fields[2]));
        // The range is checked before the cast, so a number outside the enumeration leaves the
        // pitch as it was.
        if (std::int32_t pitch = 0; !fields[3].empty() && text::TryStrToInt(fields[3], pitch) &&
                                    pitch >= 0 && pitch <= static_cast<int>(vcl::fpFixed))
            font.SetPitch(static_cast<vcl::TFontPitch>(pitch));
        if (!fields[4].empty()) {
            const std::optional<vcl::TColor> color = vcl::TryStringToColor(fields[4]);
            // Leaves the try block, so the charset after it is not applied while name, size, style
            // and pitch stay. The exception ends in the catch below and does not reach the caller.
            if (!color)
                throw std::invalid_argument(fields[4]);
            font.SetColor(*color);
        }
        if (!fields[5].empty()) {
            std::int32_t number = 0;
            // Accepts an identifier or a plain number: "GB2312_CHARSET" and "134" both set 134. A
            // number outside 0 to 255 is ignored, as it would not fit the byte.
            if (const std::optional<std::uint8_t> id = IdentToCharset(fields[5]))
                font.SetCharset(*id);
            else if (text::TryStrToInt(fields[5], number) && number >= 0 && number <= 255)
                font.SetCharset(static_cast<std::uint8_t>(number));
        }
    } catch (...) {
        // a field that cannot be applied ends the reading; what was applied stays
    }
    // Reached after a failed field too, because the catch swallows everything; the caller's
    // handler is therefore put back and told of a partial change as well.
    font.OnChange = std::move(onChange);
    if (font.OnChange)
        font.OnChange();
}

// Groups thousands and keeps two decimals, so 1234.5 becomes 1,234.50 with the usual separators.
std::string FormatMoney(std::string_view text) {
    return text::FormatFloat("###,##0.00", text::StrToFloat(text::TrimView(text)));
}

std::string FormatDifference(std::string_view a, std::string_view b, std::string_view pattern) {
    return text::FormatFloat(pattern, text::StrToFloat(a) - text::StrToFloat(b));
}

// Only the length is tested, not the digits: "abcdefgh" is cut into "abcd", "ef" and "gh". Text of
// another length comes back unchanged, so an already separated date passes through.
std::string FormatDateText(std::string_view text) {
    if (text.size() != 8)
        return std::string(text);
    std::string r(text.substr(0, 4));
    r.push_back(text::DateSeparator);
    r += text.substr(4, 2);
    r.push_back(text::DateSeparator);
    r += text.substr(6, 2);
    return r;
}

// Works like FormatDateText on six characters: "093015" becomes 09, 30 and 15 joined by the time
// separator.
std::string FormatTimeText(std::string_view text) {
    if (text.size() != 6)
        return std::string(text);
    std::string r(text.substr(0, 2));
    r.push_back(text::TimeSeparator);
    r += text.substr(2, 2);
    r.push_back(text::TimeSeparator);
    r += text.substr(4, 2);
    return r;
}

// Undoes FormatDateText by skipping positions 4 and 7, whatever characters stand there. Text that
// is not ten characters long is returned as it is.
std::string PackDateText(std::string_view text) {
    if (text.size() != 10)
        return std::string(text);
    return std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) +
           std::string(text.substr(8, 2));
}

// Skips positions 2 and 5, so "09:30:15" becomes "093015".
std::string PackTimeText(std::string_view text) {
    if (text.size() != 8)
        return std::string(text);
    return std::string(text.substr(0, 2)) + std::string(text.substr(3, 2)) +
           std::string(text.substr(6, 2));
}

void SplitAtDelimiter(std::string_view text, char delimiter, std::string& name,
                      std::string& value) {
    // Cuts at the first delimiter only, so " a = b=c " gives "a" and "b=c". The text must not be a
    // view of name's own storage, since name is overwritten before value is cut from it.
    const std::size_t p = text.find(delimiter);
    if (p == std::string_view::npos) {
        // Without a delimiter the whole text becomes the name, untrimmed, unlike the two parts
        // below.
        name = text;
        value.clear();
        return;
    }
    name = text::Trim(text.substr(0, p));
    value = text::Trim(text.substr(p + 1));
}

void SplitPair(std::string_view text, std::string& name, std::string& value) {
    SplitAtDelimiter(text, '=', name, value);
}

// An empty result means either that there is no "=" or that nothing follows it.
std::string GetPairValue(std::string_view text) {
    std::string name, value;
    SplitPair(text, name, value);
    return value;
}

std::string GetDelimitedValue(std::string_view name, std::string_view text, char delimiter) {
    const std::string_view key = text::TrimView(name);
    if (key.empty() || text::TrimView(text).empty())
        return {};
    // The first item named so, read in place: what the list of the items would find, without
    // making the list.
    std::optional<std::string> value;
    text::ForEachDelimited(text, delimiter, '"', [&](std::string_view item) {
        // The walk goes on to the end of the text, so this test is what makes the first match win:
        // "a=1;b=2;b=3" gives "2" for b. The optional also counts an empty value as found, so
        // "b=;b=3" gives an empty text.
        if (value)
            return;
        const std::size_t eq = item.find('=');
        if (eq != std::string_view::npos && text::CompareText(item.substr(0, eq), key) == 0)
            value = text::Trim(item.substr(eq + 1));
    });
    return value ? std::move(*value) : std::string();
}

// A missing name, an empty value and an unreadable number all give 0 and cannot be told apart.
double GetDelimitedCurr(std::string_view name, std::string_view text, char delimiter) {
    return text::StrToFloatDef(GetDelimitedValue(name, text, delimiter), 0);
}

bool IsInDelimitedList(std::string_view value, std::string_view text, char delimiter) {
    return DelimitedList(text, delimiter).IndexOf(text::TrimView(value)) >= 0;
}

bool IsInCommaList(std::string_view value, std::string_view text) {
    // A blank value or list is settled here as no match, whereas IsInDelimitedList would go on to
    // look for an empty item.
    if (text::TrimView(value).empty() || text::TrimView(text).empty())
        return false;
    return IsInDelimitedList(value, text, ',');
}

bool HasCommaListName(std::string_view name, std::string_view text) {
    const std::string_view key = text::TrimView(name);
    if (key.empty() || text::TrimView(text).empty())
        return false;
    // Looks at the part before "=", so "b" is found in "a=1,b=2".
    return DelimitedList(text, ',').IndexOfName(key) >= 0;
}

std::string SetPairValue(std::string_view text, std::string_view name, std::string_view value) {
    // With a blank name the text is returned untouched; otherwise it is split and joined anew,
    // which may change its quoting.
    if (text::TrimView(name).empty())
        return std::string(text);
    text::TStringList list = DelimitedList(text, PairDelimiter);
    ApplyPair(list, name, value);
    return list.DelimitedText();
}

// Names already in the row keep their place and take the new value, new names go to the end: a=1,
// b=2 updated with b=3, c=4 gives a=1, b=3, c=4.
std::string MergePairs(std::string_view row, std::string_view update) {
    text::TStringList list = DelimitedList(row, PairDelimiter);
    const text::TStringList changes = DelimitedList(update, PairDelimiter);
    for (std::size_t i = 0; i < changes.Count(); ++i) {
        const std::string name = changes.Names(i);
        // an update item without a name has nothing to set
        if (name.empty())
            continue;
        ApplyPair(list, name, changes.ValueFromIndex(i));
    }
    return list.DelimitedText();
}

std::string ReplaceDelimiter(std::string_view text, char delimiter, std::string_view separator) {
    if (text::TrimView(text).empty())
        return {};
    std::string r;
    std::size_t start = 0;
    // Each piece is followed by the separator, the last one included: "a,b" with ";" gives "a;b;".
    // A trailing delimiter adds no empty piece, because start then equals the size and the loop
    // ends, so "a,b," gives the same result.
    while (start < text.size()) {
        const std::size_t p = text.find(delimiter, start);
        const std::size_t end = p == std::string_view::npos ? text.size() : p;
        r += text.substr(start, end - start);
        r += separator;
        if (p == std::string_view::npos)
            break;
        start = p + 1;
    }
    return r;
}

// Every character of the set is a delimiter by itself, and position moves past the one that ended
// the token. From 0, "a,b" gives "a" and position 2, then "b" and position 3. An empty token can
// also come from two adjacent delimiters, so callers test position to find the end.
std::string NextToken(std::string_view text, std::size_t& position, std::string_view characters) {
    if (position >= text.size()) {
        position = text.size();
        return {};
    }
    const std::size_t p = text.find_first_of(characters, position);
    const std::size_t end = p == std::string_view::npos ? text.size() : p;
    std::string token(text.substr(position, end - position));
    position = p == std::string_view::npos ? text.size() : p + 1;
    return token;
}

bool InheritsFromClassName(const vcl::TComponent* component, std::string_view name) {
    return component && component->InheritsFrom(name);
}

bool HasProperty(const vcl::TComponent* component, std::string_view name) {
    return component && component->HasProperty(name);
}

// Null entries are skipped, and so is a class whose name is already registered: the first
// registration of a name stays.
void RegisterFrameClasses(std::initializer_list<const vcl::TPersistentClass*> classes) {
    for (const vcl::TPersistentClass* cls : classes)
        if (cls && !vcl::GetClass(cls->ClassName()))
            vcl::RegisterClass(*cls);
}

std::string GetModulePath() {
    Dl_info info{};
    // Asks for the binary that holds this very function, so a shared library gets its own folder
    // and not that of the program that loaded it. If the lookup fails the result is empty.
    if (dladdr(reinterpret_cast<void*>(&GetModulePath), &info) == 0 || !info.dli_fname)
        return {};
    std::error_code ec;
    std::filesystem::path file = std::filesystem::absolute(info.dli_fname, ec);
    if (ec)
        file = info.dli_fname;
    std::string folder = file.parent_path().string();
    // The folder ends in a slash, so callers append a file name directly.
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    return folder;
}

namespace {
// The number n of a key "Item<n>" as the platform writes it (no sign, no leading zeros); none
// for any other key.
std::optional<int> ItemNumber(std::string_view ident) {
    constexpr std::string_view Prefix = "Item";
    if (ident.size() <= Prefix.size() || !text::SameText(ident.substr(0, Prefix.size()), Prefix))
        return std::nullopt;
    const std::string_view digits = ident.substr(Prefix.size());
    // "Item0" passes but "Item01" does not, so two keys can share a number only by differing in
    // letter case.
    if (digits.size() > 1 && digits.front() == '0')
        return std::nullopt;
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The whole rest must be digits and fit an int: "Item3x" stops early and an overlong number
    // sets ec. The sign test is needed because from_chars accepts a minus, as in "Item-1".
    if (ec != std::errc() || end != digits.data() + digits.size() || n < 0)
        return std::nullopt;
    return n;
}
} // namespace

// Joins the section's items in numeric order, each ended by a line break. With Count 3 and the
// keys Item0, Item2 and Item5, the result is the lines of Item0 and Item2: the gap leaves no blank
// line and 5 is not below 3. A missing Count is 0 and gives an empty text.
std::string ReadWordDataFrom(vcl::TCustomIniFile& wordData, std::string_view key) {
    const int count = wordData.ReadInteger(key, "Count", 0);
    // The items are found among the keys the section holds, so that a Count far beyond them
    // costs nothing; they keep their order.
    std::vector<std::string> idents;
    wordData.ReadSection(key, idents);
    std::vector<int> items;
    for (const std::string& ident : idents)
        if (const auto n = ItemNumber(ident); n && *n < count)
            items.push_back(*n);
    // Sorting numbers puts Item2 before Item10, which a text sort would not. Sorting must also
    // come first because unique drops only neighbouring duplicates.
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    std::string result;
    for (const int n : items) {
        const std::string ident = "Item" + std::to_string(n);
        if (wordData.ValueExists(key, ident)) {
            result += wordData.ReadString(key, ident, "");
            result += "\r\n";
        }
    }
    return result;
}

std::string ReadWordData(std::string_view key) {
    // The file is read at the first call and kept for the life of the module, so later edits to it
    // are not seen. A null result is kept as well: a file missing at first use is not looked for
    // again.
    static const std::unique_ptr<TMemoryIniFile> wordData =
        []() -> std::unique_ptr<TMemoryIniFile> {
        const std::string file = FindFileInFolder(GetModulePath(), "WordData.ini");
        std::string bytes;
        if (file.empty() || !text::ReadDataFile(file, bytes))
            return nullptr;
        return std::make_unique<TMemoryIniFile>(text::DecodeFileText(bytes).Text);
    }();
    return wordData ? ReadWordDataFrom(*wordData, key) : std::string();
}

void ShowErrorText(std::string_view text) {
    if (ModuleHost)
        ModuleHost->ShowError(text);
}

namespace {
// One file a day in the module's folder. The writer and the failure report both take the name from
// here, so they speak of the same file.
std::string StatusLogFileName(text::TDateTime now) {
    return GetModulePath() + text::FormatDateTime("yyyymmdd", now) + ".logs";
}
} // namespace

void ShowStatusText(std::string_view text, int level) {
    // The host comes before the log, so a failed write cannot keep the status from being shown.
    // Without a host the text is still logged.
    if (ModuleHost)
        ModuleHost->ShowStatus(text, level);
    try {
        AppendStatusLog(text);
    } catch (const std::exception& e) {
        // The status is shown; a status log that cannot be written (a read-only module folder)
        // is said once in the general log, not at every status.
        static std::string reportedFile;
        const std::string file = StatusLogFileName(text::Now());
        const TSelfParams* settings = ExistingSelfParams();
        // File names change daily, so a lasting failure is reported once a day. Without settings
        // the name is not remembered, which leaves the report for a later failure. It is
        // remembered before WriteLog, so a throw there would not bring the report back at every
        // status.
        if (settings && file != reportedFile) {
            reportedFile = file;
            settings->Logs().WriteLog(e.what());
        }
    }
}

void AppendStatusLog(std::string_view text) {
    const text::TDateTime now = text::Now();
    const std::string fileName = StatusLogFileName(now);
    // Trimming removes the blanks after the time when the text is empty, and those at the end of
    // the text.
    const std::string line = text::Trim(
        text::FormatText("%s ", {text::FormatDateTime("hh:mm:ss ", now)}) + std::string(text));
    std::ofstream out(fileName, std::ios::binary | std::ios::app);
    if (out)
        out << text::ToCodePage(line) << "\r\n";
    // Buffered data may reach the disk only at this point. Without the flush a write error would
    // surface in the destructor, which says nothing; a file that could not be opened also fails
    // the test below.
    out.flush();
    if (!out)
        throw text::EInOutError("Cannot write \"" + fileName + "\": " + std::strerror(errno));
}

void PassGridValueToHost(std::string_view value) {
    if (ModuleHost)
        ModuleHost->GridNotify(value);
}

std::string StripTags(std::string_view text) {
    std::string result;
    // Each kind of piece has its own callback. Plain text loses its trim bytes wherever they
    // stand, <BR> becomes a space and other tags vanish, so "<B>one</B><BR>two" gives "one two".
    // What arrives as openTag is kept as it stands.
    n7::WalkTaggedText(
        text,
        [&](std::string_view piece) {
            for (const char c : piece)
                if (!text::IsTrimByte(c))
                    result.push_back(c);
        },
        [&](std::string_view tag) {
            if (text::SameText(tag, "<BR>"))
                result.push_back(' ');
        },
        [&](std::string_view openTag) { result += openTag; });
    return result;
}

void QueueErrorLog(std::string_view text, std::string_view fileName) {
    LogManager().LogError(StripTags(text), fileName);
}

void QueueInfoLog(std::string_view text, std::string_view fileName) {
    LogManager().LogInfo(StripTags(text), fileName);
}

// Windows and controls ---------------------------------------------------------------------------

bool IsControlWindow(vcl::TWinControl* control, win::HWND window) {
    // HandleAllocated has to be asked before Handle, because in the VCL manner reading Handle
    // would create a window just for the comparison.
    return control && window != 0 && control->HandleAllocated() && control->Handle() == window;
}

bool IsChildOfControl(vcl::TWinControl* control, win::HWND window) {
    if (!control || window == 0)
        return false;
    vcl::TWinControl* target = vcl::FindControl(window);
    // Only real descendants count; the control's own window gives false, as does a window that
    // belongs to no known control.
    return target && target != control && control->isAncestorOf(target);
}

bool SearchChildControls(vcl::TWinControl* control, win::HWND window) {
    if (!control || window == 0)
        return false;
    // Goes down the tree depth first. Controls without a window of their own are skipped, as they
    // have no handle to compare.
    for (vcl::TControl* c : control->ControlList()) {
        auto* child = dynamic_cast<vcl::TWinControl*>(c);
        if (!child)
            continue;
        if (IsControlWindow(child, window) || SearchChildControls(child, window) ||
            IsChildOfControl(child, window))
            return true;
    }
    return false;
}

bool IsWindowInsideControl(vcl::TWinControl* control, win::HWND window) {
    // The control's own window is not inside it, which is why IsWindowInControlForm tests the form
    // separately.
    if (!control || window == 0 || IsControlWindow(control, window))
        return false;
    return IsChildOfControl(control, window) || SearchChildControls(control, window);
}

bool IsWindowInControlForm(vcl::TControl* control, win::HWND window) {
    if (!control || window == 0)
        return false;
    vcl::TCustomForm* form = control->ParentForm();
    if (!form)
        return false;
    if (IsControlWindow(form, window) || IsWindowInsideControl(form, window))
        return true;
    // A form placed in another control of this library ends the search here; the climb below is
    // for a form without such a parent.
    if (form->Parent())
        return false;
    // A form placed into a foreign window: climb while the parent holds it as a child window.
    QWidget* top = form;
    while (!top->isWindow() && top->parentWidget())
        top = top->parentWidget();
    // The climb found nothing above the form, and the form itself has already been searched.
    if (top == form)
        return false;
    QWidget* target = vcl::FindControl(window);
    return target && (target == top || top->isAncestorOf(target));
}

void EmbedWindow(win::HWND window, vcl::TWinControl* panel) {
    try {
        vcl::TWinControl* target = vcl::FindControl(window);
        // A handle that belongs to no control here does nothing, and a panel cannot become its own
        // parent.
        if (!target || !panel || target == panel)
            return;
        // No caption, system menu or sizing frame.
        if (auto* form = dynamic_cast<vcl::TCustomForm*>(target)) {
            // Clears only the system menu bit and leaves the other border icons set.
            form->SetBorderIcons(form->BorderIcons() & ~vcl::biSystemMenu);
            form->SetBorderStyle(vcl::bsNone);
        }
        // The parent is set before the bounds because they are relative to it, and showing comes
        // last so the window appears in place. The size is taken once; nothing here follows a
        // later resize of the panel.
        target->SetParent(panel);
        target->SetBounds(0, 0, panel->Width(), panel->Height());
        target->Show();
    } catch (...) {
    }
}

// Caption translation ----------------------------------------------------------------------------

namespace {

struct TCaptionClass {
    std::string_view ClassName;
    bool WordData;    // the word data of "container.component" replaces the text
    bool MinHeight24; // a button lower than 24 pixels is made 24 high
};

// Rows match by inheritance and each matching row is applied. Adding an ancestor of a listed class
// would therefore translate the same control twice, the second time from the first result.
constexpr TCaptionClass CaptionClasses[] = {
    {"TRzPanel", false, false},      {"TN7ComboBox", false, false},
    {"TN7DateEdit", false, false},   {"TN7NumericEdit", false, false},
    {"TN7ButtonEdit", false, false}, {"TN7Edit", false, false},
    {"TN7LabelGrid", false, false},  {"TN7BitBtn", false, true},
    {"TRzBmpButton", false, false},  {"TN7FlatButton", false, false},
    {"TRzTabSheet", false, false},   {"TRzLabel", true, false},
    {"TLabel", true, false},         {"TRzRadioButton", true, false},
};

} // namespace

void TranslateCaptions(const TTranslateProc& translate, vcl::TComponent* container) {
    TranslateCaptions(translate, container, ReadWordData);
}

void TranslateCaptions(const TTranslateProc& translate, vcl::TComponent* container,
                       const TTranslateProc& wordData) {
    if (!container || !translate)
        return;
    // A copy, so the walk is not disturbed if the container's list changes while captions are set.
    // It holds bare pointers, so translate must not free any of the components.
    const std::vector<vcl::TComponent*> owned = container->ComponentList();
    for (vcl::TComponent* component : owned) {
        auto* control = dynamic_cast<vcl::TControl*>(component);
        if (!control)
            continue;
        for (const TCaptionClass& kind : CaptionClasses) {
            if (!InheritsFromClassName(control, kind.ClassName))
                continue;
            // The published caption: a kit edit's or combo box's is its caption label's, and
            // an editor without one keeps its text.
            const std::optional<std::string> caption = control->GetStrProp("Caption");
            // A control without the property is left alone entirely, its height and word data
            // included.
            if (!caption)
                continue;
            control->SetStrProp("Caption", translate(*caption));
            // Raises a lower button only: 20 becomes 24, while 30 stays.
            if (kind.MinHeight24 && control->Height() < 24)
                control->SetHeight(24);
            // Runs after the translation so that the word data wins. A label Label1 in MainForm is
            // looked up as "MainForm.Label1". Trim removes the line break that ReadWordDataFrom
            // puts after the last item; breaks between items stay, and an empty result keeps the
            // translated caption.
            if (kind.WordData && wordData) {
                const std::string words =
                    text::Trim(wordData(container->Name() + "." + control->Name()));
                if (!words.empty())
                    control->SetStrProp("Caption", words);
            }
        }
    }
}

// Key dispatch -----------------------------------------------------------------------------------

bool HandleFormKeyDown(vcl::TComponent* container, std::uint16_t& key, std::uint16_t shift,
                       vcl::TCustomForm* form) {
    if (!container || !form)
        return false;
    vcl::TWinControl* active = form->ActiveControl();
    if (!active)
        return false;
    // The active control has to be owned directly by the container; being placed inside it is not
    // enough, and any other control gives false.
    for (vcl::TComponent* component : container->ComponentList()) {
        if (component != active)
            continue;
        // Switched off before the handlers run and not put back afterwards, so the change outlasts
        // this call.
        for (const std::string_view prop : {"TabOnEnter", "AutoDropDown"})
            if (HasProperty(active, prop))
                active->SetOrdProp(prop, 0);
        if (active->OnKeyDown)
            active->OnKeyDown(active, key, shift);
        if (active->OnKeyUp)
            active->OnKeyUp(active, key, shift);
        // Tested after both handlers, so a key that one of them has changed is judged by its new
        // value. This is the one path that returns true; otherwise the caller learns false even
        // though the handlers have run.
        if (active->InheritsFrom("TN7BitBtn") && HasProperty(active, "OnClick") && key == 13) {
            // Cleared before the click, so the key is already used up for the caller even if
            // OnClick throws. A button without a handler still counts as handled.
            key = 0;
            if (active->OnClick)
                active->OnClick(active);
            return true;
        }
        return false;
    }
    return false;
}
