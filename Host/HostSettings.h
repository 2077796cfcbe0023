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

// The login answer block: firm id, firm name and IP text at their offsets, `size` bytes long.
std::vector<std::uint8_t> MakeLoginAnswer(std::string_view firmID, std::string_view firmName,
                                          std::string_view ip, std::size_t size = 300);

// Makes every table a named query of "DURirud.Simple" under its table name. Each parameter line
// NAME=value keeps the rows whose column NAME holds the value; BDATE and EDATE ("yyyymmdd"), when
// the table has no such column, keep the rows whose first date column lies in that range; any
// other name that is not a column is refused. A table with a TRADERID column answers the rows of
// the logged-in trader only. Parameters only ever choose rows.
void AddTableQueries(HostStandIn& host, const std::vector<TTableSource>& tables);
// The tables of every .tbl source in the folder.
std::vector<TTableSource> LoadTableSources(const std::string& folder);
