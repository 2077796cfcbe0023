/*
 * Routes pushed packets to registered receivers and passes requests to a handler. receivers_ lists
 * the codes of a receiver and routes_ the receivers of a code; the two mirror each other and must
 * change together. Push queues a packet and posts a window message, whose handler calls
 * DeliverPushes to empty the queue and call the receivers. SendAndWait bypasses the queue and
 * calls the handler directly. The mutex covers just the queue and its posted flag.
 */
#include "Host/ConnectionService.h"

#include <cstring>
#include <vector>

namespace {
// The message the service posts to its own window when pushes wait for delivery.
constexpr win::UINT DeliverPushesMessage = 0x0400 + 1;
} // namespace

// The window's callback uses this object. window_ is declared after the queue, the mutex and the
// tables, so it is destroyed before them.
ConnectionService::ConnectionService(std::string name)
    : name_(std::move(name)), window_([this](win::TMessage& msg) {
          if (msg.Msg == DeliverPushesMessage)
              DeliverPushes();
          else
              win::DefWindowProc(msg);
      }) {}

ConnectionService::~ConnectionService() = default;

com::HRESULT ConnectionService::QueryInterface(const com::TGUID& iid, void** obj) {
    if (!obj)
        return com::E_NOINTERFACE;
    // Both identifiers give the same ITCPService pointer. The reference added here belongs to the
    // caller, who must release it.
    if (iid == ITCPService::IID || iid == com::IInterface::IID) {
        *obj = static_cast<ITCPService*>(this);
        _AddRef();
        return com::S_OK;
    }
    *obj = nullptr;
    return com::E_NOINTERFACE;
}

// Adds to the codes already held; sets absorb repeats. An empty list still leaves the receiver
// attached.
void ConnectionService::RegisterCommands(com::IInterface* receiver,
                                         std::span<const std::uint16_t> commands) {
    if (!receiver)
        return;
    auto& r = receivers_[receiver];
    r.attached = true; // a receiver of a code list needs no separate attach
    for (const std::uint16_t code : commands) {
        r.commands.insert(code);
        routes_[code].insert(receiver);
    }
    // The listener is called after both tables are filled, so a push it makes finds the route. It
    // is told again for a code that was already registered.
    if (listener_)
        for (const std::uint16_t code : commands)
            listener_(code);
}

void ConnectionService::RegisterCommand(com::IInterface* receiver, std::uint16_t command) {
    if (!receiver)
        return;
    // Leaves the attached flag alone: a new entry starts attached, a detached receiver stays
    // detached.
    receivers_[receiver].commands.insert(command);
    routes_[command].insert(receiver);
    if (listener_)
        listener_(command);
}

void ConnectionService::UnregisterCommands(com::IInterface* receiver) {
    const auto it = receivers_.find(receiver);
    if (it == receivers_.end())
        return;
    for (const std::uint16_t code : it->second.commands) {
        auto route = routes_.find(code);
        if (route == routes_.end())
            continue;
        route->second.erase(receiver);
        // No empty set stays behind, so a code in routes_ has at least one receiver.
        if (route->second.empty())
            routes_.erase(route);
    }
    // Erased last, because the loop above reads the codes out of this entry.
    receivers_.erase(it);
}

void ConnectionService::AttachReceiver(com::IInterface* receiver) {
    if (receiver)
        receivers_[receiver].attached = true;
}

// Keeps the codes, so AttachReceiver can resume delivery without a new registration. An entry
// without codes holds nothing worth keeping and is removed.
void ConnectionService::DetachReceiver(com::IInterface* receiver) {
    const auto it = receivers_.find(receiver);
    if (it == receivers_.end())
        return;
    it->second.attached = false;
    if (it->second.commands.empty())
        receivers_.erase(it);
}

bool ConnectionService::Connected() {
    return connected_;
}

void ConnectionService::SetConnected(bool connected) {
    connected_ = connected;
    if (!connected) {
        // What the channel says when asked why nothing went out.
        lastError_ = ServiceDisconnectedText;
        std::lock_guard lock(queueMutex_);
        // deliveryPosted_ is left as it is: a message already posted finds an empty queue, or the
        // packets pushed after a reconnect.
        queue_.clear();
    }
}

bool ConnectionService::SendAndWait(TSocketPacket& request, TSocketPacket& answer) {
    if (!connected_) {
        lastError_ = ServiceDisconnectedText;
        return false;
    }
    // The length field must equal the real body size: a body of 10 bytes with a field of 8 is
    // refused before the handler sees it.
    if (!request.FitsLengthField() || request.LengthField() != request.BodySize()) {
        lastError_ = "请求数据长度错误";
        return false;
    }
    if (!handler_) {
        lastError_ = "服务无应答";
        return false;
    }
    // Counts requests handed to the handler, including those it fails, but not those refused
    // above.
    ++requestsSent_;
    answer.Reset(0, request.GetCommand());
    std::string error;
    if (!handler_(request, answer, error)) {
        lastError_ = error.empty() ? std::string("服务无应答") : error;
        return false;
    }
    return true;
}

void ConnectionService::GetLastError(std::string& text) {
    text = lastError_;
}

void ConnectionService::Push(const TSocketPacket& packet) {
    Push(packet.Clone());
}

void ConnectionService::Push(std::unique_ptr<TSocketPacket> packet) {
    if (!packet || !connected_)
        return;
    bool post = false;
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(packet));
        // Only the first push since the last delivery posts: three pushes before the event loop
        // runs make one message and one batch of three.
        post = !std::exchange(deliveryPosted_, true);
    }
    if (post)
        win::PostMessage(window_.Get(), DeliverPushesMessage, 0, 0);
}

std::size_t ConnectionService::PendingPushes() const {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

// Takes the whole queue and clears the flag under the lock, then delivers without it. A receiver
// may thus call Push, which takes the same mutex; its packet goes into the new queue with a new
// message. The result counts packets, including those that had no receiver.
std::size_t ConnectionService::DeliverPushes() {
    std::deque<std::unique_ptr<TSocketPacket>> batch;
    {
        std::lock_guard lock(queueMutex_);
        batch.swap(queue_);
        deliveryPosted_ = false;
    }
    for (auto& packet : batch)
        DeliverOne(*packet);
    return batch.size();
}

bool ConnectionService::Routes(com::IInterface* receiver, std::uint16_t command) const {
    const auto it = receivers_.find(receiver);
    return it != receivers_.end() && it->second.attached && it->second.commands.contains(command);
}

void ConnectionService::DeliverOne(TSocketPacket& packet) {
    const std::uint16_t command = packet.GetCommand();
    const auto route = routes_.find(command);
    if (route == routes_.end())
        return;
    // A receiver may unregister itself or another one while it handles the packet: the
    // routes are asked again before each call.
    const std::vector<com::IInterface*> targets(route->second.begin(), route->second.end());
    for (com::IInterface* target : targets) {
        // Asked for each target, so a disconnect during delivery also stops the remaining calls.
        if (!connected_ || !Routes(target, command))
            continue;
        const auto receiver = com::QueryInterface<IDataReceiver>(target);
        if (!receiver)
            continue;
        // The previous receiver may have moved the read position, so each one starts from the
        // beginning.
        packet.Seek(0, soBeginning);
        receiver->ReceivePacket(packet);
        ++pushesDelivered_;
    }
}

// Also true for a detached receiver, unlike Routes.
bool ConnectionService::IsRegistered(com::IInterface* receiver, std::uint16_t command) const {
    const auto it = receivers_.find(receiver);
    return it != receivers_.end() && it->second.commands.contains(command);
}

bool ConnectionService::IsAttached(com::IInterface* receiver) const {
    const auto it = receivers_.find(receiver);
    return it != receivers_.end() && it->second.attached;
}

// Detached receivers are counted too.
std::size_t ConnectionService::ReceiverCount(std::uint16_t command) const {
    const auto it = routes_.find(command);
    return it == routes_.end() ? 0 : it->second.size();
}
