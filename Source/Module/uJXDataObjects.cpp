#include "Module/uJXDataObjects.h"

#include "Module/uCommonFuncs.h"
#include "Module/uProtocolManager.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/SecretText.h"
#include "Platform/Text/SysUtils.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>

namespace {

std::string_view BodyBytes(const TSocketPacket& packet) {
    return {reinterpret_cast<const char*>(packet.Body()),
            static_cast<std::size_t>(packet.BodySize())};
}

std::string BodyText(const TSocketPacket& packet) {
    return text::FromCodePage(BodyBytes(packet));
}

// Whether a value after the first `names` values of a piece is a line named KEY.
bool NamesKeyBeyond(std::string_view piece, std::size_t names) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < names; ++i) {
        const std::size_t sep = piece.find(FieldSeparator, start);
        if (sep == std::string_view::npos)
            return false;
        start = sep + 1;
    }
    for (;;) {
        const std::size_t sep = piece.find(FieldSeparator, start);
        const std::string_view value =
            piece.substr(start, sep == std::string_view::npos ? sep : sep - start);
        const std::size_t eq = value.find('=');
        if (eq != std::string_view::npos && text::SameText(value.substr(0, eq), "KEY"))
            return true;
        if (sep == std::string_view::npos)
            return false;
        start = sep + 1;
    }
}

std::string CodePageBody(const TSocketPacket* packet) {
    if (!packet)
        return {};
    return std::string(BodyBytes(*packet));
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
    // the request may carry the password: neither its code-page copy nor the packet keeps it
    std::string bytes = text::ToCodePage(body);
    const text::TWipeOnExit wipeBytes(bytes);
    PrepareHeader(static_cast<std::int64_t>(bytes.size()));
    request_->WriteText(bytes);
    const bool ok = Exchange(*request_, *answer_);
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
    const text::TWipeOnExit wipeBody(body); // it may hold the password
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
    // the shared text keeps its room for the next answer once no record holds it
    if (layout_ && layout_.use_count() == 1) {
        layout_->Text.clear();
        layout_->Heads.clear();
    }
}

void TQueryStringDataGeneralBase::SetKeyFields(std::string_view commaText) {
    keyFields_.SetCommaText(commaText);
}

bool TQueryStringDataGeneralBase::Query(std::uint16_t command, std::string_view params) {
    SetCommand(static_cast<std::int16_t>(command));
    Clear();
    bool ok;
    if (text::TrimView(params).empty()) {
        // built in one block, and wiped with the password after sending
        const std::string trader = GetTraderID();
        std::string password = GetPassword(), credentials;
        const text::TWipeOnExit wipePassword(password), wipeCredentials(credentials);
        credentials.reserve(trader.size() + password.size() + 20);
        credentials.append("TRADERID=").append(trader).append(1, FieldSeparator);
        credentials.append("TRADERPWD=").append(password);
        ok = SendBody(credentials);
    } else {
        ok = SendBody(params);
    }
    // A failed query answers false; the caller shows GetLastError.
    if (!ok)
        return false;
    if (!answer_->IsSuccess()) {
        SetAnswerError(RejectionText(*answer_));
        return false;
    }
    return TakeAnswer(BodyBytes(*answer_));
}

bool TQueryStringDataGeneralBase::QueryProtocol(std::string_view protocolId,
                                                std::string_view params) {
    std::string body;
    const text::TWipeOnExit wipeBody(body); // it may hold the password
    std::uint16_t command = 0;
    GetRequest(protocolId, params, body, command);
    // Mended: a protocol the dictionary lacks sends nothing (never command 0 with credentials).
    if (command == 0)
        return false;
    return Query(command, body);
}

void TQueryStringDataGeneralBase::AppendRecordKey(std::string_view piece, std::string& keys) {
    // Cut at byte 1 as far as the last key column. When none of the values up to there is empty
    // or holds a quote or a byte up to blank, the delimited rules give the same items there.
    const std::size_t last = *std::max_element(keyPositions_.begin(), keyPositions_.end());
    keyValues_.clear();
    bool plain = true;
    std::size_t start = 0;
    for (std::size_t i = 0; i < piece.size() && keyValues_.size() <= last; ++i) {
        const char c = piece[i];
        if (c == FieldSeparator) {
            plain = plain && i > start;
            keyValues_.push_back(piece.substr(start, i - start));
            start = i + 1;
        } else if (static_cast<unsigned char>(c) <= 0x20 || c == '"') {
            plain = false;
        }
    }
    if (keyValues_.size() <= last) {
        plain = plain && piece.size() > start;
        keyValues_.push_back(piece.substr(start));
    }
    if (plain) {
        for (const std::size_t position : keyPositions_)
            if (position < keyValues_.size())
                keys += keyValues_[position];
        return;
    }
    const auto items = text::SplitDelimited(piece, FieldSeparator);
    for (const std::size_t position : keyPositions_)
        if (position < items.size())
            keys += text::TrimView(items[position]);
}

bool TQueryStringDataGeneralBase::TakeAnswer(std::string_view bytes) {
    // The records share the answer's text, the heads of their lines and their keys; a layout
    // that no record holds any more is filled again.
    if (!layout_ || layout_.use_count() > 1)
        layout_ = std::make_shared<TDataRecord::TLayout>();
    layout_->Separator = FieldSeparator;
    layout_->Heads.clear();
    layout_->Keys.clear();
    text::FromCodePage(bytes, layout_->Text);
    const std::string_view text = layout_->Text;
    std::string& keys = layout_->Keys;

    // the first piece names the fields
    std::size_t end = std::min(text.find(RecordSeparator), text.size());
    fieldNames_.SetDelimitedText(text::TrimView(text.substr(0, end)));
    std::string header;
    for (std::size_t i = 0; i < fieldNames_.Count(); ++i) {
        if (i > 0)
            header += FieldSeparator;
        header += fieldNames_[i];
        layout_->Heads.push_back(fieldNames_[i] + "=");
    }
    const std::size_t names = fieldNames_.Count();
    const bool keyNamed = fieldNames_.IndexOf("KEY") >= 0;
    keyPositions_.clear();
    for (std::size_t i = 0; i < keyFields_.Count(); ++i) {
        const long position = fieldNames_.IndexOf(text::TrimView(keyFields_[i]));
        if (position >= 0)
            keyPositions_.push_back(static_cast<std::size_t>(position));
    }

    // Records go to the store a few at a time; their keys are where they stand in the keys. They
    // hold no share of the layout: the store takes one for all of them.
    constexpr std::size_t Batch = 64;
    std::vector<THashTable::TItem> batch;
    batch.reserve(Batch);
    std::array<std::pair<std::size_t, std::size_t>, Batch> keySpans;
    const auto flush = [&] {
        for (std::size_t i = 0; i < batch.size(); ++i)
            batch[i].Key = std::string_view(keys).substr(keySpans[i].first, keySpans[i].second);
        store_.PutAll(batch);
        batch.clear();
    };
    // a value can name a line only where the text holds a "="
    std::size_t nextEquals = text.find('=', end);
    for (std::size_t start = end + 1; start < text.size();) {
        end = std::min(text.find(RecordSeparator, start), text.size());
        const std::string_view piece = text.substr(start, end - start);
        const bool equals = nextEquals < end;
        if (equals)
            nextEquals = text.find('=', end);
        start = end + 1;

        const std::string_view trimmed = text::TrimView(piece);
        if (trimmed.size() == header.size() && text::SameText(trimmed, header))
            continue; // a repeated header line

        const std::size_t keyStart = keys.size();
        if (keyFields_.Empty())
            keys += std::to_string(store_.Count() + batch.size());
        else if (!keyPositions_.empty())
            AppendRecordKey(piece, keys);
        const std::string_view key = std::string_view(keys).substr(keyStart);
        // "KEY=" and the key go first unless a line is named KEY already
        const bool keyLine = !keyNamed && !(equals && NamesKeyBeyond(piece, names));
        keySpans[batch.size()] = {keyStart, key.size()};
        batch.push_back({key, TDataRecord(*layout_, piece, keyLine, key)});
        if (batch.size() == Batch) {
            // a store without room for the rest makes room at once, not by growing again and
            // again (the room stays for the next answer)
            if (store_.Count() + Batch > store_.Room()) {
                // after the answer's last record `start` lies one past its end
                const std::string_view rest = text.substr(std::min(start, text.size()));
                store_.Reserve(store_.Count() + Batch +
                               static_cast<std::size_t>(
                                   std::count(rest.begin(), rest.end(), RecordSeparator)) +
                               1);
            }
            flush();
        }
    }
    flush();
    return true;
}

std::string TQueryStringDataGeneralBase::GetRecordText(std::size_t index) const {
    const TDataRecord* record = GetRecord(index);
    return record ? record->DelimitedText(FieldSeparator) : std::string();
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
    // The order log is the trader's lasting record: it is written even while no screen shows
    // the line.
    if (const std::string line = ReturnText(answer_->GetCommand());
        !line.empty() && DataObjectSources().OrderLogFlag())
        DataObjectSources().WriteOrderLog(line);
    if (owner_)
        NotifyText(pcDataReady, record, command);
    else
        SendTextTo(DownOrderFrameHandle, pcDataReady, command, record);
}

std::string TAutoBackData::ReturnText(std::uint16_t command) const {
    const char* code = command == cmdDealReturn     ? "m2048"
                       : command == cmdRepealReturn ? "m2047"
                                                    : nullptr;
    if (!code)
        return {};
    return text::FormatText(
        DataObjectSources().MessageText(code),
        {GetValue("APPNO"), GetValue("PCODE"), GetValue("PNAME"), GetValue("CONTMONEY")});
}
