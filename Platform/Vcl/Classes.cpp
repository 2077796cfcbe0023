/*
 * Keeps components in ownership trees, tells them when others come and go, finds registered
 * classes by name, and holds back Loaded until a whole build is complete. Constructing a component
 * joins it to the thread's open build, if there is one, and then to its owner. Build scopes nest,
 * and only the end of the outermost one calls Loaded and then AfterConstruction. Destruction
 * undoes these links: the component leaves the builds, the free notifications, its own children
 * and finally its owner.
 */
#include "Platform/Vcl/Classes.h"

#include <algorithm>
#include <dlfcn.h>

namespace vcl {

TComponent::TComponent(TComponent* owner) {
    // Joins before the owner is told, so a Notification handler already sees the new component as
    // loading.
    TBuildScope::Join(this);
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent() {
    destroying_ = true;
    TBuildScope::Forget(this);
    // Those who asked hear of the end first; they drop their references.
    while (!freeNotifies_.empty()) {
        TComponent* c = freeNotifies_.back();
        freeNotifies_.pop_back();
        // Cuts the link back before the call, so neither list still names the other while the
        // handler runs. The loop reads the back of the list afresh each time because a handler may
        // shorten it.
        std::erase(c->freeNotifies_, this);
        c->Notification(this, opRemove);
    }
    DestroyComponents();
    if (owner_)
        owner_->RemoveComponent(this);
}

void TComponent::SetName(std::string_view name) {
    if (name == name_)
        return;
    if (owner_ && !name.empty()) {
        TComponent* other = owner_->FindComponent(name);
        // Finding the component itself is no clash: a name that differs from the old one yet still
        // matches it under SameText is accepted. Empty names skip the check, so several components
        // of one owner may be unnamed.
        if (other && other != this)
            throw std::invalid_argument("A component named " + std::string(name) +
                                        " already exists");
    }
    name_ = std::string(name);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty())
        return nullptr;
    for (TComponent* c : components_)
        if (text::SameText(c->name_, name))
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    if (!component || component->owner_ == this)
        return;
    // A component has one owner at a time; the old one hears opRemove before the new one hears
    // opInsert.
    if (component->owner_)
        component->owner_->RemoveComponent(component);
    components_.push_back(component);
    component->owner_ = this;
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (!component || component->owner_ != this)
        return;
    std::erase(components_, component);
    component->owner_ = nullptr;
    Notification(component, opRemove);
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* c = components_.back();
        // Detaching first clears owner_, so the component's destructor does not call back into
        // this list. The last one inserted goes first.
        RemoveComponent(c);
        TComponentDeleter()(c);
    }
}

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this)
        return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
        freeNotifies_.push_back(component);
        // The link runs both ways: whichever of the two dies first notifies the other. Both sides
        // are added and erased together, so checking one list for duplicates is enough.
        component->freeNotifies_.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (!component)
        return;
    std::erase(freeNotifies_, component);
    std::erase(component->freeNotifies_, this);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    // Owned components hear what their owner hears, as on the platform.
    if (!component)
        return;
    // Walks a copy, since a handler may insert or remove components and so invalidate iterators
    // into components_.
    const std::vector<TComponent*> owned = components_;
    for (TComponent* c : owned)
        if (c != component)
            c->Notification(component, operation);
}

std::optional<std::int64_t> TComponent::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "Tag"))
        return tag_;
    // No value means an unknown name, which differs from a Tag of 0.
    return std::nullopt;
}

std::optional<std::string> TComponent::GetStrProp(std::string_view name) const {
    if (text::SameText(name, "Name"))
        return name_;
    return std::nullopt;
}

bool TComponent::SetStrProp(std::string_view name, std::string_view value) {
    if (!text::SameText(name, "Name"))
        return false;
    SetName(value);
    return true;
}

bool TComponent::HasProperty(std::string_view name) const {
    return HasOrdProp(name) || GetStrProp(name).has_value();
}

bool TComponent::SetOrdProp(std::string_view name, std::int64_t value) {
    if (text::SameText(name, "Tag")) {
        tag_ = static_cast<int>(value);
        return true;
    }
    return false;
}

// Class registry ----------------------------------------------------------------------------------

namespace {
std::vector<const TPersistentClass*>& Classes() {
    // Built on first use, so classes can register from static initialisers in any order.
    static std::vector<const TPersistentClass*> classes;
    return classes;
}

// The start of the loaded file that holds the address; null when none does.
const void* LoadedFileOf(const void* address) {
    Dl_info info{};
    return dladdr(address, &info) ? info.dli_fbase : nullptr;
}
} // namespace

void RegisterClass(const TPersistentClass& cls) {
    const TPersistentClass* known = GetClass(cls.ClassName());
    // Registering the same object again does nothing; only a different object under a matching
    // name is an error. The list keeps the address, so the class object must outlive its
    // registration.
    if (known == &cls)
        return;
    if (known)
        throw std::invalid_argument("A class named " + std::string(cls.ClassName()) +
                                    " already exists");
    Classes().push_back(&cls);
}

void UnRegisterClass(const TPersistentClass& cls) {
    std::erase(Classes(), &cls);
}

void UnRegisterModuleClasses(const void* address) {
    const void* file = LoadedFileOf(address);
    // Without this return, a null file would match every class whose own file cannot be found, and
    // those would be dropped too. Call this while the module is still loaded, or its address no
    // longer resolves.
    if (!file)
        return;
    std::erase_if(Classes(),
                  [file](const TPersistentClass* cls) { return LoadedFileOf(cls) == file; });
}

const TPersistentClass* GetClass(std::string_view name) {
    for (const TPersistentClass* cls : Classes())
        if (text::SameText(cls->ClassName(), name))
            return cls;
    return nullptr;
}

const TPersistentClass& FindClass(std::string_view name) {
    if (const TPersistentClass* cls = GetClass(name))
        return *cls;
    throw EClassNotFound("Class " + std::string(name) + " not found");
}

// Builds --------------------------------------------------------------------------------------

namespace {
struct TBuildEntry {
    TComponent* Component;
    bool Made; // by a creation helper: gets AfterConstruction
};
struct TBuildState {
    int depth = 0;
    std::vector<TBuildEntry> made; // of the open build
    // Builds that are ending, innermost last: components freed meanwhile leave them too.
    std::vector<std::vector<TBuildEntry>*> ending;
};
// Per thread: each thread builds its own components.
thread_local TBuildState build;

void Drop(std::vector<TBuildEntry>& list, const TComponent* c) {
    // Clears the entry instead of erasing it, so the indexes held in first_ and in the loops of
    // Finish stay valid.
    for (TBuildEntry& e : list)
        if (e.Component == c)
            e.Component = nullptr;
}
} // namespace

// Remembers where this scope's entries begin: with 3 components already in the build, first_ is 3
// and Made searches from there.
TBuildScope::TBuildScope() : first_(build.made.size()) {
    ++build.depth;
}

TBuildScope::~TBuildScope() {
    if (finished_)
        return;
    // Left by an error: the part of the build this call began is abandoned, without Loaded.
    if (--build.depth == 0) {
        for (TBuildEntry& e : build.made)
            if (e.Component)
                e.Component->loading_ = false;
        build.made.clear();
    }
}

void TBuildScope::Join(TComponent* component) {
    if (build.depth == 0)
        return;
    component->loading_ = true;
    build.made.push_back({component, false});
}

void TBuildScope::Forget(TComponent* component) {
    // While Finish runs its callbacks the depth may be 0, yet the ending lists still hold pointers
    // that must be cleared.
    if (build.depth == 0 && build.ending.empty())
        return;
    Drop(build.made, component);
    for (std::vector<TBuildEntry>* list : build.ending)
        Drop(*list, component);
    component->loading_ = false;
}

void TBuildScope::Made(TComponent* component) {
    for (std::size_t i = first_; i < build.made.size(); ++i)
        if (build.made[i].Component == component) {
            build.made[i].Made = true;
            return;
        }
}

void TBuildScope::Finish() {
    // Set first, so that the destructor does not lower the depth a second time, even if a callback
    // throws.
    finished_ = true;
    if (--build.depth > 0)
        return;
    // What Loaded and AfterConstruction make belongs to builds of its own.
    std::vector<TBuildEntry> ending = std::move(build.made);
    build.made.clear();
    build.ending.push_back(&ending);
    // Declared after the list it refers to, so it is destroyed first and takes the pointer off
    // build.ending while the list still exists.
    struct Pop {
        std::vector<TBuildEntry>& list;
        ~Pop() {
            build.ending.pop_back();
            for (TBuildEntry& e : list) // left by an error: the rest stop loading unloaded
                if (e.Component)
                    e.Component->loading_ = false;
        }
    } pop{ending};
    // Each stops loading as its Loaded begins; those after it still load meanwhile.
    for (std::size_t i = 0; i < ending.size(); ++i)
        if (TComponent* c = ending[i].Component) {
            c->loading_ = false;
            c->Loaded();
        }
    // A second pass, so every Loaded comes before any AfterConstruction: with A and B built and
    // only B marked by Made, the order is A Loaded, B Loaded, B AfterConstruction. The pointer is
    // read again because a callback may have freed the component.
    for (std::size_t i = 0; i < ending.size(); ++i)
        if (TComponent* c = ending[i].Component; c && ending[i].Made)
            c->AfterConstruction();
}

} // namespace vcl
