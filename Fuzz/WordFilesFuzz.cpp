// WordList.ini and WordData.ini of any bytes (the input's two parts). The word replacement reads
// the lists of the module's and the application's copy, an exact entry with a value gives that
// value, and a blank text stays as it is; the word data of any section is whole lines.

#include "FuzzSupport.h"
#include "Module/uCommonFuncs.h"
#include "Module/uMemoryIniFile.h"
#include "Module/uWordReplace.h"
#include "Platform/Text/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::Parts(data, size, 3);
    const auto module = fuzz::Folder() / "Words/Module";
    const auto app = fuzz::Folder() / "Words/App";
    fuzz::WriteFile(module / "WordList.ini", parts[0]);
    fuzz::WriteFile(app / "WordList.ini", parts[1]);

    const TWordReplaceClass words(module.string() + "/", app.string() + "/");
    for (const std::string_view blank : {"", "  ", "\t"})
        fuzz::Check(words.Replace(blank) == blank);
    const text::TStringList& list = words.WordList();
    for (std::size_t i = 0; i < list.Count() && i < 64; ++i) {
        const std::string name = list.Names(i);
        (void)words.Replace(name);
        if (list.IndexOfName(name) == static_cast<long>(i) &&
            !text::TrimView(list.ValueFromIndex(i)).empty() && !text::TrimView(name).empty())
            fuzz::Check(words.Replace(name) == list.ValueFromIndex(i));
    }
    for (std::size_t i = 0; i < words.VagueList().Count() && i < 64; ++i)
        (void)words.Replace(words.VagueList()[i]);

    TMemoryIniFile wordData(text::DecodeFileText(parts[2]).Text);
    std::vector<std::string> sections;
    wordData.ReadSections(sections);
    sections.push_back("Missing.Label");
    for (const std::string& key : sections) {
        const std::string lines = ReadWordDataFrom(wordData, key);
        fuzz::Check(lines.empty() || lines.ends_with("\r\n"));
    }
    return 0;
}
