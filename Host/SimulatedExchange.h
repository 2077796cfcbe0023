#pragma once
// The exchange behind the host's connection services, in process. It answers the requests of
// the sample dictionary's protocols from its reference data (wares, blocks, traders with their
// money, trading periods), checks every request itself, and pushes quotes and the order and deal
// returns. An answer is a names record and value records (fields joined by byte 1, records ended
// by byte 6); a rejection carries a return code other than "00000" and its reason as the body.

#include "Host/ConnectionService.h"
#include "Host/ReferenceTable.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Return codes of rejected requests.
namespace exchange_code {
inline constexpr std::string_view Success = "00000";
inline constexpr std::string_view BadCredentials = "10001";
inline constexpr std::string_view UnknownWare = "10002";
inline constexpr std::string_view BadAmount = "10003";
inline constexpr std::string_view NotEnoughMoney = "10004";
inline constexpr std::string_view UnknownOrder = "10005";
inline constexpr std::string_view NotAllowed = "10006";
inline constexpr std::string_view NotTrading = "10007";   // the ware is not in its trading stage
inline constexpr std::string_view OutsideHours = "10008"; // no trading period is open
inline constexpr std::string_view UnknownProtocol = "10009";
} // namespace exchange_code

// Command codes of pushed packets.
namespace push_code {
inline constexpr std::uint16_t OrderReturn = 10273;
inline constexpr std::uint16_t MoneyReturn = 10274;
inline constexpr std::uint16_t DealReturn = 10275;
inline constexpr std::uint16_t RepealReturn = 10276;
inline constexpr std::uint16_t ItemStatic = 10289;
inline constexpr std::uint16_t FlatStatic = 10290;
inline constexpr std::uint16_t ItemDynamic = 10291;
inline constexpr std::uint16_t FlatDynamic = 10292;
} // namespace push_code

class SimulatedExchange {
public:
    SimulatedExchange();
    SimulatedExchange(const SimulatedExchange&) = delete;
    SimulatedExchange& operator=(const SimulatedExchange&) = delete;
    // Leaves the services it answered for with nothing behind them.
    ~SimulatedExchange() { Disconnect(); }

    // Reads the reference tables below `dataDir`: wares and blocks from Resource/WareInfo.tbl (the
    // sources of the host's table files), traders and trading periods from Exchange/, and the
    // offers of early settlement open at the start from Exchange/TB_FLATOFFER.txt.
    bool LoadData(const std::string& dataDir, std::string& error);
    bool LoadTables(std::string_view wares, std::string_view blocks, std::string_view traders,
                    std::string_view tradeTimes, std::string& error);
    // Replays the orders a file lists (Exchange/TB_ORDER.txt: TRADERID, PCODE, APPMONEY, REPEAL 1
    // to cancel what was not dealt, FLATMONEY to settle that much of its contract early), as the
    // traders placed them before the session; nothing is pushed, and the wares keep the figures
    // of their table, which already count those orders. False with the reason at the first row
    // the exchange refuses.
    bool ReplayOrders(const std::string& path, std::string& error);
    // Offers of early settlement other traders put up before the start (TRADERID, WAREID, MONEY,
    // ADDMONEY, BALDAYS): each is a settlement of a contract of that money, open to take over.
    bool LoadFlatOffers(std::string_view offers, std::string& error);
    // Learns the command code of each protocol from the dictionary's "Protocol" section.
    bool LoadProtocols(std::string_view dictionaryXml, std::string& error);
    bool LoadProtocolFile(const std::string& path, std::string& error);
    void SetProtocolCommand(std::string_view protocolId, std::uint16_t command);
    std::uint16_t CommandOf(std::string_view protocolId) const;

    // Requests arrive through every service; quotes leave through `market`, returns through
    // `trade`.
    void Connect(ConnectionService& trade, ConnectionService& market,
                 std::vector<ConnectionService*> others = {});
    void Disconnect();

    // Answers one request packet; false (with an error) only when the exchange itself failed.
    bool Answer(const TSocketPacket& request, TSocketPacket& answer, std::string& error);

    // Pushes `count` dynamic quotes, one ware after another; each moves the ware's amount taken
    // up by one MINTRADE (back to where the day started once the ware is full), so the boards
    // show a change. Quotes are pair records (KEY=ware id, WAREID, ALLMONEY, RPTMONEY,
    // MATCHRATE), records ended by byte 6.
    void PushDynamicQuotes(std::size_t count);
    // The static quotes of a code (10289 or 10290), pushed again.
    void PushStaticQuotes(std::uint16_t command);

    // The trading date written into orders and contracts ("yyyymmdd").
    void SetTradeDate(std::string date) { tradeDate_ = std::move(date); }
    // The exchange's time of day ("hhmmss") that orders are checked against the trading periods
    // with; empty follows the machine's clock.
    void SetClock(std::string hhmmss) { clock_ = std::move(hhmmss); }
    // Whether a trading period is open at the exchange's time.
    bool TradingOpen() const;

    struct Request {
        std::string protocol;
        std::uint16_t command;
        std::string returnCode;
    };
    const std::vector<Request>& Requests() const { return requests_; }
    std::int64_t MoneyOf(std::string_view traderId) const;

    // The traders' daily income as the exchange books it (TRADERID, FDATE "yyyymmdd",
    // A_INTEREST), from Exchange/TB_INCOME.txt; without the file nobody has income.
    bool LoadIncome(std::string_view text, std::string& error);
    bool LoadIncomeFile(const std::string& path, std::string& error);
    struct DayIncome {
        std::string date; // "yyyymmdd"
        double income = 0;
    };
    // The trader's days in the order of their dates.
    std::vector<DayIncome> IncomeOf(std::string_view traderId) const;
    // What the funds query answers for the trader: NAME=value of each figure, in order; empty
    // for an unknown trader.
    std::vector<std::pair<std::string, std::string>> FundsOf(std::string_view traderId) const;
    // The wares traded: the rows of the ware table with a step (A, B or C).
    std::size_t WareCount() const { return wares_.size(); }

private:
    struct Ware {
        std::map<std::string, std::string, std::less<>> columns;
        std::int64_t minTrade = 0;
        std::int64_t total = 0;   // amount open for application at the start
        std::int64_t applied = 0; // amount dealt so far
        std::int64_t deals = 0;
        std::int64_t startReported = 0; // amount taken up before the start (RPTMONEY)
        std::int64_t reported = 0;      // amount taken up as the quotes show it
        // What is still open for application: what the quotes do not show taken up.
        std::int64_t Open() const { return std::max<std::int64_t>(0, total - reported); }
    };
    struct Trader {
        std::string id, firmId, firmName, passwordHash;
        std::int64_t money = 0;
    };
    struct Order {
        std::string appNo, appDate, traderId, wareId;
        std::int64_t amount = 0, dealt = 0;
        bool repealed = false;
        std::string repealTime; // "hhmmss"
    };
    struct Contract {
        std::string contNo, contDate, traderId, wareId;
        std::int64_t money = 0, settled = 0;
    };
    // A movement of a trader's money: the money queries list them.
    struct Movement {
        std::string traderId, date, time;
        std::string kind;  // what moved the money: 申购, 撤单解冻 ...
        std::string mtype; // A paid out, B paid in, C frozen, D released
        std::int64_t money = 0;
        std::string remark;
    };
    struct Settlement {
        std::string endNo, endDate, traderId, contNo, wareId;
        std::int64_t money = 0, taken = 0;
        double addMoney = 0; // the subsidy per unit, a decimal
        bool repealed = false;
        std::int64_t balDays = 0; // days left to the item's maturity
    };
    using Pairs = std::map<std::string, std::string, std::less<>>;
    struct Reply {
        std::string code{exchange_code::Success};
        std::string body; // UTF-8
    };
    using Records = std::vector<std::vector<std::string>>;

    Reply Handle(std::string_view protocol, const Pairs& pairs);
    Trader* CheckTrader(const Pairs& pairs, Reply& reply);
    Reply Rejection(std::string_view code, std::string reason) const;
    static Reply Table(const std::vector<std::string>& names, const Records& records);

    Reply TradeTime();
    Reply QueryWareList();
    Reply QueryWare(const Pairs& pairs);
    Reply PlaceOrder(const Pairs& pairs);
    Reply RepealOrder(const Pairs& pairs);
    Reply Flat(const Pairs& pairs);
    Reply FlatRepeal(const Pairs& pairs);
    Reply Sale(const Pairs& pairs);
    Reply QueryMoney(const Pairs& pairs);
    Reply QueryOrders(const Pairs& pairs);
    Reply QueryRepeals(const Pairs& pairs);
    Reply QueryOrderSums(const Pairs& pairs);
    Reply QueryContracts(const Pairs& pairs);
    Reply QuerySettlements(const Pairs& pairs);
    Reply QueryMovements(const Pairs& pairs);
    void AddMovement(const Trader& trader, std::string kind, std::string mtype, std::int64_t money,
                     std::string remark);

    Ware* FindWare(std::string_view id);
    std::string NotTradingReason(const Ware& w) const;
    std::string WareName(std::string_view id) const;
    // Quote records: NAME=value pairs joined by byte 1, the first named KEY.
    std::string ItemQuoteRecord(const Ware& ware) const;
    std::string FlatQuoteRecord(const Settlement& s) const;
    void PushQuotes(std::uint16_t command, const std::vector<std::string>& records);
    std::vector<std::string> OrderRecord(const Order& o) const;
    void PushReturn(std::uint16_t command, const std::vector<std::string>& names,
                    const std::vector<std::string>& values);
    void PushTable(ConnectionService* service, std::uint16_t command,
                   const std::vector<std::string>& names, const Records& records);
    std::string NextNumber(std::int64_t& counter) const;

    std::map<std::string, std::uint16_t, std::less<>> commandOf_;
    std::map<std::uint16_t, std::string> protocolOf_;
    std::vector<std::string> wareColumns_;
    std::vector<std::string> wareOrder_;
    std::map<std::string, Ware, std::less<>> wares_;
    std::map<std::string, std::string, std::less<>> blockNames_;
    std::map<std::string, Trader, std::less<>> traders_;
    ReferenceTable tradeTimes_;
    std::vector<Order> orders_;
    std::vector<Contract> contracts_;
    std::vector<Settlement> settlements_;
    std::multimap<std::string, DayIncome, std::less<>> income_;
    std::vector<Movement> movements_;
    std::int64_t nextAppNo_ = 0, nextContNo_ = 0, nextEndNo_ = 0;
    std::size_t quoteCursor_ = 0;
    std::string tradeDate_;
    std::string clock_;
    std::vector<Request> requests_;
    // The trader whose orders are replayed: taken without credentials.
    Trader* replayTrader_ = nullptr;
    // The trader whose credentials the request being handled passed, so that its handler does not
    // check them again.
    Trader* checkedTrader_ = nullptr;
    ConnectionService* trade_ = nullptr;
    ConnectionService* market_ = nullptr;
    std::vector<ConnectionService*> others_;
};
