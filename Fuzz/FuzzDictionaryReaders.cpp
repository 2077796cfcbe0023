// The dictionary readers over any document: lookups answer or fail softly, never crash.

#include "Module/uProtocolManager.h"
#include "Module/uXMLManager.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Xml/XmlContainer.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

// Parses the input once and shares the document among four readers, then queries them with codes
// taken from their own entries. Input that does not parse ends the run early, and a conversion
// error ends the lookups; any other exception escapes and stops the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto doc = std::make_shared<xml::TXmlDocument>();
    try {
        doc->LoadFromMemory(bytes);
    } catch (const xml::EXmlError&) {
        return 0;
    }
    // Whatever the input called its root, the readers see this name, so the fuzzer need not
    // discover it.
    doc->Root().SetName("Root");
    try {
        TStringXML strings(doc, "fuzz.dat");
        TGridXML grids(doc, "fuzz.dat");
        TFunctionCodeXML functions(doc, "fuzz.dat");
        TProtocolManager protocols(doc, "fuzz.dat");
        for (const auto& e : strings.Entries()) {
            std::string desc;
            strings.ReadDesc(e.Code, "m1", desc, "");
            (void)strings.ReadInteger(e.Code, "m1", 0);
        }
        for (const auto& e : protocols.Entries()) {
            // The third pair leaves its bracket open, so an unfinished expression is passed beside
            // two plain numbers.
            std::string body, error;
            std::uint16_t command = 0;
            (void)protocols.GetRequest(e.Code, "A=1,B=2.5,C=(1+2", body, command, error);
        }
        for (const auto& e : grids.Entries())
            grids.LoadColumns(&e);
        const TFunctionCodeItem* item = nullptr;
        // An empty list has no element 0 to take a code from.
        if (!functions.Entries().empty())
            (void)functions.FindFunction(functions.Entries()[0].Code, "Q", item);
    } catch (const text::EConvertError&) {
        // a non-boolean AllowEdit
    }
    return 0;
}
