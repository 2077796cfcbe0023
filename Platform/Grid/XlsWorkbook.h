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

private:
    struct TCell {
        std::uint32_t Row, Column;
        bool IsText;
        double Number;
        std::uint32_t String; // index into strings_
    };
    void Check(std::uint32_t row, std::uint32_t column) const;

    std::string sheetName_;
    std::vector<std::u16string> strings_;
    std::vector<TCell> cells_;
    std::uint32_t rows_ = 0, columns_ = 0;
};

} // namespace grid
