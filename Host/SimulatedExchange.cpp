/*
 * Plays the exchange in memory: it decodes a request packet into NAME=value pairs, checks the
 * trader, changes or reads the books and encodes the reply. Wares, traders and trade times come
 * from tables; orders, contracts, settlement offers and money movements grow as requests are
 * handled. An order that deals creates a contract, Flat turns part of a contract into a settlement
 * offer, and Sale lets another trader take that offer over. Changes also go out as pushes on the
 * trade and market services. Tables and protocol commands must be in place before requests can
 * succeed.
 */
#include "Host/SimulatedExchange.h"

#include "Host/TableSource.h"

#include "Platform/Text/CodePage.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Classes.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDate>

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

namespace {

// In a request the field separator stands between NAME=value pairs. In a table reply it stands
// between cells and the record separator ends each record, the column names being the first
// record.
constexpr char FieldSep = '\x01';
constexpr char RecordSep = '\x06';

// The local time of day as "hhnnss". The C library keeps the time zone it read first, where a
// QTime would look at the zone file again on every call.
std::string TimeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string hhnnss(6, '0');
    for (const auto& [at, value] :
         {std::pair{0, local.tm_hour}, std::pair{2, local.tm_min}, std::pair{4, local.tm_sec}}) {
        // Two digits per part, so 9:05:07 gives 090507. The fixed width lets TradingOpen compare
        // times as text.
        hhnnss[at] = static_cast<char>('0' + value / 10);
        hhnnss[at + 1] = static_cast<char>('0' + value % 10);
    }
    return hhnnss;
}

// A table source as the tab-separated text of a reference table.
std::string ReferenceText(const TTableSource& table) {
    // LoadTables can then parse it like the trader and time files; a tab or line break inside a
    // cell would shift the columns.
    std::string out;
    for (std::size_t i = 0; i < table.Fields.size(); ++i)
        out += (i ? "\t" : "") + table.Fields[i].Name;
    out += '\n';
    for (const auto& row : table.Rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            out += (i ? "\t" : "") + row[i];
        out += '\n';
    }
    return out;
}

// One NAME=value pair of a quote record, with the separator that ends it.
void AddPair(std::string& record, std::string_view name, std::string_view value) {
    record.append(name).append("=").append(value).push_back(FieldSep);
}

double ParseNumber(std::string_view text) {
    return text::StrToFloatDef(text::TrimView(text), 0);
}

// Lower-case hex of the SHA-256 digest; LoadTables lowers the stored hashes so that the plain
// comparison in CheckTrader fits.
std::string PasswordHash(std::string_view password) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(password.data(), static_cast<qsizetype>(password.size())),
        QCryptographicHash::Sha256);
    return digest.toHex().toStdString();
}

// A whole amount of money from its text, written as a plain decimal: digits, optionally a point
// and more digits ("5000", "5000.00"); no sign, exponent or blanks inside.
bool ParseAmount(std::string_view text, std::int64_t& amount) {
    const std::string t = text::Trim(text);
    const std::size_t point = t.find('.');
    const std::string_view whole = std::string_view(t).substr(0, point);
    const std::string_view fraction =
        point == std::string::npos ? std::string_view() : std::string_view(t).substr(point + 1);
    const auto digits = [](std::string_view d) {
        return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // At most 15 digits, so the value fits the 64-bit integer with room for sums. "5000" and
    // "5000.00" give 5000; "5000.50", "5000." and ".50" are refused, and amount then keeps its old
    // value.
    if (whole.empty() || whole.size() > 15 || !digits(whole) ||
        (point != std::string::npos && (fraction.empty() || !digits(fraction))) ||
        fraction.find_first_not_of('0') != std::string_view::npos)
        return false;
    std::int64_t value = 0;
    std::from_chars(whole.data(), whole.data() + whole.size(), value);
    amount = value;
    return true;
}

std::int64_t ParseInteger(std::string_view text) {
    // A text ParseAmount refuses leaves the 0 in place: "1.5", "-3" and an empty cell all give 0.
    std::int64_t value = 0;
    ParseAmount(text, value);
    return value;
}

const std::string& Get(const std::map<std::string, std::string, std::less<>>& pairs,
                       std::string_view name) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string empty;
    const auto it = pairs.find(name);
    return it == pairs.end() ? empty : it->second;
}

// A signed amount written as a plain decimal: an optional "-", digits, optionally a point and
// more digits; no "+", exponent, blanks inside or other notation.
bool ParseDecimal(std::string_view text, double& value) {
    const std::string t = text::Trim(text);
    std::size_t i = t.starts_with('-') ? 1 : 0;
    const std::size_t digits = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        ++i;
    // At least one and at most 15 digits before the point; "-0.5" passes, "-" and ".5" do not.
    if (i == digits || i - digits > 15)
        return false;
    if (i < t.size() && t[i] == '.') {
        const std::size_t fraction = ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        if (i == fraction)
            return false;
    }
    // The scan must have reached the end, so "1e3" or "12a" fails before the conversion is tried.
    return i == t.size() && text::TryStrToFloat(t, value);
}

// Why the subsidy per unit of an early settlement cannot be taken: it must be a plain decimal
// within the item's LOWPRICE and HIGHPRICE; an item of the current stage (USETYPE C) carries none.
// Empty when it can.
std::string SubsidyProblem(const std::map<std::string, std::string, std::less<>>& ware,
                           std::string_view text) {
    double subsidy = 0;
    // An empty text fails here as well, so an early settlement of a known ware has to state its
    // ADDMONEY, if just as 0.
    if (!ParseDecimal(text, subsidy))
        return "补贴[" + std::string(text) + "]不是有效的金额";
    if (text::SameText(text::Trim(Get(ware, "USETYPE")), "C"))
        return subsidy == 0 ? std::string() : "该项目了结没有补贴";
    // If both bounds are missing they count as 0, and then 0 is the one accepted subsidy.
    const double low = text::StrToFloatDef(text::TrimView(Get(ware, "LOWPRICE")), 0);
    const double high = text::StrToFloatDef(text::TrimView(Get(ware, "HIGHPRICE")), 0);
    if (subsidy < low || subsidy > high)
        return "补贴必须在" + text::Trim(Get(ware, "LOWPRICE")) + "与" +
               text::Trim(Get(ware, "HIGHPRICE")) + "之间";
    return {};
}

} // namespace

// The trading date is the machine's date, taken once here and not per request; it stamps orders,
// contracts, settlements and movements alike.
SimulatedExchange::SimulatedExchange()
    : tradeDate_(QDate::currentDate().toString("yyyyMMdd").toStdString()) {}

// Reads the table files, then the trader and time files, and hands the four texts to LoadTables;
// flat offers come last since they are checked against the loaded wares and traders. A ware or
// block table missing from the file stays an empty text, which LoadTables rejects with "no column
// line".
bool SimulatedExchange::LoadData(const std::string& dataDir, std::string& error) {
    std::string dir = dataDir;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    std::string wares, blocks, traders, times;
    // Wares and blocks are the tables the host hands the module as table files.
    try {
        for (const auto& table : LoadTableSourceFile(dir + "Resource/WareInfo.tbl")) {
            if (text::SameText(table.Name, "TB_JX_WARE"))
                wares = ReferenceText(table);
            else if (text::SameText(table.Name, "TB_WH_BLOCK"))
                blocks = ReferenceText(table);
        }
    } catch (const ETableSourceError& e) {
        error = e.what();
        return false;
    }
    for (const auto& [path, text] :
         {std::pair<std::string, std::string*>{dir + "Exchange/TB_TRADER.txt", &traders},
          {dir + "Exchange/TB_TRADETIME.txt", &times}}) {
        if (!text::ReadRegularFile(path, *text, error))
            return false;
    }
    if (!LoadTables(wares, blocks, traders, times, error))
        return false;
    // the earlier flat offers are optional
    std::string offers, unread;
    // A file that cannot be read counts as absent and its message is dropped, but one that is read
    // and has a bad row makes the whole load fail.
    return !text::ReadRegularFile(dir + "Exchange/TB_FLATOFFER.txt", offers, unread) ||
           LoadFlatOffers(offers, error);
}

// Each row makes a contract already settled in full and an open offer for the same money, the
// state Flat leaves behind when a whole contract is offered. No trader's money changes. With empty
// books, row 1 gets contract H0000001 and offer S0000001.
bool SimulatedExchange::LoadFlatOffers(std::string_view offers, std::string& error) {
    ReferenceTable table;
    if (!table.Parse(offers, error))
        return false;
    // numbered apart from what the day's trading numbers
    const auto seedNumber = [](char kind, std::size_t n) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%c%07zu", kind, n);
        return std::string(buf);
    };
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        const std::string wareId = table.Value(r, "WAREID");
        const std::string traderId = table.Value(r, "TRADERID");
        // Both must exist: Sale later pays the trader by this id, and the quote record takes its
        // rate from the ware.
        if (!FindWare(wareId) || !traders_.contains(traderId)) {
            error = "flat offer " + std::to_string(r + 1) + ": unknown ware or trader";
            return false;
        }
        const std::int64_t money = ParseInteger(table.Value(r, "MONEY"));
        const std::string contNo = seedNumber('H', contracts_.size() + 1);
        contracts_.push_back({contNo, tradeDate_, traderId, wareId, money, money});
        Settlement s{seedNumber('S', settlements_.size() + 1),
                     tradeDate_,
                     traderId,
                     contNo,
                     wareId,
                     money,
                     0,
                     ParseNumber(table.Value(r, "ADDMONEY")),
                     false,
                     ParseInteger(table.Value(r, "BALDAYS"))};
        settlements_.push_back(std::move(s));
    }
    return true;
}

bool SimulatedExchange::LoadTables(std::string_view wares, std::string_view blocks,
                                   std::string_view traders, std::string_view tradeTimes,
                                   std::string& error) {
    ReferenceTable wareTable, blockTable, traderTable, timeTable;
    // The four texts are parsed before the members are cleared, so a malformed one leaves the
    // loaded data as it was.
    if (!wareTable.Parse(wares, error) || !blockTable.Parse(blocks, error) ||
        !traderTable.Parse(traders, error) || !timeTable.Parse(tradeTimes, error))
        return false;
    wares_.clear();
    wareOrder_.clear();
    blockNames_.clear();
    traders_.clear();
    movements_.clear();
    wareColumns_ = wareTable.Columns();
    for (std::size_t r = 0; r < wareTable.RowCount(); ++r) {
        Ware ware;
        // Keys are upper-cased here because the lookups through Get use upper-case names and
        // compare exactly.
        for (std::size_t c = 0; c < wareColumns_.size(); ++c)
            ware.columns[text::UpperCase(wareColumns_[c])] = wareTable.Row(r)[c];
        ware.minTrade = ParseInteger(wareTable.Value(r, "MINTRADE"));
        ware.total = ParseInteger(wareTable.Value(r, "TOTALMONEY"));
        // startReported keeps the loaded figure as the base PushDynamicQuotes returns to, while
        // reported moves with deals and quotes.
        ware.startReported = ware.reported = ParseInteger(wareTable.Value(r, "RPTMONEY"));
        const std::string id = wareTable.Value(r, "WAREID");
        // rows without a step stand for tabs of the quote boards, not for wares
        if (id.empty() || wares_.contains(id) ||
            text::Trim(wareTable.Value(r, "STEPSTATUS")).empty())
            continue;
        // wareOrder_ keeps the table's order, which the sorted map wares_ loses; a repeated WAREID
        // keeps its first row.
        wareOrder_.push_back(id);
        wares_.emplace(id, std::move(ware));
    }
    for (std::size_t r = 0; r < blockTable.RowCount(); ++r)
        blockNames_[blockTable.Value(r, "BLOCKID")] = blockTable.Value(r, "BLOCKNAME");
    for (std::size_t r = 0; r < traderTable.RowCount(); ++r) {
        Trader t{traderTable.Value(r, "TRADERID"), traderTable.Value(r, "FIRMID"),
                 traderTable.Value(r, "FIRMNAME"),
                 text::LowerCase(traderTable.Value(r, "PASSWORDHASH")),
                 ParseInteger(traderTable.Value(r, "MONEY"))};
        // Here a repeated id keeps the last row, unlike the wares.
        traders_[t.id] = t;
    }
    tradeTimes_ = std::move(timeTable);
    return true;
}

// Runs the rows through the same order, repeal and settlement code as live requests, so trading
// hours, amounts and funds are checked and the number counters advance. The first row the exchange
// refuses stops the replay with its row number and the exchange's message; rows before it stay
// booked.
bool SimulatedExchange::ReplayOrders(const std::string& path, std::string& error) {
    ReferenceTable table;
    if (!table.Load(path, error))
        return false;
    // The ware table's figures already count what was placed before the session: the wares
    // keep them, whatever the replay deals.
    struct TReplay {
        Trader*& trader;
        std::map<std::string, Ware, std::less<>>& wares;
        // Copied from wares, so it must be declared after that reference: members are initialised
        // in declaration order.
        const std::map<std::string, Ware, std::less<>> before = wares;
        // Runs on each way out, errors included: it clears the replay trader, so later requests
        // check credentials again, and puts back the ware figures. Orders, contracts and the
        // traders' money keep what the replay did.
        ~TReplay() {
            trader = nullptr;
            for (auto& [id, ware] : wares) {
                const Ware& was = before.at(id);
                ware.applied = was.applied;
                ware.deals = was.deals;
                ware.reported = was.reported;
            }
        }
    } replay{replayTrader_, wares_};
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        const std::string id = table.Value(r, "TRADERID");
        const auto trader = traders_.find(id);
        if (trader == traders_.end()) {
            error = path + ": no trader " + id;
            return false;
        }
        // While this is set CheckTrader returns it without a password, which the calls below do
        // not pass.
        replayTrader_ = &trader->second;
        const std::size_t contracts = contracts_.size();
        Reply reply = PlaceOrder(
            {{"PCODE", table.Value(r, "PCODE")}, {"APPMONEY", table.Value(r, "APPMONEY")}});
        // The order just placed is the last one. A fully dealt order cannot be repealed, so REPEAL
        // 1 on such a row ends the replay.
        if (reply.code == exchange_code::Success && table.Value(r, "REPEAL") == "1")
            reply = RepealOrder({{"APPNO", orders_.back().appNo}});
        // FLATMONEY is settled from the new contract; where nothing was dealt there is none, and
        // the amount is passed over without an error.
        const std::int64_t flat = ParseInteger(table.Value(r, "FLATMONEY"));
        if (reply.code == exchange_code::Success && flat > 0 && contracts_.size() > contracts)
            reply = Flat({{"CONTNO", contracts_.back().contNo},
                          {"ENDMONEY", std::to_string(flat)},
                          {"ADDMONEY", table.Value(r, "ADDMONEY")}});
        if (reply.code != exchange_code::Success) {
            error = path + ": row " + std::to_string(r + 1) + ": " + reply.body;
            return false;
        }
    }
    return true;
}

// Finds the first Protocol element at any depth, comparing element and attribute names without
// case, and maps the Code of each child element to its command number. Entries without a Code are
// skipped.
bool SimulatedExchange::LoadProtocols(std::string_view dictionaryXml, std::string& error) {
    pugi::xml_document doc;
    const auto result = doc.load_buffer(dictionaryXml.data(), dictionaryXml.size());
    if (!result) {
        error = std::string("dictionary: ") + result.description();
        return false;
    }
    const auto section = doc.find_node([](const pugi::xml_node& n) {
        return n.type() == pugi::node_element && text::SameText(n.name(), "Protocol");
    });
    if (!section) {
        error = "dictionary: no Protocol section";
        return false;
    }
    const auto attribute = [](const pugi::xml_node& n, std::string_view name) -> std::string {
        for (const auto& a : n.attributes())
            if (text::SameText(a.name(), name))
                return a.value();
        return {};
    };
    for (const auto& entry : section.children()) {
        if (entry.type() != pugi::node_element)
            continue;
        const std::string code = text::Trim(attribute(entry, "Code"));
        const auto main = static_cast<std::uint16_t>(ParseInteger(attribute(entry, "MainType")));
        const auto sub = static_cast<std::uint16_t>(ParseInteger(attribute(entry, "SubType")));
        // The command is the main type in the high byte and the sub type in the low byte: MainType
        // 2 and SubType 5 give 0x0205, which is 517.
        if (!code.empty())
            SetProtocolCommand(code, static_cast<std::uint16_t>((main & 0xFF) << 8 | (sub & 0xFF)));
    }
    return true;
}

bool SimulatedExchange::LoadProtocolFile(const std::string& path, std::string& error) {
    std::string xml;
    if (!text::ReadRegularFile(path, xml, error))
        return false;
    return LoadProtocols(xml, error);
}

// Command 0 is refused because CommandOf returns 0 for an unknown protocol. Both directions are
// stored: Answer goes from command to protocol, CommandOf the other way.
void SimulatedExchange::SetProtocolCommand(std::string_view protocolId, std::uint16_t command) {
    if (command == 0)
        return;
    commandOf_[std::string(protocolId)] = command;
    protocolOf_[command] = std::string(protocolId);
}

std::uint16_t SimulatedExchange::CommandOf(std::string_view protocolId) const {
    const auto it = commandOf_.find(protocolId);
    return it == commandOf_.end() ? 0 : it->second;
}

void SimulatedExchange::Connect(ConnectionService& trade, ConnectionService& market,
                                std::vector<ConnectionService*> others) {
    // Takes the handlers off the services of an earlier connection before the new ones are stored,
    // since Disconnect works from the stored pointers.
    Disconnect();
    trade_ = &trade;
    market_ = &market;
    others_ = std::move(others);
    // One handler serves all the services, so a request is answered the same way whichever of them
    // carries it. It captures this, so Disconnect has to run before the exchange goes if the
    // services live on.
    auto answer = [this](const TSocketPacket& request, TSocketPacket& reply, std::string& error) {
        return Answer(request, reply, error);
    };
    trade.SetRequestHandler(answer);
    market.SetRequestHandler(answer);
    for (ConnectionService* s : others_)
        s->SetRequestHandler(answer);
    // Registering for static quotes gets the current state pushed at once; later changes follow as
    // dynamic quotes.
    market.SetRegistrationListener([this](std::uint16_t command) {
        if (command == push_code::ItemStatic || command == push_code::FlatStatic)
            PushStaticQuotes(command);
    });
}

void SimulatedExchange::Disconnect() {
    for (ConnectionService* s : {trade_, market_})
        if (s) {
            s->SetRequestHandler(nullptr);
            s->SetRegistrationListener(nullptr);
        }
    for (ConnectionService* s : others_)
        s->SetRequestHandler(nullptr);
    trade_ = market_ = nullptr;
    others_.clear();
}

// Decodes, dispatches and encodes one request. Refusals travel as the packet's return code with a
// message as body, so the result is true in these cases too and the error text stays unused.
bool SimulatedExchange::Answer(const TSocketPacket& request, TSocketPacket& answer, std::string&) {
    const std::uint16_t command = request.GetCommand();
    const auto known = protocolOf_.find(command);
    const std::string protocol = known == protocolOf_.end() ? std::string() : known->second;

    Pairs pairs;
    // The body is converted from the wire code page before it is split, and the reply is converted
    // back at the end.
    const std::string body =
        text::FromCodePage(std::string_view(reinterpret_cast<const char*>(request.Body()),
                                            static_cast<std::size_t>(request.BodySize())));
    std::size_t start = 0;
    // Empty pieces and pieces without "=" are skipped, so doubled or trailing separators add no
    // pair. The piece " pcode = W1 " becomes PCODE with the value W1.
    while (start <= body.size()) {
        std::size_t end = body.find(FieldSep, start);
        if (end == std::string::npos)
            end = body.size();
        const std::string_view piece = std::string_view(body).substr(start, end - start);
        start = end + 1;
        const std::size_t eq = piece.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string name = text::UpperCase(text::TrimView(piece.substr(0, eq)));
        if (!name.empty())
            pairs.emplace(name, text::Trim(piece.substr(eq + 1))); // the first of a name holds
    }

    // An unregistered command is answered before the trader check, with its number in the message.
    const Reply reply = protocol.empty()
                            ? Rejection(exchange_code::UnknownProtocol,
                                        "不支持的指令(" + std::to_string(command) + ")")
                            : Handle(protocol, pairs);
    requests_.push_back({protocol, command, reply.code});
    answer.Reset(0, command);
    answer.SetReturnCode(reply.code);
    answer.WriteText(text::ToCodePage(reply.body));
    return true;
}

SimulatedExchange::Reply SimulatedExchange::Rejection(std::string_view code,
                                                      std::string reason) const {
    return Reply{std::string(code), std::move(reason)};
}

// Names A, B and one record 1, 2 become A 01 B 06 1 01 2 06, with 01 and 06 the separator bytes.
// Without records the names still go out, so an empty result differs from an empty body.
SimulatedExchange::Reply SimulatedExchange::Table(const std::vector<std::string>& names,
                                                  const Records& records) {
    Reply reply;
    auto join = [&](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0)
                reply.body += FieldSep;
            reply.body += cells[i];
        }
        reply.body += RecordSep;
    };
    join(names);
    for (const auto& r : records)
        join(r);
    return reply;
}

// Tries three sources in order: the replay's trader, the trader Handle has already checked, then
// the credentials in pairs. Null comes back with the refusal in reply, and just the third way can
// give it. The handlers rely on one of the first two being set and use the result without a null
// test.
SimulatedExchange::Trader* SimulatedExchange::CheckTrader(const Pairs& pairs, Reply& reply) {
    if (replayTrader_)
        return replayTrader_;
    if (checkedTrader_)
        return checkedTrader_;
    const std::string& id = Get(pairs, "TRADERID");
    std::string password = Get(pairs, "TRADERPWD");
    // TRADEPWD is a second accepted name, read when TRADERPWD is empty or absent.
    if (password.empty())
        password = Get(pairs, "TRADEPWD");
    const auto it = traders_.find(id);
    if (id.empty() || it == traders_.end() || PasswordHash(password) != it->second.passwordHash) {
        reply = Rejection(exchange_code::BadCredentials, "交易员代码或密码错误");
        return nullptr;
    }
    return &it->second;
}

// The trader is checked once for all protocols, trade times and ware lists included, before the
// protocol name is matched.
SimulatedExchange::Reply SimulatedExchange::Handle(std::string_view protocol, const Pairs& pairs) {
    Reply rejected;
    Trader* trader = CheckTrader(pairs, rejected);
    if (!trader)
        return rejected;
    // Set for the handler called below: its own CheckTrader call then returns this trader and does
    // not hash the password again. A new handler reached in another way would need credentials in
    // its pairs and a null test.
    const vcl::TScopedValue checked(checkedTrader_, trader);
    if (protocol == "PL_TradeTime")
        return TradeTime();
    if (protocol == "PL_QueryWareList")
        return QueryWareList();
    if (protocol == "PL_QueryWare")
        return QueryWare(pairs);
    if (protocol == "PL_Order")
        return PlaceOrder(pairs);
    if (protocol == "PL_Repeal")
        return RepealOrder(pairs);
    if (protocol == "PL_Flat")
        return Flat(pairs);
    if (protocol == "PL_FlatRepeal")
        return FlatRepeal(pairs);
    if (protocol == "PL_Sale")
        return Sale(pairs);
    if (protocol == "PL_QueryMoney")
        return QueryMoney(pairs);
    if (protocol == "PL_QueryOrder")
        return QueryOrders(pairs);
    if (protocol == "PL_QueryRepeal")
        return QueryRepeals(pairs);
    if (protocol == "PL_QueryOrderSum")
        return QueryOrderSums(pairs);
    if (protocol == "PL_QueryContract")
        return QueryContracts(pairs);
    if (protocol == "PL_QuerySettle")
        return QuerySettlements(pairs);
    if (protocol == "PL_QueryIOMoney")
        return QueryMovements(pairs);
    return Rejection(exchange_code::UnknownProtocol, "不支持的指令(" + std::string(protocol) + ")");
}

SimulatedExchange::Ware* SimulatedExchange::FindWare(std::string_view id) {
    // The result is null for an unknown id and otherwise points into wares_, so it holds until
    // LoadTables clears the map.
    const auto it = wares_.find(text::TrimView(id));
    return it == wares_.end() ? nullptr : &it->second;
}

std::string SimulatedExchange::WareName(std::string_view id) const {
    const auto it = wares_.find(id);
    return it == wares_.end() ? std::string() : Get(it->second.columns, "WARENAME");
}

std::string SimulatedExchange::NextNumber(std::int64_t& counter) const {
    // eight digits at least, zero-filled
    char digits[24];
    // The counter is raised first, so from 0 the first number is 00000001. Above 99999999 the
    // number grows to nine digits.
    const auto end = std::to_chars(std::begin(digits), std::end(digits), ++counter).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    std::string number(length < 8 ? 8 - length : 0, '0');
    number.append(digits, length);
    return number;
}

SimulatedExchange::Reply SimulatedExchange::TradeTime() {
    Records records;
    for (std::size_t r = 0; r < tradeTimes_.RowCount(); ++r)
        records.push_back({tradeTimes_.Value(r, "SECTNAME"), tradeTimes_.Value(r, "STARTTIME"),
                           tradeTimes_.Value(r, "ENDTIME")});
    return Table({"SECTNAME", "STARTTIME", "ENDTIME"}, records);
}

SimulatedExchange::Reply SimulatedExchange::QueryWareList() {
    std::vector<std::string> names;
    for (const auto& c : wareColumns_)
        names.push_back(text::UpperCase(c));
    names.push_back("BLOCKNAME");
    Records records;
    for (const auto& id : wareOrder_) {
        const Ware& w = wares_.at(id);
        std::vector<std::string> values;
        // BLOCKNAME comes from the block table through the ware's BLOCKID; an id not found there
        // gives an empty name.
        for (const auto& n : names)
            values.push_back(n == "BLOCKNAME" ? blockNames_[Get(w.columns, "BLOCKID")]
                                              : Get(w.columns, n));
        records.push_back(std::move(values));
    }
    return Table(names, records);
}

// The amount still open for application, as one NAME=value pair.
SimulatedExchange::Reply SimulatedExchange::QueryWare(const Pairs& pairs) {
    const std::string& id = Get(pairs, "WAREID");
    const Ware* w = FindWare(id);
    if (!w)
        return Rejection(exchange_code::UnknownWare, "项目[" + id + "]不存在");
    return Reply{std::string(exchange_code::Success),
                 "REMAINMONEY=" + std::to_string(w->Open()) + ".00"};
}

bool SimulatedExchange::TradingOpen() const {
    // A clock_ that is set replaces the machine's time; it needs the same hhnnss form.
    const std::string now = clock_.empty() ? TimeOfDay() : clock_;
    for (std::size_t r = 0; r < tradeTimes_.RowCount(); ++r) {
        // The start belongs to the section and the end does not: with 093000 to 113000, 093000 is
        // open and 113000 is closed. The text comparison needs times of equal width; with no
        // sections trading is closed.
        const std::string start = text::Trim(tradeTimes_.Value(r, "STARTTIME"));
        const std::string end = text::Trim(tradeTimes_.Value(r, "ENDTIME"));
        if (start <= now && now < end)
            return true;
    }
    return false;
}

// Why the ware takes no orders now: its stage (announced wares not yet, taken-up ones no more;
// a ware of the current stage trades while it is taken up); empty when it trades.
std::string SimulatedExchange::NotTradingReason(const Ware& w) const {
    // Stage B trades for any use type and stage C for use type C alone. A reads as not started;
    // whatever is left, an empty stage included, reads as stopped.
    const std::string stage = text::UpperCase(text::Trim(Get(w.columns, "STEPSTATUS")));
    const std::string use = text::UpperCase(text::Trim(Get(w.columns, "USETYPE")));
    const std::string id = Get(w.columns, "WAREID");
    if (stage == "B" || (stage == "C" && use == "C"))
        return {};
    if (stage == "A")
        return "项目[" + id + "]尚未开始交易";
    return "项目[" + id + "]已停止交易";
}

std::vector<std::string> SimulatedExchange::OrderRecord(const Order& o) const {
    // Repealed is tested first, because a repealed order keeps its dealt part and would otherwise
    // read as partly dealt or undealt.
    const char* state = o.repealed            ? "已撤单"
                        : o.dealt == o.amount ? "全部成交"
                        : o.dealt > 0         ? "部分成交"
                                              : "未成交";
    return {o.appNo,
            o.appDate,
            o.traderId,
            o.wareId,
            WareName(o.wareId),
            std::to_string(o.amount),
            std::to_string(o.dealt),
            state};
}

namespace {
// Shared by the order pushes and the order query; the values OrderRecord returns must stay in this
// order.
const std::vector<std::string> OrderNames = {"APPNO", "APPDATE",  "TRADERID",  "PCODE",
                                             "PNAME", "APPMONEY", "CONTMONEY", "STATE"};
const std::vector<std::string> DealNames = {"APPNO", "PCODE", "PNAME", "CONTNO", "CONTMONEY"};
const std::vector<std::string> MoneyNames = {"TRADERID", "MONEY"};
} // namespace

// Checks hours, ware, stage, amount and funds in that order and changes nothing until they have
// passed. The order then deals at once up to what the ware has open, and the rest stays frozen
// until it is repealed.
SimulatedExchange::Reply SimulatedExchange::PlaceOrder(const Pairs& pairs) {
    Reply rejected;
    Trader* trader = CheckTrader(pairs, rejected);
    if (!TradingOpen())
        return Rejection(exchange_code::OutsideHours, "当前不是交易时间,不能委托");
    const std::string& wareId = Get(pairs, "PCODE");
    Ware* ware = FindWare(wareId);
    if (!ware)
        return Rejection(exchange_code::UnknownWare, "项目[" + wareId + "]不存在");
    if (const std::string reason = NotTradingReason(*ware); !reason.empty())
        return Rejection(exchange_code::NotTrading, reason);
    std::int64_t amount = 0;
    if (!ParseAmount(Get(pairs, "APPMONEY"), amount) || amount <= 0)
        return Rejection(exchange_code::BadAmount,
                         "申请金额[" + Get(pairs, "APPMONEY") + "]不是有效的金额");
    // With a minimum of 1000, 3000 passes while 500 and 2500 are refused; a minimum of 0 turns the
    // multiple test off.
    if (amount < ware->minTrade || (ware->minTrade > 0 && amount % ware->minTrade != 0))
        return Rejection(exchange_code::BadAmount,
                         "申请金额必须不小于" + std::to_string(ware->minTrade) + "且为其整数倍");
    if (trader->money < amount)
        return Rejection(exchange_code::NotEnoughMoney, "可用资金不足");

    // The whole amount leaves the free money, dealt or not. Applying for 5000 with 3000 open makes
    // a contract of 3000 and freezes 2000, which FundsOf works out from the order.
    trader->money -= amount;
    Order order{NextNumber(nextAppNo_), tradeDate_, trader->id, wareId, amount, 0, false, {}};
    order.dealt = std::min(amount, ware->Open());
    std::string contNo;
    if (order.dealt > 0) {
        contNo = NextNumber(nextContNo_);
        contracts_.push_back({contNo, tradeDate_, trader->id, wareId, order.dealt, 0});
        ware->applied += order.dealt;
        ware->reported = std::min(ware->total, ware->reported + order.dealt);
        ++ware->deals;
    }
    orders_.push_back(order);
    // The two movements add up to the amount taken from the trader: 3000 dealt and 2000 frozen for
    // 5000.
    if (order.dealt > 0)
        AddMovement(*trader, "申购", "A", order.dealt, "委托" + order.appNo + "/合同" + contNo);
    if (order.dealt < amount)
        AddMovement(*trader, "申购冻结", "C", amount - order.dealt, "委托" + order.appNo);

    // Pushes come after the books are complete and before the reply is returned, so the figures in
    // them are final.
    PushReturn(push_code::OrderReturn, OrderNames, OrderRecord(order));
    PushReturn(push_code::MoneyReturn, MoneyNames, {trader->id, std::to_string(trader->money)});
    if (order.dealt > 0) {
        PushReturn(push_code::DealReturn, DealNames,
                   {order.appNo, wareId, WareName(wareId), contNo, std::to_string(order.dealt)});
        PushQuotes(push_code::ItemDynamic, {ItemQuoteRecord(*ware)});
    }
    return Table({"APPNO", "APPDATE", "CONTMONEY"},
                 {{order.appNo, order.appDate, std::to_string(order.dealt)}});
}

// Looks for the number within the trader's own orders, so another trader's order reads as unknown.
// APPDATE narrows the search when given.
SimulatedExchange::Reply SimulatedExchange::RepealOrder(const Pairs& pairs) {
    Reply rejected;
    Trader* trader = CheckTrader(pairs, rejected);
    const std::string& appNo = Get(pairs, "APPNO");
    const std::string& appDate = Get(pairs, "APPDATE");
    const auto it = std::find_if(orders_.begin(), orders_.end(), [&](const Order& o) {
        return o.appNo == appNo && (appDate.empty() || o.appDate == appDate) &&
               o.traderId == trader->id;
    });
    if (it == orders_.end())
        return Rejection(exchange_code::UnknownOrder, "委托[" + appNo + "]不存在");
    // This keeps the refund above 0 and stops a second repeal from paying it twice.
    if (it->repealed || it->dealt == it->amount)
        return Rejection(exchange_code::NotAllowed, "委托[" + appNo + "]已成交或已撤单");
    // An order of 5000 with 3000 dealt gives back 2000; the contract over 3000 stays. The order's
    // amount and dealt are left alone because QueryRepeals works out the refund from them again.
    const std::int64_t refund = it->amount - it->dealt;
    it->repealed = true;
    it->repealTime = TimeOfDay();
    trader->money += refund;
    AddMovement(*trader, "撤单解冻", "D", refund, "委托" + it->appNo);
    PushReturn(push_code::OrderReturn, OrderNames, OrderRecord(*it));
    PushReturn(push_code::MoneyReturn, MoneyNames, {trader->id, std::to_string(trader->money)});
    PushReturn(push_code::RepealReturn, DealNames,
               {it->appNo, it->wareId, WareName(it->wareId), "", std::to_string(refund)});
    return Table({"APPNO", "CONTMONEY"}, {{it->appNo, std::to_string(refund)}});
}

// Offers part or all of a contract to other traders. No money moves yet: the seller is paid in
// Sale when someone takes the offer.
SimulatedExchange::Reply SimulatedExchange::Flat(const Pairs& pairs) {
    Reply rejected;
    Trader* trader = CheckTrader(pairs, rejected);
    const std::string& contNo = Get(pairs, "CONTNO");
    const auto it = std::find_if(contracts_.begin(), contracts_.end(), [&](const Contract& c) {
        return c.contNo == contNo && c.traderId == trader->id;
    });
    if (it == contracts_.end())
        return Rejection(exchange_code::UnknownOrder, "合同[" + contNo + "]不存在");
    std::int64_t amount = 0;
    const Ware* ware = FindWare(it->wareId);
    // A contract whose ware is not found has no step, no subsidy limits and 0 days.
    const std::int64_t step = ware ? ware->minTrade : 0;
    if (!ParseAmount(Get(pairs, "ENDMONEY"), amount) || amount <= 0 ||
        (step > 0 && amount % step != 0))
        return Rejection(exchange_code::BadAmount, "了结金额[" + Get(pairs, "ENDMONEY") + "]无效");
    // settled counts money already offered, taken or not, so the same money cannot be offered
    // twice: with 2000 of 5000 settled, at most 3000 is left.
    if (amount > it->money - it->settled)
        return Rejection(exchange_code::BadAmount, "了结金额超过合同可了结金额");
    if (const std::string problem =
            ware ? SubsidyProblem(ware->columns, Get(pairs, "ADDMONEY")) : std::string();
        !problem.empty())
        return Rejection(exchange_code::BadAmount, problem);
    it->settled += amount;
    Settlement s{NextNumber(nextEndNo_),
                 tradeDate_,
                 trader->id,
                 it->contNo,
                 it->wareId,
                 amount,
                 0,
                 ParseNumber(Get(pairs, "ADDMONEY")),
                 false,
                 ware ? ParseInteger(Get(ware->columns, "DAYS")) : 0};
    settlements_.push_back(s);
    PushQuotes(push_code::FlatDynamic, {FlatQuoteRecord(s)});
    return Table({"ENDNO", "ENDDATE"}, {{s.endNo, s.endDate}});
}

SimulatedExchange::Reply SimulatedExchange::FlatRepeal(const Pairs& pairs) {
    Reply rejected;
    Trader* trader = CheckTrader(pairs, rejected);
    const std::string& endNo = Get(pairs, "ORDERNO");
    const auto it =
        std::find_if(settlements_.begin(), settlements_.end(), [&](const Settlement& s) {
            return s.endNo == endNo && s.traderId == trader->id;
        });
    if (it == settlements_.end())
        return Rejection(exchange_code::UnknownOrder, "了结申请[" + endNo + "]不存在");
    // A partly taken offer can still be withdrawn; the part that was taken stays sold.
    if (it->repealed || it->taken == it->money)
        return Rejection(exchange_code::NotAllowed, "了结申请[" + endNo + "]已受托或已撤销");
    it->repealed = true;
    // The untaken part returns to the contract: withdrawing an offer of 5000 with 2000 taken
    // lowers settled by 3000, which can then be offered again.
    for (Contract& c : contracts_)
        if (c.contNo == it->contNo)
            c.settled -= it->money - it->taken;
    // With repealed set the record carries LASTMONEY 0, which tells the market that nothing is
    // left to take.
    PushQuotes(push_code::FlatDynamic, {FlatQuoteRecord(*it)});
    return Table({"ENDNO"}, {{it->endNo}});
}

// Takes over part or all of another trader's offer and makes a new contract for the buyer. The
// seller's contract needs no change, since Flat already raised its settled amount.
SimulatedExchange::Reply SimulatedExchange::Sale(const Pairs& pairs) {
    Reply rejected;
    Trader* buyer = CheckTrader(pairs, rejected);
    const std::string& endNo = Get(pairs, "ORDERNO");
    const auto it = std::find_if(settlements_.begin(), settlements_.end(),
                                 [&](const Settlement& s) { return s.endNo == endNo; });
    // The search covers the offers of all traders, unlike in FlatRepeal; the trader's own offers
    // are then refused with a reason of their own.
    if (it == settlements_.end() || it->repealed)
        return Rejection(exchange_code::UnknownOrder, "了结申请[" + endNo + "]不存在");
    if (it->traderId == buyer->id)
        return Rejection(exchange_code::NotAllowed, "不能受托自己的了结申请");
    if (it->taken >= it->money)
        return Rejection(exchange_code::NotAllowed, "了结申请[" + endNo + "]已全部受托");
    std::int64_t amount = 0;
    const Ware* ware = FindWare(it->wareId);
    const std::int64_t step = ware ? ware->minTrade : 0;
    // The amount follows the ware's step and cannot exceed what is left: with 2000 of 5000 taken,
    // 3000 is the most.
    if (!ParseAmount(Get(pairs, "LENDMONEY"), amount) || amount <= 0 ||
        (step > 0 && amount % step != 0) || amount > it->money - it->taken)
        return Rejection(exchange_code::BadAmount, "受托金额[" + Get(pairs, "LENDMONEY") + "]无效");
    if (buyer->money < amount)
        return Rejection(exchange_code::NotEnoughMoney, "可用资金不足");
    buyer->money -= amount;
    Trader& seller = traders_[it->traderId];
    seller.money += amount;
    it->taken += amount;
    const std::string contNo = NextNumber(nextContNo_);
    AddMovement(*buyer, "受托", "A", amount, "了结" + it->endNo + "/合同" + contNo);
    AddMovement(seller, "了结收入", "B", amount, "了结" + it->endNo);
    contracts_.push_back({contNo, tradeDate_, buyer->id, it->wareId, amount, 0});
    PushReturn(push_code::MoneyReturn, MoneyNames, {buyer->id, std::to_string(buyer->money)});
    PushReturn(push_code::DealReturn, DealNames,
               {it->endNo, it->wareId, WareName(it->wareId), contNo, std::to_string(amount)});
    PushQuotes(push_code::FlatDynamic, {FlatQuoteRecord(*it)});
    return Table({"CONTNO", "CONTMONEY"}, {{contNo, std::to_string(amount)}});
}

SimulatedExchange::Reply SimulatedExchange::QueryMoney(const Pairs& pairs) {
    Reply rejected;
    const Trader* t = CheckTrader(pairs, rejected);
    std::vector<std::string> names, values;
    for (auto& [name, value] : FundsOf(t->id)) {
        names.push_back(name);
        values.push_back(value);
    }
    return Table(names, {values});
}

// Works the figures out anew from orders, contracts and offers at each call, since the free money
// is the one balance stored per trader. An unknown trader gives an empty list.
std::vector<std::pair<std::string, std::string>>
SimulatedExchange::FundsOf(std::string_view traderId) const {
    const auto trader = traders_.find(traderId);
    if (trader == traders_.end())
        return {};
    const Trader& t = trader->second;
    // frozen: applications not dealt yet; in trust: what the trader's contracts still hold;
    // entrusted: the trader's settlement offers not taken yet; paid out: every contract bought;
    // paid in: what takers paid for the trader's offers
    std::int64_t frozen = 0, inTrust = 0, entrusted = 0, paidOut = 0, paidIn = 0;
    for (const Order& o : orders_)
        if (o.traderId == t.id && !o.repealed)
            frozen += o.amount - o.dealt;
    for (const Contract& c : contracts_)
        if (c.traderId == t.id) {
            inTrust += c.money - c.settled;
            paidOut += c.money;
        }
    for (const Settlement& s : settlements_)
        if (s.traderId == t.id) {
            // Taken money counts for repealed offers too, because the seller was paid for it
            // before the withdrawal.
            paidIn += s.taken;
            if (!s.repealed)
                entrusted += s.money - s.taken;
        }
    // Income dated on the trading date or later counts as pending and goes into STAYIN.
    double pending = 0;
    const auto [from, to] = income_.equal_range(traderId);
    for (auto it = from; it != to; ++it)
        if (it->second.date >= tradeDate_)
            pending += it->second.income;
    const auto money = [](double value) { return text::FormatFloat("0.00", value); };
    const auto whole = [&money](std::int64_t value) { return money(static_cast<double>(value)); };
    // YESMONEY takes the day's bookings back: from 1000, applying for 300 with 200 dealt leaves
    // 700 free, 100 frozen and 200 paid out, and 700 + 100 + 200 gives 1000. SUMMONEY adds free,
    // frozen and held money, also 1000 here; offered money is left out, as inTrust holds just the
    // unsettled part.
    return {{"TRADERID", t.id},
            {"FIRMID", t.firmId},
            {"FIRMNAME", t.firmName},
            {"MONEY", std::to_string(t.money)},
            {"FROZENMONEY", std::to_string(frozen)},
            {"YESMONEY", whole(t.money + frozen + paidOut - paidIn)},
            {"INMONEY", whole(paidIn)},
            {"OUTMONEY", whole(paidOut)},
            {"FRZMONEY", whole(frozen)},
            {"USEMONEY", whole(t.money)},
            {"LENDMONEY", whole(inTrust)},
            {"BORMONEY", whole(entrusted)},
            {"STAYIN", money(pending)},
            {"ALLMONEY", whole(frozen + t.money)},
            {"SUMMONEY", whole(frozen + t.money + inTrust)}};
}

bool SimulatedExchange::LoadIncome(std::string_view text, std::string& error) {
    ReferenceTable table;
    if (!table.Parse(text, error))
        return false;
    income_.clear();
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        double income = 0;
        const std::string date = text::Trim(table.Value(r, "FDATE"));
        // A single bad row empties the books, so income is not left half loaded. The date must
        // have 8 characters, since dates are later compared as text.
        if (!ParseDecimal(table.Value(r, "A_INTEREST"), income) || date.size() != 8) {
            error = "income row " + std::to_string(r + 1) + ": no date or no income";
            income_.clear();
            return false;
        }
        // Trader ids are not matched with the loaded traders; one trader may have many rows, even
        // several for one day.
        income_.emplace(text::Trim(table.Value(r, "TRADERID")), DayIncome{date, income});
    }
    return true;
}

bool SimulatedExchange::LoadIncomeFile(const std::string& path, std::string& error) {
    std::string content;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // without books of income every trader's income is none
        income_.clear();
        return true;
    }
    if (!text::ReadRegularFile(path, content, error)) {
        income_.clear();
        return false;
    }
    return LoadIncome(content, error);
}

std::vector<SimulatedExchange::DayIncome>
SimulatedExchange::IncomeOf(std::string_view traderId) const {
    std::vector<DayIncome> days;
    const auto [from, to] = income_.equal_range(traderId);
    for (auto it = from; it != to; ++it)
        days.push_back(it->second);
    // The books group income by trader and not by date. The stable sort keeps rows of one date in
    // file order.
    std::stable_sort(days.begin(), days.end(),
                     [](const DayIncome& a, const DayIncome& b) { return a.date < b.date; });
    return days;
}

SimulatedExchange::Reply SimulatedExchange::QueryOrders(const Pairs& pairs) {
    Reply rejected;
    const Trader* t = CheckTrader(pairs, rejected);
    Records records;
    for (const Order& o : orders_)
        if (o.traderId == t->id)
            records.push_back(OrderRecord(o));
    return Table(OrderNames, records);
}

SimulatedExchange::Reply SimulatedExchange::QueryRepeals(const Pairs& pairs) {
    Reply rejected;
    const Trader* t = CheckTrader(pairs, rejected);
    Records records;
    for (const Order& o : orders_)
        if (o.traderId == t->id && o.repealed)
            records.push_back({o.appNo, o.appDate, o.wareId, WareName(o.wareId),
                               std::to_string(o.amount), std::to_string(o.amount - o.dealt),
                               o.repealTime});
    return Table({"APPNO", "APPDATE", "PCODE", "PNAME", "APPMONEY", "REPEALMONEY", "REPEALTIME"},
                 records);
}

SimulatedExchange::Reply SimulatedExchange::QueryOrderSums(const Pairs& pairs) {
    Reply rejected;
    const Trader* t = CheckTrader(pairs, rejected);
    Records records;
    // Goes ware by ware in table order, counting repealed orders with their full amounts; wares
    // the trader did not order are left out.
    for (const std::string& id : wareOrder_) {
        std::int64_t count = 0, applied = 0, dealt = 0;
        for (const Order& o : orders_)
            if (o.traderId == t->id && o.wareId == id) {
                ++count;
                applied += o.amount;
                dealt += o.dealt;
            }
        if (count > 0)
            records.push_back({id, WareName(id), std::to_string(count), std::to_string(applied),
                               std::to_string(dealt)});
    }
    return Table({"PCODE", "PNAME", "APPCOUNT", "APPMONEY", "CONTMONEY"}, records);
}

namespace {

// Days from one "yyyymmdd" to another; 0 when either is no date.
std::int64_t DaysBetween(std::string_view from, std::string_view to) {
    const QDate a = QDate::fromString(QString::fromUtf8(from.data(), from.size()), "yyyyMMdd");
    const QDate b = QDate::fromString(QString::fromUtf8(to.data(), to.size()), "yyyyMMdd");
    // An end before the start gives 0 rather than a negative count; from the 1st to the 31st of a
    // month gives 30.
    return a.isValid() && b.isValid() ? std::max<std::int64_t>(a.daysTo(b), 0) : 0;
}

} // namespace

SimulatedExchange::Reply SimulatedExchange::QueryContracts(const Pairs& pairs) {
    Reply rejected;
    const Trader* t = CheckTrader(pairs, rejected);
    Records records;
    for (const Contract& c : contracts_) {
        if (c.traderId != t->id)
            continue;
        const auto ware = wares_.find(c.wareId);
        // An unknown ware gets empty columns, so its contract is still listed, with a blank name
        // and no days.
        const Pairs empty;
        const Pairs& columns = ware == wares_.end() ? empty : ware->second.columns;
        // the profit at maturity: the remaining money at the item's rate over its days
        const std::int64_t days = ParseInteger(Get(columns, "DAYS"));
        double rate = 0;
        text::TryStrToFloat(Get(columns, "PARA3006"), rate);
        char profit[32];
        // 100000 left at a rate of 6 over 90 days gives 100000 * 6 / 100 * 90 / 360 = 1500.00.
        // DAYS comes from the ware as it stands, while REMDAYS runs from the trading date to
        // EDATE.
        std::snprintf(profit, sizeof profit, "%.2f",
                      static_cast<double>(c.money - c.settled) * rate / 100 * days / 360);
        records.push_back({c.contNo, c.contDate, c.wareId, WareName(c.wareId),
                           Get(columns, "USETYPE"), std::to_string(c.money),
                           std::to_string(c.settled), std::to_string(c.money - c.settled), profit,
                           std::to_string(DaysBetween(tradeDate_, Get(columns, "EDATE")))});
    }
    return Table({"CONTNO", "CONTDATE", "PCODE", "PNAME", "PTYPE", "CONTMONEY", "ENDMONEY",
                  "LASTMONEY", "ENDPROFIT", "REMDAYS"},
                 records);
}

SimulatedExchange::Reply SimulatedExchange::QuerySettlements(const Pairs& pairs) {
    Reply rejected;
    const Trader* t = CheckTrader(pairs, rejected);
    Records records;
    for (const Settlement& s : settlements_)
        if (s.traderId == t->id)
            records.push_back({s.endNo, s.endDate, s.contNo, s.wareId, WareName(s.wareId),
                               std::to_string(s.money), text::FormatFloat("0.####", s.addMoney),
                               std::to_string(s.taken), s.repealed ? "已撤销" : "有效"});
    return Table({"ENDNO", "ENDDATE", "CONTNO", "PCODE", "PNAME", "ENDMONEY", "ADDMONEY",
                  "TAKENMONEY", "STATE"},
                 records);
}

std::int64_t SimulatedExchange::MoneyOf(std::string_view traderId) const {
    const auto it = traders_.find(traderId);
    return it == traders_.end() ? 0 : it->second.money;
}

std::string SimulatedExchange::ItemQuoteRecord(const Ware& w) const {
    const std::string& id = Get(w.columns, "WAREID");
    // The taken-up share in percent: 2500 of 10000 gives 25. A total of 0 gives 0 and avoids the
    // division.
    const double rate =
        w.total > 0 ? 100.0 * static_cast<double>(w.reported) / static_cast<double>(w.total) : 0;
    std::string record;
    AddPair(record, "KEY", id);
    AddPair(record, "WAREID", id);
    AddPair(record, "ALLMONEY", std::to_string(w.total));
    AddPair(record, "RPTMONEY", std::to_string(w.reported));
    AddPair(record, "MATCHRATE", text::FormatFloat("0.##", rate));
    return record;
}

std::string SimulatedExchange::FlatQuoteRecord(const Settlement& s) const {
    const auto ware = wares_.find(s.wareId);
    static const Pairs none;
    const Pairs& columns = ware == wares_.end() ? none : ware->second.columns;
    // what is left to take over, with the interest it earns until the item matures
    const std::int64_t principal = s.repealed ? 0 : s.money - s.taken;
    const double p = static_cast<double>(principal);
    const double days = static_cast<double>(s.balDays);
    // For 100000 left at a PARA3011 of 6 with 90 days, income is 100000 * 6 / 100 * 90 / 360 =
    // 1500. With no ADDMONEY the yield is 1500 / 100000 * 360 / 90 * 100 = 6, the rate itself.
    const double income = p * ParseNumber(Get(columns, "PARA3011")) / 100 * days / 360;
    // Nothing left or no days makes the yield 0, since both are divisors.
    const double yield =
        principal > 0 && s.balDays > 0 ? (income - s.addMoney) / p * 360 / days * 100 : 0;
    std::string record;
    AddPair(record, "KEY", s.endNo);
    AddPair(record, "ENDNO", s.endNo);
    AddPair(record, "WAREID", s.wareId);
    AddPair(record, "PNAME", Get(columns, "WARENAME"));
    AddPair(record, "PTYPE", Get(columns, "USETYPE"));
    AddPair(record, "PROJENDDATE", Get(columns, "EDATE"));
    AddPair(record, "INRATEN", Get(columns, "PARA3011"));
    AddPair(record, "INRATED", text::FormatFloat("0.##", p + (principal > 0 ? s.addMoney : 0)));
    AddPair(record, "ENDMONEY", principal > 0 ? text::FormatFloat("0.##", p + income) : "0");
    AddPair(record, "ADDMONEY", text::FormatFloat("0.####", s.addMoney));
    AddPair(record, "LASTMONEY", std::to_string(principal));
    AddPair(record, "LMONEY", text::FormatFloat("0.##", income));
    AddPair(record, "BALDAYS", std::to_string(s.balDays));
    AddPair(record, "BAKINCOME", text::FormatFloat("0.##", income));
    AddPair(record, "INRATEY", text::FormatFloat("0.##", yield));
    AddPair(record, "RTNTYPE", Get(columns, "RTNTYPE"));
    AddPair(record, "EXPPERIOD", Get(columns, "EXPPERIOD"));
    return record;
}

// Unlike a table, a quote body has no line of names: the records name their own fields, and each
// ends with the record separator. Without a connected market the quote is dropped.
void SimulatedExchange::PushQuotes(std::uint16_t command, const std::vector<std::string>& records) {
    if (!market_)
        return;
    std::string body;
    for (const std::string& r : records)
        body.append(r).push_back(RecordSep);
    auto packet = std::make_unique<TSocketPacket>(0, command);
    packet->WriteText(text::ToCodePage(body));
    market_->Push(std::move(packet));
}

// A push body has the same form as a table reply, names first. A null service means not connected,
// and the push is dropped.
void SimulatedExchange::PushTable(ConnectionService* service, std::uint16_t command,
                                  const std::vector<std::string>& names, const Records& records) {
    if (!service)
        return;
    const Reply table = Table(names, records);
    auto packet = std::make_unique<TSocketPacket>(0, command);
    packet->WriteText(text::ToCodePage(table.body));
    service->Push(std::move(packet));
}

void SimulatedExchange::PushReturn(std::uint16_t command, const std::vector<std::string>& names,
                                   const std::vector<std::string>& values) {
    PushTable(trade_, command, names, {values});
}

// Sends the whole current state in one packet: the wares in table order, or the offers that can
// still be taken. Repealed and fully taken offers are left out, and other commands send nothing.
void SimulatedExchange::PushStaticQuotes(std::uint16_t command) {
    std::vector<std::string> records;
    if (command == push_code::ItemStatic) {
        for (const auto& id : wareOrder_)
            records.push_back(ItemQuoteRecord(wares_.at(id)));
    } else if (command == push_code::FlatStatic) {
        for (const Settlement& s : settlements_)
            if (!s.repealed && s.taken < s.money)
                records.push_back(FlatQuoteRecord(s));
    } else {
        return;
    }
    PushQuotes(command, records);
}

void SimulatedExchange::PushDynamicQuotes(std::size_t count) {
    if (wareOrder_.empty() || !market_)
        return;
    for (std::size_t i = 0; i < count; ++i) {
        // The cursor lives on between calls, so quotes go round the wares evenly however few are
        // asked for at once: with 3 wares, the first two calls for 2 quotes touch wares 1, 2, 3
        // and 1.
        Ware& w = wares_.at(wareOrder_[quoteCursor_++ % wareOrder_.size()]);
        ++w.deals;
        // each quote moves the amount taken up, so a change shows; when full, back to what was
        // taken up at the start and dealt since
        const std::int64_t step = std::max<std::int64_t>(1, w.minTrade);
        // With a total of 10000 and a step of 1000, reported 8500 goes to 9500. The next step
        // would pass the total, so it falls back to the start figure plus the dealt amount, say
        // 4000 + 2000 = 6000.
        w.reported = w.reported + step > w.total ? std::min(w.total, w.startReported + w.applied)
                                                 : w.reported + step;
        PushQuotes(push_code::ItemDynamic, {ItemQuoteRecord(w)});
    }
}

// Date and time are stamped here, so a movement must be added when it happens. The callers pass A
// for money paid into contracts, B for sale income, C for freezing and D for the release of a
// repealed order.
void SimulatedExchange::AddMovement(const Trader& trader, std::string kind, std::string mtype,
                                    std::int64_t money, std::string remark) {
    movements_.push_back({trader.id, tradeDate_, TimeOfDay(), std::move(kind), std::move(mtype),
                          money, std::move(remark)});
}

// The trader's money movements, oldest first; BEGINDATE and ENDDATE ("yyyymmdd", either may be
// empty) bound their dates.
SimulatedExchange::Reply SimulatedExchange::QueryMovements(const Pairs& pairs) {
    Reply rejected;
    const Trader* t = CheckTrader(pairs, rejected);
    const std::string& begin = Get(pairs, "BEGINDATE");
    const std::string& end = Get(pairs, "ENDDATE");
    Records records;
    for (const Movement& m : movements_) {
        if (m.traderId != t->id || (!begin.empty() && m.date < begin) ||
            (!end.empty() && m.date > end))
            continue;
        // KEY is the position in this answer, counted from 0, so the same movement can get another
        // key under other bounds.
        records.push_back({std::to_string(records.size()), m.date, m.time, m.kind, m.mtype,
                           std::to_string(m.money), m.remark});
    }
    return Table({"KEY", "OPERDATE", "OPERTIME", "INOUTTYPE", "MTYPE", "MONEY", "REMARK"}, records);
}
