#pragma once
// Data objects: the module's end of one conversation with a host connection service, with the
// keyed record store and the answer splitter they share. A request body is NAME=value pairs
// joined by byte 1; an answer is records ended by byte 6, the first naming the fields.

#include "Module/uHostIntf.h"
#include "Module/uMessageUnit.h"
#include "Module/uModuleIntf.h"
#include "Platform/Text/StringList.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TParams;

inline constexpr char FieldSeparator = '\x01';
inline constexpr char RecordSeparator = '\x06';

inline constexpr std::string_view DisconnectedText = "指令发送失败,原因:服务器连接断开!";
inline constexpr std::string_view UnknownErrorText = "未知错误";

inline constexpr com::TGUID IID_IInstanceLookup =
    com::MakeGUID("{628DD055-3014-4013-97AD-5C5E678B12A6}");

// Second interface of every keyed data object.
class IInstanceLookup : public virtual com::IInterface {
public:
    static constexpr com::TGUID IID = IID_IInstanceLookup;
    virtual std::uint16_t GetSubsystem() = 0;
    virtual std::int32_t GetInstanceID(std::int16_t command) = 0;

protected:
    ~IInstanceLookup() = default;
};

// A string-keyed table of records (lines name=value) in 256 buckets chosen by the CRC-8 of the
// key; each bucket keeps its keys in ascending byte order, and walking by index visits the
// buckets in order, so the walk order is not the order of adding. Keys compare exactly. The
// table owns its records.
class THashTable {
public:
    using TRecord = text::TStringList;

    THashTable() = default;
    THashTable(const THashTable&) = delete;
    THashTable& operator=(const THashTable&) = delete;
    virtual ~THashTable() = default;

    virtual void Clear();

    std::size_t Count() const { return count_; }
    bool Exists(std::string_view key) const { return Find(key) != nullptr; }
    // The key at a position of the walk; empty outside the table.
    const std::string& KeyAt(std::size_t index) const;
    // The record at a position of the walk; null outside the table.
    TRecord* RecordAt(std::size_t index) const;
    TRecord* Find(std::string_view key) const;
    // Both store the record under the key; a record already there is released.
    void Add(std::string_view key, std::unique_ptr<TRecord> record);
    void Put(std::string_view key, std::unique_ptr<TRecord> record);

    // CRC-8 (polynomial 0x07, initial 0) of the key; a key of 32 bytes or more is sampled at
    // every (length div 32 + 1)-th byte below its last.
    static std::uint8_t BucketOf(std::string_view key);

private:
    using TBucket = std::map<std::string, std::unique_ptr<TRecord>, std::less<>>;
    void BuildWalk() const;

    std::array<TBucket, 256> buckets_;
    std::size_t count_ = 0;
    mutable std::vector<TBucket::const_iterator> walk_;
    mutable bool walkValid_ = true;
};

// Splits an answer into its field names and records.
class TAnalyzeFormatString {
public:
    TAnalyzeFormatString(char fieldSeparator, char recordSeparator);
    TAnalyzeFormatString(const TAnalyzeFormatString&) = delete;
    TAnalyzeFormatString& operator=(const TAnalyzeFormatString&) = delete;
    virtual ~TAnalyzeFormatString() = default;

    virtual void Clear();

    // False for a blank text (the old content stays) and for names alone (all emptied).
    bool Parse(std::string_view text);
    std::string GetValue(std::string_view name) const;
    std::string RecordText(long index) const;
    std::string CurrentRecordText() const { return RecordText(currentRecord_); }

    const text::TStringList& FieldNames() const { return fieldNames_; }
    std::size_t RecordCount() const { return records_.size(); }
    long CurrentRecord() const { return currentRecord_; }

private:
    char fieldSeparator_;
    char recordSeparator_;
    text::TStringList fieldNames_;
    std::vector<std::string> records_;
    long currentRecord_ = -1;
};
