/*
 * Parses ini text into ordered sections of lines and answers reads and writes by name through two
 * levels of index, section name to position in Sections_, then key name to position in Lines.
 * SetText splits the text and hands it to LoadValues, which rebuilds everything. The indexes hold
 * positions, so removing a section or line calls for a rebuild. Duplicates stay stored, but
 * lookups reach only the last.
 */
#include "Module/uMemoryIniFile.h"

namespace {

std::string_view NameOf(std::string_view line) {
    const auto eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
}

} // namespace

void TMemoryIniFile::TSection::IndexKey(std::size_t line) {
    const auto eq = Lines[line].find('=');
    // Lines without "=" stay out of the index, and a repeated name overwrites the earlier entry.
    if (eq != std::string::npos)
        Keys[Lines[line].substr(0, eq)] = line;
}

void TMemoryIniFile::TSection::IndexKeys() {
    Keys.clear();
    for (std::size_t i = 0; i < Lines.size(); ++i)
        IndexKey(i);
}

TMemoryIniFile::TMemoryIniFile(std::string_view text) {
    SetText(text);
}

void TMemoryIniFile::SetText(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto br = text.find_first_of("\r\n", start);
        if (br == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, br - start));
        // CR LF counts as one break: in "a\r\nb" the break is at 1 and the next line starts at 3.
        // A break at the very end adds no empty line.
        start = br + (text[br] == '\r' && br + 1 < text.size() && text[br + 1] == '\n' ? 2 : 1);
    }
    LoadValues(lines);
}

void TMemoryIniFile::LoadValues(const std::vector<std::string>& lines) {
    Clear();
    TSection* current = nullptr;
    for (const auto& raw : lines) {
        const std::string_view line = text::TrimView(raw);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            Sections_.push_back(TSection{text::Trim(line.substr(1, line.size() - 2)), {}, {}});
            // Each push may move the sections in memory, so the pointer is taken afresh here and
            // used only until the next header.
            current = &Sections_.back();
            continue;
        }
        // Lines ahead of the first header belong to no section and are dropped.
        if (!current)
            continue;
        // The first "=" splits the line, so "a = b = c" is stored as "a=b = c".
        const auto eq = line.find('=');
        if (eq == std::string_view::npos)
            current->Lines.emplace_back(line);
        else
            current->Lines.push_back(text::Trim(line.substr(0, eq)) + "=" +
                                     text::Trim(line.substr(eq + 1)));
    }
    for (auto& s : Sections_)
        s.IndexKeys();
    IndexSections();
}

void TMemoryIniFile::AddSection(std::string_view name) {
    Sections_.push_back(TSection{std::string(name), {}, {}});
    Index_[Sections_.back().Name] = Sections_.size() - 1;
}

void TMemoryIniFile::Clear() {
    Sections_.clear();
    Index_.clear();
}

void TMemoryIniFile::IndexSections() {
    Index_.clear();
    for (std::size_t i = 0; i < Sections_.size(); ++i)
        Index_[Sections_[i].Name] = i;
}

TMemoryIniFile::TSection* TMemoryIniFile::Find(std::string_view section) {
    const auto it = Index_.find(section);
    return it == Index_.end() ? nullptr : &Sections_[it->second];
}

std::string TMemoryIniFile::ReadString(std::string_view section, std::string_view ident,
                                       std::string_view defaultValue) {
    if (const TSection* s = Find(section)) {
        const auto it = s->Keys.find(ident);
        if (it != s->Keys.end()) {
            const std::string& line = s->Lines[it->second];
            return line.substr(line.find('=') + 1);
        }
    }
    return std::string(defaultValue);
}

void TMemoryIniFile::WriteString(std::string_view section, std::string_view ident,
                                 std::string_view value) {
    TSection* s = Find(section);
    if (!s) {
        AddSection(section);
        s = &Sections_.back();
    }
    const auto it = s->Keys.find(ident);
    if (it != s->Keys.end()) {
        std::string& line = s->Lines[it->second];
        // The name keeps its stored spelling and the line its place, so the index stays valid.
        line = std::string(NameOf(line)) + "=" + std::string(value);
        return;
    }
    s->Lines.push_back(std::string(ident) + "=" + std::string(value));
    // Appending moves no other line, so indexing the new one is enough.
    s->IndexKey(s->Lines.size() - 1);
}

void TMemoryIniFile::ReadSection(std::string_view section, std::vector<std::string>& idents) {
    idents.clear();
    if (const TSection* s = Find(section))
        for (const auto& line : s->Lines)
            if (line.find('=') != std::string::npos)
                idents.emplace_back(NameOf(line));
}

void TMemoryIniFile::ReadSections(std::vector<std::string>& sections) {
    sections.clear();
    for (const auto& s : Sections_)
        sections.push_back(s.Name);
}

void TMemoryIniFile::ReadSectionValues(std::string_view section, std::vector<std::string>& lines) {
    lines.clear();
    if (const TSection* s = Find(section))
        lines = s->Lines;
}

void TMemoryIniFile::EraseSection(std::string_view section) {
    const auto it = Index_.find(section);
    if (it == Index_.end())
        return;
    // Later sections move down one place: erasing 1 of 0 to 3 turns 2 and 3 into 1 and 2. The
    // rebuilt index also brings an earlier section of the same name back into reach.
    Sections_.erase(Sections_.begin() + static_cast<std::ptrdiff_t>(it->second));
    IndexSections();
}

void TMemoryIniFile::DeleteKey(std::string_view section, std::string_view ident) {
    TSection* s = Find(section);
    if (!s)
        return;
    const auto it = s->Keys.find(ident);
    if (it == s->Keys.end())
        return;
    s->Lines.erase(s->Lines.begin() + static_cast<std::ptrdiff_t>(it->second));
    // An earlier line of the same name, if there is one, now answers for the key.
    s->IndexKeys();
}
