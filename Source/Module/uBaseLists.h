#pragma once
// A list of item pointers with the platform's growth and error texts, optionally owning its items;
// TFastList is the non-owning one the dictionary readers keep their entries in.

#include "Platform/Text/StringList.h"

#include <cstddef>
#include <memory>

namespace baselists {
[[noreturn]] void CapacityError(std::size_t capacity);
[[noreturn]] void IndexError(std::size_t index);
} // namespace baselists

template <class T> class TBaseList {
public:
    static constexpr std::size_t MaxListSize = 0x7FFFFFF;

    explicit TBaseList(bool ownsObjects) : ownsObjects_(ownsObjects) {}
    TBaseList(const TBaseList&) = delete;
    TBaseList& operator=(const TBaseList&) = delete;
    virtual ~TBaseList() { Clear(); }

    // Returns the item's index. An owning list frees the item when cleared.
    std::size_t Add(T* item) {
        if (count_ == capacity_)
            Grow();
        items_[count_] = item;
        return count_++;
    }
    // Only for an owning list: it takes the item over.
    std::size_t Add(std::unique_ptr<T> item) {
        const std::size_t index = Add(item.get());
        item.release();
        return index;
    }
    T* Get(std::size_t index) const {
        if (index >= count_)
            baselists::IndexError(index);
        return items_[index];
    }
    void Clear() {
        if (ownsObjects_)
            for (std::size_t i = 0; i < count_; ++i)
                std::unique_ptr<T>(items_[i]).reset();
        items_.reset();
        count_ = 0;
        capacity_ = 0;
    }
    void Grow() { SetCapacity(capacity_ < 4 ? capacity_ + 4 : capacity_ * 2); }
    void SetCapacity(std::size_t capacity) {
        if (capacity < count_ || capacity > MaxListSize)
            baselists::CapacityError(capacity);
        if (capacity == capacity_)
            return;
        auto grown = std::make_unique<T*[]>(capacity);
        for (std::size_t i = 0; i < count_; ++i)
            grown[i] = items_[i];
        items_ = std::move(grown);
        capacity_ = capacity;
    }

    std::size_t Count() const { return count_; }
    std::size_t Capacity() const { return capacity_; }
    bool OwnsObjects() const { return ownsObjects_; }

private:
    std::unique_ptr<T*[]> items_;
    bool ownsObjects_;
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;
};

template <class T> class TFastList : public TBaseList<T> {
public:
    TFastList() : TBaseList<T>(false) {}
};
