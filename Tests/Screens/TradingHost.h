#pragma once
// The trader T0001 logged in as jxhost sets it up: the stand-in host with its sample settings
// (system date 2026-12-27), the table files and the host's queries, and the simulated exchange
// with its sample data behind the connection services; the user's files go to a fresh folder.
// Requests of another trader go straight to the exchange (AsTrader).

#include "Host/HostSettings.h"
#include "Host/HostStandIn.h"
#include "Host/IncomeQueries.h"
#include "Host/SimulatedExchange.h"
#include "Module/uJXDataObjects.h"
#include "Module/uJXLoginData.h"
#include "Module/uLogsManager.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"
#include "TempFolder.h"
#include "Vcl/VclTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct TradingHost {
    TempFolder user;
    HostStandIn host;
    SimulatedExchange exchange;

    TradingHost() {
        vcltest::App();
        std::string error;
        EXPECT_TRUE(LoadHostSettings(host, std::string(JX_BIN_DIR) + "/Host.ini", error)) << error;
        host.userDataPath = user.Dir();
        const std::string data = std::string(JX_SOURCE_DIR) + "/Data/";
        EXPECT_TRUE(exchange.LoadData(data, error)) << error;
        EXPECT_TRUE(exchange.LoadProtocolFile(data + "JXModule.xml", error)) << error;
        EXPECT_TRUE(exchange.LoadIncomeFile(data + "Exchange/TB_INCOME.txt", error)) << error;
        exchange.Connect(*host.Service("Trade"), *host.Service("Market"),
                         {host.Service("FTP"), host.Service("Operation")});
        AddTableQueries(host, LoadTableSources(data + "Resource"));
        AddIncomeQueries(host, exchange);
        host.Skin().LoadFile(data + "Skin.ini");
        ModuleHost = com::ComPtr<IModuleHost>(&host);
        BeginLogin();
    }
    ~TradingHost() {
        EndLogin();
        LogManager().Flush();
        exchange.Disconnect();
        ReleaseShareInterfaces();
        DownOrderFrameHandle = 0;
    }

    // Runs `f` as another sample trader, then returns to T0001.
    template <class F> auto AsTrader(const std::string& trader, const std::string& password, F f) {
        struct TRestore {
            TradingHost& Host;
            std::string Trader, Password;
            ~TRestore() {
                Params().User().TraderID = Trader;
                Host.host.values["Trade.Password"] = Password;
            }
        } restore{*this, Params().User().TraderID, host.values["Trade.Password"]};
        Params().User().TraderID = trader;
        host.values["Trade.Password"] = password;
        return f();
    }
    // A request of the logged-in trader; `answer` gets the answer's text or the refusal.
    static bool Request(std::string_view protocol, std::string_view params, std::string& answer) {
        TOperationDataGeneral request;
        const bool ok = request.ExecuteProtocol(protocol, params);
        answer = ok ? request.LastAnswerText() : request.GetLastError();
        return ok;
    }
    // The number of the logged-in trader's latest contract on the ware.
    static std::string LatestContract(std::string_view wareId) {
        TQueryStringDataGeneral contracts;
        contracts.SetKeyFields("CONTNO");
        EXPECT_TRUE(contracts.QueryProtocol("PL_QueryContract", "")) << contracts.GetLastError();
        std::string last;
        for (std::size_t i = 0; i < contracts.RecordCount(); ++i)
            if (contracts.RecordAt(i)->Values("PCODE") == wareId)
                last = std::max(last, contracts.RecordAt(i)->Values("CONTNO"));
        return last;
    }
    // One value of the first record of an answer text (the names record first).
    static std::string AnswerValue(const std::string& answer, std::string_view name) {
        TAnalyzeFormatString rows{FieldSeparator, RecordSeparator};
        rows.Parse(answer);
        return rows.GetValue(name);
    }

    // A log of the user's Logs/ folder, as text.
    std::string UserLog(std::string_view file) const {
        LogManager().Flush();
        std::ifstream in(user.Dir() + "JXModule/Logs/" + std::string(file), std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return text::DecodeFileText(all.str()).Text;
    }
    std::size_t Requests(std::string_view protocol) const {
        std::size_t n = 0;
        for (const SimulatedExchange::Request& r : exchange.Requests())
            n += r.protocol == protocol;
        return n;
    }
};
