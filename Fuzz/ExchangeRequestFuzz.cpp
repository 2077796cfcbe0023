// Requests reaching the simulated exchange: whatever the body, it answers with a return code and
// never takes money it should not.

#include "Host/SimulatedExchange.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SimulatedExchange* exchange = [] {
        auto* e = new SimulatedExchange;
        std::string error;
        const bool ok = e->LoadTables(
            "WAREID\tWARENAME\tBLOCKID\tMINTRADE\tTOTALMONEY\nA1\tW\tB1\t1000\t5000\n",
            "BLOCKID\tBLOCKNAME\nB1\tB\n",
            "TRADERID\tFIRMID\tFIRMNAME\tPASSWORDHASH\tMONEY\n"
            "T1\tF\tN\t"
            "8d969eef6ecad3c29a3a629280e686cf0c3f5d5a86aff3ca12020c923adc6c92\t100000\n",
            "SECTNAME\tSTARTTIME\tENDTIME\nS\t090000\t100000\n", error);
        if (!ok)
            std::abort();
        const char* protocols[] = {"PL_TradeTime",  "PL_QueryWareList", "PL_QueryWare",
                                   "PL_Order",      "PL_Sale",          "PL_Flat",
                                   "PL_Repeal",     "PL_FlatRepeal",    "PL_QueryMoney",
                                   "PL_QueryOrder", "PL_QueryContract", "PL_QuerySettle"};
        std::uint16_t command = 1;
        for (const char* p : protocols)
            e->SetProtocolCommand(p, command++);
        return e;
    }();
    if (size < 1)
        return 0;
    // first byte: the protocol; the rest: the body, with valid credentials in front half the time
    TSocketPacket request(0, static_cast<std::uint16_t>(data[0] % 14));
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 0x80)
        body = "TRADERID=T1\x01TRADERPWD=123456\x01" + body;
    request.WriteText(body);
    TSocketPacket answer(0, 0);
    std::string error;
    exchange->Answer(request, answer, error);
    if (answer.ReturnCode().size() != 5 || exchange->MoneyOf("T1") < 0)
        std::abort();
    return 0;
}
