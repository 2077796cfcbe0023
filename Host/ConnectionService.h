#pragma once
// One named connection channel of the host ("Trade", "Market", "FTP", "Operation"). Requests are
// answered synchronously by whatever stands behind the channel; pushed packets are queued and
// handed to the receivers registered for their command code from the event loop, never from
// inside SendAndWait.

#include "Host/CountedObject.h"
#include "Module/uHostIntf.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

inline constexpr std::string_view ServiceDisconnectedText = "服务器连接断开";

class ConnectionService final : public ITCPService, public CountedObject {
public:
    // Answers a request into `answer` (already reset to the request's command); false, with an
    // error text, when the exchange failed.
    using RequestHandler = std::function<bool(const TSocketPacket& request, TSocketPacket& answer,
                                              std::string& error)>;
    // Told when a receiver registers for a code.
    using RegistrationListener = std::function<void(std::uint16_t command)>;

    explicit ConnectionService(std::string name);
    ConnectionService(const ConnectionService&) = delete;
    ConnectionService& operator=(const ConnectionService&) = delete;
    ~ConnectionService() override;

    com::HRESULT QueryInterface(const com::TGUID& iid, void** obj) override;
    std::int32_t _AddRef() override { return AddReference(); }
    std::int32_t _Release() override { return DropReference(); }

    void RegisterCommands(com::IInterface* receiver,
                          std::span<const std::uint16_t> commands) override;
    void RegisterCommand(com::IInterface* receiver, std::uint16_t command) override;
    void UnregisterCommands(com::IInterface* receiver) override;
    void AttachReceiver(com::IInterface* receiver) override;
    void DetachReceiver(com::IInterface* receiver) override;
    bool Connected() override;
    bool SendAndWait(TSocketPacket& request, TSocketPacket& answer) override;
    void GetLastError(std::string& text) override;

    const std::string& Name() const { return name_; }
    // Switches the channel off (and on again): a disconnected channel sends nothing and drops
    // its pushes.
    void SetConnected(bool connected);
    void SetRequestHandler(RequestHandler handler) { handler_ = std::move(handler); }
    void SetRegistrationListener(RegistrationListener listener) { listener_ = std::move(listener); }

    // Queues a copy of the packet for the receivers of its command code.
    void Push(const TSocketPacket& packet);
    void Push(std::unique_ptr<TSocketPacket> packet);
    std::size_t PendingPushes() const;
    // Hands every queued packet to its receivers; the posted message of the queue lands here.
    std::size_t DeliverPushes();

    bool IsRegistered(com::IInterface* receiver, std::uint16_t command) const;
    bool IsAttached(com::IInterface* receiver) const;
    std::size_t ReceiverCount(std::uint16_t command) const;
    std::uint64_t RequestsSent() const { return requestsSent_; }
    std::uint64_t PushesDelivered() const { return pushesDelivered_; }

private:
    struct Receiver {
        std::set<std::uint16_t> commands;
        bool attached = true;
    };
    void DeliverOne(TSocketPacket& packet);
    bool Routes(com::IInterface* receiver, std::uint16_t command) const;

    std::string name_;
    bool connected_ = true;
    std::string lastError_;
    RequestHandler handler_;
    RegistrationListener listener_;
    std::map<com::IInterface*, Receiver> receivers_;
    std::map<std::uint16_t, std::set<com::IInterface*>> routes_;
    mutable std::mutex queueMutex_;
    std::deque<std::unique_ptr<TSocketPacket>> queue_;
    bool deliveryPosted_ = false;
    win::TWindowHandle window_;
    std::uint64_t requestsSent_ = 0;
    std::uint64_t pushesDelivered_ = 0;
};
