// Pushed packets of any header and body, delivered by the host's connection services to the
// module's data objects as they register: quotes to the four quote objects, order and deal
// returns to the auto-return object. Every quote push tells its board once, only a "00000" one
// is kept, and a return reaches its window as a record text, or the status line as a rejection.

#include "FuzzSupport.h"
#include "Module/uJXDataObjects.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Win/Messages.h"

#include <array>
#include <cstring>
#include <memory>

namespace {

constexpr std::array<std::uint16_t, 8> Codes = {cmdOrderReturn,  cmdMoneyReturn, cmdDealReturn,
                                                cmdRepealReturn, cmdItemStatic,  cmdFlatStatic,
                                                cmdItemDynamic,  cmdFlatDynamic};

// A window that counts the data-ready messages it gets and keeps their texts.
struct Board {
    int told = 0;
    win::LPARAM code = 0;
    std::string text;
    win::TWindowHandle window{[this](win::TMessage& m) {
        if (m.Msg != 1225)
            return;
        ++told;
        code = m.LParam;
        text = m.Text ? *m.Text : std::string();
    }};
};

struct Objects {
    Objects() {
        itemStatic.SetOwner(items.window.Get());
        flatStatic.SetOwner(flats.window.Get());
        itemDynamic.SetOwner(itemChanges.window.Get());
        flatDynamic.SetOwner(flatChanges.window.Get());
    }
    Board items, flats, itemChanges, flatChanges, returns, downOrder;
    TItemStaticMarket itemStatic;
    TFlatStaticMarket flatStatic;
    TItemDynamicMarket itemDynamic;
    TFlatDynamicMarket flatDynamic;
    TAutoBackData autoBack;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    // The first byte picks the code (its low bits) and whether the returns have a window of
    // their own; the next 32 are the header as it stands, with that code; the rest the body.
    const std::uint8_t pick = data[0];
    const std::uint16_t code = Codes[pick % Codes.size()];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string_view header = rest.substr(0, TSocketPacket::HeaderSize);
    const std::string_view body = rest.substr(header.size());
    auto packet = std::make_unique<TSocketPacket>(0, 0);
    packet->WriteText(body);
    std::memcpy(packet->Header(), header.data(), header.size());
    packet->SetCommand(code);
    const bool success = packet->IsSuccess();

    HostStandIn& host = fuzz::Host();
    ModuleHost = com::ComPtr<IModuleHost>(&host);
    TradeService = com::ComPtr<ITCPService>(host.Service("Trade"));
    MarketService = com::ComPtr<ITCPService>(host.Service("Market"));
    {
        Objects o;
        if (pick & 0x80)
            o.autoBack.SetOwner(o.returns.window.Get());
        DownOrderFrameHandle = o.downOrder.window.Get();
        const bool quote = code >= cmdItemStatic;
        (quote ? host.Service("Market") : host.Service("Trade"))->Push(*packet);
        win::ProcessPostedMessages();

        if (quote) {
            const std::pair<Board*, TJXMarketDataBase*> boards[] = {
                {&o.items, &o.itemStatic},
                {&o.flats, &o.flatStatic},
                {&o.itemChanges, &o.itemDynamic},
                {&o.flatChanges, &o.flatDynamic}};
            for (const auto& [board, object] : boards) {
                const bool mine = static_cast<std::uint16_t>(object->Command()) == code;
                fuzz::Check(board->told == (mine ? 1 : 0));
                fuzz::Check(!mine || board->code == code);
                fuzz::Check(object->AnswerBody() ==
                            (mine && success ? std::string(body) : std::string()));
            }
            fuzz::Check(host.statusLines.empty());
        } else {
            Board& target = pick & 0x80 ? o.returns : o.downOrder;
            fuzz::Check(target.told <= 1);
            fuzz::Check(target.told == 0 || (success && target.code == code));
            fuzz::Check(host.statusLines.size() <= 1);
            fuzz::Check(host.statusLines.empty() || !success);
            if (success)
                fuzz::Check(o.autoBack.AnswerBody() == body);
        }
    }
    DownOrderFrameHandle = 0;
    MarketService.Reset();
    TradeService.Reset();
    ModuleHost.Reset();
    return 0;
}
