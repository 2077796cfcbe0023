#pragma once
// The host stand-in's settings file: its folders, the logged-in trader (login record, login
// answer block and the values the host tells), and the named queries it answers.
//
//   [Folders]  AppPath, CommonDataPath, UserDataPath, ResourcePath (relative to the file's folder)
//   [Login]    TraderID, FirmID, FirmName, IP, Password, AnswerSize and the login record's
//              BigScreen, QuotePaneHidden, QueryGridFlag, FirmText, AccountType, ScrollInterval,
//              TitleBarFlag, ModuleCaption
//   [Dates]    SysDate (yyyymmdd), CountDate
//   [Values]   further values by key (JXSystemSta, JXTradeSta, Trade.FirmCtl ...)
//
// The password is a setting like the others; it is handed to the module as "Trade.Password" and
// never printed.

#include "Host/HostStandIn.h"
#include "Host/TableSource.h"

#include <string>
#include <vector>

// False with the reason when the file cannot be read.
bool LoadHostSettings(HostStandIn& host, const std::string& path, std::string& error);

// The names of the exchange's states ("JXSystemSta", "JXTradeSta") from the dictionary source;
// false with the reason when it cannot be read.
bool LoadStateNames(HostStandIn& host, const std::string& dictionaryPath, std::string& error);

// The login answer block: firm id, firm name and IP text at their offsets, `size` bytes long.
std::vector<std::uint8_t> MakeLoginAnswer(std::string_view firmID, std::string_view firmName,
                                          std::string_view ip, std::size_t size = 300);

// Makes every table a named query of "DURirud.Simple" under its table name. Each parameter line
// NAME=value keeps the rows whose column NAME holds the value; BDATE and EDATE ("yyyymmdd"), when
// the table has no such column, keep the rows whose first date column lies in that range; any
// other name that is not a column is refused. A table with a TRADERID column answers the rows of
// the logged-in trader only. Parameters only ever choose rows.
void AddTableQueries(HostStandIn& host, const std::vector<TTableSource>& tables);
// The tables of every .tbl source in the folder; a source that cannot be read or is damaged is
// left out, its error added to `errors`.
std::vector<TTableSource> LoadTableSources(const std::string& folder,
                                           std::vector<std::string>& errors);
// The same, raising ETableSourceError at the first bad source.
std::vector<TTableSource> LoadTableSources(const std::string& folder);
