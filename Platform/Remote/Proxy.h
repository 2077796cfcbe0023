#pragma once
// The base of the client proxies: it holds a message and a channel for its whole life and runs
// each call as one request and answer, releasing the message afterwards also when the call fails.

#include "Platform/Com/Interface.h"
#include "Platform/Remote/ComplexType.h"
#include "Platform/Remote/Message.h"
#include "Platform/Remote/Values.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace ro {

enum class TParamDirection { In, Out, InOut };

// One parameter of a call: sent from `Sent`, received into `Received`, by its direction.
struct TParam {
    std::string_view Name;
    const TTypeInfo* Type;
    TParamDirection Direction;
    TConstValueRef Sent;
    TValueRef Received;
};

namespace detail {
template <class T> TConstValueRef ConstRefTo(const T& value) {
    if constexpr (std::is_base_of_v<TROComplexType, T>)
        return static_cast<const TROComplexType*>(&value);
    else
        return &value;
}
template <class T> TValueRef RefTo(T& value) {
    if constexpr (std::is_base_of_v<TROComplexType, T>)
        return static_cast<TROComplexType*>(&value);
    else
        return &value;
}
} // namespace detail

template <class T> TParam In(std::string_view name, const T& value) {
    return {name, &TypeInfoOf<T>(), TParamDirection::In, detail::ConstRefTo(value), {}};
}
template <class T> TParam Out(std::string_view name, T& value) {
    return {name, &TypeInfoOf<T>(), TParamDirection::Out, {}, detail::RefTo(value)};
}
template <class T> TParam InOut(std::string_view name, T& value) {
    return {name, &TypeInfoOf<T>(), TParamDirection::InOut, detail::ConstRefTo(value),
            detail::RefTo(value)};
}

class TROProxy : public virtual com::IInterface {
public:
    // Both are required.
    TROProxy(com::ComPtr<IROMessage> message, com::ComPtr<IROTransportChannel> channel);
    // A non-empty interface name replaces the service name in every request.
    TROProxy(std::string_view interfaceName, com::ComPtr<IROMessage> message,
             com::ComPtr<IROTransportChannel> channel);
    TROProxy(const TROProxy&) = delete;
    TROProxy& operator=(const TROProxy&) = delete;
    virtual ~TROProxy() = default;

    virtual std::string_view DefaultInterfaceName() const = 0;
    // The interface name that requests carry.
    std::string_view InterfaceName() const;

    com::HRESULT QueryInterface(const com::TGUID& iid, void** obj) final;
    std::int32_t _AddRef() final;
    // Frees the proxy when the last reference goes.
    std::int32_t _Release() final;

protected:
    // The interface table: a proxy answers its service interface, then asks the base.
    virtual void* GetInterface(const com::TGUID& iid);

    // One call: out parameters are emptied (an out Integer keeps its value until the answer sets
    // it), the in and in-and-out parameters are written in order, the message is dispatched, and
    // "Result" then the out and in-and-out parameters are read in order. The message's channel
    // attributes and stream are released afterwards, also when a step fails; the error then
    // reaches the caller. Answers "Result".
    bool Call(std::string_view libraryName, std::string_view messageName,
              std::initializer_list<TParam> params);

private:
    com::ComPtr<IROMessage> message_;
    com::ComPtr<IROTransportChannel> channel_;
    std::string interfaceName_;
    std::atomic<std::int32_t> refCount_{0};
};

// A proxy implementing exactly one service interface.
template <class Intf> class TROServiceProxy : public TROProxy, public Intf {
public:
    using TROProxy::TROProxy;

protected:
    void* GetInterface(const com::TGUID& iid) override {
        return iid == Intf::IID ? static_cast<Intf*>(this) : TROProxy::GetInterface(iid);
    }
};

// A proxy class reference: its name and how to make one (an empty interface name makes it with
// the message and channel only).
struct TROProxyClass {
    std::string_view Name;
    com::ComPtr<com::IInterface> (*Create)(std::string_view interfaceName,
                                           com::ComPtr<IROMessage> message,
                                           com::ComPtr<IROTransportChannel> channel);
};

// Makes a proxy of class P, held by the reference answered.
template <class P>
com::ComPtr<P> NewProxy(com::ComPtr<IROMessage> message, com::ComPtr<IROTransportChannel> channel,
                        std::string_view interfaceName = {}) {
    return com::ComPtr<P>(interfaceName.empty()
                              ? new P(std::move(message), std::move(channel))
                              : new P(interfaceName, std::move(message), std::move(channel)));
}

// The reference of proxy class P, which names itself in P::TypeName.
template <class P> const TROProxyClass& ProxyClassOf() {
    static const TROProxyClass cls{
        P::TypeName, [](std::string_view interfaceName, com::ComPtr<IROMessage> message,
                        com::ComPtr<IROTransportChannel> channel) {
            const com::ComPtr<P> proxy =
                NewProxy<P>(std::move(message), std::move(channel), interfaceName);
            return com::ComPtr<com::IInterface>(static_cast<TROProxy*>(proxy.Get()));
        }};
    return cls;
}

} // namespace ro
