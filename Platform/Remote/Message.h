#pragma once
// The message and the transport channel through which a proxy makes a remote call. Their
// format, transport and endpoint are whoever makes them; this layer has none.

#include "Platform/Com/Interface.h"
#include "Platform/Remote/Values.h"

#include <string_view>

namespace ro {

class IROTransportChannel;

class IROMessage : public virtual com::IInterface {
public:
    static constexpr com::TGUID IID = com::MakeGUID("{2B35721A-D4C3-4302-A7BD-5BF64BD0B427}");

    // Starts a request to `messageName` of `interfaceName` in `libraryName`, sent on `channel`.
    virtual void InitializeRequestMessage(IROTransportChannel& channel,
                                          std::string_view libraryName,
                                          std::string_view interfaceName,
                                          std::string_view messageName) = 0;
    virtual void Finalize() = 0;
    virtual void Write(std::string_view name, const TTypeInfo& type, TConstValueRef value,
                       TParamAttributes attributes) = 0;
    virtual void Read(std::string_view name, const TTypeInfo& type, TValueRef value,
                      TParamAttributes attributes) = 0;
    virtual void FreeStream() = 0;
    // Releases the attributes the message placed on `channel`.
    virtual void UnsetAttributes(IROTransportChannel& channel) = 0;
};

class IROTransportChannel : public virtual com::IInterface {
public:
    static constexpr com::TGUID IID = com::MakeGUID("{14240AC0-9067-4C18-B72A-D488B7FE47BE}");

    // Sends the request and fills the same message with the answer.
    virtual void Dispatch(IROMessage& message) = 0;
};

} // namespace ro
