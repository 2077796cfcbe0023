#pragma once
// The multi-language manager: the languages of a language folder, the chosen one, and the
// translation of a form's captions into it.
//
// A language folder holds one file per language, "*.lng" (an ini text, UTF-8 or the code page):
//   [Language]        ID=2052 (the locale id), Name=简体中文
//   [TfrmSomeForm]    a section per form class: Caption=the form's caption, and
//                     ComponentName=caption for each component of the form to translate
// and "Language.ini", whose [Language] ID keeps the language chosen; without it the choice is
// the system's locale id.

#include <string>
#include <vector>

namespace vcl {

class TComponent;

struct TLanguage {
    int ID = 0;
    std::string Name;
    std::string FileName;
};

// The locale id of the system's locale (2052 for zh_CN, 1033 for en_US ...); 0 when unknown.
int SystemLanguageID();

class TLanguageStorage {
public:
    // Reads the languages of the folder; a missing folder has none.
    explicit TLanguageStorage(const std::string& folder);

    // In file name order.
    const std::vector<TLanguage>& Languages() const { return languages_; }
    // The stored choice, or the system's locale id.
    int CurrentLanguageID() const { return currentID_; }
    // The language whose id is the current one; null when no file has it.
    const TLanguage* FindCurrentLanguage() const;

    // Gives `form` and the components it owns the texts that the language holds for its class.
    // Names the language does not hold keep their captions.
    void Translate(const TLanguage& language, TComponent& form) const;

private:
    std::vector<TLanguage> languages_;
    int currentID_ = 0;
};

} // namespace vcl
