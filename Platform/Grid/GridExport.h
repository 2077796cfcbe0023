#pragma once
// Export of what a table view shows (its visible columns in their order, its rows as filtered
// and sorted, the texts as the cells show them) to an Excel 97 workbook, an HTML page in the
// code page with its charset, or a text file of fixed-width columns with CR LF line ends. Every
// file is written through a temporary file renamed over the target; a failure raises and leaves
// the old file as it was.

#include "Platform/Grid/GridView.h"

#include <string>

namespace grid {

// Numbers go into the workbook as numbers, everything else as text.
void ExportGridToExcel(const TcxGridDBTableView& view, const std::string& fileName);
void ExportGridToHtml(const TcxGridDBTableView& view, const std::string& fileName);
void ExportGridToText(const TcxGridDBTableView& view, const std::string& fileName);

// The bytes the exports write.
std::string GridToExcelBytes(const TcxGridDBTableView& view);
std::string GridToHtmlBytes(const TcxGridDBTableView& view);
std::string GridToTextBytes(const TcxGridDBTableView& view);

} // namespace grid
