#pragma once
// The type registry (the record and array classes that can travel, found by name) and the proxy
// registry (a proxy class under the text form of its service's interface id).

#include "Platform/Remote/Persistent.h"
#include "Platform/Remote/Proxy.h"

#include <string>
#include <string_view>
#include <vector>

namespace ro {

// A class already present is not added again; a class whose name the class registry already
// knows for another class is refused with EROException "Class "<name>" is already registered".
// An accepted class is known to the class registry too.
void RegisterROClass(const TClass& cls);
// Removes a registered class (from the class registry too); any other class is left alone.
void UnregisterROClass(const TClass& cls);
const TClass* FindROClass(std::string_view name);
// The registered classes in the order they were registered.
std::vector<const TClass*> RegisteredROClasses();

// An id already present keeps its class.
void RegisterProxyClass(std::string_view interfaceID, const TROProxyClass& cls);
// Removing an id that is not present does nothing.
void UnregisterProxyClass(std::string_view interfaceID);
const TROProxyClass* FindProxyClass(std::string_view interfaceID);

struct TProxyRegistration {
    std::string InterfaceID;
    const TROProxyClass* Class;
};
// The registrations in the order they were made.
std::vector<TProxyRegistration> RegisteredProxyClasses();

} // namespace ro
