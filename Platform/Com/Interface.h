#pragma once
// The base interface of every interface between the module and its host: lookup by identifier
// and reference counting, as the host expects of any object it is handed.

#include "Platform/Com/Guid.h"

#include <cstdint>
#include <utility>

namespace com {

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

inline constexpr TGUID IID_IInterface = MakeGUID("{00000000-0000-0000-C000-000000000046}");

class IInterface {
public:
    static constexpr TGUID IID = IID_IInterface;

    // On success *obj points to the requested interface (already referenced) and S_OK is answered;
    // otherwise *obj is null and E_NOINTERFACE answered.
    virtual HRESULT QueryInterface(const TGUID& iid, void** obj) = 0;
    virtual std::int32_t _AddRef() = 0;
    virtual std::int32_t _Release() = 0;

protected:
    ~IInterface() = default;
};

// A counted reference: adds a reference when it takes a pointer, releases it when it lets go.
template <class T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    explicit ComPtr(T* p) : p_(p) {
        if (p_)
            p_->_AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~ComPtr() { Reset(); }

    // Takes over a pointer that already carries a reference (a QueryInterface result).
    static ComPtr Adopt(T* p) {
        ComPtr r;
        r.p_ = p;
        return r;
    }

    void Reset() {
        if (T* p = std::exchange(p_, nullptr))
            p->_Release();
    }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }

private:
    T* p_ = nullptr;
};

// Asks `source` for interface T by its identifier; an empty reference when it has none.
template <class T, class U> ComPtr<T> QueryInterface(U* source) {
    if (!source)
        return {};
    void* obj = nullptr;
    if (source->QueryInterface(T::IID, &obj) != S_OK || !obj)
        return {};
    return ComPtr<T>::Adopt(static_cast<T*>(obj));
}

template <class T, class U> ComPtr<T> QueryInterface(const ComPtr<U>& source) {
    return QueryInterface<T>(source.Get());
}

} // namespace com
