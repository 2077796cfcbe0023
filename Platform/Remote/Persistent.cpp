/*
 * General assignment works in two steps, and class lookup by name goes through a mutex-guarded
 * list. CopyFrom passes the work to the source's AssignTo, whose base version raises the error on
 * the target, so a pair that neither side knows ends in EConvertError. The registry stores
 * pointers to class references, so a registered reference must stay alive until it is
 * unregistered.
 */
#include "Platform/Remote/Persistent.h"

#include "Platform/Text/SysUtils.h"

#include <algorithm>
#include <mutex>

namespace ro {

void TPersistent::CopyFrom(const TPersistent* source) {
    // AssignError does not return, so the source is never null past this check.
    if (!source)
        AssignError(nullptr);
    source->AssignTo(*this);
}

void TPersistent::AssignTo(TPersistent& target) const {
    // Called on the target, so ClassName() there gives the destination: A assigned to B reads
    // "Cannot assign a A to a B".
    target.AssignError(this);
}

void TPersistent::AssignError(const TPersistent* source) const {
    const std::string sourceName = source ? std::string(source->ClassName()) : "nil";
    throw EConvertError("Cannot assign a " + sourceName + " to a " + std::string(ClassName()));
}

namespace {

struct ClassRegistry {
    std::mutex lock;
    std::vector<const TClass*> classes;

    std::vector<const TClass*>::iterator Find(std::string_view name) {
        return std::find_if(classes.begin(), classes.end(),
                            [name](const TClass* c) { return text::SameText(c->Name, name); });
    }
};

// Never destroyed: libraries unregister from their unload hooks, which may run after static
// objects are gone at process exit.
ClassRegistry& Classes() {
    static ClassRegistry* const registry = new ClassRegistry;
    return *registry;
}

} // namespace

void RegisterClass(const TClass& cls) {
    ClassRegistry& reg = Classes();
    const std::lock_guard guard(reg.lock);
    const auto found = reg.Find(cls.Name);
    // Names match without regard to case, but identity is the address: a second TClass object with
    // an equal name is refused.
    if (found == reg.classes.end())
        reg.classes.push_back(&cls);
    else if (*found != &cls)
        throw EClassRegistryError("A class named " + std::string(cls.Name) + " already exists");
}

void UnRegisterClass(const TClass& cls) {
    ClassRegistry& reg = Classes();
    const std::lock_guard guard(reg.lock);
    const auto found = reg.Find(cls.Name);
    if (found != reg.classes.end() && *found == &cls)
        reg.classes.erase(found);
}

const TClass* GetClass(std::string_view name) {
    ClassRegistry& reg = Classes();
    const std::lock_guard guard(reg.lock);
    const auto found = reg.Find(name);
    return found == reg.classes.end() ? nullptr : *found;
}

} // namespace ro
