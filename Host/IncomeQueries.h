#pragma once
// The host's income queries of the trading mode, answered from the simulated exchange's books
// for the logged-in trader:
// - "10010-JX": one record of ALLEQUITY (frozen, available and money in contracts) and the
//   income of yesterday (LSD_INTEREST), of the last 7 days (LSW_INTEREST), of the last 30 days
//   (LSM_INTEREST) and in total (ALL_INTEREST), counted back from the host's system date;
// - "10015-JX": a record a day (FDATE "yyyymmdd", A_INTEREST) from BDATE to EDATE ("yyyymmdd",
//   both included).
// Amounts are texts of two decimals.

class HostStandIn;
class SimulatedExchange;

void AddIncomeQueries(HostStandIn& host, const SimulatedExchange& exchange);
