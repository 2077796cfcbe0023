#pragma once
// The exchange's reference tables as readable sources, and their table-file form.
//
// A source file (UTF-8) holds one or more tables; it becomes one table file of the same base
// name. Blank lines and lines starting with '#' are skipped.
//
//   [TB_WH_BLOCK]
//   BLOCKID:String:10 | BLOCKNAME:String:40 | LISTID:Integer
//   B01|钢材板块|1
//
// The line after a table's header names its fields (name, type as the dataset names it, size for
// strings and the precision of floats and BCD numbers); every further line is a row whose values
// are split at '|' and kept as they stand, blanks included.

#include "Platform/Data/FieldValue.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class ETableSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TTableSource {
    std::string Name;
    std::vector<data::TFieldDef> Fields;
    std::vector<std::vector<std::string>> Rows;

    // The column of that name (without regard to case), or -1.
    int FieldIndex(std::string_view name) const;
};

// Raises ETableSourceError with the line number on a malformed text.
std::vector<TTableSource> ParseTableSource(std::string_view text);
std::vector<TTableSource> LoadTableSourceFile(const std::string& path);

// The table-file bytes: one block per table, texts in the system code page.
std::string WriteTableFile(const std::vector<TTableSource>& tables);

// One table-file block, for whoever needs to write a table of its own making.
std::string TableFileBlock(std::string_view name, const std::vector<data::TFieldDef>& fields,
                           const std::vector<std::vector<std::string>>& rows);
