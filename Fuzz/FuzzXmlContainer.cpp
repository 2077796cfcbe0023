// The container reader and the XML loading over any bytes: an error is fine, a crash is not.

#include "Platform/Xml/XmlContainer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string key = xml::ContainerKey();
    try {
        bool fromContainer = false;
        const std::string plain = xml::UnpackContainer(bytes, fromContainer, key);
        xml::TXmlDocument doc;
        doc.LoadFromMemory(plain);
        doc.Root().SetName("Root");
        (void)doc.Root().FindDescendant("Protocol");
        const std::string saved = doc.SaveToMemory();
        // What was written reads back.
        xml::TXmlDocument again;
        again.LoadFromMemory(saved);
    } catch (const xml::EXmlError&) {
    }
    // A container made of the bytes always unpacks to them (an empty body makes a 7-byte file,
    // which is read as plain XML).
    bool fromContainer = false;
    if (!bytes.empty() &&
        xml::UnpackContainer(xml::PackContainer(bytes, key), fromContainer, key) != bytes)
        __builtin_trap();
    return 0;
}
