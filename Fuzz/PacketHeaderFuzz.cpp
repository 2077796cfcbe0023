// Packets whose header says anything: a length field that disagrees with the body, any command
// and return code. The packet keeps its real body; an answer is data only with "00000", and a
// rejected one is a failure with its text.

#include "FuzzSupport.h"
#include "Module/uJXDataObjects.h"
#include "Module/uPacketClass.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"

#include <cstring>

namespace {

// The packet of the bytes: the first 32 are its header as they stand, the rest its body.
std::unique_ptr<TSocketPacket> PacketOf(std::string_view bytes) {
    const std::string_view header = bytes.substr(0, TSocketPacket::HeaderSize);
    const std::string_view body = bytes.substr(header.size());
    auto packet = std::make_unique<TSocketPacket>(0, 0);
    packet->WriteText(body);
    std::memcpy(packet->Header(), header.data(), header.size());
    return packet;
}

void CheckPacket(const TSocketPacket& packet, std::string_view body) {
    fuzz::Check(packet.BodySize() == static_cast<std::int64_t>(body.size()));
    fuzz::Check(std::string_view(reinterpret_cast<const char*>(packet.Body()), body.size()) ==
                body);
    fuzz::Check(packet.IsSuccess() == (packet.ReturnCode() == "00000"));
    fuzz::Check(packet.ReturnCode().size() == 5);
    const auto copy = packet.Clone();
    fuzz::Check(copy->TotalSize() == packet.TotalSize());
    fuzz::Check(std::memcmp(copy->Header(), packet.Header(),
                            static_cast<std::size_t>(packet.TotalSize())) == 0);
    fuzz::Check(copy->ReadText() == std::string(body));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto packet = PacketOf(bytes);
    const std::string_view body = bytes.substr(std::min<std::size_t>(size, 32));
    CheckPacket(*packet, body);

    // The same packet as the answer of a request and of a query.
    HostStandIn& host = fuzz::Host();
    ConnectionService& trade = *host.Service("Trade");
    trade.SetRequestHandler([&](const TSocketPacket&, TSocketPacket& answer, std::string&) {
        answer.SetSize(packet->BodySize());
        std::memcpy(answer.Header(), packet->Header(),
                    static_cast<std::size_t>(packet->TotalSize()));
        return true;
    });
    ModuleHost = com::ComPtr<IModuleHost>(&host);
    TradeService = com::ComPtr<ITCPService>(&trade);
    {
        TOperationDataGeneral operation;
        const bool ok = operation.SendRequest(0x1001, "A=1");
        fuzz::Check(ok == packet->IsSuccess());
        if (ok)
            fuzz::Check(operation.LastAnswerText() == text::FromCodePage(body));
        else
            fuzz::Check(!operation.GetLastError().empty());

        TQueryStringDataGeneral query;
        const bool queried = query.Query(0x1002, "A=1");
        fuzz::Check(!queried || packet->IsSuccess());
        if (!packet->IsSuccess())
            fuzz::Check(query.RecordCount() == 0);
    }
    TradeService.Reset();
    ModuleHost.Reset();
    trade.SetRequestHandler(nullptr);
    return 0;
}
