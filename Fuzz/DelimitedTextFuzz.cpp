// Delimited texts and log texts come from servers and data files: the reader and the tag filter
// must take any bytes. The first byte picks the delimiter.

#include "Module/uCommonFuncs.h"
#include "Platform/Text/StringList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const char delimiter = static_cast<char>(data[0]);
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::vector<std::string> items = text::SplitDelimited(input, delimiter);
    const std::string joined = text::JoinDelimited(items, delimiter);
    // Joining quotes whatever would not split back, so a second round gives the same items;
    // delimiters from 1 to 32 drop empty items by design.
    const auto d = static_cast<unsigned char>(delimiter);
    if (d > 32 && delimiter != '"' && text::SplitDelimited(joined, delimiter) != items)
        std::abort();

    text::TStringList list;
    list.SetDelimiter(delimiter);
    list.SetDelimitedText(input);
    for (std::size_t i = 0; i < list.Count(); ++i)
        (void)list.Values(list.Names(i));
    (void)GetDelimitedValue("PRICE", input, delimiter);
    (void)MergePairs(input, joined);

    const std::string stripped = StripTags(input);
    if (stripped.size() > input.size())
        std::abort();
    return 0;
}
