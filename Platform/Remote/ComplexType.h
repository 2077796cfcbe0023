#pragma once
// The bases of the records and arrays that remote calls carry, and the field tables through which
// a record of text fields copies and streams itself.

#include "Platform/Remote/Persistent.h"
#include "Platform/Remote/Serializer.h"
#include "Platform/Remote/Values.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ro {

class TROComplexType : public TPersistent {
public:
    // Fill every field from the serializer, and write every field to it.
    virtual void ReadFields(TROSerializer& serializer) = 0;
    virtual void WriteFields(TROSerializer& serializer) const = 0;
};

// Search options of FindByProperty.
using TFindOptions = std::uint32_t;

class TROArray : public TROComplexType {
public:
    // An array travels as its elements; it has no fields of its own.
    void ReadFields(TROSerializer&) override {}
    void WriteFields(TROSerializer&) const override {}

    // Reading fills the elements the array already has and never changes Count.
    virtual void ReadItems(TROSerializer& serializer) = 0;
    virtual void WriteItems(TROSerializer& serializer) const = 0;
    virtual std::int32_t Count() const = 0;
    virtual const TTypeInfo& ItemType() const = 0;
    // The size of one element reference.
    virtual std::int32_t ItemSize() const = 0;
    virtual TValueRef ItemRef(std::int32_t index) = 0;
    virtual void Resize(std::int32_t count) = 0;
    virtual void Delete(std::int32_t index) = 0;
    virtual void Clear() = 0;
    // The index of the first element from `startFrom` whose property matches, or -1.
    virtual std::int32_t FindByProperty(std::string_view propertyName, const TVariant& value,
                                        TFindOptions options, std::int32_t startFrom) const = 0;
    // The class of the elements when they are records; plain values have none.
    virtual const TClass* ItemClass() const { return nullptr; }
};

// One text field of record R.
template <class R> struct TStringField {
    std::string_view Name;
    std::string R::*Member;
};

// The text fields of record R in declaration order and in name order.
template <class R, std::size_t N> struct TStringFields {
    std::array<TStringField<R>, N> Declared;
    std::array<TStringField<R>, N> ByName;
};

// Copies every field in declaration order when `source` is an R (or derived from it); answers
// false, copying nothing, otherwise.
template <class R, std::size_t N>
bool CopyStringFields(R& target, const TPersistent* source, const TStringFields<R, N>& fields) {
    const R* from = dynamic_cast<const R*>(source);
    if (!from)
        return false;
    for (const auto& f : fields.Declared)
        target.*f.Member = from->*f.Member;
    return true;
}

template <class R, std::size_t N>
void ReadStringFields(R& record, TROSerializer& serializer, const TStringFields<R, N>& fields) {
    const auto& order = serializer.RecordStrictOrder() ? fields.Declared : fields.ByName;
    for (const auto& f : order)
        serializer.ReadString(f.Name, record.*f.Member, -1, -1);
}

// In strict order the class is announced before the fields.
template <class R, std::size_t N>
void WriteStringFields(const R& record, TROSerializer& serializer,
                       const TStringFields<R, N>& fields) {
    const bool strict = serializer.RecordStrictOrder();
    if (strict)
        serializer.AnnounceClass(record.ClassType());
    for (const auto& f : strict ? fields.Declared : fields.ByName)
        serializer.WriteString(f.Name, record.*f.Member, -1);
}

} // namespace ro
