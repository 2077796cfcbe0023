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
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TProtocolManager;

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

// The lines of one stored record, each a name, "=" and a value. The records of one answer share
// the answer's text, the head of each field's line (its name and "=") and their keys: a record
// keeps only where its values and its key stand, and makes its lines when they are read.
class TDataRecord {
public:
    // What the records of one answer share.
    struct TLayout : std::enable_shared_from_this<TLayout> {
        // The text the records' values lie in.
        std::string Text;
        // The records' keys side by side.
        std::string Keys;
        // Between the values of a record.
        char Separator = '\x01';
        // A line per field starts with its head.
        std::vector<std::string> Heads;
    };

    TDataRecord() = default;
    // A record of these lines.
    explicit TDataRecord(std::vector<std::string> lines);
    // A record of an answer: with `keyLine` the line "KEY=" and the key first, then each head of
    // the layout followed by the value at its position in `values` (cut at the separator; empty
    // where there are fewer values), then the values beyond the heads as lines of their own.
    // `values` lies in the layout's text and `key` in its keys.
    TDataRecord(std::shared_ptr<const TLayout> layout, std::string_view values, bool keyLine,
                std::string_view key);
    // The same without a share of the layout, for a record that goes straight into a store (which
    // keeps the layouts of its records); the layout is owned by a shared pointer that its maker
    // keeps until then.
    TDataRecord(const TLayout& layout, std::string_view values, bool keyLine, std::string_view key);
    // A copy always holds a share of the layout, also when copied out of a store.
    TDataRecord(const TDataRecord& other);
    TDataRecord& operator=(const TDataRecord& other);
    TDataRecord(TDataRecord&&) noexcept = default;
    TDataRecord& operator=(TDataRecord&&) noexcept = default;
    ~TDataRecord() = default;

    std::size_t Count() const;
    bool Empty() const { return Count() == 0; }
    // Index errors raise text::EStringListError, as a string list does.
    std::string Get(std::size_t index) const;
    std::string operator[](std::size_t index) const { return Get(index); }
    // The value of the first line with that name (the text before its first "=", compared
    // without regard to case); empty when there is none.
    std::string Values(std::string_view name) const;
    std::vector<std::string> Strings() const;
    // Where a line's name (its head without "=") and value stand in a text, in bytes.
    struct TLineSpan {
        std::uint32_t Name = 0, NameLength = 0, Value = 0, ValueLength = 0;
    };
    // The lines joined by the delimited-text rules.
    std::string DelimitedText(char delimiter) const;
    // The same into `text` (its room kept). `lines`, when given, gets where each line's name and
    // value lie in the text; it is left empty when a line had to be quoted or has no name of its
    // own.
    void WriteDelimitedText(std::string& text, char delimiter, std::vector<TLineSpan>* lines) const;
    // The layout the lines come from, shared by the records of one answer; null for an empty
    // record.
    const TLayout* Layout() const { return layout_; }
    // A record of an answer where it lies, without making its lines: the key of its "KEY=" line
    // (`keyLine` false without one) and its values cut at the separator into `values`, each
    // following the head of its place (those beyond the heads are lines of their own). False for
    // a record of lines.
    bool ReadValues(bool& keyLine, std::string_view& key,
                    std::vector<std::string_view>& values) const;
    text::TStringList ToStringList() const;

private:
    // Calls visit(head, value) for each line (the line is the two side by side) until it
    // answers true.
    template <typename TVisit> void ForEachLine(TVisit&& visit) const;

    friend class THashTable;

    const TLayout* layout_ = nullptr;
    // a share of the layout; empty in a record held by a store, which holds the share
    std::shared_ptr<const TLayout> owner_;
    // where the values stand in the layout's text and the key in its keys
    std::size_t valuesStart_ = 0, valuesLength_ = 0;
    std::size_t keyStart_ = 0, keyLength_ = 0;
    bool hasValues_ = false;
    bool keyLine_ = false;
};

// A string-keyed table of records in 256 buckets chosen by the CRC-8 of the key; each bucket
// keeps its keys in ascending byte order, and walking by index visits the buckets in order, so
// the walk order is not the order of adding. Keys compare exactly. The table owns its records;
// a record read from it stays valid until the table changes.
class THashTable {
public:
    using TRecord = TDataRecord;

    THashTable() = default;
    THashTable(const THashTable&) = delete;
    THashTable& operator=(const THashTable&) = delete;
    virtual ~THashTable() = default;

    virtual void Clear();

    std::size_t Count() const { return entries_.size(); }
    bool Exists(std::string_view key) const;
    // The key at a position of the walk, valid until the table changes; empty outside it.
    std::string_view KeyAt(std::size_t index) const;
    // The record at a position of the walk; null outside the table.
    const TRecord* RecordAt(std::size_t index) const;
    const TRecord* Find(std::string_view key) const;
    // Both store the record under the key; a record already there is released.
    void Add(std::string_view key, TRecord record);
    void Put(std::string_view key, TRecord record);
    struct TItem {
        std::string_view Key;
        TRecord Record;
    };
    // Put of each item in turn; the places of all their keys are fetched first, together.
    void PutAll(std::span<TItem> items);
    // Room for that many keys without growing.
    void Reserve(std::size_t keys);
    std::size_t Room() const { return entries_.capacity(); }

    // CRC-8 (polynomial 0x07, initial 0) of the key; a key of 32 bytes or more is sampled at
    // every (length div 32 + 1)-th byte below its last.
    static std::uint8_t BucketOf(std::string_view key);

private:
    // Entries stay in the order of adding, their keys side by side in keys_, and are found
    // through open addressing; the walk (bucket, then byte order) is laid out when it is first
    // asked for after a key came, with the keys in walk order for a fast walk.
    struct TEntry {
        TEntry(std::size_t keyStart, std::size_t keyLength, TRecord&& record)
            : KeyStart(keyStart), KeyLength(keyLength), Record(std::move(record)) {}
        std::size_t KeyStart, KeyLength;
        TRecord Record;
    };
    std::string_view KeyOf(const TEntry& entry) const {
        return std::string_view(keys_).substr(entry.KeyStart, entry.KeyLength);
    }
    struct TWalkEntry {
        std::uint32_t offset, length; // of the key in walkKeys_
        std::uint32_t entry;
    };
    static std::size_t HashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }
    // A slot holds entry index + 1 (0 when free) and the high half of the key's hash, so that
    // a search reads only the entries whose hash matches.
    struct TSlot {
        std::uint32_t entry;
        std::uint32_t tag;
    };
    static std::uint32_t TagOf(std::size_t hash) {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
    }
    // The slot holding the key, else the free slot where it would go; slots_ is not empty.
    std::size_t SlotOf(std::string_view key, std::size_t hash) const;
    void PutHashed(std::string_view key, std::size_t hash, TRecord&& record);
    void Rehash(std::size_t slotCount);
    void BuildWalk() const;

    // The layouts of the records held, with how many records use each; a record in the store
    // holds no share itself, so that storing one costs no shared count.
    struct THeldLayout {
        std::shared_ptr<const TDataRecord::TLayout> Layout;
        std::size_t Records;
    };
    // Takes a share of the record's layout for the store, the record keeps none.
    void Hold(TRecord& record);
    // One record fewer of that layout.
    void Release(const TRecord& record);

    std::vector<THeldLayout> held_;
    std::vector<TEntry> entries_;
    std::string keys_;
    // The size is 0 or a power of two; at most half are in use.
    std::vector<TSlot> slots_;
    mutable std::vector<TWalkEntry> walk_;
    mutable std::string walkKeys_;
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

// Where the data objects take what the settings, the user record and the logs know. Each has a
// default that works before those parts are set up.
struct TDataObjectSources {
    // ModuleCaption of the settings, after word replacement.
    std::function<std::string()> ModuleCaption;
    // The trader id of the logged-in user.
    std::function<std::string()> TraderID;
    // Writes a line to the general log.
    std::function<void(std::string_view text)> WriteGeneralLog;
    // The protocol manager requests are built with; null when no dictionary is loaded.
    std::function<const TProtocolManager*()> ProtocolManager;
    // Whether the logs tactic asks for pushed quotes in the market log, and the writer.
    std::function<bool()> MarketLogFlag;
    std::function<void(std::string_view text)> WriteMarketLog;
    // The dictionary's message text of a code (the code itself without one).
    std::function<std::string(std::string_view code)> MessageText;
    // Whether the logs tactic asks for order results in the order log, and the writer.
    std::function<bool()> OrderLogFlag;
    std::function<void(std::string_view text)> WriteOrderLog;
};
TDataObjectSources& DataObjectSources();

// The module's end of one conversation with a connection service.
class TDataBase : public TInterfaceModule, public IDataReceiver {
public:
    TDataBase();
    ~TDataBase() override;

    virtual void SetCommand(std::int16_t code);
    virtual void SetOwner(win::HWND window);
    virtual void Clear() {}
    virtual void Receive(TSocketPacket& packet) = 0;

    void ReceivePacket(TSocketPacket& packet) override;

    void Register(std::uint16_t code);
    void BindChannel(int kind);
    // Sends the request and waits for its answer; false without a channel, on a disconnected
    // channel (told on the status line) and when the exchange failed.
    bool Exchange(TSocketPacket& request, TSocketPacket& answer);
    // The text of the last failure: the answer's own text when the exchange answered with a
    // failure code, else the channel's; "未知错误" when blank.
    std::string GetLastError();
    void NotifyOwner(win::LPARAM lParam);
    void NotifyText(int code, const std::string& text, win::LPARAM lParam);
    void SendTextTo(win::HWND window, int code, win::LPARAM lParam, const std::string& text);
    void SetName(std::string_view name);
    const TProcMessage& Messages() const { return messages_; }

    win::HWND Owner() const { return owner_; }
    bool NotifyFlag() const { return notifyFlag_; }
    void SetNotifyFlag(bool on) { notifyFlag_ = on; }
    const std::string& Name() const { return name_; }
    ITCPService* Channel() const { return channel_.Get(); }
    std::uint16_t SubsystemWord() const { return subsystemWord_; }
    std::uint16_t LengthWord() const { return lengthWord_; }
    std::int32_t InstanceID() const { return instanceID_; }
    bool AutoRegister() const { return autoRegister_; }
    std::uint8_t SubsystemByte() const { return subsystemByte_; }
    std::int16_t Command() const { return command_; }

protected:
    void HandleMessage(win::TMessage&) override {}
    void* GetInterface(const com::TGUID& iid) override;
    // Registers the codes with the channel (RegisterCommands); the object then unregisters
    // when it is destroyed.
    void RegisterCodes(std::span<const std::uint16_t> codes);
    // A failure text of the exchange's answer, shown by GetLastError.
    void SetAnswerError(std::string text) { answerError_ = std::move(text); }
    // Every request starts without the previous request's failure.
    void ClearAnswerError() { answerError_.clear(); }

    win::HWND owner_ = 0;
    bool notifyFlag_ = true;
    std::string name_;
    com::ComPtr<ITCPService> channel_;
    std::uint16_t subsystemWord_ = 0;
    std::uint16_t lengthWord_ = 0;
    std::int32_t instanceID_ = -1;
    bool autoRegister_ = true;
    std::uint8_t subsystemByte_ = 0;
    bool freeOldAnswer_ = true;
    std::int16_t command_ = -1;

private:
    TProcMessage messages_;
    bool registered_ = false;
    std::string answerError_;
};

// A data object with a keyed record store.
class TInstanceBase : public TDataBase, public IInstanceLookup {
public:
    TInstanceBase() = default;

    std::uint16_t GetSubsystem() override { return subsystemWord_; }
    std::int32_t GetInstanceID(std::int16_t command) override;

    std::string GetTraderID() const;
    // Asked from the host on every call; never kept.
    std::string GetPassword() const;

    THashTable& Store() { return store_; }
    const THashTable& Store() const { return store_; }

protected:
    void* GetInterface(const com::TGUID& iid) override;

    THashTable store_;
};

// Bound to the trade channel.
class TTradeDataBase : public TInstanceBase {
public:
    TTradeDataBase();
    void Receive(TSocketPacket&) override {}
};

// Bound to the quote channel; registers its code when a screen first gives it a window.
class TMarketDataBase : public TInstanceBase {
public:
    TMarketDataBase();
    void Receive(TSocketPacket&) override {}
    void SetCommand(std::int16_t code) override;
    void SetOwner(win::HWND window) override;
};
