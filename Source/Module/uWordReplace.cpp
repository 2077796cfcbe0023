/*
 * Translates captions with name=value pairs read from WordList.ini in the module's folder and in
 * the host application's folder. Loading merges both files into an exact list with a hash index
 * and a list of substring pairs; a replacement tries the index first and falls back to the pairs.
 * One shared instance is built on first request, and a reference to it must not be used once it
 * has been freed.
 */
#include "Module/uWordReplace.h"

#include "Module/uCommonFuncs.h"
#include "Module/uPathsClass.h"
#include "Module/uShare.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Text/SysUtils.h"

namespace {

std::unique_ptr<TWordReplaceClass>& WordReplaceSlot() {
    static std::unique_ptr<TWordReplaceClass> slot;
    return slot;
}

std::string HostAppFolder() {
    std::string folder;
    if (ModuleHost)
        ModuleHost->GetAppPath(folder);
    return folder;
}

// Every occurrence of `from` (compared without regard to ASCII case) replaced by `to`.
std::string ReplaceAllText(std::string_view s, std::string_view from, std::string_view to) {
    if (from.empty() || s.size() < from.size())
        return std::string(s);
    // The search runs on upper-cased copies but the pieces come from `s`, which works because
    // upper-casing keeps every byte position.
    const std::string upper = text::UpperCase(s);
    const std::string pattern = text::UpperCase(from);
    std::string out;
    std::size_t start = 0;
    for (std::size_t at = upper.find(pattern); at != std::string::npos;
         at = upper.find(pattern, start)) {
        out.append(s.substr(start, at - start));
        out.append(to);
        // The search resumes behind the match in the source, so inserted text is not searched
        // again and replacing "a" by "aa" ends.
        start = at + pattern.size();
    }
    out.append(s.substr(start));
    return out;
}

} // namespace

TWordReplaceClass::TWordReplaceClass() : TWordReplaceClass(GetModulePath(), HostAppFolder()) {}

TWordReplaceClass::TWordReplaceClass(std::string moduleFolder, std::string appFolder)
    : moduleFolder_(std::move(moduleFolder)), appFolder_(std::move(appFolder)) {
    LoadLists();
}

std::unique_ptr<text::TStringList> TWordReplaceClass::ReadIniSection(const std::string& fileName,
                                                                     std::string_view section) {
    auto lines = std::make_unique<text::TStringList>();
    std::string bytes;
    if (!text::ReadDataFile(fileName, bytes))
        return lines;
    text::TStringList file;
    file.SetText(text::DecodeFileText(bytes).Text);
    bool inSection = false, seen = false;
    for (std::size_t i = 0; i < file.Count(); ++i) {
        const std::string_view line = text::TrimView(file[i]);
        if (line.starts_with('[')) {
            const std::size_t close = line.find(']');
            const bool match = close != std::string_view::npos &&
                               text::SameText(line.substr(1, close - 1), section);
            // The first section of the name is the one read.
            inSection = match && !seen;
            seen = seen || match;
            continue;
        }
        if (!inSection || line.empty() || line.starts_with(';'))
            continue;
        // The first "=" splits the line, so a value may contain more of them: "a = b=c" is stored
        // as "a=b=c".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        lines->Add(text::Trim(line.substr(0, eq)) + "=" + text::Trim(line.substr(eq + 1)));
    }
    return lines;
}

void TWordReplaceClass::LoadLists() {
    wordList_.Clear();
    vagueList_.Clear();
    wordIndex_.clear();
    std::vector<std::string> files;
    for (const std::string& folder : {moduleFolder_, appFolder_}) {
        if (folder.empty())
            continue;
        const std::string file = FindFileInFolder(folder, "WordList.ini");
        if (!file.empty())
            files.push_back(file);
    }
    for (const std::string& file : files)
        wordList_.AddStrings(*ReadIniSection(file, "WordList"));
    for (const std::string& file : files)
        vagueList_.AddStrings(*ReadIniSection(file, "VagueList"));
    // try_emplace keeps the first value of a name, so the module's entry wins over the
    // application's.
    for (std::size_t i = 0; i < wordList_.Count(); ++i)
        wordIndex_.try_emplace(wordList_.Names(i), wordList_.ValueFromIndex(i));
}

std::string TWordReplaceClass::Replace(std::string_view text) const {
    if (ReplacesNothing() || text::TrimView(text).empty())
        return std::string(text);
    // The lookup takes the text untrimmed; an entry with a blank value falls through to the vague
    // pairs.
    if (const auto it = wordIndex_.find(text);
        it != wordIndex_.end() && !text::TrimView(it->second).empty())
        return it->second;
    std::string result(text);
    // Each pair works on the result of the one before, so order matters: with A=B and then B=C, an
    // "A" ends as "C". A blank name changes nothing, and a blank value deletes its matches.
    for (std::size_t i = 0; i < vagueList_.Count(); ++i)
        result = ReplaceAllText(result, text::TrimView(vagueList_.Names(i)),
                                text::TrimView(vagueList_.ValueFromIndex(i)));
    return result;
}

TWordReplaceClass& WordReplace() {
    auto& slot = WordReplaceSlot();
    if (!slot)
        slot = std::make_unique<TWordReplaceClass>();
    return *slot;
}

void FreeWordReplace() {
    WordReplaceSlot().reset();
}
