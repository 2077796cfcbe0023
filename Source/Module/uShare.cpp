/*
 * Defines the single copy of the module's shared interface references, window handles and object
 * pointers, and drops the references in one call.
 */
#include "Module/uShare.h"

com::ComPtr<IModuleHost> ModuleHost;
com::ComPtr<ITCPService> TradeService;
com::ComPtr<ITCPService> MarketService;
com::ComPtr<ITCPService> FTPService;
com::ComPtr<ITCPService> OperationService;
com::ComPtr<com::IInterface> SpareInterface;
com::ComPtr<ISkinService> SkinService;

win::HWND ReceiverWindow = 0;
win::HWND MainFormWindow = 0;
win::HWND DownOrderFrameHandle = 0;

QObject* ModuleApplication = nullptr;
QObject* ModuleScreen = nullptr;
QObject* SavedApplication = nullptr;
QObject* SavedScreen = nullptr;

void ReleaseShareInterfaces() {
    // The host goes last, after every other reference; window handles and object pointers stay as
    // they are.
    SkinService.Reset();
    SpareInterface.Reset();
    OperationService.Reset();
    FTPService.Reset();
    MarketService.Reset();
    TradeService.Reset();
    ModuleHost.Reset();
}
