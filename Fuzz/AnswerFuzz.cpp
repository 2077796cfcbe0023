// Answers from the exchange: the answer splitter and a query answer into the keyed store.

#include "Module/uJXDataObjects.h"
#include "Module/uShare.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Sends one input down two paths: directly through the answer splitter, and as the reply that a
// query receives. For the second path CannedChannel stands in TradeService and hands back the
// input whatever is requested. The channel and its reply must be in place before Query runs, and
// TradeService is cleared again before the run ends.
class CannedChannel final : public ITCPService {
public:
    com::HRESULT QueryInterface(const com::TGUID& iid, void** obj) override {
        *obj = iid == ITCPService::IID || iid == com::IInterface::IID
                   ? static_cast<ITCPService*>(this)
                   : nullptr;
        return *obj ? com::S_OK : com::E_NOINTERFACE;
    }
    // The counts are constant because the channel is a static object: no release may delete it.
    std::int32_t _AddRef() override { return 1; }
    std::int32_t _Release() override { return 1; }
    void RegisterCommands(com::IInterface*, std::span<const std::uint16_t>) override {}
    void RegisterCommand(com::IInterface*, std::uint16_t) override {}
    void UnregisterCommands(com::IInterface*) override {}
    void AttachReceiver(com::IInterface*) override {}
    void DetachReceiver(com::IInterface*) override {}
    bool Connected() override { return true; }
    // The answer repeats the request's command, and returning true reports a completed exchange,
    // so the outcome rests on the reply text.
    bool SendAndWait(TSocketPacket& request, TSocketPacket& answer) override {
        answer.Reset(0, request.GetCommand());
        answer.WriteText(reply);
        return true;
    }
    void GetLastError(std::string& text) override { text.clear(); }
    std::string reply;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    TAnalyzeFormatString splitter(FieldSeparator, RecordSeparator);
    if (splitter.Parse(input)) {
        for (std::size_t i = 0; i < splitter.FieldNames().Count(); ++i)
            (void)splitter.GetValue(splitter.FieldNames()[i]);
        (void)splitter.CurrentRecordText();
        (void)splitter.RecordText(static_cast<long>(splitter.RecordCount()) - 1);
    }

    // One channel serves every run; its reply is overwritten each time.
    static CannedChannel channel;
    TradeService = com::ComPtr<ITCPService>(&channel);
    channel.reply = input;
    {
        // A one-byte input with its low bit set gives an empty key text, as substr accepts a
        // position equal to the length. The block destroys the query before TradeService is reset.
        TQueryStringDataGeneral query;
        // the first byte picks key columns, so both key rules are walked
        if (size > 0 && (data[0] & 1))
            query.SetKeyFields(input.substr(1, 8));
        if (query.Query(0x2001, "A=1")) {
            for (std::size_t i = 0; i < query.RecordCount(); ++i)
                (void)query.GetRecordText(i);
        }
    }
    TradeService.Reset();
    return 0;
}
