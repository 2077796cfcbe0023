#pragma once
// Components: an owner frees the components it owns (apart from any Qt parent), names are
// unique among the owner's components, the class name is the one the screens look controls up
// by, and a component's small published values can be read and set by name. The class registry
// finds a registered class by its name.
//
// Forms and frames are built in code, so the build takes the place of the platform's loading of a
// form text: every component made while a build runs is "loading" until the outermost build ends,
// and then each gets Loaded, in the order they were made (see Create).

#include "Platform/Text/SysUtils.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vcl {

class TComponent;

using TNotifyEvent = std::function<void(TComponent* sender)>;

enum TShiftStateFlag : std::uint16_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};
using TShiftState = std::uint16_t;

enum class TOperation { opInsert, opRemove };
using enum TOperation;

// Declares a class's platform name and its place in the class chain.
#define VCL_CLASS(Name, Base)                                                                      \
public:                                                                                            \
    static constexpr std::string_view StaticClassName = #Name;                                     \
    std::string_view ClassName() const override {                                                  \
        return StaticClassName;                                                                    \
    }                                                                                              \
    bool InheritsFrom(std::string_view name) const override {                                      \
        return ::text::SameText(name, StaticClassName) || Base::InheritsFrom(name);                \
    }                                                                                              \
                                                                                                   \
private:

class TComponent {
public:
    explicit TComponent(TComponent* owner);
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    virtual ~TComponent();

    static constexpr std::string_view StaticClassName = "TComponent";
    virtual std::string_view ClassName() const { return StaticClassName; }
    // True for the class's own name and every base's, without regard to case.
    virtual bool InheritsFrom(std::string_view name) const {
        return text::SameText(name, StaticClassName);
    }
    bool ClassNameIs(std::string_view name) const { return text::SameText(name, ClassName()); }

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    // Throws std::invalid_argument when the owner has another component of that name.
    virtual void SetName(std::string_view name);
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const {
        return components_.at(static_cast<std::size_t>(index));
    }
    const std::vector<TComponent*>& ComponentList() const { return components_; }
    // An owned component by name, without regard to case; null when none.
    TComponent* FindComponent(std::string_view name) const;
    template <class T> T* Find(std::string_view name) const {
        return dynamic_cast<T*>(FindComponent(name));
    }

    // Takes over (or gives up) ownership of a component.
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    // Frees the owned components, the last made first.
    void DestroyComponents();

    // Run by the creation helpers when the build that made the component ends: first Loaded on
    // every component of the build, then AfterConstruction on those the helpers made.
    virtual void Loaded() {}
    virtual void AfterConstruction() {}
    // True from the construction inside a build until just before Loaded: properties set then
    // count as set while the form loads.
    bool Loading() const { return loading_; }
    // Run before the destructor by owners and by TComponentDeleter.
    virtual void BeforeDestruction() { destroying_ = true; }
    bool Destroying() const { return destroying_; }

    // `component` hears (Notification, opRemove) when this component is freed.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    // Published ordinal values by name ("Tag", "Color", "Visible" ...); classes add their own.
    virtual std::optional<std::int64_t> GetOrdProp(std::string_view name) const;
    virtual bool SetOrdProp(std::string_view name, std::int64_t value);
    bool HasOrdProp(std::string_view name) const { return GetOrdProp(name).has_value(); }
    // Published texts by name ("Name", a control's "Caption" ...); classes add their own. A class
    // without a text of that name answers nothing and takes nothing.
    virtual std::optional<std::string> GetStrProp(std::string_view name) const;
    virtual bool SetStrProp(std::string_view name, std::string_view value);
    // Whether the class publishes a property of that name (without regard to case): the
    // ordinals and texts above and what a class adds.
    virtual bool HasProperty(std::string_view name) const;

protected:
    virtual void Notification(TComponent* component, TOperation operation);

private:
    TComponent* owner_ = nullptr;
    std::string name_;
    int tag_ = 0;
    bool destroying_ = false;
    bool loading_ = false;
    friend class TBuildScope;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
};

// Frees a component the way an owner does: BeforeDestruction, then the destructor.
struct TComponentDeleter {
    void operator()(TComponent* c) const {
        if (c) {
            if (!c->Destroying())
                c->BeforeDestruction();
            delete c;
        }
    }
};
template <class T> using TComponentPtr = std::unique_ptr<T, TComponentDeleter>;

// One Create or CreateOwnerless call. The outermost one open is the build: components made while
// it runs are loading; when it ends, each gets Loaded in the order made, then the components the
// helpers made get AfterConstruction. A nested call only joins the build.
class TBuildScope {
public:
    TBuildScope();
    ~TBuildScope();
    TBuildScope(const TBuildScope&) = delete;
    TBuildScope& operator=(const TBuildScope&) = delete;
    // `component` was made by this call: it gets AfterConstruction when the build ends.
    void Made(TComponent* component);
    // Ends this call's part; the outermost ends the build.
    void Finish();

    // For TComponent: a component made joins the open build; a component freed leaves it.
    static void Join(TComponent* component);
    static void Forget(TComponent* component);

private:
    std::size_t first_;
    bool finished_ = false;
};

// Gives a variable a value for as long as the scope lasts, then the value it had (a guard
// against re-entry that also holds when the scope ends with an error).
template <class T> class TScopedValue {
public:
    TScopedValue(T& variable, T value)
        : variable_(variable), old_(std::exchange(variable, std::move(value))) {}
    ~TScopedValue() { variable_ = std::move(old_); }
    TScopedValue(const TScopedValue&) = delete;
    TScopedValue& operator=(const TScopedValue&) = delete;

private:
    T& variable_;
    T old_;
};

// A reference from one component to another that is forgotten when the other is freed: the
// holder's Notification calls Forget.
template <class T> class TComponentRef {
public:
    explicit TComponentRef(TComponent& holder) : holder_(holder) {}
    ~TComponentRef() { Set(nullptr); }
    TComponentRef(const TComponentRef&) = delete;
    TComponentRef& operator=(const TComponentRef&) = delete;

    T* Get() const { return target_; }
    void Set(T* target) {
        if (target == target_)
            return;
        if (target_)
            target_->RemoveFreeNotification(&holder_);
        target_ = target;
        if (target_)
            target_->FreeNotification(&holder_);
    }
    // True when `component` was the target, which is then forgotten.
    bool Forget(const TComponent* component) {
        if (!target_ || component != target_)
            return false;
        target_ = nullptr;
        return true;
    }

private:
    TComponent& holder_;
    T* target_ = nullptr;
};

// Makes a component that its owner frees; the owner must not be null.
template <class T, class... Args> T* Create(TComponent* owner, Args&&... args) {
    if (!owner)
        throw std::invalid_argument("a component made with Create needs an owner");
    TBuildScope build;
    auto c = std::make_unique<T>(owner, std::forward<Args>(args)...);
    build.Made(c.get());
    build.Finish();
    return c.release(); // the owner holds it now
}

// Makes a component without an owner; the caller holds it.
template <class T, class... Args> TComponentPtr<T> CreateOwnerless(Args&&... args) {
    TBuildScope build;
    TComponentPtr<T> c(new T(nullptr, std::forward<Args>(args)...));
    build.Made(c.get());
    build.Finish();
    return c;
}

// A class reference as the class registry keeps it; screens add what they make from it.
class TPersistentClass {
public:
    virtual ~TPersistentClass() = default;
    virtual std::string_view ClassName() const = 0;
};

class EClassNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The process-wide registry of classes by name, as the platform's streaming system keeps it.
// Registering the same class again does nothing; another class under a registered name raises
// std::invalid_argument ("A class named %s already exists").
void RegisterClass(const TPersistentClass& cls);
void UnRegisterClass(const TPersistentClass& cls);
// Removes every class whose reference lies in the loaded file (program or library) that holds
// `address`: a library unregisters its classes before it goes.
void UnRegisterModuleClasses(const void* address);
// By name without regard to case; null when none.
const TPersistentClass* GetClass(std::string_view name);
// The same, raising EClassNotFound ("Class %s not found") when none.
const TPersistentClass& FindClass(std::string_view name);

} // namespace vcl
