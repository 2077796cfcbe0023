#include "Module/uModuleEntry.h"

#include "Module/BusinessServerLibrary_Intf.h"
#include "Module/FinancingLibrary_Intf.h"
#include "Module/uJXFormMain.h"
#include "Module/uParamsBase.h"
#include "Module/uShare.h"
#include "Module/uWordReplace.h"
#include "Platform/Vcl/Classes.h"
#include "Screens/uInitTreeView.h"

#include <cstdio>
#include <exception>

// OLE and COM need no initialisation here: interfaces are plain C++ objects.

namespace {

// Registers or removes a unit's remote declarations. A refused registration is reported and the
// library stays loaded without the rest of that unit's declarations; nothing in the module calls
// them.
void RunRemoteUnit(const char* unit, void (*step)()) noexcept {
    try {
        step();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", unit, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: failed\n", unit);
    }
}

} // namespace

void LibraryStart() {
    SavedApplication = ModuleApplication;
    SavedScreen = ModuleScreen;
    RunRemoteUnit("BusinessServerLibrary_Intf",
                  BusinessServerLibrary_Intf::RegisterTypesAndProxies);
    RunRemoteUnit("FinancingLibrary_Intf", FinancingLibrary_Intf::RegisterTypesAndProxies);
}

void LibraryUnload() {
    // Removing what was never registered does nothing, so this is safe after a refusal too.
    RunRemoteUnit("FinancingLibrary_Intf", FinancingLibrary_Intf::UnregisterTypesAndProxies);
    RunRemoteUnit("BusinessServerLibrary_Intf",
                  BusinessServerLibrary_Intf::UnregisterTypesAndProxies);
    // The frame classes the screens registered live in this library.
    vcl::UnRegisterModuleClasses(reinterpret_cast<const void*>(&LibraryUnload));
    FreeGuideLoaders();
    ReleaseShareInterfaces();
    ModuleApplication = SavedApplication;
    ModuleScreen = SavedScreen;
}

void InitModuleWith(IModuleHost* host) noexcept {
    try {
        ModuleHost = com::ComPtr<IModuleHost>(host);
        if (!ModuleHost)
            return;
        ModuleApplication = ModuleHost->GetApplication();
        ModuleScreen = ModuleHost->GetScreen();
        TJXModuleFrame& frame = ModuleFrame();
        ModuleHost->RegisterModule(static_cast<IModuleFrame*>(&frame));
    } catch (const std::exception& e) {
        if (host)
            host->ShowError(e.what());
    } catch (...) {
        if (host)
            host->ShowError("InitModule failed");
    }
}
