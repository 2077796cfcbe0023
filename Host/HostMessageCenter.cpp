/*
 * Keeps one list of window and message pairs and one list of what was sent. Subscribe adds to the
 * first; Broadcast adds to the second, then goes through a copy of the first.
 */
#include "Host/HostMessageCenter.h"

#include <algorithm>

com::HRESULT HostMessageCenter::QueryInterface(const com::TGUID& iid, void** obj) {
    if (!obj)
        return com::E_NOINTERFACE;
    if (iid == IMessageCenter::IID || iid == com::IInterface::IID) {
        *obj = static_cast<IMessageCenter*>(this);
        return com::S_OK;
    }
    *obj = nullptr;
    return com::E_NOINTERFACE;
}

void HostMessageCenter::Subscribe(win::HWND wnd, std::span<const win::UINT> messages) {
    for (const win::UINT msg : messages) {
        // A pair already in the list is not added again, so a window that subscribes twice still
        // gets one delivery per broadcast.
        const bool known =
            std::any_of(subscriptions_.begin(), subscriptions_.end(),
                        [&](const Subscription& s) { return s.Window == wnd && s.Message == msg; });
        if (!known)
            subscriptions_.push_back({wnd, msg});
    }
}

void HostMessageCenter::Broadcast(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
    // Recorded before delivery, so a broadcast made from inside a receiver's handler is listed
    // after the one that caused it.
    broadcasts_.push_back({msg, wParam, lParam});
    // A receiver may subscribe while it handles one: deliver to those there now.
    const std::vector<Subscription> now = subscriptions_;
    for (const Subscription& s : now)
        if (s.Message == msg)
            win::SendMessage(s.Window, msg, wParam, lParam); // a window that is gone gets nothing
}
