#pragma once
// Caption translation through WordList.ini: exact entries in section "WordList", case-blind
// substring replacements in section "VagueList".

#include "Platform/Text/StringList.h"
#include "Platform/Text/SysUtils.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class TWordReplaceClass {
public:
    // Takes the host application folder (empty without a host) and loads the lists.
    TWordReplaceClass();
    // Loads from the given module and application folders (tests, tools).
    TWordReplaceClass(std::string moduleFolder, std::string appFolder);
    virtual ~TWordReplaceClass() = default;

    // The exact entry for the text when it has a non-blank one; otherwise the text with every
    // vague pair applied in list order. A blank text is returned unchanged.
    std::string Replace(std::string_view text) const;
    // True when both lists are empty: every text is returned unchanged.
    bool ReplacesNothing() const { return wordIndex_.empty() && vagueList_.Empty(); }
    // The module folder's WordList.ini first, then the application folder's.
    void LoadLists();
    // The name=value lines of the section (trimmed); empty when the file does not exist.
    static std::unique_ptr<text::TStringList> ReadIniSection(const std::string& fileName,
                                                             std::string_view section);

    const text::TStringList& WordList() const { return wordList_; }
    const text::TStringList& VagueList() const { return vagueList_; }
    const std::string& AppFolder() const { return appFolder_; }

private:
    text::TStringList wordList_, vagueList_;
    // First value of each exact name, so a lookup does not walk the list.
    std::unordered_map<std::string, std::string, text::TextHash, text::TextEqual> wordIndex_;
    std::string moduleFolder_, appFolder_;
};

// The single word replacement, made on first use; it lives until the module unloads.
TWordReplaceClass& WordReplace();
// Frees it (at unload); the next use makes a new one.
void FreeWordReplace();
