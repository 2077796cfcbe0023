#pragma once
// Table files: the reference tables the host keeps in its resource folder, loaded after login
// into in-memory tables found by name.

#include "Platform/Data/DataSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One loaded table.
class TMemDataSetEx : public data::TDataSet {
public:
    std::uint8_t ValueSeparator = 8; // ends every name and value of a table file
};

class TDataResourceManager {
public:
    TDataResourceManager() = default;
    TDataResourceManager(const TDataResourceManager&) = delete;
    TDataResourceManager& operator=(const TDataResourceManager&) = delete;
    ~TDataResourceManager() { Clear(); }

    void Clear() { tables_.clear(); }
    // Without regard to case; nullptr when no table of that name is loaded.
    TMemDataSetEx* FindTable(std::string_view name) const;
    std::size_t TableCount() const { return tables_.size(); }
    const std::string& TableName(std::size_t index) const { return tables_.at(index).first; }

    // Loads every ".Dat" file named in section FileList of folder + "FileList.ini". The folder
    // ends with a path separator; names that leave it are refused.
    void LoadFromFolder(std::string_view folder);
    // False when the file is missing or damaged; a damaged file ends at the damage, with a
    // line on the debugger output, and the tables loaded before it stay.
    bool LoadFile(const std::string& path);
    // The blocks of a table file already in memory; raises at the first damage.
    void LoadBytes(std::string_view bytes);

private:
    std::vector<std::pair<std::string, std::unique_ptr<TMemDataSetEx>>> tables_;
};
