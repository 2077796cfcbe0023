#pragma once
// What records and arrays ask of the serializer that carries them: the message format behind it
// is whoever makes the message's.

#include "Platform/Remote/Values.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ro {

class TROSerializer {
public:
    virtual ~TROSerializer() = default;

    // Whether record fields must come in declaration order (otherwise they come in name order).
    virtual bool RecordStrictOrder() const = 0;
    // elementIndex is the element's index in an array, -1 for a record field.
    virtual void WriteString(std::string_view name, const std::string& value,
                             std::int32_t elementIndex) = 0;
    // `value` holds the present value and is replaced by what is read; maxLength -1 is no limit.
    virtual void ReadString(std::string_view name, std::string& value, std::int32_t elementIndex,
                            std::int32_t maxLength) = 0;
    // The name under which an array element of `itemType` in storage cell `item` travels.
    virtual std::string ElementName(const TTypeInfo& itemType, TConstValueRef item) = 0;
    // Announces the record class whose fields follow.
    virtual void AnnounceClass(const TClass& cls) = 0;
};

} // namespace ro
