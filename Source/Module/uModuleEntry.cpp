#include "Module/uModuleEntry.h"

#include "Controls/uSkinHandler.h"
#include "Module/BusinessServerLibrary_Intf.h"
#include "Module/FinancingLibrary_Intf.h"
#include "Module/uCommonFuncs.h"
#include "Module/uJXFormMain.h"
#include "Module/uParamsBase.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Module/uWordReplace.h"
#include "Platform/Vcl/Classes.h"
#include "Screens/uInitTreeView.h"

#include "Platform/Win/HandlerGuard.h"
#include "Platform/Win/Messages.h"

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

// Whether the library's frame classes and guide loaders have been taken out of the process
// since the host last initialised it.
bool& GivenBack() {
    static bool givenBack = false;
    return givenBack;
}

// An error that left an event, timer, paint or message handler: the host's error box and the
// general log.
void ShowHandlerError(std::string_view text) {
    ShowErrorText(text);
    if (const TSelfParams* settings = ExistingSelfParams())
        settings->Logs().WriteLog(text);
}

} // namespace

void LibraryStart() {
    SavedApplication = ModuleApplication;
    SavedScreen = ModuleScreen;
    RunRemoteUnit("BusinessServerLibrary_Intf",
                  BusinessServerLibrary_Intf::RegisterTypesAndProxies);
    RunRemoteUnit("FinancingLibrary_Intf", FinancingLibrary_Intf::RegisterTypesAndProxies);
}

void ReleaseHost() {
    win::RemoveFromApplicationEnd(ReleaseHost);
    if (win::HandlerErrorReporter() == ShowHandlerError)
        win::SetHandlerErrorReporter(nullptr);
    // What the library put into the platform's registries is taken out once: a second run may
    // come at exit, when those registries are gone.
    if (!GivenBack()) {
        GivenBack() = true;
        // The frame classes the screens registered live in this library.
        vcl::UnRegisterModuleClasses(reinterpret_cast<const void*>(&LibraryUnload));
        FreeGuideLoaders();
    }
    // Its menu is a window of the application, which may be ending.
    FreeGridSkinFormatter();
    ReleaseShareInterfaces();
    ModuleApplication = SavedApplication;
    ModuleScreen = SavedScreen;
}

void LibraryUnload() {
    // Removing what was never registered does nothing, so this is safe after a refusal too.
    RunRemoteUnit("FinancingLibrary_Intf", FinancingLibrary_Intf::UnregisterTypesAndProxies);
    RunRemoteUnit("BusinessServerLibrary_Intf",
                  BusinessServerLibrary_Intf::UnregisterTypesAndProxies);
    ReleaseHost();
}

void InitModuleWith(IModuleHost* host) noexcept {
    try {
        ModuleHost = com::ComPtr<IModuleHost>(host);
        if (!ModuleHost)
            return;
        GivenBack() = false;
        ModuleApplication = ModuleHost->GetApplication();
        ModuleScreen = ModuleHost->GetScreen();
        // A library that cannot be unloaded (or is unloaded only at exit) would let go of the
        // host after the host ended; the end of the host's application comes first.
        win::CallAtApplicationEnd(ReleaseHost);
        win::SetHandlerErrorReporter(ShowHandlerError);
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
