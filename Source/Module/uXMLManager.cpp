#include "Module/uXMLManager.h"

#include "Module/uCommonFuncs.h"
#include "Module/uPathsClass.h"
#include "Module/uWordReplace.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/StringList.h"
#include "Platform/Xml/XmlContainer.h"

#include <filesystem>

namespace {

constexpr std::string_view NotFoundText = "%s文件没有找到!";
constexpr std::string_view DamagedText = "配置文件[%s]已损坏,系统无法正常启动!";

std::size_t Utf8CharLength(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Texts of item records are cut to a number of bytes in the code page, never inside a character.
std::string Cut(std::string_view s, std::size_t maxBytes) {
    // A character takes at most twice as many bytes in any supported code page as in UTF-8, and
    // never more in GBK or UTF-8 itself.
    if (s.size() * 2 <= maxBytes)
        return std::string(s);
    static const bool codePageNoLonger = !text::SameText(text::SystemCodePage(), "GB18030");
    if (s.size() <= maxBytes && codePageNoLonger)
        return std::string(s);
    const bool utf8 = text::SystemCodePageIsUtf8();
    std::size_t bytes = 0, at = 0;
    while (at < s.size()) {
        const std::size_t len =
            std::min(Utf8CharLength(static_cast<unsigned char>(s[at])), s.size() - at);
        const std::size_t cost = utf8 ? len : text::ToCodePage(s.substr(at, len)).size();
        if (bytes + cost > maxBytes)
            break;
        bytes += cost;
        at += len;
    }
    return std::string(s.substr(0, at));
}

std::string CutUpper(std::string_view s, std::size_t maxBytes) {
    return Cut(text::UpperCase(s), maxBytes);
}

bool IsTrueText(std::string_view s) {
    return text::SameText(s, "TRUE") || s == "1";
}

std::int32_t IntegerAttribute(xml::TXmlNode e, std::string_view name, std::int32_t defaultValue) {
    return text::StrToIntDef(e.AttributeByName(name), defaultValue);
}

TDictFieldType GridFieldType(std::int32_t n) {
    return n >= 1 && n <= 9 ? static_cast<TDictFieldType>(n) : TDictFieldType::Text;
}

} // namespace

bool TryStrToBool(std::string_view s, bool& value) {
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

// ---- TXMLBase

std::shared_ptr<xml::TXmlDocument> TXMLBase::LoadDocument(std::string_view fileName,
                                                          std::string& resolvedName) {
    resolvedName =
        text::TrimView(fileName).empty() ? GetModulePath() + "DictData.dat" : std::string(fileName);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(resolvedName, ec))
        throw EDictionaryError(text::FormatText(NotFoundText, {resolvedName}));
    auto document = std::make_shared<xml::TXmlDocument>();
    try {
        xml::LoadXmlFile(*document, resolvedName);
    } catch (const std::exception&) {
        throw EDictionaryError(text::FormatText(DamagedText, {resolvedName}));
    }
    document->Root().SetName("Root");
    return document;
}

TXMLBase::TXMLBase(std::string_view fileName) {
    document_ = LoadDocument(fileName, fileName_);
}

TXMLBase::TXMLBase(std::shared_ptr<xml::TXmlDocument> document, std::string fileName)
    : document_(std::move(document)), fileName_(std::move(fileName)) {
    if (!document_ || !document_->Root())
        throw EDictionaryError(text::FormatText(DamagedText, {fileName_}));
}

TXMLBase::~TXMLBase() = default;

void TXMLBase::Save() {
    xml::SaveXmlFile(*document_, fileName_);
}

void TXMLBase::SaveAs(std::string_view fileName) {
    if (text::TrimView(fileName).empty())
        Save();
    else
        xml::SaveXmlFile(*document_, std::string(fileName));
}

xml::TXmlNode TXMLBase::FindSection(std::string_view name) {
    xml::TXmlNode root = Root();
    if (xml::TXmlNode found = root.FindDescendant(name))
        return found;
    return root.AddElement(name);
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
    firstEntry_.clear();
}

template <typename Item>
void TXMLEntryList<Item>::ReadEntry(Entry& entry, xml::TXmlNode element) const {
    entry.Items.clear();
    entry.Items.reserve(element.ElementCount());
    element.ForEachElement([&](xml::TXmlNode e) { entry.Items.push_back(ReadItem(e)); });
    entry.ItemCount = static_cast<std::int32_t>(entry.Items.size());
    entry.LastItemIndex.reset();
}

template <typename Item> void TXMLEntryList<Item>::Load() {
    if (!section_)
        return;
    section_.ForEachElement([&](xml::TXmlNode element) {
        Entry entry;
        entry.Code = std::string(element.AttributeByName("Code"));
        entry.Name = std::string(element.AttributeByName("Name"));
        std::string_view allowEdit = element.AttributeByName("AllowEdit");
        if (allowEdit.empty())
            allowEdit = "False";
        if (!TryStrToBool(allowEdit, entry.AllowEdit))
            throw text::EConvertError("'" + std::string(allowEdit) +
                                      "' is not a valid boolean value");
        entry.Element = element;
        ReadEntry(entry, element);
        firstEntry_.try_emplace(entry.Code, entries_.size());
        entries_.push_back(std::move(entry));
    });
}

template <typename Item>
const typename TXMLEntryList<Item>::Entry* TXMLEntryList<Item>::Find(std::string_view code) const {
    if (text::TrimView(code).empty())
        return nullptr;
    const auto it = firstEntry_.find(code);
    return it == firstEntry_.end() ? nullptr : &entries_[it->second];
}

template <typename Item>
const Item* TXMLEntryList<Item>::LastItem(const Entry& entry, std::string_view code,
                                          const std::string& (*key)(const Item&)) const {
    if (!entry.LastItemIndex) {
        auto index = std::make_shared<typename Entry::TItemIndex>();
        index->reserve(entry.Items.size());
        for (std::size_t i = 0; i < entry.Items.size(); ++i)
            (*index)[text::Trim(key(entry.Items[i]))] = i;
        entry.LastItemIndex = std::move(index);
    }
    const auto it = entry.LastItemIndex->find(code);
    return it == entry.LastItemIndex->end() ? nullptr : &entry.Items[it->second];
}

template class TXMLEntryList<TDictItem>;
template class TXMLEntryList<TGridItem>;
template class TXMLEntryList<TProtItem>;
template class TXMLEntryList<TFunctionCodeItem>;

// ---- TDictXML, TStringXML

namespace {
const std::string& DictItemCode(const TDictItem& item) {
    return item.Code;
}
const std::string& FunctionItemCode(const TFunctionCodeItem& item) {
    return item.FunctionCode;
}
} // namespace

TDictXML::TDictXML(std::string_view fileName) : TXMLEntryList(fileName) {
    SetSection(FindSection("Dict"));
}

TDictXML::TDictXML(std::shared_ptr<xml::TXmlDocument> document, std::string fileName)
    : TXMLEntryList(std::move(document), std::move(fileName)) {
    SetSection(FindSection("Dict"));
}

TDictItem TDictXML::ReadItem(xml::TXmlNode element) const {
    return {std::string(element.AttributeByName("Code")),
            ReplaceWords(element.AttributeByName("Desc"))};
}

bool TDictXML::FindEntry(std::string_view code, const TDictInfo*& entry) const {
    entry = Find(code);
    return entry != nullptr;
}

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
    SetSection(FindSection("String"));
}

TStringXML::TStringXML(std::shared_ptr<xml::TXmlDocument> document, std::string fileName)
    : TDictXML(std::move(document), std::move(fileName)) {
    SetSection(FindSection("String"));
}

std::string TStringXML::ReadString(std::string_view section, std::string_view name,
                                   std::string_view defaultText) const {
    std::string desc;
    ReadDesc(section, name, desc, defaultText);
    return desc;
}

std::int32_t TStringXML::ReadInteger(std::string_view section, std::string_view name,
                                     std::int32_t defaultValue) const {
    return text::StrToIntDef(ReadString(section, name, std::to_string(defaultValue)), defaultValue);
}

bool TStringXML::ReadBool(std::string_view section, std::string_view name,
                          bool defaultValue) const {
    bool value = defaultValue;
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

void TGridXML::Load() {
    Clear();
    TXMLEntryList::Load();
}

TGridItem TGridXML::ReadItem(xml::TXmlNode e) const {
    TGridItem item;
    item.AEntityID = CutUpper(e.AttributeByName("AEntityID"), 30);
    item.TableName = CutUpper(e.AttributeByName("TableName"), 60);
    item.FieldName = CutUpper(e.AttributeByName("FieldName"), 30);
    item.FieldDesc = ReplaceWords(CutUpper(e.AttributeByName("FieldDesc"), 100));
    item.DataField = CutUpper(e.AttributeByName("DataField"), 100);
    item.Visible = IsTrueText(e.AttributeByName("Visible"));
    item.SysVisible = IsTrueText(e.AttributeByName("SysVisible"));
    item.ColIndex = IntegerAttribute(e, "ColIndex", 0);
    item.ColWidth = IntegerAttribute(e, "ColWidth", 80);
    item.FieldType = GridFieldType(IntegerAttribute(e, "FieldType", 0));
    item.FieldSize = IntegerAttribute(e, "FieldSize", 30);
    item.Alignment = static_cast<std::uint8_t>(IntegerAttribute(e, "Alignment", 2));
    item.CalcType = static_cast<std::uint8_t>(IntegerAttribute(e, "CalcType", 0));
    item.DisplayFormat = Cut(e.AttributeByName("DisplayFormat"), 30);
    item.DictCode = Cut(e.AttributeByName("DictCode"), 30);
    item.ColFont = Cut(e.AttributeByName("ColFont"), 100);
    item.ColKind = IntegerAttribute(e, "ColKind", 0);
    item.ColButtonBMP = Cut(e.AttributeByName("ColButtonBMP"), 100);
    item.ColFilter = IsTrueText(e.AttributeByName("ColFilter"));
    item.ColColor = Cut(e.AttributeByName("ColColor"), 30);
    return item;
}

bool TGridXML::FindGrid(std::string_view code, const TGridInfo*& entry) const {
    entry = Find(code);
    return entry != nullptr;
}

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

TProtItem TProtocolXML::ReadItem(xml::TXmlNode e) const {
    TProtItem item;
    item.EntityID = CutUpper(e.AttributeByName("EntityID"), 50);
    item.FieldName = CutUpper(e.AttributeByName("FieldName"), 50);
    item.FieldDesc = ReplaceWords(CutUpper(e.AttributeByName("FieldDesc"), 255));
    item.Usable = IsTrueText(e.AttributeByName("Usable"));
    item.Need = IsTrueText(e.AttributeByName("Need"));
    item.ColIndex = IntegerAttribute(e, "ColIndex", 0);
    item.FieldType =
        IntegerAttribute(e, "FieldType", 0) == 1 ? TDictFieldType::Integer : TDictFieldType::Text;
    item.FieldSize = IntegerAttribute(e, "FieldSize", 30);
    item.Unit = Cut(e.AttributeByName("Unit"), 30);
    item.Expressions = Cut(e.AttributeByName("Expressions"), 50);
    return item;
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

TFunctionCodeItem TFunctionCodeXML::ReadItem(xml::TXmlNode e) const {
    TFunctionCodeItem item;
    item.FunctionCode = CutUpper(e.AttributeByName("FunctionCode"), 50);
    item.FunctionAlias = CutUpper(e.AttributeByName("FunctionAlias"), 100);
    item.FunctionName = Cut(e.AttributeByName("FunctionName"), 200);
    item.ProtocolID = CutUpper(e.AttributeByName("ProtocolID"), 30);
    item.FormID = CutUpper(e.AttributeByName("FormID"), 100);
    item.FormCaption = Cut(text::TrimView(e.AttributeByName("FormCaption")), 100);
    item.GridID = CutUpper(e.AttributeByName("GridID"), 200);
    item.Comm1 = Cut(e.AttributeByName("Comm1"), 100);
    item.Comm2 = Cut(e.AttributeByName("Comm2"), 100);
    item.Comm3 = Cut(e.AttributeByName("Comm3"), 100);
    return item;
}

bool TFunctionCodeXML::FindGroup(std::string_view code, const TFunctionCodeInfo*& entry) const {
    entry = Find(code);
    return entry != nullptr;
}

bool TFunctionCodeXML::FindFunction(std::string_view group, std::string_view functionCode,
                                    const TFunctionCodeItem*& item) const {
    item = nullptr;
    const TFunctionCodeInfo* entry = Find(group);
    if (!entry)
        return false;
    item = LastItem(*entry, functionCode, &FunctionItemCode);
    return true;
}
