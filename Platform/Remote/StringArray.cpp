/*
 * Raises the index and count errors of the text array template, so that every array class shares
 * the same wording.
 */
#include "Platform/Remote/StringArray.h"

namespace ro {

void RaiseIndexOutOfBounds(std::int32_t index) {
    throw EROException("Array index out of bounds (" + std::to_string(index) + ").");
}

void RaiseInvalidIndex(std::int32_t index) {
    throw EROException("Invalid index " + std::to_string(index));
}

void RaiseInvalidCount(std::int32_t count) {
    throw EROException("Invalid array count " + std::to_string(count));
}

} // namespace ro
