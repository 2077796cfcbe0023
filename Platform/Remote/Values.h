#pragma once
// The value types that remote calls carry, their type descriptions and typed references to them.

#include "Platform/Remote/Persistent.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace ro {

// The error of the remote-object layer.
class EROException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A fixed-point decimal with four places: a count of ten-thousandths.
struct TCurrency {
    std::int64_t Value = 0;
    friend constexpr bool operator==(TCurrency, TCurrency) = default;
};

// A value of any simple type, or empty.
using TVariant =
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, TCurrency, std::string>;

// A memory stream of bytes with a read and write position.
class TROBinaryMemoryStream {
public:
    TROBinaryMemoryStream() = default;
    explicit TROBinaryMemoryStream(std::span<const std::uint8_t> bytes)
        : bytes_(bytes.begin(), bytes.end()) {}

    std::size_t Size() const { return bytes_.size(); }
    std::size_t Position() const { return position_; }
    // Positions beyond the end are clamped to it.
    void Seek(std::size_t position) { position_ = std::min(position, bytes_.size()); }
    // Writes at the position, growing the stream as needed.
    void Write(std::span<const std::uint8_t> data);
    // Reads up to `buffer.size()` bytes from the position; answers how many were read.
    std::size_t Read(std::span<std::uint8_t> buffer);
    std::span<const std::uint8_t> Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

enum class TTypeKind { String, Integer, Double, Currency, Boolean, Variant, Stream, Complex };

// A type description: its kind, its name and, for records and arrays, their class.
struct TTypeInfo {
    TTypeKind Kind;
    std::string_view Name;
    const TClass* Class = nullptr;
};

inline constexpr TTypeInfo TypeString{TTypeKind::String, "String"};
inline constexpr TTypeInfo TypeInteger{TTypeKind::Integer, "Integer"};
inline constexpr TTypeInfo TypeDouble{TTypeKind::Double, "Double"};
inline constexpr TTypeInfo TypeCurrency{TTypeKind::Currency, "Currency"};
inline constexpr TTypeInfo TypeBoolean{TTypeKind::Boolean, "Boolean"};
inline constexpr TTypeInfo TypeVariant{TTypeKind::Variant, "Variant"};
inline constexpr TTypeInfo TypeStream{TTypeKind::Stream, "Stream"};

class TROComplexType;

// Where a value is read into: a stream is received as a new stream that replaces the old one;
// a record or array is filled in place.
using TValueRef = std::variant<std::string*, std::int32_t*, double*, TCurrency*, bool*, TVariant*,
                               std::unique_ptr<TROBinaryMemoryStream>*, TROComplexType*>;
// Where a value is written from.
using TConstValueRef =
    std::variant<const std::string*, const std::int32_t*, const double*, const TCurrency*,
                 const bool*, const TVariant*, const TROBinaryMemoryStream*, const TROComplexType*>;

// The type description of a record or array class T.
template <class T> const TTypeInfo& ComplexTypeInfo() {
    static const TTypeInfo info{TTypeKind::Complex, T::TypeName, &ClassOf<T>()};
    return info;
}

template <class> inline constexpr bool UnsupportedType = false;

// The type description of a value of type T as it travels.
template <class T> const TTypeInfo& TypeInfoOf() {
    if constexpr (std::is_same_v<T, std::string>)
        return TypeString;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return TypeInteger;
    else if constexpr (std::is_same_v<T, double>)
        return TypeDouble;
    else if constexpr (std::is_same_v<T, TCurrency>)
        return TypeCurrency;
    else if constexpr (std::is_same_v<T, bool>)
        return TypeBoolean;
    else if constexpr (std::is_same_v<T, TVariant>)
        return TypeVariant;
    else if constexpr (std::is_same_v<T, TROBinaryMemoryStream> ||
                       std::is_same_v<T, std::unique_ptr<TROBinaryMemoryStream>>)
        return TypeStream;
    else if constexpr (std::is_base_of_v<TROComplexType, T>)
        return ComplexTypeInfo<T>();
    else
        static_assert(UnsupportedType<T>, "not a remote value type");
}

// Attributes of a written or read value; the declared services use none.
enum class TParamAttributes : std::uint32_t { None = 0 };

} // namespace ro
