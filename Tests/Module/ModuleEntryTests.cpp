#include "Host/HostStandIn.h"
#include "Module/uJXFormMain.h"
#include "Module/uModuleEntry.h"
#include "Module/uShare.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <vector>

namespace {

// A service that writes its name into a shared list when its last reference goes.
class NamedService final : public ITCPService, public ISkinService {
public:
    // The log is kept by reference and must outlive the last release, because _Release writes into
    // it.
    NamedService(std::string name, std::vector<std::string>& log)
        : name_(std::move(name)), log_(log) {}
    com::HRESULT QueryInterface(const com::TGUID&, void** obj) override {
        *obj = nullptr;
        return com::E_NOINTERFACE;
    }
    std::int32_t _AddRef() override { return ++refs_; }
    // The object is not deleted at zero because the test owns it on the stack; the count going
    // from 1 to 0 is what writes the name.
    std::int32_t _Release() override {
        if (--refs_ == 0)
            log_.push_back(name_);
        return refs_;
    }
    void RegisterCommands(com::IInterface*, std::span<const std::uint16_t>) override {}
    void RegisterCommand(com::IInterface*, std::uint16_t) override {}
    void UnregisterCommands(com::IInterface*) override {}
    void AttachReceiver(com::IInterface*) override {}
    void DetachReceiver(com::IInterface*) override {}
    bool Connected() override { return true; }
    bool SendAndWait(TSocketPacket&, TSocketPacket&) override { return false; }
    void GetLastError(std::string&) override {}
    void RegisterControl(QWidget*, std::int32_t) override {}
    vcl::TColor GetColor(std::string_view, vcl::TColor d) override { return d; }
    std::int32_t GetInteger(std::string_view, std::int32_t d) override { return d; }
    void GetString(std::string_view, std::string_view d, std::string& t) override { t = d; }

private:
    std::string name_;
    std::vector<std::string>& log_;
    int refs_ = 0;
};

} // namespace

TEST(ModuleEntry, InitModuleKeepsTheHostAndRegistersTheModuleObject) {
    HostStandIn host;
    InitModuleWith(&host);
    EXPECT_EQ(ModuleHost.Get(), &host);
    EXPECT_EQ(host.RefCount(), 1) << "the module keeps one reference";
    ASSERT_TRUE(host.ModuleFrame());
    ASSERT_TRUE(host.ModuleInfo());
    // The cast brings both sides to the IModuleFrame base, so that the same subobject's address is
    // compared.
    EXPECT_EQ(host.ModuleFrame().Get(), static_cast<IModuleFrame*>(&ModuleFrame()));
    std::string id;
    host.ModuleInfo()->GetModuleID(id);
    EXPECT_EQ(id, "JXModule.Main");

    // The host's hold on the module objects and the module's hold on the host are separate, so
    // both sides have to let go.
    host.ReleaseModule();
    LibraryUnload();
    EXPECT_EQ(host.RefCount(), 0);
    EXPECT_FALSE(ModuleHost);
}

TEST(ModuleEntry, UnloadReleasesTheSharedInterfacesInReverseOrder) {
    std::vector<std::string> released;
    NamedService trade("Trade", released), market("Market", released), ftp("FTP", released),
        operation("Operation", released), spare("Spare", released), skin("Skin", released);
    HostStandIn host;
    // The globals are filled by hand here, without InitModuleWith, in the order Trade to Skin that
    // the unload must reverse.
    ModuleHost = com::ComPtr<IModuleHost>(&host);
    TradeService = com::ComPtr<ITCPService>(&trade);
    MarketService = com::ComPtr<ITCPService>(&market);
    FTPService = com::ComPtr<ITCPService>(&ftp);
    OperationService = com::ComPtr<ITCPService>(&operation);
    // The service has two interface bases, and the cast picks ITCPService as the way to
    // com::IInterface.
    SpareInterface = com::ComPtr<com::IInterface>(static_cast<ITCPService*>(&spare));
    SkinService = com::ComPtr<ISkinService>(&skin);
    LibraryUnload();
    EXPECT_EQ(released,
              (std::vector<std::string>{"Skin", "Spare", "Operation", "FTP", "Market", "Trade"}));
    EXPECT_EQ(host.RefCount(), 0) << "the host goes last";
}

TEST(ModuleEntry, TheHostIsLetGoOnceAtTheFirstOfTheApplicationsEndAndTheUnload) {
    // The host is declared outside the block so that its count can still be read after the
    // application has ended.
    HostStandIn host;
    {
        // QCoreApplication keeps a reference to argc, so argc must be declared first and outlive
        // it.
        int argc = 0;
        QCoreApplication app(argc, nullptr);
        InitModuleWith(&host);
        EXPECT_EQ(ModuleApplication, &app) << "the host's application is adopted";
        host.ReleaseModule();
        EXPECT_EQ(host.RefCount(), 1);
    }
    EXPECT_EQ(host.RefCount(), 0) << "let go when the host's application ended";
    EXPECT_FALSE(ModuleHost);
    // The adopted pointer has to go back to the saved one here, since it would otherwise refer to
    // a destroyed application.
    EXPECT_EQ(ModuleApplication, SavedApplication);
    LibraryUnload();
    EXPECT_EQ(host.RefCount(), 0) << "and not released a second time at the unload";

    // Unloaded first, the application's end finds nothing left to do.
    {
        int argc = 0;
        QCoreApplication app(argc, nullptr);
        InitModuleWith(&host);
        host.ReleaseModule();
        LibraryUnload();
        EXPECT_EQ(host.RefCount(), 0);
        ModuleHost = com::ComPtr<IModuleHost>(&host); // held past an unload: the end leaves it
    }
    EXPECT_EQ(host.RefCount(), 1);
    // The reference taken by hand inside the block must be dropped before the local host goes out
    // of scope.
    ReleaseShareInterfaces();
}

TEST(ModuleEntry, InitModuleWithoutAHostDoesNothing) {
    InitModuleWith(nullptr);
    EXPECT_FALSE(ModuleHost);
}
