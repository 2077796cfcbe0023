#include "Module/uModuleEntry.h"

#include "Module/uJXFormMain.h"
#include "Module/uShare.h"

#include <exception>

// OLE and COM need no initialisation here: interfaces are plain C++ objects.

void LibraryStart() {
    SavedApplication = ModuleApplication;
    SavedScreen = ModuleScreen;
}

void LibraryUnload() {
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
