#pragma once
// The class library's persistent objects: class references, general assignment with its error,
// and the process-wide class registry that finds a class by name.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ro {

class TPersistent;

// A class reference: the class's name and how to make an object of it.
struct TClass {
    std::string_view Name;
    std::unique_ptr<TPersistent> (*Create)();
};

// The reference of class T, which names itself in T::TypeName.
template <class T> const TClass& ClassOf() {
    static const TClass cls{T::TypeName,
                            []() -> std::unique_ptr<TPersistent> { return std::make_unique<T>(); }};
    return cls;
}

// Raised when an object cannot take over the contents of another.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised when a different class of the same name is already registered.
class EClassRegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TPersistent {
public:
    TPersistent() = default;
    TPersistent(const TPersistent&) = delete;
    TPersistent& operator=(const TPersistent&) = delete;
    virtual ~TPersistent() = default;

    virtual const TClass& ClassType() const = 0;
    std::string_view ClassName() const { return ClassType().Name; }

    // General assignment: a class that knows the source copies it; otherwise the source is asked
    // to assign itself to this object, and by default that fails with EConvertError.
    virtual void CopyFrom(const TPersistent* source);

protected:
    virtual void AssignTo(TPersistent& target) const;
    // "Cannot assign a <source class, or nil> to a <this class>".
    [[noreturn]] void AssignError(const TPersistent* source) const;
};

// The class registry. Registering the same class again changes nothing; another class under a
// name already known (without regard to case) raises EClassRegistryError.
void RegisterClass(const TClass& cls);
// Removes the class when it is the one registered under its name.
void UnRegisterClass(const TClass& cls);
// The class registered under `name`, or null.
const TClass* GetClass(std::string_view name);

} // namespace ro
