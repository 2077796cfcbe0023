// The ini parsers over any bytes: the file-backed ini's line model and the memory ini.

#include "Module/uMemoryIniFile.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Vcl/IniFiles.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Feeds the same bytes to two ini parsers and two number parsers, and aborts when a stored value
// does not read back. Each ini is first walked through its sections and keys as parsed, then
// changed by writing, reading and deleting a key, and by erasing a section.
void Check(bool condition) {
    if (!condition)
        std::abort();
}

void FuzzDocument(std::string_view bytes) {
    vcl::TIniDocument doc = vcl::TIniDocument::FromBytes(bytes);
    const std::string saved = doc.ToBytes();
    // The comparison is with the first saved form, not with the input, since parsing may normalize
    // the bytes. Saving must be stable from then on.
    Check(vcl::TIniDocument::FromBytes(saved).ToBytes() == saved);

    const auto sections = doc.Sections();
    for (const auto& s : sections) {
        for (const auto& key : doc.SectionKeys(s))
            Check(doc.Read(s, key).has_value());
        doc.SectionValues(s);
    }
    const std::string section = sections.empty() ? "Fuzz" : sections.front();
    try {
        doc.Write(section, "FuzzKey", "v a l");
        // Key names must match without regard to case, and the inner blanks of the value must
        // survive.
        Check(doc.Read(section, "fuzzkey") == std::optional<std::string>("v a l"));
        doc.DeleteKey(section, "FUZZKEY");
    } catch (const vcl::EIniFileException&) {
        // a section name read from the bytes that cannot be written back as one line
    }
    if (!sections.empty()) {
        // With a single section this erases the one just written to; with several, the last goes
        // while the first took the write.
        doc.EraseSection(sections.back());
        Check(!doc.HasSection(sections.back()));
    }
    doc.ToBytes();
}

void FuzzMemoryIni(std::string_view bytes) {
    TMemoryIniFile ini(text::DecodeFileText(bytes).Text);
    std::vector<std::string> sections, lines;
    ini.ReadSections(sections);
    for (const auto& s : sections) {
        // The vector holds the keys first and is refilled with the values only after the key loop
        // has ended.
        ini.ReadSection(s, lines);
        for (const auto& key : lines)
            ini.ReadString(s, key, "");
        ini.ReadSectionValues(s, lines);
    }
    const std::string section = sections.empty() ? "Fuzz" : sections.back();
    ini.WriteString(section, "FuzzKey", "1=2");
    // The value has an equals sign of its own and must come back whole, not cut there.
    Check(ini.ReadString(section, "FUZZKEY", "") == "1=2");
    Check(ini.ReadInteger(section, "missing", 7) == 7);
    ini.DeleteKey(section, "fuzzkey");
    ini.EraseSection(section);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FuzzDocument(bytes);
    FuzzMemoryIni(bytes);
    // The number parsers get the raw bytes, and their results are dropped: they only have to
    // return.
    vcl::ParseIniInteger(bytes);
    vcl::ParseIniFloat(bytes);
    return 0;
}
