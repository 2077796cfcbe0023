#pragma once
// The dictionary readers: one object per section of the XML dictionary, its entries with their
// item records in document order, looked up by code without regard to case.

#include "Platform/Text/SysUtils.h"
#include "Platform/Text/TextStore.h"
#include "Platform/Xml/XmlDocument.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace text {
class TStringList;
}

// A dictionary that cannot be found or read; the text is the one to show.
class EDictionaryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Field types of grid columns and protocol fields.
enum class TDictFieldType : std::uint8_t {
    Text,
    Integer,
    Float,
    Currency,
    Boolean,
    Date,
    Time,
    DateTime,
    Memo,
    Graphic
};

struct TDictItem {
    std::string Code;
    // After word replacement; kept by the reader that read it, and valid as long as that reader.
    std::string_view Desc;
};

struct TGridItem {
    std::string AEntityID, TableName, FieldName, FieldDesc, DataField;
    bool Visible = false, SysVisible = false;
    std::int32_t ColIndex = 0, ColWidth = 80;
    TDictFieldType FieldType = TDictFieldType::Text;
    std::int32_t FieldSize = 30;
    std::uint8_t Alignment = 2, CalcType = 0;
    std::string DisplayFormat, DictCode, ColFont;
    std::int32_t ColKind = 0;
    std::string ColButtonBMP;
    bool ColFilter = false;
    std::string ColColor;
};

struct TProtItem {
    std::string EntityID, FieldName, FieldDesc;
    bool Usable = false, Need = false;
    std::int32_t ColIndex = 0;
    TDictFieldType FieldType = TDictFieldType::Text;
    std::int32_t FieldSize = 30;
    std::string Unit, Expressions;
};

struct TFunctionCodeItem {
    std::string FunctionCode, FunctionAlias, FunctionName, ProtocolID, FormID, FormCaption, GridID;
    std::string Comm1, Comm2, Comm3;
};

// Codes (without regard to case) to positions in one flat table, so that a lookup costs the
// same whatever the number of codes.
class TCodeIndex {
public:
    static constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

    void Clear();
    void Reserve(std::size_t count);
    // A code already present keeps its first position unless `replace` is set.
    void Add(std::string_view code, std::size_t position, bool replace);
    std::size_t Find(std::string_view code) const;
    bool Empty() const { return keys_.empty(); }

private:
    struct TSlot {
        std::uint32_t Hash = 0;
        std::uint32_t Key = 0; // key number + 1; 0 for an empty slot
    };
    void Grow();

    std::vector<TSlot> slots_;
    std::vector<std::string> keys_;
    std::vector<std::size_t> positions_;
};

// One entry of a section with its items.
template <typename Item> struct TXMLEntry {
    std::string Code;
    std::string Name;
    bool AllowEdit = false;
    std::int32_t ItemCount = 0;
    xml::TXmlNode Element;
    std::vector<Item> Items;
    // Index of the last item of each trimmed item code, made on the first lookup.
    mutable std::shared_ptr<const TCodeIndex> LastItemIndex;
};

using TDictInfo = TXMLEntry<TDictItem>;
using TGridInfo = TXMLEntry<TGridItem>;
using TProtInfo = TXMLEntry<TProtItem>;
using TFunctionCodeInfo = TXMLEntry<TFunctionCodeItem>;

// "True" or "False" in any case, or a number (0 false); false when the text is none of these.
bool TryStrToBool(std::string_view s, bool& value);

// Holds a parsed document: its own, or one shared with the other readers of the same file, which
// gives the same results as each reading the file again.
class TXMLBase {
public:
    // Loads the file (container or plain). A blank name means "DictData.dat" in the module's
    // folder. Throws EDictionaryError "%s文件没有找到!" for a missing file,
    // "配置文件[%s]无法读取,原因:%s,系统无法正常启动!" for one that cannot be read and
    // "配置文件[%s]已损坏,系统无法正常启动!" for one that does not load.
    explicit TXMLBase(std::string_view fileName);
    TXMLBase(std::shared_ptr<xml::TXmlDocument> document, std::string fileName);
    virtual ~TXMLBase();
    TXMLBase(const TXMLBase&) = delete;
    TXMLBase& operator=(const TXMLBase&) = delete;

    // The document of the file with its root renamed "Root", for readers to share.
    static std::shared_ptr<xml::TXmlDocument> LoadDocument(std::string_view fileName,
                                                           std::string& resolvedName);

    // Writes the document to its file in the form it was read in; throws xml::EXmlError.
    void Save();
    // A blank name means Save.
    void SaveAs(std::string_view fileName);
    // The first element of that name below the root, depth-first; added empty when missing.
    xml::TXmlNode FindSection(std::string_view name);

    xml::TXmlDocument& Document() { return *document_; }
    xml::TXmlNode Root() const { return document_->Root(); }
    const std::string& FileName() const { return fileName_; }

private:
    std::shared_ptr<xml::TXmlDocument> document_;
    std::string fileName_;
};

// A reader of other XML files.
class TXMLFile : public TXMLBase {
public:
    using TXMLBase::TXMLBase;
};

class TXMLManager : public TXMLBase {
public:
    using TXMLBase::TXMLBase;

    void SetSection(xml::TXmlNode section);
    xml::TXmlNode Section() const { return section_; }
    virtual void Clear() = 0;
    virtual void Load() = 0;
    virtual bool EntryExists(std::string_view code) const = 0;
    static std::string ReplaceWords(std::string_view text);

protected:
    xml::TXmlNode section_;
};

// The entries of one kind of section.
template <typename Item> class TXMLEntryList : public TXMLManager {
public:
    using Entry = TXMLEntry<Item>;
    using TXMLManager::TXMLManager;

    void Clear() override;
    // Appends the entries of the current section.
    void Load() override;
    bool EntryExists(std::string_view code) const override { return Find(code) != nullptr; }

    // The first entry with that code (without regard to case, untrimmed); null for a blank code.
    const Entry* Find(std::string_view code) const;
    const std::vector<Entry>& Entries() const { return entries_; }

protected:
    // Fills a new, default item.
    virtual void ReadItem(xml::TXmlNode element, Item& item) const = 0;
    void ReadEntry(Entry& entry, xml::TXmlNode element) const;
    // The last item whose key (trimmed on the item's side) equals `code` without regard to case.
    const Item* LastItem(const Entry& entry, std::string_view code,
                         const std::string& (*key)(const Item&)) const;

    std::vector<Entry> entries_;
    TCodeIndex firstEntry_;
};

class TDictXML : public TXMLEntryList<TDictItem> {
public:
    // Loads section "Dict".
    explicit TDictXML(std::string_view fileName);
    TDictXML(std::shared_ptr<xml::TXmlDocument> document, std::string fileName);

    bool FindEntry(std::string_view code, const TDictInfo*& entry) const;
    // Both lists cleared, then filled with the trimmed codes and descriptions; a null list is
    // passed over.
    void GetItems(std::string_view code, text::TStringList* codes, text::TStringList* descs) const;
    void GetDescs(std::string_view code, text::TStringList* descs) const;
    void GetItemPairs(std::string_view code, text::TStringList* pairs) const;
    // `defaultText`, or the untrimmed description of the last item of that code.
    bool ReadDesc(std::string_view entryCode, std::string_view itemCode, std::string& desc,
                  std::string_view defaultText) const;

    void Clear() override;

protected:
    void ReadItem(xml::TXmlNode element, TDictItem& item) const override;

private:
    // The item descriptions: twenty thousand messages make as many texts.
    mutable text::TTextStore descs_;
};

class TStringXML : public TDictXML {
public:
    // Loads "Dict" and then "String" into one list: a code in both resolves to the "Dict" entry.
    explicit TStringXML(std::string_view fileName);
    TStringXML(std::shared_ptr<xml::TXmlDocument> document, std::string fileName);

    std::string ReadString(std::string_view section, std::string_view name,
                           std::string_view defaultText) const;
    std::int32_t ReadInteger(std::string_view section, std::string_view name,
                             std::int32_t defaultValue) const;
    bool ReadBool(std::string_view section, std::string_view name, bool defaultValue) const;
    // The dictionary is read-only to the module.
    void WriteString(std::string_view, std::string_view, std::string_view) {}
    void WriteInteger(std::string_view, std::string_view, std::int32_t) {}
    void WriteBool(std::string_view, std::string_view, bool) {}
};

class TGridXML : public TXMLEntryList<TGridItem> {
public:
    explicit TGridXML(std::string_view fileName);
    TGridXML(std::shared_ptr<xml::TXmlDocument> document, std::string fileName);

    void Load() override; // clears first
    bool FindGrid(std::string_view code, const TGridInfo*& entry) const;
    // Re-reads the columns of one entry from its element; without one, the whole section.
    void LoadColumns(const TGridInfo* entry);

protected:
    void ReadItem(xml::TXmlNode element, TGridItem& item) const override;
};

class TProtocolXML : public TXMLEntryList<TProtItem> {
public:
    explicit TProtocolXML(std::string_view fileName);
    TProtocolXML(std::shared_ptr<xml::TXmlDocument> document, std::string fileName);

    bool FindProtocol(std::string_view code, const TProtInfo*& entry) const;

protected:
    void ReadItem(xml::TXmlNode element, TProtItem& item) const override;
};

class TFunctionCodeXML : public TXMLEntryList<TFunctionCodeItem> {
public:
    explicit TFunctionCodeXML(std::string_view fileName);
    TFunctionCodeXML(std::shared_ptr<xml::TXmlDocument> document, std::string fileName);

    bool FindGroup(std::string_view code, const TFunctionCodeInfo*& entry) const;
    // Whether the group exists; `item` is the last of its functions with that code, or null.
    bool FindFunction(std::string_view group, std::string_view functionCode,
                      const TFunctionCodeItem*& item) const;

protected:
    void ReadItem(xml::TXmlNode element, TFunctionCodeItem& item) const override;
};
