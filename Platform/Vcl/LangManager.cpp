/*
 * Finds the language files in a folder, decides which language is current, and puts a language's
 * texts on a form's controls. The constructor does the scan and settles currentID_ from the
 * folder's choice file or else the system locale; FindCurrentLanguage matches that ID against the
 * scanned list. Translate reads the language's file again on each call, so only ID, name and path
 * are kept in memory.
 */
#include "Platform/Vcl/LangManager.h"

#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/IniFiles.h"

#include <QLocale>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace fs = std::filesystem;

namespace vcl {
namespace {

// A missing file, a folder or a failed open gives nullopt; the error_code form keeps the file test
// from throwing.
std::optional<TIniDocument> ReadIniText(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        return std::nullopt;
    return TIniDocument::FromBytes(bytes);
}

// Compares names without regard to case and takes the first match in directory order. A folder
// that cannot be opened sets ec, which ends the loop and gives nullopt.
std::optional<TIniDocument> FileInFolder(const std::string& folder, std::string_view name) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (text::SameText(it->path().filename().string(), name))
            return ReadIniText(it->path());
    return std::nullopt;
}

// A missing or malformed ID becomes 0, which callers treat as no language.
int IdOf(const TIniDocument& ini) {
    return ParseIniInteger(ini.Read("Language", "ID").value_or("")).value_or(0);
}

} // namespace

// The first matching row wins, so a language's AnyTerritory row must follow its specific ones:
// Chinese with Taiwan gives 1028, Chinese with a territory not listed falls through to 2052. A
// language outside the table gives 0.
int SystemLanguageID() {
    struct TLocaleId {
        QLocale::Language Language;
        QLocale::Territory Territory; // AnyTerritory: any other of the language
        int ID;
    };
    static constexpr TLocaleId Ids[] = {
        {QLocale::Chinese, QLocale::Taiwan, 1028},
        {QLocale::Chinese, QLocale::HongKong, 3076},
        {QLocale::Chinese, QLocale::Macau, 5124},
        {QLocale::Chinese, QLocale::Singapore, 4100},
        {QLocale::Chinese, QLocale::AnyTerritory, 2052},
        {QLocale::English, QLocale::UnitedKingdom, 2057},
        {QLocale::English, QLocale::AnyTerritory, 1033},
        {QLocale::Japanese, QLocale::AnyTerritory, 1041},
        {QLocale::Korean, QLocale::AnyTerritory, 1042},
    };
    const QLocale locale = QLocale::system();
    for (const TLocaleId& id : Ids)
        if (id.Language == locale.language() &&
            (id.Territory == QLocale::AnyTerritory || id.Territory == locale.territory()))
            return id.ID;
    return 0;
}

TLanguageStorage::TLanguageStorage(const std::string& folder) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (text::SameText(it->path().extension().string(), ".lng"))
            files.push_back(it->path());
    // Directory order is unspecified; sorting makes the list stable and decides which file wins
    // when two share an ID.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::optional<TIniDocument> ini = ReadIniText(file);
        if (!ini || IdOf(*ini) <= 0)
            continue; // not a language file
        languages_.push_back(
            {IdOf(*ini), ini->Read("Language", "Name").value_or(""), file.string()});
    }
    const std::optional<TIniDocument> choice = FileInFolder(folder, "Language.ini");
    // A choice without a positive ID counts as none.
    currentID_ = choice && IdOf(*choice) > 0 ? IdOf(*choice) : SystemLanguageID();
}

// Null when no scanned file has the current ID; otherwise the pointer refers into languages_.
const TLanguage* TLanguageStorage::FindCurrentLanguage() const {
    const auto it = std::find_if(languages_.begin(), languages_.end(),
                                 [&](const TLanguage& l) { return l.ID == currentID_; });
    return it == languages_.end() ? nullptr : &*it;
}

// The section is named after the form's class, and its keys name components, with "Caption"
// meaning the form itself. If the file can no longer be read, the captions stay as they are.
void TLanguageStorage::Translate(const TLanguage& language, TComponent& form) const {
    const std::optional<TIniDocument> ini = ReadIniText(language.FileName);
    if (!ini)
        return;
    const std::string section(form.ClassName());
    for (const std::string& name : ini->SectionKeys(section)) {
        const std::string caption = ini->Read(section, name).value_or("");
        // The cast gives null both for a name the form does not have and for a component that is
        // no control, so such keys are skipped.
        auto* control = dynamic_cast<TControl*>(
            text::SameText(name, "Caption") ? &form : form.FindComponent(name));
        if (control)
            control->SetCaption(caption);
    }
}

} // namespace vcl
