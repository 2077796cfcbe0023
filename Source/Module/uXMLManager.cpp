/*
 * Reads the sections of an XML dictionary into vectors of entries with typed item records and
 * finds them by code. A document is loaded or shared, the section is located or added, and setting
 * it runs the virtual load, which turns each child element into an entry and each grandchild into
 * an item. A hash index gives the first entry of a code, and a second one, built per entry on
 * demand, gives the last item of a code. Descriptions pass through the shared word replacement
 * while loading, so its lists must be in place before a reader is constructed. Returned pointers
 * refer to the reader's own storage and end with a reload or clear.
 */
#include "Module/uXMLManager.h"

#include "Module/uCommonFuncs.h"
#include "Module/uPathsClass.h"
#include "Module/uWordReplace.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/StringList.h"
#include "Platform/Xml/XmlContainer.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr std::string_view NotFoundText = "%s文件没有找到!";
constexpr std::string_view DamagedText = "配置文件[%s]已损坏,系统无法正常启动!";
constexpr std::string_view UnreadableText = "配置文件[%s]无法读取,原因:%s,系统无法正常启动!";

std::size_t Utf8CharLength(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Texts of item records are cut to a number of bytes in the code page, never inside a character:
// the length of the part kept.
std::size_t CutLength(std::string_view s, std::size_t maxBytes) {
    // A character takes at most twice as many bytes in any supported code page as in UTF-8, and
    // never more in GBK or UTF-8 itself.
    if (s.size() * 2 <= maxBytes)
        return s.size();
    // GB18030 can need four bytes for a character that takes two in UTF-8, so there a text within
    // the limit in UTF-8 may still be too long and has to be measured. The answer is worked out
    // once and kept for the life of the process.
    static const bool codePageNoLonger = !text::SameText(text::SystemCodePage(), "GB18030");
    if (s.size() <= maxBytes && codePageNoLonger)
        return s.size();
    const bool utf8 = text::SystemCodePageIsUtf8();
    std::size_t bytes = 0, at = 0;
    while (at < s.size()) {
        // The minimum keeps a character whose last bytes are missing from reaching past the end of
        // the text.
        const std::size_t len =
            std::min(Utf8CharLength(static_cast<unsigned char>(s[at])), s.size() - at);
        // The limit counts code page bytes, not UTF-8 bytes. With a limit of 30, eleven Chinese
        // characters (33 bytes in UTF-8) cost 22 in GBK and are all kept, while under a UTF-8 code
        // page only ten fit.
        const std::size_t cost = utf8 ? len : text::ToCodePage(s.substr(at, len)).size();
        if (bytes + cost > maxBytes)
            break;
        bytes += cost;
        at += len;
    }
    return at;
}

// Item records are filled in place: most texts are short enough to need no allocation at all.
// Appending to the cleared text costs less than the library's general replace.
void AssignCut(std::string& out, std::string_view s, std::size_t maxBytes) {
    out.clear();
    out.append(s.data(), CutLength(s, maxBytes));
}

// Upper-casing changes ASCII letters only, so cutting first gives the same text.
void AssignCutUpper(std::string& out, std::string_view s, std::size_t maxBytes) {
    AssignCut(out, s, maxBytes);
    for (char& c : out)
        c = text::AsciiUpper(c);
}

// Without word lists a text stays as it is, with no copy made.
void ReplaceWordsIn(std::string& s) {
    if (!WordReplace().ReplacesNothing())
        s = WordReplace().Replace(s);
}

// Stricter than TryStrToBool: only "1" and "true" in any case count, so "-1", "2" and an empty
// text are false.
bool IsTrueText(std::string_view s) {
    if (s.size() == 1)
        return s[0] == '1';
    return s.size() == 4 && text::AsciiUpper(s[0]) == 'T' && text::AsciiUpper(s[1]) == 'R' &&
           text::AsciiUpper(s[2]) == 'U' && text::AsciiUpper(s[3]) == 'E';
}

// Numbers 1 to 9 are the enum's own values, so 1 gives Integer and 5 gives Date; 0, negative
// numbers and 10 upwards become Text. The range must follow the enum when a type is added.
TDictFieldType GridFieldType(std::int32_t n) {
    return n >= 1 && n <= 9 ? static_cast<TDictFieldType>(n) : TDictFieldType::Text;
}

} // namespace

// On a false result `value` is left untouched. An empty text is refused, so callers supply their
// own default for it.
bool TryStrToBool(std::string_view s, bool& value) {
    if (s.empty())
        return false;
    if (text::SameText(s, "True")) {
        value = true;
        return true;
    }
    if (text::SameText(s, "False")) {
        value = false;
        return true;
    }
    double number = 0;
    if (text::TryStrToFloat(s, number)) {
        value = number != 0;
        return true;
    }
    return false;
}

// ---- TCodeIndex

void TCodeIndex::Clear() {
    slots_.clear();
    keys_.clear();
    positions_.clear();
}

// Picks a power of two that leaves at least a quarter of the slots empty: 11 codes fit in 16 slots
// (48 against 48), 12 need 32. The table never shrinks, and a larger one is refilled from the
// stored keys because every slot depends on the table size.
void TCodeIndex::Reserve(std::size_t count) {
    keys_.reserve(count);
    positions_.reserve(count);
    std::size_t size = 16;
    while (size * 3 < count * 4 + 4)
        size *= 2;
    if (size > slots_.size()) {
        slots_.assign(size, TSlot{});
        for (std::size_t k = 0; k < keys_.size(); ++k) {
            const auto h = static_cast<std::uint32_t>(text::TextHash{}(keys_[k]));
            // The mask replaces a modulo and is right only while the number of slots is a power of
            // two.
            std::size_t i = h & (slots_.size() - 1);
            while (slots_[i].Key != 0)
                i = (i + 1) & (slots_.size() - 1);
            slots_[i] = {h, static_cast<std::uint32_t>(k + 1)};
        }
    }
}

void TCodeIndex::Grow() {
    Reserve(std::max<std::size_t>(keys_.size() * 2, 8));
}

// Open addressing with linear probing: starting at the slot of the hash, it walks on until it
// meets the same code or an empty slot. Entries are added with `replace` off, so the first wins,
// and items with it on, so the last wins.
void TCodeIndex::Add(std::string_view code, std::size_t position, bool replace) {
    // Growing comes before the mask is computed, since it moves the slots. It also keeps an empty
    // slot in the table, without which the probing here and in Find would not end. With 16 slots
    // the thirteenth code triggers it (52 > 48), and the table goes to 64.
    if (slots_.empty() || (keys_.size() + 1) * 4 > slots_.size() * 3)
        Grow();
    const auto h = static_cast<std::uint32_t>(text::TextHash{}(code));
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = h & mask;
    for (; slots_[i].Key != 0; i = (i + 1) & mask) {
        const std::size_t k = slots_[i].Key - 1;
        // The stored hash spares most text comparisons; the text still decides, as different codes
        // can share a hash.
        if (slots_[i].Hash == h && text::SameText(keys_[k], code)) {
            if (replace)
                positions_[k] = position;
            return;
        }
    }
    keys_.emplace_back(code);
    positions_.push_back(position);
    // The size is taken after the key was appended, so it is already the key number plus one, and
    // 0 stays free to mark an empty slot.
    slots_[i] = {h, static_cast<std::uint32_t>(keys_.size())};
}

// Must hash, mask and step exactly as Add does; the first empty slot on the way proves that the
// code is absent.
std::size_t TCodeIndex::Find(std::string_view code) const {
    if (slots_.empty())
        return NotFound;
    const auto h = static_cast<std::uint32_t>(text::TextHash{}(code));
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask; slots_[i].Key != 0; i = (i + 1) & mask) {
        const std::size_t k = slots_[i].Key - 1;
        if (slots_[i].Hash == h && text::SameText(keys_[k], code))
            return positions_[k];
    }
    return NotFound;
}

// ---- TXMLBase

std::shared_ptr<xml::TXmlDocument> TXMLBase::LoadDocument(std::string_view fileName,
                                                          std::string& resolvedName) {
    // Set before loading, so the error texts can name the file and the caller gets the name that
    // Save will write to.
    resolvedName =
        text::TrimView(fileName).empty() ? GetModulePath() + "DictData.dat" : std::string(fileName);
    static constexpr std::string_view sections[] = {"Dict", "String", "Grid", "Protocol",
                                                    "FunctionCode"};
    auto document = std::make_shared<xml::TXmlDocument>();
    // Has to precede the load: the first element of each of these names is noted while parsing,
    // which lets FindSection skip the walk through the tree. A new kind of section belongs in this
    // list too, though it is found without it.
    document->IndexOnLoad(sections);
    try {
        xml::LoadXmlFile(*document, resolvedName);
    } catch (const xml::EXmlReadError& e) {
        // A file that cannot be read is not a damaged one, and one that is not there (or is no
        // regular file) is not an unreadable one; asked only now, so that a load costs one look-up
        // of the name.
        std::error_code ec;
        // The overload with an error code does not throw, so a failing check counts as "not
        // found".
        if (!std::filesystem::is_regular_file(resolvedName, ec))
            throw EDictionaryError(text::FormatText(NotFoundText, {resolvedName}));
        throw EDictionaryError(text::FormatText(UnreadableText, {resolvedName, e.Reason()}));
    } catch (const std::exception&) {
        // Every other standard exception during the load ends here and is reported as damage,
        // whatever its cause.
        throw EDictionaryError(text::FormatText(DamagedText, {resolvedName}));
    }
    document->Root().SetName("Root");
    return document;
}

TXMLBase::TXMLBase(std::string_view fileName) {
    // Assigned in the body rather than in the initializer list: `document_` is declared before
    // `fileName_`, so there LoadDocument would write into a string not yet constructed.
    document_ = LoadDocument(fileName, fileName_);
}

TXMLBase::TXMLBase(std::shared_ptr<xml::TXmlDocument> document, std::string fileName)
    : document_(std::move(document)), fileName_(std::move(fileName)) {
    // Checks the members, as the parameters have been moved from by now.
    if (!document_ || !document_->Root())
        throw EDictionaryError(text::FormatText(DamagedText, {fileName_}));
}

TXMLBase::~TXMLBase() = default;

void TXMLBase::Save() {
    xml::SaveXmlFile(*document_, fileName_);
}

// Writing to another name leaves `fileName_` as it is, so a later Save still goes to the original
// file.
void TXMLBase::SaveAs(std::string_view fileName) {
    if (text::TrimView(fileName).empty())
        Save();
    else
        xml::SaveXmlFile(*document_, std::string(fileName));
}

// Looking up a missing section changes the document: an empty element is added under the root,
// which other readers sharing the document see and a Save writes out.
xml::TXmlNode TXMLBase::FindSection(std::string_view name) {
    const xml::TXmlNode root = Root();
    bool indexed = false;
    xml::TXmlNode found = document_->IndexedFirstElement(name, indexed);
    // `indexed` tells whether the name is covered by the index at all. If it is, an empty result
    // is final; otherwise the tree is searched.
    if (!indexed)
        found = root.FindDescendant(name);
    if (!found) {
        found = root.AddElement(name);
        // Keeps the index in step, so that the next lookup finds this element instead of adding
        // another.
        if (indexed)
            document_->SetIndexedFirstElement(name, found);
    }
    return found;
}

// ---- TXMLManager

void TXMLManager::SetSection(xml::TXmlNode section) {
    section_ = section;
    Load();
}

std::string TXMLManager::ReplaceWords(std::string_view text) {
    return WordReplace().Replace(text);
}

// ---- TXMLEntryList

template <typename Item> void TXMLEntryList<Item>::Clear() {
    entries_.clear();
    firstEntry_.Clear();
}

template <typename Item>
void TXMLEntryList<Item>::ReadEntry(Entry& entry, xml::TXmlNode element) const {
    entry.Items.clear();
    entry.Items.reserve(element.ElementCount());
    element.ForEachElement([&](xml::TXmlNode e) { ReadItem(e, entry.Items.emplace_back()); });
    entry.ItemCount = static_cast<std::int32_t>(entry.Items.size());
    // The old index holds positions in the previous items; dropping it makes the next LastItem
    // build a new one.
    entry.LastItemIndex.reset();
}

template <typename Item> void TXMLEntryList<Item>::Load() {
    if (!section_)
        return;
    // Includes the entries already present, because loading appends to them.
    const std::size_t count = entries_.size() + section_.ElementCount();
    entries_.reserve(count);
    firstEntry_.Reserve(count);
    section_.ForEachElement([&](xml::TXmlNode element) {
        static constexpr std::string_view names[] = {"Code", "Name", "AllowEdit"};
        std::string_view v[3];
        element.ReadAttributes(names, v);
        Entry entry;
        entry.Code = std::string(v[0]);
        entry.Name = std::string(v[1]);
        std::string_view allowEdit = v[2];
        // TryStrToBool refuses an empty text, so a blank AllowEdit is turned into "False" first.
        // Any other text it cannot read, such as "yes", ends the whole load with an exception.
        if (allowEdit.empty())
            allowEdit = "False";
        if (!TryStrToBool(allowEdit, entry.AllowEdit))
            throw text::EConvertError("'" + std::string(allowEdit) +
                                      "' is not a valid boolean value");
        entry.Element = element;
        ReadEntry(entry, element);
        // Comes before the push_back, while the size is still the position the new entry will get.
        // A repeated code is stored in the list too, but Find keeps returning the first.
        firstEntry_.Add(entry.Code, entries_.size(), false);
        entries_.push_back(std::move(entry));
    });
}

// The pointer leads into `entries_`, so a later Load, which may move the vector, or a Clear makes
// it invalid.
template <typename Item>
const typename TXMLEntryList<Item>::Entry* TXMLEntryList<Item>::Find(std::string_view code) const {
    if (text::TrimView(code).empty())
        return nullptr;
    const std::size_t at = firstEntry_.Find(code);
    return at == TCodeIndex::NotFound ? nullptr : &entries_[at];
}

// The index is built on the first call and cached in the entry, so every call for one kind of
// entry must pass the same `key`; a different one would be ignored after that. With the item codes
// " 01", "02" and "01", the trimmed "01" ends at position 2 and the third item is returned. `code`
// itself is not trimmed, so " 01" finds nothing.
template <typename Item>
const Item* TXMLEntryList<Item>::LastItem(const Entry& entry, std::string_view code,
                                          const std::string& (*key)(const Item&)) const {
    if (!entry.LastItemIndex) {
        auto index = std::make_shared<TCodeIndex>();
        index->Reserve(entry.Items.size());
        for (std::size_t i = 0; i < entry.Items.size(); ++i)
            index->Add(text::TrimView(key(entry.Items[i])), i, true);
        entry.LastItemIndex = std::move(index);
    }
    const std::size_t at = entry.LastItemIndex->Find(code);
    return at == TCodeIndex::NotFound ? nullptr : &entry.Items[at];
}

// The template's bodies are in this source file only, so every item type needs its instantiation
// here, or readers using it will not link.
template class TXMLEntryList<TDictItem>;
template class TXMLEntryList<TGridItem>;
template class TXMLEntryList<TProtItem>;
template class TXMLEntryList<TFunctionCodeItem>;

// ---- TDictXML, TStringXML

namespace {
// LastItem takes a plain function for the key; returning a reference avoids copying each code
// while the index is built.
const std::string& DictItemCode(const TDictItem& item) {
    return item.Code;
}
const std::string& FunctionItemCode(const TFunctionCodeItem& item) {
    return item.FunctionCode;
}
} // namespace

// The section is set here and not in a base constructor because Load calls the virtual ReadItem,
// which is still pure until this class is under construction. The other readers follow the same
// pattern.
TDictXML::TDictXML(std::string_view fileName) : TXMLEntryList(fileName) {
    SetSection(FindSection("Dict"));
}

TDictXML::TDictXML(std::shared_ptr<xml::TXmlDocument> document, std::string fileName)
    : TXMLEntryList(std::move(document), std::move(fileName)) {
    SetSection(FindSection("Dict"));
}

// The description is only a view into `descs_`, which is why that store is mutable and must
// outlive the items. Re-reading adds new texts to the store; only Clear empties it.
void TDictXML::ReadItem(xml::TXmlNode element, TDictItem& item) const {
    static constexpr std::string_view names[] = {"Code", "Desc"};
    std::string_view v[2];
    element.ReadAttributes(names, v);
    item.Code.assign(v[0]);
    // Without word lists the text is kept as it stands, with no copy on the way.
    item.Desc = WordReplace().ReplacesNothing() ? descs_.Add(v[1]) : descs_.Add(ReplaceWords(v[1]));
}

void TDictXML::Clear() {
    // The entries go first, since their items hold views into the texts released next.
    TXMLEntryList::Clear();
    descs_.Clear();
}

bool TDictXML::FindEntry(std::string_view code, const TDictInfo*& entry) const {
    entry = Find(code);
    return entry != nullptr;
}

// The lists are cleared before the lookup, so an unknown code leaves them empty rather than with
// old content. When both are given, equal positions belong to the same item.
void TDictXML::GetItems(std::string_view code, text::TStringList* codes,
                        text::TStringList* descs) const {
    if (codes)
        codes->Clear();
    if (descs)
        descs->Clear();
    const TDictInfo* entry = Find(code);
    if (!entry)
        return;
    for (const TDictItem& item : entry->Items) {
        if (codes)
            codes->Add(text::TrimView(item.Code));
        if (descs)
            descs->Add(text::TrimView(item.Desc));
    }
}

void TDictXML::GetDescs(std::string_view code, text::TStringList* descs) const {
    GetItems(code, nullptr, descs);
}

void TDictXML::GetItemPairs(std::string_view code, text::TStringList* pairs) const {
    if (!pairs)
        return;
    pairs->Clear();
    if (const TDictInfo* entry = Find(code))
        for (const TDictItem& item : entry->Items)
            pairs->Add(text::Trim(item.Code) + "=" + text::Trim(item.Desc));
}

bool TDictXML::ReadDesc(std::string_view entryCode, std::string_view itemCode, std::string& desc,
                        std::string_view defaultText) const {
    // Set first, so both failing paths leave the default in place. An item that exists with an
    // empty description yields the empty text, not the default.
    desc = defaultText;
    const TDictInfo* entry = Find(entryCode);
    if (!entry)
        return false;
    const TDictItem* item = LastItem(*entry, itemCode, &DictItemCode);
    if (!item)
        return false;
    desc = item->Desc;
    return true;
}

TStringXML::TStringXML(std::string_view fileName) : TDictXML(fileName) {
    // The base constructor has already loaded "Dict"; since Load appends, this adds the "String"
    // entries behind it, and the first-wins index then prefers "Dict".
    SetSection(FindSection("String"));
}

TStringXML::TStringXML(std::shared_ptr<xml::TXmlDocument> document, std::string fileName)
    : TDictXML(std::move(document), std::move(fileName)) {
    SetSection(FindSection("String"));
}

std::string TStringXML::ReadString(std::string_view section, std::string_view name,
                                   std::string_view defaultText) const {
    std::string desc;
    // The result can be ignored, as `desc` holds the default when nothing is found.
    ReadDesc(section, name, desc, defaultText);
    return desc;
}

std::int32_t TStringXML::ReadInteger(std::string_view section, std::string_view name,
                                     std::int32_t defaultValue) const {
    // The default serves twice: as text for a missing item, and as the fallback for one that is
    // not a number.
    return text::StrToIntDef(ReadString(section, name, std::to_string(defaultValue)), defaultValue);
}

bool TStringXML::ReadBool(std::string_view section, std::string_view name,
                          bool defaultValue) const {
    bool value = defaultValue;
    // "-1" and "0" carry the default through the same parser, where any number but 0 is true. A
    // stored text that is no boolean, an empty one included, gives the default as well.
    if (!TryStrToBool(ReadString(section, name, defaultValue ? "-1" : "0"), value))
        value = defaultValue;
    return value;
}

// ---- TGridXML

TGridXML::TGridXML(std::string_view fileName) : TXMLEntryList(fileName) {
    SetSection(FindSection("Grid"));
}

TGridXML::TGridXML(std::shared_ptr<xml::TXmlDocument> document, std::string fileName)
    : TXMLEntryList(std::move(document), std::move(fileName)) {
    SetSection(FindSection("Grid"));
}

// Clearing first makes a reload replace the columns instead of doubling them; entry pointers
// handed out earlier become invalid.
void TGridXML::Load() {
    Clear();
    TXMLEntryList::Load();
}

void TGridXML::ReadItem(xml::TXmlNode e, TGridItem& item) const {
    // The positions in `v` follow this list, so a name inserted in the middle shifts every index
    // below.
    static constexpr std::string_view names[] = {
        "AEntityID", "TableName",  "FieldName",    "FieldDesc",     "DataField",
        "Visible",   "SysVisible", "ColIndex",     "ColWidth",      "FieldType",
        "FieldSize", "Alignment",  "CalcType",     "DisplayFormat", "DictCode",
        "ColFont",   "ColKind",    "ColButtonBMP", "ColFilter",     "ColColor"};
    std::string_view v[std::size(names)];
    e.ReadAttributes(names, v);
    AssignCutUpper(item.AEntityID, v[0], 30);
    AssignCutUpper(item.TableName, v[1], 60);
    AssignCutUpper(item.FieldName, v[2], 30);
    AssignCutUpper(item.FieldDesc, v[3], 100);
    // Runs after the cut and the upper-casing, so the word lists are asked for the upper-cased
    // text, and a replacement keeps its own case and length.
    ReplaceWordsIn(item.FieldDesc);
    AssignCutUpper(item.DataField, v[4], 100);
    item.Visible = IsTrueText(v[5]);
    item.SysVisible = IsTrueText(v[6]);
    item.ColIndex = text::StrToIntDef(v[7], 0);
    // The fallbacks here (80 wide, size 30, alignment 2) are the defaults of TGridItem; keep the
    // two in step.
    item.ColWidth = text::StrToIntDef(v[8], 80);
    item.FieldType = GridFieldType(text::StrToIntDef(v[9], 0));
    item.FieldSize = text::StrToIntDef(v[10], 30);
    item.Alignment = static_cast<std::uint8_t>(text::StrToIntDef(v[11], 2));
    item.CalcType = static_cast<std::uint8_t>(text::StrToIntDef(v[12], 0));
    AssignCut(item.DisplayFormat, v[13], 30);
    AssignCut(item.DictCode, v[14], 30);
    AssignCut(item.ColFont, v[15], 100);
    item.ColKind = text::StrToIntDef(v[16], 0);
    AssignCut(item.ColButtonBMP, v[17], 100);
    item.ColFilter = IsTrueText(v[18]);
    AssignCut(item.ColColor, v[19], 30);
}

bool TGridXML::FindGrid(std::string_view code, const TGridInfo*& entry) const {
    entry = Find(code);
    return entry != nullptr;
}

// The entry is recognised by its address, so it must come from this reader; a pointer to a copy
// changes nothing. The entry pointer stays valid, but pointers to its items do not.
void TGridXML::LoadColumns(const TGridInfo* entry) {
    if (!entry) {
        Load();
        return;
    }
    for (TGridInfo& e : entries_)
        if (&e == entry)
            ReadEntry(e, e.Element);
}

// ---- TProtocolXML

TProtocolXML::TProtocolXML(std::string_view fileName) : TXMLEntryList(fileName) {
    SetSection(FindSection("Protocol"));
}

TProtocolXML::TProtocolXML(std::shared_ptr<xml::TXmlDocument> document, std::string fileName)
    : TXMLEntryList(std::move(document), std::move(fileName)) {
    SetSection(FindSection("Protocol"));
}

void TProtocolXML::ReadItem(xml::TXmlNode e, TProtItem& item) const {
    static constexpr std::string_view names[] = {"EntityID", "FieldName",  "FieldDesc", "Usable",
                                                 "Need",     "ColIndex",   "FieldType", "FieldSize",
                                                 "Unit",     "Expressions"};
    std::string_view v[std::size(names)];
    e.ReadAttributes(names, v);
    AssignCutUpper(item.EntityID, v[0], 50);
    AssignCutUpper(item.FieldName, v[1], 50);
    AssignCutUpper(item.FieldDesc, v[2], 255);
    ReplaceWordsIn(item.FieldDesc);
    item.Usable = IsTrueText(v[3]);
    item.Need = IsTrueText(v[4]);
    item.ColIndex = text::StrToIntDef(v[5], 0);
    // Only 1 is told apart here; every other number becomes Text, unlike in the grid, where 2 to 9
    // have types of their own.
    item.FieldType =
        text::StrToIntDef(v[6], 0) == 1 ? TDictFieldType::Integer : TDictFieldType::Text;
    item.FieldSize = text::StrToIntDef(v[7], 30);
    AssignCut(item.Unit, v[8], 30);
    AssignCut(item.Expressions, v[9], 50);
}

bool TProtocolXML::FindProtocol(std::string_view code, const TProtInfo*& entry) const {
    entry = Find(code);
    return entry != nullptr;
}

// ---- TFunctionCodeXML

TFunctionCodeXML::TFunctionCodeXML(std::string_view fileName) : TXMLEntryList(fileName) {
    SetSection(FindSection("FunctionCode"));
}

TFunctionCodeXML::TFunctionCodeXML(std::shared_ptr<xml::TXmlDocument> document,
                                   std::string fileName)
    : TXMLEntryList(std::move(document), std::move(fileName)) {
    SetSection(FindSection("FunctionCode"));
}

// Codes and identifiers are upper-cased, while the function name, caption and comments keep their
// case. None of them goes through the word replacement.
void TFunctionCodeXML::ReadItem(xml::TXmlNode e, TFunctionCodeItem& item) const {
    static constexpr std::string_view names[] = {
        "FunctionCode", "FunctionAlias", "FunctionName", "ProtocolID", "FormID",
        "FormCaption",  "GridID",        "Comm1",        "Comm2",      "Comm3"};
    std::string_view v[std::size(names)];
    e.ReadAttributes(names, v);
    AssignCutUpper(item.FunctionCode, v[0], 50);
    AssignCutUpper(item.FunctionAlias, v[1], 100);
    AssignCut(item.FunctionName, v[2], 200);
    AssignCutUpper(item.ProtocolID, v[3], 30);
    AssignCutUpper(item.FormID, v[4], 100);
    // Trimmed before the cut, so leading blanks do not use up the 100 bytes.
    AssignCut(item.FormCaption, text::TrimView(v[5]), 100);
    AssignCutUpper(item.GridID, v[6], 200);
    AssignCut(item.Comm1, v[7], 100);
    AssignCut(item.Comm2, v[8], 100);
    AssignCut(item.Comm3, v[9], 100);
}

bool TFunctionCodeXML::FindGroup(std::string_view code, const TFunctionCodeInfo*& entry) const {
    entry = Find(code);
    return entry != nullptr;
}

// A true result speaks for the group only: a known group with an unknown function gives true and a
// null `item`, so callers test both.
bool TFunctionCodeXML::FindFunction(std::string_view group, std::string_view functionCode,
                                    const TFunctionCodeItem*& item) const {
    item = nullptr;
    const TFunctionCodeInfo* entry = Find(group);
    if (!entry)
        return false;
    item = LastItem(*entry, functionCode, &FunctionItemCode);
    return true;
}
