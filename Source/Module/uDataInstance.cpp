#include "Module/uDataInstance.h"

#include "Module/uJXFormMain.h"
#include "Module/uParamsBase.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Module/uWordReplace.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"

#include <algorithm>
#include <exception>

namespace {

constexpr std::array<std::uint8_t, 256> MakeCrc8Table() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? ((crc << 1) ^ 0x07) & 0xFF : (crc << 1) & 0xFF;
        table[i] = static_cast<std::uint8_t>(crc);
    }
    return table;
}
constexpr auto Crc8Table = MakeCrc8Table();

// The pieces of a text cut at a separator: two in a row give an empty piece, one at the very end
// adds none.
std::vector<std::string_view> CutPieces(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// The value at a position of a record cut at the separator; false when it has fewer values.
bool ValueAt(std::string_view record, char separator, std::size_t position,
             std::string_view& value) {
    std::size_t start = 0;
    for (std::size_t i = 0;; ++i) {
        const std::size_t end = record.find(separator, start);
        if (i == position) {
            value = record.substr(start, end == std::string_view::npos ? end : end - start);
            return true;
        }
        if (end == std::string_view::npos)
            return false;
        start = end + 1;
    }
}

// The logs tactic's flag and log kind of pushed quotes ("MarketLog").
constexpr int MarketLogKind = 3;

} // namespace

// ---- THashTable

std::uint8_t THashTable::BucketOf(std::string_view key) {
    std::uint8_t crc = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
    if (key.size() < 32) {
        for (std::size_t i = 0; i < key.size(); ++i)
            crc = Crc8Table[crc ^ bytes[i]];
    } else {
        const std::size_t step = key.size() / 32 + 1;
        for (std::size_t i = 0; i < key.size() - 1; i += step)
            crc = Crc8Table[crc ^ bytes[i]];
    }
    return crc;
}

void THashTable::Clear() {
    records_.clear();
    walk_.clear();
    walkKeys_.clear();
    walkValid_ = true;
}

bool THashTable::Exists(std::string_view key) const {
    return records_.contains(key);
}

THashTable::TRecord* THashTable::Find(std::string_view key) const {
    const auto it = records_.find(key);
    return it == records_.end() ? nullptr : it->second.get();
}

void THashTable::Put(std::string_view key, std::unique_ptr<TRecord> record) {
    const auto it = records_.find(key);
    if (it != records_.end()) {
        it->second = std::move(record); // the old record is released here; the walk stands
        return;
    }
    records_.emplace(std::string(key), std::move(record));
    walkValid_ = false;
}

void THashTable::Add(std::string_view key, std::unique_ptr<TRecord> record) {
    Put(key, std::move(record));
}

void THashTable::BuildWalk() const {
    // bucket by bucket (a counting sort), then each bucket's keys in byte order
    struct TItem {
        const std::string* key;
        const std::unique_ptr<TRecord>* slot;
    };
    std::array<std::size_t, 257> start{};
    std::vector<std::uint8_t> bucketOf;
    bucketOf.reserve(records_.size());
    std::size_t keyBytes = 0;
    for (const auto& entry : records_) {
        bucketOf.push_back(BucketOf(entry.first));
        ++start[bucketOf.back() + 1u];
        keyBytes += entry.first.size();
    }
    for (std::size_t b = 1; b < start.size(); ++b)
        start[b] += start[b - 1];
    std::vector<TItem> items(records_.size());
    std::array<std::size_t, 256> next{};
    std::copy_n(start.begin(), 256, next.begin());
    std::size_t i = 0;
    for (const auto& entry : records_)
        items[next[bucketOf[i++]]++] = {&entry.first, &entry.second};
    for (std::size_t b = 0; b < 256; ++b)
        std::sort(items.begin() + static_cast<std::ptrdiff_t>(start[b]),
                  items.begin() + static_cast<std::ptrdiff_t>(start[b + 1]),
                  [](const TItem& x, const TItem& y) { return *x.key < *y.key; });
    // the keys side by side in walk order, so that walking reads memory in order
    walkKeys_.clear();
    walkKeys_.reserve(keyBytes);
    walk_.clear();
    walk_.reserve(items.size());
    for (const TItem& item : items) {
        walk_.push_back({static_cast<std::uint32_t>(walkKeys_.size()),
                         static_cast<std::uint32_t>(item.key->size()), item.slot});
        walkKeys_ += *item.key;
    }
    walkValid_ = true;
}

std::string_view THashTable::KeyAt(std::size_t index) const {
    if (index >= records_.size())
        return {};
    if (!walkValid_)
        BuildWalk();
    const TWalkEntry& e = walk_[index];
    return std::string_view(walkKeys_).substr(e.offset, e.length);
}

THashTable::TRecord* THashTable::RecordAt(std::size_t index) const {
    if (index >= records_.size())
        return nullptr;
    if (!walkValid_)
        BuildWalk();
    return walk_[index].slot->get();
}

// ---- TAnalyzeFormatString

TAnalyzeFormatString::TAnalyzeFormatString(char fieldSeparator, char recordSeparator)
    : fieldSeparator_(fieldSeparator), recordSeparator_(recordSeparator) {}

void TAnalyzeFormatString::Clear() {
    fieldNames_.Clear();
    records_.clear();
}

bool TAnalyzeFormatString::Parse(std::string_view textIn) {
    if (text::TrimView(textIn).empty())
        return false;
    Clear();
    currentRecord_ = -1;
    const auto pieces = CutPieces(textIn, recordSeparator_);
    if (pieces.size() <= 1)
        return false;
    fieldNames_.SetDelimiter(fieldSeparator_);
    fieldNames_.SetDelimitedText(text::TrimView(pieces[0]));
    records_.assign(pieces.begin() + 1, pieces.end());
    currentRecord_ = 0;
    return true;
}

std::string TAnalyzeFormatString::GetValue(std::string_view name) const {
    const long position = fieldNames_.IndexOf(name);
    if (position < 0 || currentRecord_ < 0 ||
        static_cast<std::size_t>(currentRecord_) >= records_.size())
        return {};
    std::string_view value;
    if (!ValueAt(records_[static_cast<std::size_t>(currentRecord_)], fieldSeparator_,
                 static_cast<std::size_t>(position), value))
        return {};
    return text::Trim(value);
}

std::string TAnalyzeFormatString::RecordText(long index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= records_.size())
        return {};
    const std::string_view record = records_[static_cast<std::size_t>(index)];
    std::string out;
    for (std::size_t i = 0; i < fieldNames_.Count(); ++i) {
        out += text::TrimView(fieldNames_[i]);
        out += '=';
        std::string_view value;
        if (ValueAt(record, fieldSeparator_, i, value))
            out += text::TrimView(value);
        out += fieldSeparator_;
    }
    return out;
}

// ---- sources

TDataObjectSources& DataObjectSources() {
    static TDataObjectSources sources = [] {
        TDataObjectSources s;
        s.ModuleCaption = [] {
            try {
                return SelfParams().Config().ModuleCaption;
            } catch (const std::exception&) {
                return std::string(TJXModuleFrame::DefaultCaption);
            }
        };
        s.TraderID = [] { return text::Trim(Params().User().TraderID); };
        s.WriteGeneralLog = [](std::string_view line) { Params().Logs().WriteLog(line); };
        s.ProtocolManager = []() -> const TProtocolManager* {
            try {
                return SelfParams().ProtocolManager();
            } catch (const std::exception&) {
                return nullptr;
            }
        };
        s.MarketLogFlag = [] {
            try {
                return SelfParams().LogsTactic().GetFlag(MarketLogKind);
            } catch (const std::exception&) {
                return false;
            }
        };
        s.WriteMarketLog = [](std::string_view line) {
            SelfParams().LogsTactic().WriteInfoLog(line, MarketLogKind);
        };
        return s;
    }();
    return sources;
}

// ---- TDataBase

TDataBase::TDataBase() = default;

TDataBase::~TDataBase() {
    // Mended: whatever registered with a channel lets go of it, so the channel never calls an
    // object that is gone.
    if (channel_ && (registered_ || autoRegister_)) {
        channel_->UnregisterCommands(this);
        channel_->DetachReceiver(this);
    }
}

void* TDataBase::GetInterface(const com::TGUID& iid) {
    if (void* p = InterfaceOf<IDataReceiver>(this, iid))
        return p;
    return TInterfaceModule::GetInterface(iid);
}

void TDataBase::ReceivePacket(TSocketPacket& packet) {
    try {
        Receive(packet);
    } catch (const std::exception& e) {
        DataObjectSources().WriteGeneralLog(std::string("数据接收失败,原因:") + e.what());
    } catch (...) {
        DataObjectSources().WriteGeneralLog("数据接收失败");
    }
}

void TDataBase::SetCommand(std::int16_t code) {
    command_ = code;
    auto registered = static_cast<std::uint16_t>(code);
    if (subsystemByte_ >= 120)
        registered = static_cast<std::uint16_t>(registered + subsystemByte_);
    Register(registered);
}

void TDataBase::Register(std::uint16_t code) {
    if (!autoRegister_ || !channel_)
        return;
    channel_->RegisterCommand(this, code);
    channel_->AttachReceiver(this);
    registered_ = true;
}

void TDataBase::RegisterCodes(std::span<const std::uint16_t> codes) {
    if (!channel_)
        return;
    channel_->RegisterCommands(this, codes);
    registered_ = true;
}

void TDataBase::SetOwner(win::HWND window) {
    owner_ = window;
}

void TDataBase::BindChannel(int kind) {
    if (!TradeService && ModuleHost)
        ModuleHost->GetService("Trade", TradeService);
    if (!MarketService && ModuleHost)
        ModuleHost->GetService("Market", MarketService);
    if (kind == 0)
        channel_ = TradeService;
    else if (kind == 1)
        channel_ = MarketService;
}

bool TDataBase::Exchange(TSocketPacket& request, TSocketPacket& answer) {
    ClearAnswerError();
    if (!channel_)
        return false;
    if (!channel_->Connected()) {
        if (ModuleHost)
            ModuleHost->ShowStatus(DisconnectedText, 1);
        return false;
    }
    // Mended: a body the 16-bit length field cannot describe is refused, not cut.
    if (!request.FitsLengthField()) {
        const std::string text =
            text::FormatText("指令发送失败,原因:请求数据长度%d超过%d字节!",
                             {request.BodySize(), TSocketPacket::MaxSendableBody});
        if (ModuleHost)
            ModuleHost->ShowStatus(text, 1);
        SetAnswerError(text);
        return false;
    }
    return channel_->SendAndWait(request, answer);
}

std::string TDataBase::GetLastError() {
    if (!answerError_.empty())
        return answerError_;
    if (!channel_)
        return std::string(UnknownErrorText);
    std::string error;
    try {
        channel_->GetLastError(error);
    } catch (...) {
        return {};
    }
    if (text::TrimView(error).empty())
        return std::string(UnknownErrorText);
    return error;
}

void TDataBase::NotifyOwner(win::LPARAM lParam) {
    messages_.SendCode(owner_, pcDataReady, 0, lParam, pmSend);
}

void TDataBase::NotifyText(int code, const std::string& textIn, win::LPARAM lParam) {
    if (notifyFlag_)
        messages_.SendText(owner_, textIn, code, lParam, pmSend);
}

void TDataBase::SendTextTo(win::HWND window, int code, win::LPARAM lParam,
                           const std::string& textIn) {
    messages_.SendText(window, textIn, code, lParam, pmSend);
}

void TDataBase::SetName(std::string_view name) {
    name_ = WordReplace().Replace(name);
}

// ---- TInstanceBase

void* TInstanceBase::GetInterface(const com::TGUID& iid) {
    if (void* p = InterfaceOf<IInstanceLookup>(this, iid))
        return p;
    return TDataBase::GetInterface(iid);
}

std::int32_t TInstanceBase::GetInstanceID(std::int16_t command) {
    return command == command_ ? instanceID_ : -1;
}

std::string TInstanceBase::GetTraderID() const {
    return DataObjectSources().TraderID();
}

std::string TInstanceBase::GetPassword() const {
    std::string password;
    if (ModuleHost)
        ModuleHost->GetValue("Trade.Password", password);
    return password;
}

// ---- TTradeDataBase, TMarketDataBase

TTradeDataBase::TTradeDataBase() {
    BindChannel(0);
}

TMarketDataBase::TMarketDataBase() {
    BindChannel(1);
}

void TMarketDataBase::SetCommand(std::int16_t code) {
    command_ = code;
}

void TMarketDataBase::SetOwner(win::HWND window) {
    const win::HWND previous = owner_;
    owner_ = window;
    if (previous == 0)
        Register(static_cast<std::uint16_t>(command_));
}
