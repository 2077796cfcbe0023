// The table-file loader on arbitrary bytes: it raises or loads, and what it loads reads back.

#include "Module/uWareInfoFileClass.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDataResourceManager manager;
    try {
        manager.LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
    }
    for (std::size_t t = 0; t < manager.TableCount(); ++t) {
        auto& table = *manager.FindTable(manager.TableName(t));
        for (table.First(); !table.Eof(); table.Next())
            for (std::size_t f = 0; f < table.FieldCount(); ++f)
                (void)table.Field(f).AsString();
    }
    return 0;
}
