/*
 * Writes the text by its length, since a string_view needs no terminator, and flushes at once.
 */
#include "Platform/Win/DebugOutput.h"

#include <cstdio>

namespace win {

void OutputDebugString(std::string_view text) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

} // namespace win
