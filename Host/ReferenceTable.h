#pragma once
// A readable reference table of the simulated exchange: UTF-8 text, one row a line, columns
// separated by tabs, the first line that is not a comment naming the columns. Lines starting
// with "#" and blank lines are comments.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class ReferenceTable {
public:
    bool Parse(std::string_view text, std::string& error);
    bool Load(const std::string& path, std::string& error);

    const std::vector<std::string>& Columns() const { return columns_; }
    std::size_t RowCount() const { return rows_.size(); }
    const std::vector<std::string>& Row(std::size_t row) const { return rows_[row]; }
    // Column index by name without regard to case; -1 when absent.
    int ColumnOf(std::string_view name) const;
    // The value of a row by column name; empty when either is absent.
    std::string Value(std::size_t row, std::string_view column) const;

private:
    std::vector<std::string> columns_;
    std::vector<std::vector<std::string>> rows_;
};
