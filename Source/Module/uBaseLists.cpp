/*
 * Raises the list errors outside the TBaseList template, so every item type shares the same two
 * texts.
 */
#include "Module/uBaseLists.h"

#include <string>

namespace baselists {

void CapacityError(std::size_t capacity) {
    throw text::EListError("List capacity out of bounds (" + std::to_string(capacity) + ")");
}

void IndexError(std::size_t index) {
    throw text::EListError("List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace baselists
