#pragma once
// The trading mode's data objects: single requests, queries whose answers become keyed records,
// and pushed packets (quotes, order and deal returns).

#include "Module/uDataInstance.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Pushed packets.
inline constexpr std::uint16_t cmdOrderReturn = 10273;
inline constexpr std::uint16_t cmdMoneyReturn = 10274;
inline constexpr std::uint16_t cmdDealReturn = 10275;
inline constexpr std::uint16_t cmdRepealReturn = 10276;
inline constexpr std::uint16_t cmdItemStatic = 10289;
inline constexpr std::uint16_t cmdFlatStatic = 10290;
inline constexpr std::uint16_t cmdItemDynamic = 10291;
inline constexpr std::uint16_t cmdFlatDynamic = 10292;

// Trade-channel objects with a request packet and the last accepted answer.
class TJXTradeDataBase : public TTradeDataBase {
public:
    TJXTradeDataBase();

    void Clear() override;
    void Receive(TSocketPacket& packet) override;

    virtual void Notify() {}
    virtual void OnData() = 0;
    // True when the packet was taken over.
    virtual bool HandleAnswer(TSocketPacket& packet);
    // Resets the request packet for a body of that length with the object's command.
    virtual std::uint8_t* PrepareHeader(std::int64_t bodyLength);

    TSocketPacket& RequestPacket() { return *request_; }
    // The last accepted answer; null before the first.
    const TSocketPacket* AnswerPacket() const { return answer_.get(); }
    // Its body (in the code page); empty before the first.
    std::string AnswerBody() const;

protected:
    // Sends the body (UTF-8) as a request with the object's command: header, body, exchange.
    bool SendBody(std::string_view body);

    std::unique_ptr<TSocketPacket> request_;
    std::unique_ptr<TSocketPacket> answer_;
};

// Quote-channel objects: the last accepted quote packet, and the owner told after each push.
class TJXMarketDataBase : public TMarketDataBase {
public:
    TJXMarketDataBase();

    void Clear() override;
    void Receive(TSocketPacket& packet) override;

    virtual void Notify();
    virtual void OnData() {}
    virtual bool HandleAnswer(TSocketPacket& packet);
    virtual std::uint8_t* PrepareHeader(std::int64_t bodyLength);

    const TSocketPacket* AnswerPacket() const { return answer_.get(); }
    // The last accepted quote's body (in the code page); empty before the first, so a board
    // never meets a missing packet.
    std::string AnswerBody() const;

protected:
    std::unique_ptr<TSocketPacket> request_;
    std::unique_ptr<TSocketPacket> answer_;
};

class TItemStaticMarket : public TJXMarketDataBase {
public:
    TItemStaticMarket();
};

class TFlatStaticMarket : public TJXMarketDataBase {
public:
    TFlatStaticMarket();
};

class TItemDynamicMarket : public TJXMarketDataBase {
public:
    TItemDynamicMarket();
    void OnData() override;
};

class TFlatDynamicMarket : public TJXMarketDataBase {
public:
    TFlatDynamicMarket();
    void OnData() override;
};

// Single requests; the object never registers its command.
class TOperationDataBase : public TJXTradeDataBase {
public:
    TOperationDataBase();

    virtual bool Build();
    virtual void BuildBody() = 0;
    virtual bool Execute();
};

class TOperationDataGeneral : public TOperationDataBase {
public:
    TOperationDataGeneral();

    void BuildBody() override {}
    void OnData() override {}

    bool ExecuteProtocol(std::string_view protocolId, std::string_view params);
    bool SendRequest(std::uint16_t command, std::string_view body);

    TAnalyzeFormatString& Answer() { return splitter_; }
    std::string GetValue(std::string_view name) const { return splitter_.GetValue(name); }
    // The body of the last answer (UTF-8).
    const std::string& LastAnswerText() const { return lastAnswer_; }

protected:
    TAnalyzeFormatString splitter_{FieldSeparator, RecordSeparator};
    std::string lastAnswer_;
};

// Queries whose answer records go into the keyed store.
class TQueryDataBase : public TJXTradeDataBase {
public:
    TQueryDataBase();

    void Clear() override;
    void OnData() override {}

    virtual bool Build();
    virtual void BuildBody() = 0;
    virtual bool Execute();

    std::size_t RecordCount() const { return store_.Count(); }
    bool Exists(std::string_view key) const { return store_.Exists(key); }
    // Records read from the store stay valid until it changes.
    const TDataRecord* Find(std::string_view key) const { return store_.Find(key); }
    const TDataRecord* RecordAt(std::size_t index) const { return store_.RecordAt(index); }
    void PutRecord(std::string_view key, TDataRecord record) { store_.Put(key, std::move(record)); }
};

class TQueryStringDataGeneralBase : public TQueryDataBase {
public:
    TQueryStringDataGeneralBase();

    void Clear() override;
    void BuildBody() override {}

    void SetKeyFields(std::string_view commaText);
    bool Query(std::uint16_t command, std::string_view params);
    bool QueryProtocol(std::string_view protocolId, std::string_view params);
    const TDataRecord* GetRecord(std::size_t index) const { return RecordAt(index); }
    std::string GetRecordText(std::size_t index) const;

    const text::TStringList& FieldNames() const { return fieldNames_; }
    const text::TStringList& KeyFields() const { return keyFields_; }

private:
    bool TakeAnswer(std::string_view bytes);
    // Appends the record key of a piece under key columns.
    void AppendRecordKey(std::string_view piece, std::string& keys);

    text::TStringList fieldNames_;
    text::TStringList keyFields_;
    std::vector<std::size_t> keyPositions_;
    // The values of a piece as far as the last key column.
    std::vector<std::string_view> keyValues_;
    // The text and line heads the records of the last answer share.
    std::shared_ptr<TDataRecord::TLayout> layout_;
};

class TQueryStringDataGeneral : public TQueryStringDataGeneralBase {};

// Receives the pushed order and deal returns and hands each on as a record text. The line of
// a deal or a cancellation goes to the order log as it arrives, whoever shows it.
class TAutoBackData : public TOperationDataGeneral {
public:
    TAutoBackData();
    void OnData() override;

    // The line of the current record of a deal (10275, message "m2048") or a cancellation
    // (10276, "m2047"): APPNO, PCODE, PNAME and CONTMONEY in the message; empty for other codes.
    std::string ReturnText(std::uint16_t command) const;
};
