/*
 * Turns tab-separated text into a column list and rows of equal width, then answers lookups by
 * column name. Parse fills the state from text in memory and Load does so from a file, putting the
 * path before the error. After a failed Parse the table is empty; a file that cannot be read
 * leaves the earlier content.
 */
#include "Host/ReferenceTable.h"

#include "Platform/Text/SysUtils.h"

namespace {
std::vector<std::string> SplitTabs(std::string_view line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        // Without a further tab the length runs past the end and substr cuts it to the rest of the
        // line, so a trailing tab yields one more empty cell.
        cells.push_back(text::Trim(line.substr(start, tab - start)));
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    return cells;
}
} // namespace

bool ReferenceTable::Parse(std::string_view text, std::string& error) {
    columns_.clear();
    rows_.clear();
    std::size_t lineNo = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        // Drops the carriage return of CRLF line ends.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (text::TrimView(line).empty() || line.front() == '#')
            continue;
        auto cells = SplitTabs(line);
        if (columns_.empty()) {
            columns_ = std::move(cells);
            continue;
        }
        if (cells.size() > columns_.size()) {
            error = "line " + std::to_string(lineNo) + ": " + std::to_string(cells.size()) +
                    " values for " + std::to_string(columns_.size()) + " columns";
            columns_.clear();
            rows_.clear();
            return false;
        }
        // Short rows are filled with empty cells, which lets Value index any known column: 2
        // values under 4 columns become 4.
        cells.resize(columns_.size());
        rows_.push_back(std::move(cells));
    }
    if (columns_.empty()) {
        error = "no column line";
        return false;
    }
    return true;
}

bool ReferenceTable::Load(const std::string& path, std::string& error) {
    std::string bytes;
    if (!text::ReadRegularFile(path, bytes, error))
        return false;
    if (!Parse(bytes, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

int ReferenceTable::ColumnOf(std::string_view name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (text::SameText(columns_[i], name))
            return static_cast<int>(i);
    return -1;
}

std::string ReferenceTable::Value(std::size_t row, std::string_view column) const {
    const int col = ColumnOf(column);
    if (col < 0 || row >= rows_.size())
        return {};
    return rows_[row][static_cast<std::size_t>(col)];
}
