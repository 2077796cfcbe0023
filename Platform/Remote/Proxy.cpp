/*
 * Runs each remote call as one request and answer on the proxy's message and channel, and gives
 * proxies their reference counting and interface lookup. Call uses the same message for writing,
 * dispatching and reading and takes no lock around that sequence, so calls sharing a message must
 * be kept from overlapping.
 */
#include "Platform/Remote/Proxy.h"

namespace ro {

namespace {

// Out parameters start empty; an out Integer (or other number) is left for the answer to set.
void Empty(TValueRef value) {
    std::visit(
        [](auto* target) {
            using T = std::remove_pointer_t<decltype(target)>;
            // A record or array arrives as TROComplexType*, matches no branch and keeps its
            // contents, as numbers do.
            if constexpr (std::is_same_v<T, std::string>)
                target->clear();
            else if constexpr (std::is_same_v<T, TVariant>)
                *target = std::monostate{};
            else if constexpr (std::is_same_v<T, std::unique_ptr<TROBinaryMemoryStream>>)
                target->reset();
        },
        value);
}

} // namespace

TROProxy::TROProxy(com::ComPtr<IROMessage> message, com::ComPtr<IROTransportChannel> channel)
    : message_(std::move(message)), channel_(std::move(channel)) {
    // Tests the members, because the parameters have already been moved from.
    if (!message_ || !channel_)
        throw EROException("A proxy needs a message and a transport channel");
}

TROProxy::TROProxy(std::string_view interfaceName, com::ComPtr<IROMessage> message,
                   com::ComPtr<IROTransportChannel> channel)
    : TROProxy(std::move(message), std::move(channel)) {
    interfaceName_ = interfaceName;
}

std::string_view TROProxy::InterfaceName() const {
    return interfaceName_.empty() ? DefaultInterfaceName() : std::string_view(interfaceName_);
}

com::HRESULT TROProxy::QueryInterface(const com::TGUID& iid, void** obj) {
    *obj = GetInterface(iid);
    if (!*obj)
        return com::E_NOINTERFACE;
    _AddRef();
    return com::S_OK;
}

std::int32_t TROProxy::_AddRef() {
    return ++refCount_;
}

std::int32_t TROProxy::_Release() {
    // The result comes from the decrement itself; once it is done another thread may free the
    // object, so refCount_ must not be read again.
    const std::int32_t left = --refCount_;
    if (left == 0)
        delete this;
    return left;
}

void* TROProxy::GetInterface(const com::TGUID& iid) {
    // The pointer leaves as void*, so it must be cast to the exact interface the caller will take
    // it for.
    return iid == com::IInterface::IID ? static_cast<com::IInterface*>(this) : nullptr;
}

bool TROProxy::Call(std::string_view libraryName, std::string_view messageName,
                    std::initializer_list<TParam> params) {
    // This happens before anything can fail, so out texts are empty after a failed call too.
    for (const TParam& p : params)
        if (p.Direction == TParamDirection::Out)
            Empty(p.Received);
    const std::string_view interfaceName = InterfaceName();
    bool result = false;
    const auto release = [this] {
        message_->UnsetAttributes(*channel_);
        message_->FreeStream();
    };
    try {
        message_->InitializeRequestMessage(*channel_, libraryName, interfaceName, messageName);
        for (const TParam& p : params)
            if (p.Direction != TParamDirection::Out)
                message_->Write(p.Name, *p.Type, p.Sent, TParamAttributes::None);
        message_->Finalize();
        channel_->Dispatch(*message_);
        // The reading order is fixed: with In a, Out b and InOut c, the request carries a, c and
        // the answer is read as Result, b, c.
        message_->Read("Result", TypeBoolean, &result, TParamAttributes::None);
        for (const TParam& p : params)
            if (p.Direction != TParamDirection::In)
                message_->Read(p.Name, *p.Type, p.Received, TParamAttributes::None);
    } catch (...) {
        release();
        throw;
    }
    release();
    return result;
}

} // namespace ro
