#pragma once
// The host's message centre: windows subscribe to broadcast numbers and receive each broadcast
// at once, on the calling (UI) thread, in the order they subscribed. It keeps what was
// broadcast.

#include "Host/CountedObject.h"
#include "Module/uHostIntf.h"

#include <vector>

class HostMessageCenter final : public IMessageCenter, public CountedObject {
public:
    com::HRESULT QueryInterface(const com::TGUID& iid, void** obj) override;
    std::int32_t _AddRef() override { return AddReference(); }
    std::int32_t _Release() override { return DropReference(); }

    void Subscribe(win::HWND wnd, std::span<const win::UINT> messages) override;
    void Broadcast(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) override;

    struct Subscription {
        win::HWND Window;
        win::UINT Message;
    };
    const std::vector<Subscription>& Subscriptions() const { return subscriptions_; }

    // Every broadcast, in order, whoever received it.
    struct Sent {
        win::UINT Message;
        win::WPARAM WParam;
        win::LPARAM LParam;
    };
    const std::vector<Sent>& Broadcasts() const { return broadcasts_; }

private:
    std::vector<Subscription> subscriptions_;
    std::vector<Sent> broadcasts_;
};
