// jxhost: loads the trading module as a host would and runs it.

#include "Host/HostStandIn.h"
#include "Host/ModuleLoader.h"
#include "Host/QuoteFeed.h"
#include "Host/SimulatedExchange.h"
#include "Platform/Win/Messages.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string modulePath;
    std::vector<std::string> disconnected; // services switched off from the start
    std::string dataDir = JX_DATA_DIR;
    double quoteRate = -1; // dynamic quotes per second; below 0: the feed's default
    bool probe = false;
    bool help = false;
};

bool ParseOptions(int argc, char** argv, Options& opts, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--probe") {
            opts.probe = true;
        } else if (arg == "--module" && i + 1 < argc) {
            opts.modulePath = argv[++i];
        } else if (arg.starts_with("--module=")) {
            opts.modulePath = arg.substr(9);
        } else if (arg == "--disconnect" && i + 1 < argc) {
            opts.disconnected.emplace_back(argv[++i]);
        } else if (arg.starts_with("--disconnect=")) {
            opts.disconnected.push_back(arg.substr(13));
        } else if (arg == "--data" && i + 1 < argc) {
            opts.dataDir = argv[++i];
        } else if (arg == "--quote-rate" && i + 1 < argc) {
            char* end = nullptr;
            opts.quoteRate = std::strtod(argv[++i], &end);
            if (!end || *end != '\0' || opts.quoteRate < 0 ||
                opts.quoteRate > QuoteFeed::MaxPerSecond) {
                error = "--quote-rate takes a number from 0 to 100000";
                return false;
            }
        } else if (arg == "--help" || arg == "-h") {
            opts.help = true;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    if (opts.modulePath.empty())
        opts.modulePath = DefaultModulePath();
    return true;
}

void PrintUsage() {
    std::puts(
        "usage: jxhost [--module PATH] [--data DIR] [--quote-rate N] [--disconnect SERVICE]...\n"
        "              [--probe]\n"
        "  --module PATH         the module library (default: libJXModule.so beside jxhost)\n"
        "  --data DIR            the sample data the simulated exchange reads (Tables/,\n"
        "                        Exchange/ and the dictionary JXModule.xml)\n"
        "  --quote-rate N        dynamic quotes per second over all wares (0 to 100000;\n"
        "                        default a few per ware)\n"
        "  --disconnect SERVICE  start with that connection service (Trade, Market, FTP,\n"
        "                        Operation) disconnected\n"
        "  --probe               load the module, print what it answers, and exit");
}

int Probe(HostStandIn& host, const ModuleLoader& loader) {
    std::string id, code;
    const auto frame = host.ModuleFrame();
    const auto info = host.ModuleInfo();
    if (!frame || !info) {
        std::fprintf(stderr, "jxhost: the module registered no module object\n");
        return 2;
    }
    info->GetModuleID(id);
    frame->GetModuleCode(code);
    std::printf("InterfaceVersion: %s\n", loader.InterfaceVersion()());
    std::printf("ModuleID: %s\n", id.c_str());
    std::printf("ModuleCode: %s\n", code.c_str());
    std::printf("QueryFlagA: %s\n", frame->QueryFlagA() ? "true" : "false");
    std::printf("QueryFlagB: %s\n", frame->QueryFlagB() ? "true" : "false");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options opts;
    std::string error;
    if (!ParseOptions(argc, argv, opts, error)) {
        std::fprintf(stderr, "jxhost: %s\n", error.c_str());
        PrintUsage();
        return 2;
    }
    if (opts.help) {
        PrintUsage();
        return 0;
    }

    QCoreApplication app(argc, argv);
    win::BindPostedMessagesToQt();

    int rc = 0;
    {
        ModuleLoader loader;
        if (!loader.Load(opts.modulePath)) {
            std::fprintf(stderr, "jxhost: %s\n", loader.Error().c_str());
            return 2;
        }
        auto host = std::make_unique<HostStandIn>();
        SimulatedExchange exchange;
        std::string dataError;
        const std::string dataDir = opts.dataDir.ends_with('/') ? opts.dataDir : opts.dataDir + "/";
        if (!exchange.LoadData(dataDir, dataError) ||
            !exchange.LoadProtocolFile(dataDir + "JXModule.xml", dataError)) {
            if (!opts.probe)
                std::fprintf(stderr, "jxhost: simulated exchange: %s\n", dataError.c_str());
        }
        std::vector<ConnectionService*> others;
        for (const char* name : {"FTP", "Operation"})
            others.push_back(host->Service(name));
        exchange.Connect(*host->Service("Trade"), *host->Service("Market"), others);
        QuoteFeed feed(exchange);
        if (opts.quoteRate >= 0)
            feed.SetRate(opts.quoteRate);
        for (const std::string& name : opts.disconnected) {
            ConnectionService* service = host->Service(name);
            if (!service) {
                std::fprintf(stderr, "jxhost: no connection service named %s\n", name.c_str());
                return 2;
            }
            service->SetConnected(false);
        }
        loader.InitModule()(host.get(), 0);
        if (!opts.probe)
            std::fprintf(stderr, "jxhost: the module has no window to show yet; probing it\n");
        rc = Probe(*host, loader);
        host->ReleaseModule();
        loader.Unload(); // the module lets go of the host here
    }
    win::UnbindPostedMessagesFromQt();
    return rc;
}
