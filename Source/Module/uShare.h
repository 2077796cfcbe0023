#pragma once
// Module-wide references to the host and its services, and the module's shared window handles.

#include "Module/uHostIntf.h"

#include <string_view>

extern com::ComPtr<IModuleHost> ModuleHost;
extern com::ComPtr<ITCPService> TradeService;
extern com::ComPtr<ITCPService> MarketService;
extern com::ComPtr<ITCPService> FTPService;
extern com::ComPtr<ITCPService> OperationService;
extern com::ComPtr<com::IInterface> SpareInterface;
extern com::ComPtr<ISkinService> SkinService;

// The caption of the trading mode's window, and the module caption when no settings can be read.
inline constexpr std::string_view DefaultModuleCaption = "Zelqora交易模式";

extern win::HWND ReceiverWindow;
extern win::HWND MainFormWindow;
// The down-order frame's window: pushed returns without an owner go there (0 until it exists).
extern win::HWND DownOrderFrameHandle;

// The application and screen objects forms of the module belong to: the library's own until
// InitModule adopts the host's, and the library's own again when it unloads.
extern QObject* ModuleApplication;
extern QObject* ModuleScreen;
extern QObject* SavedApplication;
extern QObject* SavedScreen;

// Releases the interface references above, in the reverse of their order.
void ReleaseShareInterfaces();
