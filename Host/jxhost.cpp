// jxhost: loads the trading module as a host would and runs it.

#include "Host/HostStandIn.h"
#include "Host/ModuleLoader.h"
#include "Platform/Win/Messages.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct Options {
    std::string modulePath;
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
    std::puts("usage: jxhost [--module PATH] [--probe]\n"
              "  --module PATH  the module library (default: libJXModule.so beside jxhost)\n"
              "  --probe        load the module, print what it answers, and exit");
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
        host->UseFoldersBeside(std::filesystem::path(DefaultModulePath()).parent_path().string());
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
