/*
 * Turns the visible columns and current rows of a table view into a workbook, an HTML page or
 * aligned plain text. All three formats take their columns from ShownColumns and map each shown
 * row to its record through the data controller, so they agree on content and order. The workbook
 * alone distinguishes numbers from text; the other two use the display text throughout. Each
 * format is first built whole in memory, and the Export functions then write that result to a
 * file.
 */
#include "Platform/Grid/GridExport.h"

#include "Platform/Grid/XlsWorkbook.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Xml/XmlContainer.h"

#include <algorithm>

namespace grid {
namespace {

std::vector<const TcxGridDBColumn*> ShownColumns(const TcxGridDBTableView& view) {
    std::vector<const TcxGridDBColumn*> columns;
    for (int i = 0; i < view.ColumnCount(); ++i)
        if (view.Columns(i)->Visible())
            columns.push_back(view.Columns(i));
    return columns;
}

// Decides for a whole column, not cell by cell. A column without a field, or one shown through an
// image combo box, goes out as its display text, whatever type is stored below it.
bool ExportsAsNumber(const TcxGridDBColumn& column) {
    const data::TField* field = column.Field();
    if (!field || column.Properties.Kind == ekImageComboBox)
        return false;
    // Booleans, dates and times are ruled out by type, so the sheet shows them as the grid does
    // and not as bare numbers.
    return data::ValueKindOf(field->DataType()) != data::TValueKind::vkText &&
           field->DataType() != data::TFieldType::ftBoolean &&
           field->DataType() != data::TFieldType::ftDate &&
           field->DataType() != data::TFieldType::ftTime &&
           field->DataType() != data::TFieldType::ftDateTime;
}

// Works in one pass over the input and appends to `out`, so the ampersand of an inserted entity is
// not escaped again: "a<b" becomes "a&lt;b".
void HtmlEscape(std::string& out, std::string_view s) {
    for (const char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

std::string_view HtmlAlign(vcl::TAlignment a) {
    return a == vcl::taRightJustify ? "right" : a == vcl::taCenter ? "center" : "left";
}

} // namespace

namespace {

// Puts the captions in sheet row 0 and the data below them, column by column.
TXlsWorkbook Workbook(const TcxGridDBTableView& view) {
    const auto columns = ShownColumns(view);
    const TcxDataController& rows = view.DataController();
    TXlsWorkbook book("Sheet1");
    for (std::size_t c = 0; c < columns.size(); ++c)
        book.SetText(0, static_cast<std::uint32_t>(c), columns[c]->Caption);
    // The caption row counts too, so the view may show at most MaxRows - 1 rows. Checking here
    // stops an oversized export before any data cell is set.
    if (rows.RowCount() + 1 > TXlsWorkbook::MaxRows)
        throw EXlsError("an Excel 97 sheet holds at most 65536 rows");
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const TcxGridDBColumn& column = *columns[c];
        const data::TField* field = column.Field();
        const bool number = ExportsAsNumber(column);
        for (std::size_t r = 0; r < rows.RowCount(); ++r) {
            // `r` counts rows as shown, while fields are read by record number; RowRecord
            // translates between them. Shown row 0 lands in sheet row 1, under the caption.
            const std::size_t record = rows.RowRecord(r);
            const auto row = static_cast<std::uint32_t>(r + 1);
            const auto col = static_cast<std::uint32_t>(c);
            if (number) {
                // Takes the stored value and not the formatted text, so display rounding does not
                // reach the sheet. A null leaves the cell unset, which keeps it distinct from
                // zero.
                const data::TCell cell = field->StoredValue(record);
                if (!cell.Null)
                    book.SetNumber(row, col, data::CellToFloat(field->Def(), cell));
            } else {
                // A column with no field gets empty texts.
                book.SetText(row, col, field ? column.DisplayText(*field, record) : std::string());
            }
        }
    }
    return book;
}

} // namespace

std::string GridToExcelBytes(const TcxGridDBTableView& view) {
    return Workbook(view).FileBytes();
}

std::string GridToHtmlBytes(const TcxGridDBTableView& view) {
    const auto columns = ShownColumns(view);
    const TcxDataController& rows = view.DataController();
    // The charset named here must be the code page that ToCodePage converts to at the end, or a
    // browser would misread the texts.
    std::string page = "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" "
                       "content=\"text/html; charset=" +
                       text::SystemCodePage() +
                       "\">\r\n</head>\r\n<body>\r\n<table border=\"1\" cellspacing=\"0\" "
                       "cellpadding=\"2\">\r\n<tr>";
    for (const TcxGridDBColumn* column : columns) {
        page += "<th>";
        HtmlEscape(page, column->Caption);
        page += "</th>";
    }
    page += "</tr>\r\n";
    for (std::size_t r = 0; r < rows.RowCount(); ++r) {
        page += "<tr>";
        for (const TcxGridDBColumn* column : columns) {
            page += "<td align=\"";
            page += HtmlAlign(column->Properties.Alignment);
            page += "\">";
            HtmlEscape(page, column->DisplayText(rows.RowRecord(r)));
            page += "</td>";
        }
        page += "</tr>\r\n";
    }
    page += "</table>\r\n</body>\r\n</html>\r\n";
    // Converted once as a whole, after escaping; everything appended to `page` before this is
    // still unconverted.
    return text::ToCodePage(page);
}

// Needs two passes: the first collects all texts and the widest of each column, the second pads
// and joins them. The whole table is therefore held in memory.
std::string GridToTextBytes(const TcxGridDBTableView& view) {
    const auto columns = ShownColumns(view);
    const TcxDataController& rows = view.DataController();
    // Every text in the code page first: widths count its bytes, two for a Chinese character.
    std::vector<std::vector<std::string>> cells(rows.RowCount() + 1);
    std::vector<std::size_t> widths(columns.size(), 0);
    for (std::size_t r = 0; r < cells.size(); ++r) {
        cells[r].reserve(columns.size());
        for (std::size_t c = 0; c < columns.size(); ++c) {
            cells[r].push_back(text::ToCodePage(
                r == 0 ? columns[c]->Caption : columns[c]->DisplayText(rows.RowRecord(r - 1))));
            widths[c] = std::max(widths[c], cells[r].back().size());
        }
    }
    std::string out;
    for (const auto& line : cells) {
        std::string row;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string& cell = line[c];
            // Never negative, since widths[c] is the maximum over these same cells. With widths 6
            // and 4, a left-aligned "ab" followed by a right-aligned "12" gives "ab", four spaces,
            // the separator, two spaces and "12".
            const std::size_t pad = widths[c] - cell.size();
            if (c > 0)
                row += ' ';
            // Centred columns are padded like left-aligned ones.
            if (columns[c]->Properties.Alignment == vcl::taRightJustify) {
                row.append(pad, ' ');
                row += cell;
            } else {
                row += cell;
                row.append(pad, ' ');
            }
        }
        // Drops the padding after the last text, and with it any blanks that ended the text
        // itself. A row of empty cells becomes an empty line.
        while (!row.empty() && row.back() == ' ')
            row.pop_back();
        out += row;
        out += "\r\n";
    }
    return out;
}

void ExportGridToExcel(const TcxGridDBTableView& view, const std::string& fileName) {
    Workbook(view).SaveToFile(fileName);
}

void ExportGridToHtml(const TcxGridDBTableView& view, const std::string& fileName) {
    // The bytes are complete before ReplaceFileContent starts, so an error while building them
    // does not touch the target.
    xml::ReplaceFileContent(fileName, GridToHtmlBytes(view));
}

void ExportGridToText(const TcxGridDBTableView& view, const std::string& fileName) {
    xml::ReplaceFileContent(fileName, GridToTextBytes(view));
}

} // namespace grid
