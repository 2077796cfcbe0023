#pragma once
// An ini file over a text held in memory: the quote grid reads its layout text through it.
// Nothing is ever written back.

#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/IniFiles.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TMemoryIniFile : public vcl::TCustomIniFile {
public:
    explicit TMemoryIniFile(std::string_view text = {});

    // Lines end at CR LF, CR or LF.
    void SetText(std::string_view text);
    // Replaces every section by those parsed from the lines.
    void LoadValues(const std::vector<std::string>& lines);
    // Appends an empty section; a name already there is shadowed by the new section.
    void AddSection(std::string_view name);
    void Clear();

    std::string ReadString(std::string_view section, std::string_view ident,
                           std::string_view defaultValue) override;
    void WriteString(std::string_view section, std::string_view ident,
                     std::string_view value) override;
    // The names of the section's name=value lines.
    void ReadSection(std::string_view section, std::vector<std::string>& idents) override;
    void ReadSections(std::vector<std::string>& sections) override;
    // Every line of the section.
    void ReadSectionValues(std::string_view section, std::vector<std::string>& lines) override;
    void EraseSection(std::string_view section) override;
    void DeleteKey(std::string_view section, std::string_view ident) override;
    void UpdateFile() override {}

private:
    using TNameIndex =
        std::unordered_map<std::string, std::size_t, text::TextHash, text::TextEqual>;
    struct TSection {
        std::string Name;
        std::vector<std::string> Lines; // "name=value", or a line without "="
        TNameIndex Keys;                // name -> its last line
        void IndexKeys();
        void IndexKey(std::size_t line);
    };
    TSection* Find(std::string_view section);
    void IndexSections();

    std::vector<TSection> Sections_;
    TNameIndex Index_; // name -> its last section
};
