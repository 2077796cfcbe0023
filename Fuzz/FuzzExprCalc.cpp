// The formula evaluator over any text: a value or a failure, never a crash.

#include "Module/uExprCalc.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    double value = 0;
    if (EvaluateExpression(text, value) && !std::isfinite(value))
        __builtin_trap();
    (void)CalcExpression(text);
    return 0;
}
