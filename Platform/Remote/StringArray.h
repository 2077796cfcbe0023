#pragma once
// An array of texts: the one design that every declared text array shares. Each array is its own
// class `Self` (naming itself in Self::TypeName) and copies only from its own class.

#include "Platform/Remote/ComplexType.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ro {

// "Array index out of bounds (%d)."
[[noreturn]] void RaiseIndexOutOfBounds(std::int32_t index);
// "Invalid index %d"
[[noreturn]] void RaiseInvalidIndex(std::int32_t index);
// "Invalid array count %d"
[[noreturn]] void RaiseInvalidCount(std::int32_t count);

// The storage length after growing from `length`.
constexpr std::size_t GrownLength(std::size_t length) {
    if (length > 64)
        return length + length / 4;
    if (length > 8)
        return length + 16;
    return length + 4;
}

template <class Self> class TROStringArray : public TROArray {
public:
    // Its length is the capacity; cells beyond Count hold empty texts.
    using TStorage = std::vector<std::string>;

    ~TROStringArray() override { TROStringArray::Clear(); }

    const TClass& ClassType() const override { return ClassOf<Self>(); }

    // From an array of class Self (or derived from it) only; copying an array onto itself keeps
    // its elements.
    void CopyFrom(const TPersistent* source) override {
        const Self* from = dynamic_cast<const Self*>(source);
        if (!from) {
            TROArray::CopyFrom(source);
            return;
        }
        if (from == this)
            return;
        Clear();
        Resize(from->Count());
        for (std::int32_t i = 0; i < from->Count(); ++i)
            SetItem(i, from->GetItem(i));
    }

    void ReadItems(TROSerializer& serializer) override {
        for (std::int32_t i = 0; i < count_; ++i) {
            const std::string name = serializer.ElementName(ItemType(), Cell(i));
            std::string value = items_[Index(i)];
            serializer.ReadString(name, value, i, -1);
            SetItem(i, value);
        }
    }

    void WriteItems(TROSerializer& serializer) const override {
        for (std::int32_t i = 0; i < count_; ++i) {
            const std::string name = serializer.ElementName(ItemType(), Cell(i));
            serializer.WriteString(name, items_[Index(i)], i);
        }
    }

    std::int32_t Count() const override { return count_; }
    const TTypeInfo& ItemType() const override { return TypeString; }
    std::int32_t ItemSize() const override { return 4; }

    TValueRef ItemRef(std::int32_t index) override {
        CheckBounds(index);
        return &items_[Index(index)];
    }

    void Resize(std::int32_t count) override {
        if (count < 0)
            RaiseInvalidCount(count);
        if (count == count_)
            return;
        const std::size_t kept = std::min(items_.size(), static_cast<std::size_t>(count));
        for (std::size_t i = Index(count_); i < kept; ++i)
            items_[i].clear();
        items_.resize(Index(count));
        count_ = count;
    }

    void Delete(std::int32_t index) override {
        if (index < 0 || index >= count_)
            RaiseInvalidIndex(index);
        std::move(items_.begin() + index + 1, items_.begin() + count_, items_.begin() + index);
        items_.resize(Index(count_ - 1));
        --count_;
    }

    void Clear() override {
        items_.clear();
        count_ = 0;
    }

    // Texts have no properties to match.
    std::int32_t FindByProperty(std::string_view, const TVariant&, TFindOptions,
                                std::int32_t) const override {
        return -1;
    }

    // Lengthens the storage; Count stays.
    virtual void Grow() { items_.resize(GrownLength(items_.size())); }

    const std::string& GetItem(std::int32_t index) const {
        CheckBounds(index);
        return items_[Index(index)];
    }

    void SetItem(std::int32_t index, const std::string& text) {
        CheckBounds(index);
        std::string& cell = items_[Index(index)];
        if (cell != text)
            cell = text;
    }

    const TStorage& Storage() const { return items_; }

private:
    static std::size_t Index(std::int32_t i) { return static_cast<std::size_t>(i); }
    void CheckBounds(std::int32_t index) const {
        if (index < 0 || index >= count_)
            RaiseIndexOutOfBounds(index);
    }
    TConstValueRef Cell(std::int32_t i) const { return &items_[Index(i)]; }

    std::int32_t count_ = 0;
    TStorage items_;
};

} // namespace ro
