#pragma once
// The debugger output of the process: a line for whoever watches it, on standard error.

#include <string_view>

namespace win {

void OutputDebugString(std::string_view text);

} // namespace win
