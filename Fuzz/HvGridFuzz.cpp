// The quote grid over any bytes: the first byte chooses between record lines merged by
// UpdateRecord (with sorting, moving and hiding in between) and a layout text read by LoadLayout.
// Afterwards the view must still show exactly what the maps say.

#include "Controls/HvGrid.h"

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

// Drives a fresh quote grid for each input and aborts when a shown cell differs from the data cell
// behind it. The first byte is the mode: with its top bit set, the rest is layout text; otherwise
// the second byte sets up the columns and the rest is read as lines. Both ways end in the same
// view check. The scratch folder is set once at start and is shared by all inputs.
void Check(bool condition) {
    if (!condition)
        std::abort();
}

std::string Folder;

void CheckView(THvGrid& grid) {
    if (!grid.IsLoaded())
        return;
    // A loaded grid must have at least one row record, even after its rows were cleared.
    Check(grid.RowInfo().Count() >= 1);
    // The cap of 50 rows bounds the time spent on one input.
    for (int r = 0; r < grid.RowCount() && r < 50; ++r)
        for (int c = 0; c < grid.ColCount(); ++c) {
            const int dataCol = grid.DataColOfView(c), dataRow = grid.DataRowOfView(r);
            // A negative index means that the view position has no data cell behind it, so there
            // is nothing to compare.
            if (dataCol < 0 || dataRow < 0)
                continue;
            Check(grid.Cells(c, r) == grid.DataCell(dataCol, dataRow));
            grid.CellLook(c, r);
        }
}

void FuzzRecords(THvGrid& grid, std::uint8_t setup, std::string_view lines) {
    TGridParam& p = grid.GridParam();
    // The settings share bits of one byte. For example, setup 0x4B (75) gives 75 % 6 + 1 = 4
    // columns, strip flag 1, key index 4 % 3 = 1, and automatic adding on.
    const int cols = 1 + setup % 6;
    std::vector<std::string> captions;
    for (int c = 0; c < cols; ++c)
        captions.push_back("C" + std::to_string(c));
    grid.SetItems(captions);
    p.SetStripSect((setup >> 3) & 1);
    p.SetKeyIndex((setup >> 4) % 3);
    // These numbers stay fixed while the grid has 1 to 6 captions, so narrow grids also get column
    // numbers beyond their captions.
    p.SetDealNumCol(1);
    p.SetAvgPriceCol(2);
    p.SetTodayFootCol(2);
    p.SetYesFootCol(3);
    p.SetNewAutoAdd(setup & 0x40);
    grid.FootChange = [](vcl::TComponent*, const std::string&, const std::string&) {};
    for (int c = 0; c < cols; ++c) {
        grid.ColRecord(c).Numeric = c % 3;
        grid.ColRecord(c).Flash = true;
        grid.ColRecord(c).UpDown = true;
        // The references form a ring: with 4 columns they run 0 to 1, 1 to 2, 2 to 3 and 3 to 0. A
        // single column refers to itself.
        grid.ColRecord(c).RefCol = (c + 1) % cols;
    }
    std::size_t start = 0;
    int n = 0;
    // With "<=", the empty piece after a final line break is a line too: "a\n" gives "a" and then
    // "". On the last line end is the text size, so start passes it and the loop stops.
    while (start <= lines.size()) {
        const std::size_t end = std::min(lines.find('\n', start), lines.size());
        const std::string_view line = lines.substr(start, end - start);
        start = end + 1;
        ++n;
        if (line.starts_with("!")) {
            // Commands between the lines.
            const int arg = line.size() > 2 ? static_cast<unsigned char>(line[2]) : 0;
            switch (line.size() > 1 ? line[1] : ' ') {
            case 'r':
                grid.RefreshView();
                break;
            case 's':
                // The remainder runs from 0 to cols, one more than the highest caption index. With
                // 4 columns, "!s5" gives 53 % 5 = 3.
                grid.SortByViewColumn(arg % (cols + 1));
                break;
            case 'e':
                grid.RestoreKeyOrder();
                break;
            case 'c':
                grid.ClearRows();
                break;
            case 'h':
                grid.NoViewWareList().Add(std::string(line.substr(2)));
                break;
            case 'v':
                // One byte picks both column and state: odd shows, even hides.
                grid.SetColumnVisible("C" + std::to_string(arg % cols), arg & 1);
                break;
            case 'm':
                // The guard keeps the divisor above zero. Row 0 is never the source: with 5 rows
                // and arg 53, row 1 + 53 % 4 = 2 moves to row 4.
                if (grid.RowCount() > 2)
                    grid.MoveRow(1 + arg % (grid.RowCount() - 1), grid.RowCount() - 1);
                break;
            case 't':
                grid.HighlightTimer();
                break;
            default:
                break;
            }
            continue;
        }
        grid.UpdateRecord(line);
        // Command lines count in n but skip this test, so the refresh comes only when the third
        // line is a record.
        if (n == 3)
            grid.RefreshView();
    }
    CheckView(grid);
}

void FuzzLayout(THvGrid& grid, bool withData, std::string_view text) {
    TIniPara& para = grid.GridParam().IniParaInfo();
    para.UseAppPath = false;
    para.FilePath = Folder;
    para.FileName = "Missing.ini";
    grid.GridParam().DefaultParam().SetText(text);
    try {
        grid.LoadLayout(withData);
    } catch (const std::exception&) {
        // Bad layouts raise their error text and stay partly applied.
    }
    // The same thirteen values go in with commas and then with bars, so a layout that splits on
    // either gets a full record. This runs even after a failed load.
    grid.UpdateRecord("a,1,2,3,4,5,6,7,8,9,10,11,12,");
    grid.UpdateRecord("a|1|2|3|4|5|6|7|8|9|10|11|12|");
    CheckView(grid);
}

} // namespace

// Fontconfig keeps a cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libdbus\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Qt reads the platform name when the application is built, so it must be set before that.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "HvGridFuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives for the whole run
    Folder = (std::filesystem::temp_directory_path() / "hvgridfuzz").string() + "/";
    std::filesystem::create_directories(Folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto grid = vcl::CreateOwnerless<THvGrid>();
    grid->LoadWordLists("", "");
    const auto mode = static_cast<std::uint8_t>(bytes[0]);
    if (mode & 0x80)
        FuzzLayout(*grid, mode & 1, bytes.substr(1));
    else
        FuzzRecords(*grid, static_cast<std::uint8_t>(bytes[1]), bytes.substr(2));
    return 0;
}
