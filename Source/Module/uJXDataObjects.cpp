#include "Module/uJXDataObjects.h"

#include "Module/uCommonFuncs.h"
#include "Module/uProtocolManager.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>

namespace {

std::string BodyText(const TSocketPacket& packet) {
    return text::FromCodePage(std::string_view(reinterpret_cast<const char*>(packet.Body()),
                                               static_cast<std::size_t>(packet.BodySize())));
}

std::string CodePageBody(const TSocketPacket* packet) {
    if (!packet)
        return {};
    return std::string(reinterpret_cast<const char*>(packet->Body()),
                       static_cast<std::size_t>(packet->BodySize()));
}

// The kept answer becomes a byte copy of the packet (header and body). A kept packet is
// overwritten in place, which is what releasing it and cloning the new one amounts to, without
// the allocations; a copy that fails leaves no answer.
void KeepCopy(std::unique_ptr<TSocketPacket>& kept, const TSocketPacket& packet) {
    try {
        if (!kept) {
            kept = packet.Clone();
            return;
        }
        kept->SetSize(packet.BodySize());
        std::memcpy(kept->Header(), packet.Header(), static_cast<std::size_t>(packet.TotalSize()));
    } catch (...) {
        kept.reset();
    }
}

// `Build` of the operation and query bases: header and body, an error written to the log.
bool BuildRequest(TJXTradeDataBase& object, std::uint16_t lengthWord,
                  const std::function<void()>& buildBody) {
    try {
        object.PrepareHeader(lengthWord);
        buildBody();
        return true;
    } catch (const std::exception& e) {
        DataObjectSources().WriteGeneralLog(text::FormatText("数据组织失败,原因:%s", {e.what()}));
    } catch (...) {
        DataObjectSources().WriteGeneralLog(text::FormatText("数据组织失败,原因:%s", {"?"}));
    }
    return false;
}

// The failure text of an answer that the exchange rejected.
std::string RejectionText(const TSocketPacket& answer) {
    std::string body = BodyText(answer);
    return text::TrimView(body).empty() ? std::string(UnknownErrorText) : body;
}

void WriteMarketLog(const TSocketPacket* answer) {
    if (answer && DataObjectSources().MarketLogFlag())
        DataObjectSources().WriteMarketLog(BodyText(*answer));
}

void LogQueryFailure(std::string_view answerText) {
    DataObjectSources().WriteGeneralLog("数据查询失败:" + std::string(answerText));
}

// Body and command of a dictionary protocol; command 0 when there is none to send.
void GetRequest(std::string_view protocolId, std::string_view params, std::string& body,
                std::uint16_t& command) {
    body.clear();
    command = 0;
    const TProtocolManager* manager = DataObjectSources().ProtocolManager();
    if (!manager)
        return;
    std::string error;
    if (!manager->GetRequest(protocolId, params, body, command, error) && !error.empty())
        DataObjectSources().WriteGeneralLog(text::FormatText("数据组织失败,原因:%s", {error}));
}

} // namespace

// ---- TJXTradeDataBase

TJXTradeDataBase::TJXTradeDataBase() : request_(std::make_unique<TSocketPacket>(0, 0)) {
    subsystemWord_ = 32;
}

void TJXTradeDataBase::Clear() {
    request_->ResetAll();
    if (answer_)
        answer_->ResetAll();
}

void TJXTradeDataBase::Receive(TSocketPacket& packet) {
    HandleAnswer(packet);
    Notify();
}

bool TJXTradeDataBase::HandleAnswer(TSocketPacket& packet) {
    if (packet.IsSuccess()) {
        KeepCopy(answer_, packet);
        OnData();
        return true;
    }
    const std::string body = BodyText(packet);
    const std::string code = packet.ReturnCode();
    if (!text::TrimView(body).empty() && !text::TrimView(code).empty())
        ShowStatusText(
            text::FormatText("【%s】%s:%s", {DataObjectSources().ModuleCaption(), code, body}), 1);
    return false;
}

std::uint8_t* TJXTradeDataBase::PrepareHeader(std::int64_t bodyLength) {
    request_->Reset(bodyLength, static_cast<std::uint16_t>(command_));
    request_->SetSubSystem(subsystemByte_);
    return request_->Header();
}

std::string TJXTradeDataBase::AnswerBody() const {
    return CodePageBody(answer_.get());
}

bool TJXTradeDataBase::SendBody(std::string_view body) {
    if (!answer_)
        answer_ = std::make_unique<TSocketPacket>(0, 0);
    const std::string bytes = text::ToCodePage(body);
    PrepareHeader(static_cast<std::int64_t>(bytes.size()));
    request_->WriteText(bytes);
    const bool ok = Exchange(*request_, *answer_);
    // the request may carry the password: it does not stay in the object
    request_->Reset(request_->BodySize(), static_cast<std::uint16_t>(command_));
    request_->ResetAll();
    return ok;
}

// ---- TJXMarketDataBase and the quote classes

TJXMarketDataBase::TJXMarketDataBase() : request_(std::make_unique<TSocketPacket>(0, 0)) {
    subsystemWord_ = 32;
}

void TJXMarketDataBase::Clear() {
    store_.Clear();
}

void TJXMarketDataBase::Receive(TSocketPacket& packet) {
    HandleAnswer(packet);
    Notify();
}

void TJXMarketDataBase::Notify() {
    NotifyOwner(command_);
}

bool TJXMarketDataBase::HandleAnswer(TSocketPacket& packet) {
    if (!packet.IsSuccess())
        return false; // dropped without a word; the owner is still told
    KeepCopy(answer_, packet);
    OnData();
    return true;
}

std::uint8_t* TJXMarketDataBase::PrepareHeader(std::int64_t bodyLength) {
    request_->Reset(bodyLength, static_cast<std::uint16_t>(command_));
    request_->SetSubSystem(subsystemByte_);
    return request_->Header();
}

std::string TJXMarketDataBase::AnswerBody() const {
    return CodePageBody(answer_.get());
}

TItemStaticMarket::TItemStaticMarket() {
    SetName("Zelqora项目静态行情");
    SetCommand(static_cast<std::int16_t>(cmdItemStatic));
}

TFlatStaticMarket::TFlatStaticMarket() {
    SetName("Zelqora了结静态行情");
    SetCommand(static_cast<std::int16_t>(cmdFlatStatic));
}

TItemDynamicMarket::TItemDynamicMarket() {
    SetName("Zelqora项目动态行情");
    SetCommand(static_cast<std::int16_t>(cmdItemDynamic));
}

void TItemDynamicMarket::OnData() {
    WriteMarketLog(answer_.get());
}

TFlatDynamicMarket::TFlatDynamicMarket() {
    SetName("Zelqora了结动态行情");
    SetCommand(static_cast<std::int16_t>(cmdFlatDynamic));
}

void TFlatDynamicMarket::OnData() {
    WriteMarketLog(answer_.get());
}

// ---- operations

TOperationDataBase::TOperationDataBase() {
    autoRegister_ = false;
    answer_ = std::make_unique<TSocketPacket>(0, 0);
}

bool TOperationDataBase::Build() {
    return BuildRequest(*this, lengthWord_, [this] { BuildBody(); });
}

bool TOperationDataBase::Execute() {
    try {
        Clear();
    } catch (...) {
    }
    return Build();
}

TOperationDataGeneral::TOperationDataGeneral() = default;

bool TOperationDataGeneral::ExecuteProtocol(std::string_view protocolId, std::string_view params) {
    std::string body;
    std::uint16_t command = 0;
    GetRequest(protocolId, params, body, command);
    return SendRequest(command, body);
}

bool TOperationDataGeneral::SendRequest(std::uint16_t command, std::string_view body) {
    if (command == 0)
        return false;
    SetCommand(static_cast<std::int16_t>(command));
    Clear();
    lastAnswer_.clear();
    if (!SendBody(body)) {
        LogQueryFailure(BodyText(*answer_));
        return false;
    }
    // Mended: an answer with a failure code is a failure with its text, never data.
    if (!answer_->IsSuccess()) {
        const std::string textOfAnswer = RejectionText(*answer_);
        SetAnswerError(textOfAnswer);
        LogQueryFailure(textOfAnswer);
        return false;
    }
    lastAnswer_ = BodyText(*answer_);
    splitter_.Parse(lastAnswer_);
    return true;
}

// ---- queries

TQueryDataBase::TQueryDataBase() {
    answer_ = std::make_unique<TSocketPacket>(0, 0);
}

void TQueryDataBase::Clear() {
    TJXTradeDataBase::Clear();
    store_.Clear();
}

bool TQueryDataBase::Build() {
    return BuildRequest(*this, lengthWord_, [this] { BuildBody(); });
}

bool TQueryDataBase::Execute() {
    try {
        Clear();
    } catch (...) {
    }
    return Build();
}

TQueryStringDataGeneralBase::TQueryStringDataGeneralBase() {
    instanceID_ = 0;
    fieldNames_.SetDelimiter(FieldSeparator);
}

void TQueryStringDataGeneralBase::Clear() {
    TQueryDataBase::Clear();
    fieldNames_.Clear();
}

void TQueryStringDataGeneralBase::SetKeyFields(std::string_view commaText) {
    keyFields_.SetCommaText(commaText);
}

bool TQueryStringDataGeneralBase::Query(std::uint16_t command, std::string_view params) {
    SetCommand(static_cast<std::int16_t>(command));
    Clear();
    bool ok;
    if (text::TrimView(params).empty()) {
        std::string credentials =
            "TRADERID=" + GetTraderID() + FieldSeparator + "TRADERPWD=" + GetPassword();
        ok = SendBody(credentials);
        std::fill(credentials.begin(), credentials.end(), '\0');
    } else {
        ok = SendBody(params);
    }
    if (!ok) {
        LogQueryFailure(BodyText(*answer_));
        return false;
    }
    if (!answer_->IsSuccess()) {
        const std::string textOfAnswer = RejectionText(*answer_);
        SetAnswerError(textOfAnswer);
        LogQueryFailure(textOfAnswer);
        return false;
    }
    return TakeAnswer(BodyText(*answer_));
}

bool TQueryStringDataGeneralBase::QueryProtocol(std::string_view protocolId,
                                                std::string_view params) {
    std::string body;
    std::uint16_t command = 0;
    GetRequest(protocolId, params, body, command);
    // Mended: a protocol the dictionary lacks sends nothing (never command 0 with credentials).
    if (command == 0)
        return false;
    return Query(command, body);
}

std::string
TQueryStringDataGeneralBase::RecordKey(std::string_view piece,
                                       const std::vector<std::string_view>& values) const {
    // The delimited rules split like a plain cut at byte 1 when no value is empty and none holds
    // a quote or a byte up to blank: then the values already cut are the items.
    const bool plain = std::all_of(values.begin(), values.end(), [](std::string_view v) {
        return !v.empty() && std::none_of(v.begin(), v.end(), [](char c) {
            return static_cast<unsigned char>(c) <= 0x20 || c == '"';
        });
    });
    std::string key;
    if (plain) {
        for (const std::size_t position : keyPositions_)
            if (position < values.size())
                key += values[position];
        return key;
    }
    const auto items = text::SplitDelimited(piece, FieldSeparator);
    for (const std::size_t position : keyPositions_)
        if (position < items.size())
            key += text::TrimView(items[position]);
    return key;
}

bool TQueryStringDataGeneralBase::TakeAnswer(std::string_view body) {
    std::string header;
    bool keyNamed = false;
    bool first = true;
    std::string line;
    std::vector<std::string_view> values;
    store_.Reserve(static_cast<std::size_t>(std::count(body.begin(), body.end(), RecordSeparator)));
    std::size_t start = 0;
    while (start < body.size()) {
        std::size_t end = body.find(RecordSeparator, start);
        if (end == std::string_view::npos)
            end = body.size();
        const std::string_view piece = body.substr(start, end - start);
        start = end + 1;

        if (first) {
            first = false;
            fieldNames_.SetDelimitedText(text::TrimView(piece));
            for (std::size_t i = 0; i < fieldNames_.Count(); ++i) {
                if (i > 0)
                    header += FieldSeparator;
                header += fieldNames_[i];
            }
            keyNamed = fieldNames_.IndexOf("KEY") >= 0;
            keyPositions_.clear();
            for (std::size_t i = 0; i < keyFields_.Count(); ++i) {
                const long position = fieldNames_.IndexOf(text::TrimView(keyFields_[i]));
                if (position >= 0)
                    keyPositions_.push_back(static_cast<std::size_t>(position));
            }
            continue;
        }
        if (text::SameText(text::TrimView(piece), header))
            continue; // a repeated header line

        values.clear();
        for (std::size_t f = 0;;) {
            const std::size_t sep = piece.find(FieldSeparator, f);
            values.push_back(piece.substr(f, sep == std::string_view::npos ? sep : sep - f));
            if (sep == std::string_view::npos)
                break;
            f = sep + 1;
        }
        const std::string key =
            keyFields_.Empty() ? std::to_string(store_.Count()) : RecordKey(piece, values);
        auto record = std::make_unique<text::TStringList>();
        bool hasKeyLine = keyNamed;
        for (std::size_t i = fieldNames_.Count(); i < values.size() && !hasKeyLine; ++i) {
            const std::size_t eq = values[i].find('=');
            hasKeyLine =
                eq != std::string_view::npos && text::SameText(values[i].substr(0, eq), "KEY");
        }
        if (!hasKeyLine) {
            line.assign("KEY=").append(key);
            record->Add(line);
        }
        for (std::size_t i = 0; i < fieldNames_.Count(); ++i) {
            line.assign(fieldNames_[i]).append("=");
            if (i < values.size())
                line.append(values[i]);
            record->Add(line);
        }
        for (std::size_t i = fieldNames_.Count(); i < values.size(); ++i)
            record->Add(values[i]);
        PutRecord(key, std::move(record));
    }
    return true;
}

std::string TQueryStringDataGeneralBase::GetRecordText(std::size_t index) const {
    const text::TStringList* record = GetRecord(index);
    if (!record)
        return {};
    return text::JoinDelimited(record->Strings(), FieldSeparator);
}

// ---- pushed returns

TAutoBackData::TAutoBackData() {
    static constexpr std::array<std::uint16_t, 4> codes{cmdOrderReturn, cmdMoneyReturn,
                                                        cmdDealReturn, cmdRepealReturn};
    if (channel_)
        RegisterCodes(codes);
}

void TAutoBackData::OnData() {
    if (!answer_)
        return;
    if (!splitter_.Parse(BodyText(*answer_)))
        return;
    const std::string record = splitter_.CurrentRecordText();
    const auto command = static_cast<win::LPARAM>(answer_->GetCommand());
    if (owner_)
        NotifyText(pcDataReady, record, command);
    else
        SendTextTo(DownOrderFrameHandle, pcDataReady, command, record);
}
