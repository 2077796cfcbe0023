/*
 * Registers two named queries on the host that turn the exchange's income books into datasets.
 * Each registered function looks up the logged-in trader when it runs, reads the trader's daily
 * income and returns an opened dataset placed on its first record. The functions keep references
 * to host and exchange, so both must outlive the registrations.
 */
#include "Host/IncomeQueries.h"

#include "Host/HostStandIn.h"
#include "Host/SimulatedExchange.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/StringList.h"
#include "Platform/Text/SysUtils.h"

#include <memory>
#include <string>
#include <vector>

namespace {

std::string Money(double value) {
    return text::FormatFloat("0.00", value);
}

std::string Trader(const HostStandIn& host) {
    const auto it = host.values.find("Trade.TraderID");
    return it == host.values.end() ? std::string() : it->second;
}

// The value of a NAME=value line of the parameters; empty when absent.
std::string Param(const text::TStringList* params, std::string_view name) {
    // The first line with the name wins; a null list skips the loop and counts as having no
    // parameters.
    for (std::size_t i = 0; params && i < params->Count(); ++i) {
        const std::string& line = params->Get(i);
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos && text::SameText(text::TrimView(line.substr(0, eq)), name))
            return text::Trim(line.substr(eq + 1));
    }
    return {};
}

// The fields are added before Open, and amounts are text fields of size 20 like the rest.
std::shared_ptr<data::TDataSet> OpenDataSet(const std::vector<std::string>& fields) {
    auto ds = std::make_shared<data::TDataSet>();
    for (const std::string& f : fields)
        ds->AddField(f, data::TFieldType::ftString, 20);
    ds->Open();
    return ds;
}

// Values go in by field position, so their order must match the names given to OpenDataSet.
void AppendRecord(data::TDataSet& ds, const std::vector<std::string>& values) {
    ds.Append();
    for (std::size_t i = 0; i < values.size(); ++i)
        ds.Field(i).SetAsString(values[i]);
    ds.Post();
}

} // namespace

void AddIncomeQueries(HostStandIn& host, const SimulatedExchange& exchange) {
    host.simpleQueries["10010-JX"] = [&host, &exchange](const text::TStringList*, std::string&) {
        const std::string trader = Trader(host);
        double equity = 0;
        for (const auto& [name, value] : exchange.FundsOf(trader))
            if (name == "SUMMONEY")
                equity = text::StrToFloatDef(value, 0);
        const std::string today = text::FormatDateTime("yyyymmdd", host.sysDate);
        // Whole days before the host's date: on the 31st of a month since(1) is the 30th, since(7)
        // the 24th and since(30) the 1st. In yyyymmdd form text order equals date order.
        const auto since = [&host](int days) {
            return text::FormatDateTime("yyyymmdd", host.sysDate - days);
        };
        double yesterday = 0, week = 0, month = 0, total = 0;
        for (const SimulatedExchange::DayIncome& d : exchange.IncomeOf(trader)) {
            // Income dated today or later enters the total alone, not the yesterday, week or month
            // sums.
            total += d.income;
            if (d.date >= today)
                continue;
            yesterday += d.date == since(1) ? d.income : 0;
            week += d.date >= since(7) ? d.income : 0;
            month += d.date >= since(30) ? d.income : 0;
        }
        auto ds = OpenDataSet(
            {"ALLEQUITY", "LSD_INTEREST", "LSW_INTEREST", "LSM_INTEREST", "ALL_INTEREST"});
        AppendRecord(*ds,
                     {Money(equity), Money(yesterday), Money(week), Money(month), Money(total)});
        ds->First();
        return ds;
    };
    host.simpleQueries["10015-JX"] = [&host, &exchange](const text::TStringList* params,
                                                        std::string& error) {
        const std::string from = Param(params, "BDATE"), to = Param(params, "EDATE");
        // A missing parameter arrives as empty text and so fails the length test as well.
        if (from.size() != 8 || to.size() != 8) {
            error = "查询参数BDATE和EDATE必须是yyyymmdd格式的日期";
            return std::shared_ptr<data::TDataSet>();
        }
        auto ds = OpenDataSet({"FDATE", "A_INTEREST"});
        for (const SimulatedExchange::DayIncome& d : exchange.IncomeOf(Trader(host)))
            if (d.date >= from && d.date <= to)
                AppendRecord(*ds, {d.date, Money(d.income)});
        ds->First();
        return ds;
    };
}
