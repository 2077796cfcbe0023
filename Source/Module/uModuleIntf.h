#pragma once
// The base of the module object, the broadcast receiver and the data objects: a hidden message
// window and an interface table, without reference counting.

#include "Module/uHostIntf.h"

#include <string_view>

namespace text {
class TStringList;
}

class TInterfaceModule : public virtual com::IInterface {
public:
    static constexpr win::UINT FirstModuleMessage = 0xE001;
    static constexpr win::UINT LastModuleMessage = 0xEFFF;

    TInterfaceModule() = default;
    TInterfaceModule(const TInterfaceModule&) = delete;
    TInterfaceModule& operator=(const TInterfaceModule&) = delete;
    virtual ~TInterfaceModule() = default;

    // The hidden message window, made on first call.
    win::HWND GetHandle();

    com::HRESULT QueryInterface(const com::TGUID& iid, void** obj) final;
    // Owners create and free these objects; references never free them.
    std::int32_t _AddRef() final { return -1; }
    std::int32_t _Release() final { return -1; }

protected:
    virtual void HandleMessage(win::TMessage& msg) = 0;
    virtual void WndProc(win::TMessage& msg);
    virtual void DefaultHandler(win::TMessage& msg) { win::DefWindowProc(msg); }
    // The interface table: a class answers its own interfaces, then asks its base.
    virtual void* GetInterface(const com::TGUID& iid);

private:
    win::TWindowHandle handle_;
};

// Answers `self` as the first of `Intfs` whose identifier is `iid`; null when none.
template <class... Intfs, class Self> void* InterfaceOf(Self* self, const com::TGUID& iid) {
    void* found = nullptr;
    ((found == nullptr && iid == Intfs::IID ? (found = static_cast<Intfs*>(self)) : nullptr), ...);
    return found;
}

void SetDataInfoText(TDataInfo& info, std::string_view text);
void SetDataInfoStrings(TDataInfo& info, text::TStringList* list);
