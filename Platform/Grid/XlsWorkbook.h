#pragma once
// A one-sheet Excel 97 workbook (.xls): the BIFF8 "Workbook" stream of our own, with shared
// strings, inside an OLE2 compound file written by libgsf.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace grid {

class EXlsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TXlsWorkbook {
public:
    // BIFF8 holds 65536 rows of 256 columns.
    static constexpr std::uint32_t MaxRows = 65536, MaxColumns = 256;

    explicit TXlsWorkbook(std::string sheetName);

    // Raise EXlsError outside the sheet's limits. A text longer than 32767 characters is cut.
    void SetText(std::uint32_t row, std::uint32_t column, std::string_view utf8);
    void SetNumber(std::uint32_t row, std::uint32_t column, double value);

    // The BIFF8 workbook stream.
    std::string WorkbookStream() const;
    // The whole compound file.
    std::string FileBytes() const;
    // Writes the compound file through a temporary file renamed over the target; raises EXlsError
    // naming the file on failure, leaving an old file as it was.
    void SaveToFile(const std::string& fileName) const;

private:
    // The globals with the shared strings and the sheet up to its cells; then what ends it.
    std::string StreamHead() const;
    std::string StreamTail(std::size_t headSize) const;
    void Check(std::uint32_t row, std::uint32_t column) const;

    std::string sheetName_;
    // The texts one after the other, each from its start.
    std::u16string chars_;
    std::vector<std::size_t> stringStarts_;
    // The sheet's cell records in the order the cells were set.
    std::string cellRecords_;
    std::uint32_t rows_ = 0, columns_ = 0;
};

} // namespace grid
