// Formats and number patterns may come from the dictionary or a server: any text is filled
// without reading outside the arguments. The first byte splits the input into format and pattern.

#include "Platform/Text/Format.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t cut = data[0] % (input.size() + 1);
    const std::string_view format = input.substr(0, cut);
    const std::string_view pattern = input.substr(cut);

    (void)text::FormatText(format, {"text", 42, 3.5, "17", "x"});
    (void)text::FormatText(format, {});
    for (const double v : {0.0, -1234.5678, 1e18, 0.005, -0.0001})
        (void)text::FormatFloat(pattern, v);
    (void)text::FormatDateTime(pattern, 45000.75);
    return 0;
}
