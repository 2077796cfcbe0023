/*
 * Splits and joins delimited texts, and keeps a list of lines with objects that may be held in
 * sorted order. Plain text, delimited text and file content share one way in: the input is cut
 * into separate strings, then SetItems clears the list and passes each line to Add. Add leads to
 * AddObject, which appends in an unsorted list and otherwise calls InsertSorted, where Find gives
 * the place. While sorted_ is set, Find relies on items_ being ordered by Compare, so calls that
 * could break that order are refused and a changed case rule sorts again.
 */
#include "Platform/Text/StringList.h"

#include "Platform/Text/CodePage.h"
#include "Platform/Text/FileSave.h"
#include "Platform/Text/SysUtils.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace text {

namespace {

using detail::IsBlankOrControl;

[[noreturn]] void IndexError(std::size_t index) {
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

[[noreturn]] void SortedListError() {
    throw EStringListError("Operation not allowed on sorted list");
}

} // namespace

// Expects `pos` on the opening quote and steps over it unchecked. For the text "a""b",c with `pos`
// 0 the item is a"b and `pos` ends at 6, on the comma, so the caller goes on from there.
std::string detail::ReadQuoted(std::string_view s, std::size_t& pos, char quote) {
    std::string item;
    ++pos;
    while (pos < s.size()) {
        const char c = s[pos++];
        if (c == quote) {
            // A quote directly followed by another is one literal quote; a single one closes the
            // item.
            if (pos < s.size() && s[pos] == quote) {
                item.push_back(quote);
                ++pos;
                continue;
            }
            return item;
        }
        item.push_back(c);
    }
    // The text ended before a closing quote; what was gathered still counts as the item.
    return item;
}

std::vector<std::string> SplitDelimited(std::string_view text, char delimiter, char quoteChar) {
    std::vector<std::string> items;
    // The callback copies each item because a quoted one is a view of a temporary string.
    ForEachDelimited(text, delimiter, quoteChar,
                     [&items](std::string_view item) { items.emplace_back(item); });
    return items;
}

std::string QuotedText(std::string_view s, char quoteChar) {
    std::string r;
    r.reserve(s.size() + 2);
    r.push_back(quoteChar);
    for (char c : s) {
        if (c == quoteChar)
            r.push_back(quoteChar);
        r.push_back(c);
    }
    r.push_back(quoteChar);
    return r;
}

// Both halves are tested before anything is written, since one pair of quotes must enclose them
// together: head n= and tail "a b" come out as "n=a b".
void AppendDelimitedItem(std::string& out, std::string_view head, std::string_view tail,
                         char delimiter, char quoteChar) {
    // The cast keeps bytes above 127 from turning negative where char is signed, which would make
    // them count as control characters.
    const auto plain = [&](std::string_view s) {
        for (const char c : s)
            if (static_cast<unsigned char>(c) <= 32 || c == quoteChar || c == delimiter)
                return false;
        return true;
    };
    if (plain(head) && plain(tail)) {
        out.append(head).append(tail);
        return;
    }
    out.push_back(quoteChar);
    for (const std::string_view s : {head, tail})
        for (const char c : s) {
            if (c == quoteChar)
                out.push_back(quoteChar);
            out.push_back(c);
        }
    out.push_back(quoteChar);
}

std::string JoinDelimited(const std::vector<std::string>& items, char delimiter, char quoteChar) {
    // Without this case a list of one empty item would give an empty text, which splits back into
    // no items at all.
    if (items.size() == 1 && items[0].empty())
        return std::string(2, quoteChar);
    std::string r;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            r.push_back(delimiter);
        // An empty item among others adds nothing between its delimiters: a, an empty item and "b
        // c" join to a,,"b c".
        AppendDelimitedItem(r, items[i], {}, delimiter, quoteChar);
    }
    return r;
}

// Every order and equality test of the list goes through here, so sorting, finding and name lookup
// follow the same case rule.
int TStringList::Compare(std::string_view a, std::string_view b) const {
    if (!caseSensitive_)
        return CompareText(a, b);
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void TStringList::CheckIndex(std::size_t index) const {
    if (index >= items_.size())
        IndexError(index);
}

const std::string& TStringList::Get(std::size_t index) const {
    CheckIndex(index);
    return items_[index].Text;
}

// The sorted check comes first, so a sorted list raises that error even for an index out of range.
void TStringList::Put(std::size_t index, std::string_view s) {
    if (sorted_)
        SortedListError();
    CheckIndex(index);
    items_[index].Text = s;
}

std::any& TStringList::Objects(std::size_t index) {
    CheckIndex(index);
    return items_[index].Object;
}

const std::any& TStringList::Objects(std::size_t index) const {
    CheckIndex(index);
    return items_[index].Object;
}

// Allowed in a sorted list too, because the order depends on the text alone.
void TStringList::PutObject(std::size_t index, std::any object) {
    CheckIndex(index);
    items_[index].Object = std::move(object);
}

std::size_t TStringList::InsertSorted(std::string s, std::any object) {
    std::size_t index = 0;
    if (Find(s, index)) {
        switch (duplicates_) {
        case TDuplicates::dupIgnore:
            // The line already there keeps its own object; the one passed in is dropped.
            return index;
        case TDuplicates::dupError:
            throw EStringListError("String list does not allow duplicates");
        case TDuplicates::dupAccept:
            break;
        }
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index),
                  TItem{std::move(s), std::move(object)});
    return index;
}

std::size_t TStringList::Add(std::string_view s) {
    return AddObject(s, {});
}

std::size_t TStringList::AddObject(std::string_view s, std::any object) {
    if (sorted_)
        return InsertSorted(std::string(s), std::move(object));
    // The duplicates rule is not consulted here; it applies to sorted lists only.
    items_.push_back(TItem{std::string(s), std::move(object)});
    return items_.size() - 1;
}

void TStringList::AddStrings(const TStringList& other) {
    if (&other == this) {
        // Adding to the list while walking it could reallocate items_ and leave the loop's
        // iterators dangling, so a copy is walked.
        const auto copy = other.items_;
        for (const TItem& item : copy)
            AddObject(item.Text, item.Object);
        return;
    }
    for (const TItem& item : other.items_)
        AddObject(item.Text, item.Object);
}

void TStringList::Insert(std::size_t index, std::string_view s) {
    InsertObject(index, s, {});
}

void TStringList::InsertObject(std::size_t index, std::string_view s, std::any object) {
    if (sorted_)
        SortedListError();
    // An index equal to the count is valid and appends the line.
    if (index > items_.size())
        IndexError(index);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index),
                  TItem{std::string(s), std::move(object)});
}

void TStringList::Delete(std::size_t index) {
    CheckIndex(index);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TStringList::Exchange(std::size_t a, std::size_t b) {
    if (sorted_)
        SortedListError();
    CheckIndex(a);
    CheckIndex(b);
    std::swap(items_[a], items_[b]);
}

long TStringList::IndexOf(std::string_view s) const {
    if (sorted_) {
        std::size_t index = 0;
        return Find(s, index) ? static_cast<long>(index) : -1;
    }
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (Compare(items_[i].Text, s) == 0)
            return static_cast<long>(i);
    return -1;
}

bool TStringList::Find(std::string_view s, std::size_t& index) const {
    // The first of equal lines, so that an accepted duplicate goes before its equals.
    std::size_t lo = 0, hi = items_.size();
    bool found = false;
    // An equal line does not stop the search but moves `hi` down to it. Finding b in a, b, b, c:
    // `mid` 2 matches, `mid` 1 matches, `mid` 0 is less, so `index` is 1. When nothing matches,
    // `index` is the first greater line, or the count.
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const int c = Compare(items_[mid].Text, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            if (c == 0)
                found = true;
            hi = mid;
        }
    }
    index = lo;
    return found;
}

// Stable, so lines equal under Compare keep their relative order and each object moves with its
// line. sorted_ stays as it is: after a sort of an unsorted list, later additions still go to the
// end.
void TStringList::Sort() {
    std::stable_sort(items_.begin(), items_.end(), [this](const TItem& a, const TItem& b) {
        return Compare(a.Text, b.Text) < 0;
    });
}

// Existing duplicates stay when sorting is turned on, whatever the duplicates rule; turning it off
// leaves the present order.
void TStringList::SetSorted(bool sorted) {
    if (sorted && !sorted_)
        Sort();
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
    if (caseSensitive == caseSensitive_)
        return;
    // Must be set before Sort, which reads it through Compare.
    caseSensitive_ = caseSensitive;
    if (sorted_)
        Sort();
}

std::string TStringList::Names(std::size_t index) const {
    const std::string& s = Get(index);
    const std::size_t p = s.find(nameValueSeparator_);
    return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStringList::ValueFromIndex(std::size_t index) const {
    const std::string& s = Get(index);
    const std::size_t p = s.find(nameValueSeparator_);
    // Cuts at the first separator, so a=b=c gives b=c; a line without a separator gives an empty
    // value, not the whole line.
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

// Searches line by line even in a sorted list, because the order is that of whole lines, not of
// names: "a-b=1" sorts before "a=1", although the name a sorts before a-b.
long TStringList::IndexOfName(std::string_view name) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const std::string_view s = items_[i].Text;
        const std::size_t p = s.find(nameValueSeparator_);
        if (p != std::string_view::npos && Compare(s.substr(0, p), name) == 0)
            return static_cast<long>(i);
    }
    return -1;
}

std::string TStringList::Values(std::string_view name) const {
    const long i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(static_cast<std::size_t>(i));
}

void TStringList::SetValue(std::string_view name, std::string_view value) {
    const long i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0)
            Delete(static_cast<std::size_t>(i));
        return;
    }
    // The new line is built before the list changes, so `name` and `value` may point into the line
    // being replaced.
    std::string line(name);
    line.push_back(nameValueSeparator_);
    line += value;
    if (i < 0) {
        Add(line);
    } else if (sorted_) {
        // the line moves to the place of its new text
        std::any object = std::move(items_[static_cast<std::size_t>(i)].Object);
        Delete(static_cast<std::size_t>(i));
        AddObject(line, std::move(object));
    } else {
        items_[static_cast<std::size_t>(i)].Text = std::move(line);
    }
}

std::string TStringList::Text() const {
    std::string r;
    for (const TItem& item : items_) {
        r += item.Text;
        r += "\r\n";
    }
    return r;
}

// Objects of the old lines go with them. In a sorted list the new lines land in sorted places
// under the duplicates rule, so order and count may differ from the input.
void TStringList::SetItems(const std::vector<std::string>& lines) {
    Clear();
    for (const std::string& line : lines)
        Add(line);
}

void TStringList::SetText(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t p = 0;
    // CR LF is taken as one break, and a break at the very end adds no empty line: a CR LF LF b
    // gives a, an empty line and b, while a CR LF gives just a.
    while (p < text.size()) {
        const std::size_t start = p;
        while (p < text.size() && text[p] != '\r' && text[p] != '\n')
            ++p;
        lines.emplace_back(text.substr(start, p - start));
        if (p < text.size() && text[p] == '\r')
            ++p;
        if (p < text.size() && text[p] == '\n')
            ++p;
    }
    SetItems(lines);
}

std::string TStringList::DelimitedText() const {
    return JoinDelimited(Strings(), delimiter_, quoteChar_);
}

void TStringList::SetDelimitedText(std::string_view text) {
    SetItems(SplitDelimited(text, delimiter_, quoteChar_));
}

std::string TStringList::CommaText() const {
    return JoinDelimited(Strings(), ',', '"');
}

void TStringList::SetCommaText(std::string_view text) {
    SetItems(SplitDelimited(text, ',', '"'));
}

void TStringList::LoadFromFile(const std::filesystem::path& path) {
    std::string bytes, error;
    // A failed read throws here, before SetText has cleared anything.
    if (!ReadRegularFile(path.string(), bytes, error))
        throw std::runtime_error("Cannot open file \"" + path.string() + "\": " + error);
    SetText(DecodeFileText(bytes).Text);
}

void TStringList::SaveToFile(const std::filesystem::path& path) const {
    SaveFileContent(path.string(), EncodeFileText(Text(), false));
}

// Copies the texts without their objects; later changes to the list do not reach the result.
std::vector<std::string> TStringList::Strings() const {
    std::vector<std::string> r;
    r.reserve(items_.size());
    for (const TItem& item : items_)
        r.push_back(item.Text);
    return r;
}

} // namespace text
