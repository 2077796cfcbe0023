#pragma once
// The lifetime of the host's objects (the host itself and the services it hands out). The
// owner holds an object through an Owned pointer; the references handed to the module are
// counted. When the owner lets go while the module still holds references, the object lives on
// and frees itself at the last release, so a module that lets go late never meets a freed host.
// User-interface thread only.

#include <cstdint>
#include <memory>

class CountedObject {
public:
    CountedObject() = default;
    CountedObject(const CountedObject&) = delete;
    CountedObject& operator=(const CountedObject&) = delete;
    virtual ~CountedObject() = default;

    std::int32_t AddReference() { return ++references_; }
    std::int32_t DropReference() {
        const std::int32_t left = --references_;
        if (left <= 0 && abandoned_)
            delete this;
        return left;
    }
    // The references handed out and not released yet.
    std::int32_t References() const { return references_; }

    // The owner's deleter: frees the object now, or at its last release when references are
    // still held.
    struct LetGo {
        void operator()(CountedObject* object) const {
            if (object->references_ > 0)
                object->abandoned_ = true;
            else
                delete object;
        }
    };
    template <class T> using Owned = std::unique_ptr<T, LetGo>;
    template <class T, class... Args> static Owned<T> Make(Args&&... args) {
        return Owned<T>(new T(std::forward<Args>(args)...));
    }

private:
    std::int32_t references_ = 0;
    bool abandoned_ = false;
};
