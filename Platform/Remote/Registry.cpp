/*
 * Keeps two independent process-wide lists, each under its own mutex: the record and array
 * classes, and the proxy classes by interface id. A record class enters and leaves the general
 * class registry together with its entry here. That registry's lock is taken while the type list's
 * lock is held, so code must never take the two in the opposite order.
 */
#include "Platform/Remote/Registry.h"

#include "Platform/Text/SysUtils.h"

#include <algorithm>
#include <mutex>

namespace ro {

namespace {

struct TypeRegistry {
    std::mutex lock;
    std::vector<const TClass*> classes;
};

// Never destroyed: libraries unregister from their unload hooks, which may run after static
// objects are gone at process exit.
TypeRegistry& Types() {
    static TypeRegistry* const registry = new TypeRegistry;
    return *registry;
}

struct ProxyRegistry {
    std::mutex lock;
    std::vector<TProxyRegistration> entries;

    std::vector<TProxyRegistration>::iterator Find(std::string_view id) {
        return std::find_if(entries.begin(), entries.end(), [id](const TProxyRegistration& e) {
            return text::SameText(e.InterfaceID, id);
        });
    }
};

// Never destroyed: libraries unregister from their unload hooks, which may run after static
// objects are gone at process exit.
ProxyRegistry& Proxies() {
    static ProxyRegistry* const registry = new ProxyRegistry;
    return *registry;
}

} // namespace

void RegisterROClass(const TClass& cls) {
    TypeRegistry& reg = Types();
    const std::lock_guard guard(reg.lock);
    // Compares addresses and comes before the name check, which would otherwise find this very
    // class and refuse a repeated registration.
    if (std::find(reg.classes.begin(), reg.classes.end(), &cls) != reg.classes.end())
        return;
    if (GetClass(cls.Name))
        throw EROException("Class \"" + std::string(cls.Name) + "\" is already registered");
    // Goes first because it can still throw, for instance when another thread takes the name after
    // the check above; the list here then stays unchanged.
    RegisterClass(cls);
    reg.classes.push_back(&cls);
}

void UnregisterROClass(const TClass& cls) {
    TypeRegistry& reg = Types();
    const std::lock_guard guard(reg.lock);
    const auto found = std::find(reg.classes.begin(), reg.classes.end(), &cls);
    // A class known only to the general registry stops here and stays registered there.
    if (found == reg.classes.end())
        return;
    reg.classes.erase(found);
    UnRegisterClass(cls);
}

const TClass* FindROClass(std::string_view name) {
    TypeRegistry& reg = Types();
    const std::lock_guard guard(reg.lock);
    const auto found =
        std::find_if(reg.classes.begin(), reg.classes.end(),
                     [name](const TClass* c) { return text::SameText(c->Name, name); });
    return found == reg.classes.end() ? nullptr : *found;
}

std::vector<const TClass*> RegisteredROClasses() {
    TypeRegistry& reg = Types();
    const std::lock_guard guard(reg.lock);
    // The copy is made under the lock, so callers can walk it while others register.
    return reg.classes;
}

void RegisterProxyClass(std::string_view interfaceID, const TROProxyClass& cls) {
    ProxyRegistry& reg = Proxies();
    const std::lock_guard guard(reg.lock);
    // Ids differing only in case count as the same, and the first registration wins. The id is
    // copied but only the address of cls is kept, so cls must outlive its entry.
    if (reg.Find(interfaceID) == reg.entries.end())
        reg.entries.push_back({std::string(interfaceID), &cls});
}

void UnregisterProxyClass(std::string_view interfaceID) {
    ProxyRegistry& reg = Proxies();
    const std::lock_guard guard(reg.lock);
    // Removal goes by id alone and takes out whichever class holds it.
    const auto found = reg.Find(interfaceID);
    if (found != reg.entries.end())
        reg.entries.erase(found);
}

const TROProxyClass* FindProxyClass(std::string_view interfaceID) {
    ProxyRegistry& reg = Proxies();
    const std::lock_guard guard(reg.lock);
    const auto found = reg.Find(interfaceID);
    // Points to the class reference rather than into the list, so later changes to the list do not
    // invalidate it.
    return found == reg.entries.end() ? nullptr : found->Class;
}

std::vector<TProxyRegistration> RegisteredProxyClasses() {
    ProxyRegistry& reg = Proxies();
    const std::lock_guard guard(reg.lock);
    return reg.entries;
}

} // namespace ro
