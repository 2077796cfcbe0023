/*
 * Routes the messages of a window made on demand and answers interface queries; 0xE001 to 0xEFFF
 * go to the derived class's HandleMessage, the rest to DefaultHandler.
 */
#include "Module/uModuleIntf.h"

win::HWND TInterfaceModule::GetHandle() {
    // The handler captures this, so the object must keep its address while the window lives.
    if (!handle_)
        handle_ = win::TWindowHandle([this](win::TMessage& msg) { WndProc(msg); });
    return handle_.Get();
}

void TInterfaceModule::WndProc(win::TMessage& msg) {
    if (msg.Msg >= FirstModuleMessage && msg.Msg <= LastModuleMessage)
        HandleMessage(msg);
    else
        DefaultHandler(msg);
}

void* TInterfaceModule::GetInterface(const com::TGUID& iid) {
    // The cast comes before the change to void*, since a virtual base may lie at another address
    // than the object.
    return iid == com::IInterface::IID ? static_cast<com::IInterface*>(this) : nullptr;
}

com::HRESULT TInterfaceModule::QueryInterface(const com::TGUID& iid, void** obj) {
    if (!obj)
        return com::E_NOINTERFACE;
    *obj = GetInterface(iid);
    return *obj ? com::S_OK : com::E_NOINTERFACE;
}

void SetDataInfoText(TDataInfo& info, std::string_view text) {
    info = TDataInfo{};
    info.Kind = dikText;
    info.Text = std::string(text);
}

void SetDataInfoStrings(TDataInfo& info, text::TStringList* list) {
    info = TDataInfo{};
    info.Kind = dikStrings;
    info.Obj = list;
}
