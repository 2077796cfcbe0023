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

// A string-keyed table of records (lines name=value) in 256 buckets chosen by the CRC-8 of the
// key; each bucket keeps its keys in ascending byte order, and walking by index visits the
// buckets in order, so the walk order is not the order of adding. Keys compare exactly. The
// table owns its records.
class THashTable {
public:
    using TRecord = text::TStringList;
    struct TKeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };

    THashTable() = default;
    THashTable(const THashTable&) = delete;
    THashTable& operator=(const THashTable&) = delete;
    virtual ~THashTable() = default;

    virtual void Clear();

    std::size_t Count() const { return records_.size(); }
    bool Exists(std::string_view key) const;
    // The key at a position of the walk, valid until the table changes; empty outside it.
    std::string_view KeyAt(std::size_t index) const;
    // The record at a position of the walk; null outside the table.
    TRecord* RecordAt(std::size_t index) const;
    TRecord* Find(std::string_view key) const;
    // Both store the record under the key; a record already there is released.
    void Add(std::string_view key, std::unique_ptr<TRecord> record);
    void Put(std::string_view key, std::unique_ptr<TRecord> record);
    // Room for that many keys without rehashing.
    void Reserve(std::size_t keys) { records_.reserve(keys); }

    // CRC-8 (polynomial 0x07, initial 0) of the key; a key of 32 bytes or more is sampled at
    // every (length div 32 + 1)-th byte below its last.
    static std::uint8_t BucketOf(std::string_view key);

private:
    // Keys are found by hashing; the walk (bucket, then byte order) is laid out when it is
    // first asked for after a key came or went, with the keys side by side for a fast walk.
    struct TWalkEntry {
        std::uint32_t offset, length; // of the key in walkKeys_
        const std::unique_ptr<TRecord>* slot;
    };
    void BuildWalk() const;

    std::unordered_map<std::string, std::unique_ptr<TRecord>, TKeyHash, std::equal_to<>> records_;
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
