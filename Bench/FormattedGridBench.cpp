// The formatted grid, each against a reference measured in the same run:
// - refill_vs_append: refilling 5,000 rows of the shipped contracts grid through BeginUpdate,
//   Clear, append and EndUpdate with the view shown (its model follows at EndUpdate; the repaint
//   after it is reported apart as paint_ms), against data::TDataSet::AppendRows of the same texts
//   into a dataset of the same fields;
// - xls_vs_csv: exporting a 5,000 x 20 grid (Chinese texts and numbers) to .xls, against writing
//   the same cell texts as CSV with std::fwrite;
// - view_scroll_vs_qt: painting a screen of 40 x 20 cells of a 100,000-row formatted grid, against
//   a plain QTableView over a QStandardItemModel holding the same cells.

#include "GuiBenchMain.h"
#include "Module/uXMLManager.h"
#include "Platform/Grid/GridControl.h"
#include "Platform/Grid/GridExport.h"
#include "Platform/Text/CodePage.h"
#include "Platform/Vcl/Forms.h"
#include "Screens/uXMLGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

const std::vector<std::string> Names = {"大宗商品一号", "钢材现货", "电解铜", "螺纹钢", "动力煤",
                                        "天然橡胶",     "白砂糖",   "棉花",   "玉米",   "大豆"};

// A formatted grid on a shown form over a dictionary text.
struct Screen {
    // Both readers share this document, which must be loaded before they are built from it.
    std::shared_ptr<xml::TXmlDocument> doc = std::make_shared<xml::TXmlDocument>();
    std::unique_ptr<TStringXML> strings;
    std::unique_ptr<TGridXML> grids;
    vcl::TComponentPtr<vcl::TForm> form;
    grid::TcxGridDBTableView* view = nullptr;
    grid::TcxGrid* grid = nullptr;
    std::unique_ptr<TMemFormatCxGrid> formatter;

    Screen(const std::string& dictionary, std::string_view gridName, int width, int height) {
        doc->LoadFromMemory(dictionary);
        strings = std::make_unique<TStringXML>(doc, "bench.xml");
        grids = std::make_unique<TGridXML>(doc, "bench.xml");
        form = vcl::CreateOwnerless<vcl::TForm>();
        form->SetBounds(0, 0, width, height);
        // The form owns the view and the grid; the two pointers here do not keep them alive.
        view = vcl::Create<grid::TcxGridDBTableView>(form.get());
        grid = vcl::Create<grid::TcxGrid>(form.get());
        grid->SetParent(form.get());
        grid->SetAlign(vcl::alClient);
        // The formatter gets plain pointers to both readers. They are declared before it and so
        // outlive it.
        formatter = std::make_unique<TMemFormatCxGrid>(strings.get(), grids.get(), true, true);
        formatter->SetGrid(grid);
        formatter->SetView(view);
        formatter->SetGridName(gridName);
        // Called once the grid, the view and the grid name are set, since it takes no arguments
        // and works from those three.
        formatter->FormatGrid();
        form->Show();
    }
    // The formatter goes first because it was given the grid and the view, which are destroyed
    // with the form. The order of the members gives the same sequence; keep both in step when
    // adding a member.
    ~Screen() {
        formatter.reset();
        form.reset();
    }
};

std::string ShippedDictionary() {
    // Binary mode hands the parser the file's bytes unchanged.
    std::ifstream in(std::string(JX_SOURCE_DIR) + "/Data/JXModule.xml", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Twenty columns: ten texts, ten numbers.
std::string WideDictionary(int columns, int width) {
    // Odd columns get FieldType 2 and even ones 0, matching CellText, which puts numbers in the
    // odd columns and names in the even ones. Changing one without the other would put texts into
    // number fields.
    std::string grid = "<Root><String/><Grid><Entry Code=\"W\">";
    for (int c = 0; c < columns; ++c)
        grid += "<Column FieldName=\"F" + std::to_string(c) + "\" FieldDesc=\"列" +
                std::to_string(c) + "\" Visible=\"1\" SysVisible=\"1\" ColWidth=\"" +
                std::to_string(width) + "\" FieldType=\"" + (c % 2 ? "2" : "0") + "\"/>";
    return grid + "</Entry></Grid></Root>";
}

// Row 3 gives 21.5 in column 5, from 3 * 7 and the column number, and the eighth name in column 4,
// from (3 + 4) % 10. The texts depend on row and column alone, so every run fills the same cells.
std::string CellText(std::size_t row, std::size_t column) {
    return column % 2 ? std::to_string(row * 7 % 100000) + "." + std::to_string(column)
                      : Names[(row + column) % Names.size()];
}

// The texts lie row by row, so the cell of row r and field c is at r * fields + c. The caller must
// supply at least rows times the field count; nothing here checks it.
void Fill(TMemFormatCxGrid& f, std::size_t rows, const std::vector<std::string_view>& texts) {
    data::TDataSet& ds = *f.DataSet();
    const std::size_t fields = ds.FieldCount();
    // The whole refill, Clear included, stays between BeginUpdate and EndUpdate, so the shown view
    // follows once and not for each posted row.
    f.BeginUpdate();
    f.Clear();
    for (std::size_t r = 0; r < rows; ++r) {
        ds.Append();
        for (std::size_t c = 0; c < fields; ++c)
            ds.Field(c).SetAsString(texts[r * fields + c]);
        ds.Post();
    }
    f.EndUpdate();
}

void BM_RefillVsAppend(benchmark::State& state) {
    constexpr std::size_t Rows = 5000;
    Screen screen(ShippedDictionary(), "GD_QueryCont", 1200, 600);
    data::TDataSet& ds = *screen.formatter->DataSet();
    // Owns the texts that both sides read. The columns come from the shipped dictionary, so the
    // number of texts follows its field count.
    std::vector<std::string> owned;
    for (std::size_t r = 0; r < Rows; ++r)
        for (std::size_t c = 0; c < ds.FieldCount(); ++c) {
            // Each text has to suit its field: a name for strings, one fixed date for dates, and a
            // whole number for the rest, such as 34 for row 10 and column 4.
            const data::TFieldType type = ds.Field(c).DataType();
            owned.push_back(type == data::TFieldType::ftString ? Names[(r + c) % Names.size()]
                            : type == data::TFieldType::ftDate ? "2024-01-31"
                                                               : std::to_string(r * 3 + c));
        }
    // The views point into the strings of owned, which must not grow from here on: a reallocation
    // would move the strings and leave the views dangling.
    const std::vector<std::string_view> texts(owned.begin(), owned.end());
    // Its fields copy the grid's names, types and sizes in the same order, so the same row by row
    // texts fit and the same conversions are paid for.
    data::TDataSet reference;
    for (std::size_t c = 0; c < ds.FieldCount(); ++c)
        reference.AddField(ds.Field(c).FieldName(), ds.Field(c).DataType(), ds.Field(c).Size());
    Clock::duration ours{}, plain{}, paintOnly{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        Fill(*screen.formatter, Rows, texts);
        const auto t1 = Clock::now();
        // The repaint that follows, apart: the reference shows nothing.
        QApplication::processEvents();
        const auto t2 = Clock::now();
        // Closing and reopening is part of the reference's time, as Clear is part of the refill's.
        reference.Close();
        reference.Open();
        reference.AppendRows(texts);
        const auto t3 = Clock::now();
        ours += t1 - t0;
        paintOnly += t2 - t1;
        plain += t3 - t2;
    }
    // The repaint is in neither sum. It has its own counter, so a slow paint cannot be mistaken
    // for a slow refill.
    state.counters["refill_vs_append"] = Seconds(ours) / Seconds(plain);
    state.counters["refill_ms"] = 1e3 * Seconds(ours) / static_cast<double>(state.iterations());
    state.counters["paint_ms"] = 1e3 * Seconds(paintOnly) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RefillVsAppend)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_XlsVsCsv(benchmark::State& state) {
    constexpr std::size_t Rows = 5000, Columns = 20;
    Screen screen(WideDictionary(Columns, 60), "W", 800, 400);
    std::vector<std::string> owned;
    for (std::size_t r = 0; r < Rows; ++r)
        for (std::size_t c = 0; c < Columns; ++c)
            owned.push_back(CellText(r, c));
    // The grid is filled once, outside the loop, so that only the export is timed.
    Fill(*screen.formatter, Rows, std::vector<std::string_view>(owned.begin(), owned.end()));
    const std::string dir = std::filesystem::temp_directory_path().string();
    const std::string xls = dir + "/jxbench-grid.xls", csv = dir + "/jxbench-grid.csv";
    // The reference writes the cells as the code page holds them, as the text export does.
    std::vector<std::string> cells;
    // Converted ahead of the timing, so the reference is charged for writing bytes and not for the
    // code page.
    for (const auto& s : owned)
        cells.push_back(text::ToCodePage(s));
    Clock::duration ours{}, plain{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        grid::ExportGridToExcel(*screen.view, xls);
        auto t1 = Clock::now();
        // Binary mode keeps the code page bytes and the \r\n line ends as they are on every
        // platform.
        FILE* f = std::fopen(csv.c_str(), "wb");
        for (std::size_t r = 0; r < Rows; ++r)
            for (std::size_t c = 0; c < Columns; ++c) {
                const std::string& cell = cells[r * Columns + c];
                std::fwrite(cell.data(), 1, cell.size(), f);
                // A comma follows every cell but the last of a row, which gets the two bytes \r\n.
                // Nothing is quoted: the names and numbers of CellText contain no comma, quote or
                // line break.
                std::fwrite(c + 1 < Columns ? "," : "\r\n", 1, c + 1 < Columns ? 1 : 2, f);
            }
        // Closing flushes the buffered rest, so it belongs inside the timed part.
        std::fclose(f);
        auto t2 = Clock::now();
        ours += t1 - t0;
        plain += t2 - t1;
    }
    std::filesystem::remove(xls);
    std::filesystem::remove(csv);
    state.counters["xls_vs_csv"] = Seconds(ours) / Seconds(plain);
    state.counters["xls_ms"] = 1e3 * Seconds(ours) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_XlsVsCsv)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ViewScrollVsQt(benchmark::State& state) {
    constexpr int Rows = 100000, Columns = 40, VisibleRows = 20, CellW = 40, RowH = 23,
                  HeaderH = 25;
    // The window is sized to show 40 columns of 40 pixels and 20 rows of 23 below the header, with
    // two pixels to spare: 1602 by 487.
    const int width = Columns * CellW + 2, height = HeaderH + VisibleRows * RowH + 2;
    Screen screen(WideDictionary(Columns, CellW), "W", width, height);
    std::vector<std::string> owned;
    // Room for four million strings is taken at once, which spares moving them again and again
    // while the list grows.
    owned.reserve(static_cast<std::size_t>(Rows) * Columns);
    for (std::size_t r = 0; r < Rows; ++r)
        for (std::size_t c = 0; c < Columns; ++c)
            owned.push_back(CellText(r, c));
    Fill(*screen.formatter, Rows, std::vector<std::string_view>(owned.begin(), owned.end()));
    QTableView& ours = screen.grid->Table();

    // The model takes ownership of the items set into it. It is declared before the plain view and
    // so outlives it.
    QStandardItemModel model(Rows, Columns);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            model.setItem(r, c,
                          new QStandardItem(QString::fromStdString(
                              owned[static_cast<std::size_t>(r) * Columns + c])));
    QTableView plain;
    plain.setModel(&model);
    // The row height, column width, header height and outer size are matched to the formatted
    // grid, so both views paint about the same number of cells.
    plain.verticalHeader()->hide();
    plain.verticalHeader()->setDefaultSectionSize(RowH);
    plain.horizontalHeader()->setDefaultSectionSize(CellW);
    plain.horizontalHeader()->setFixedHeight(HeaderH);
    plain.setGeometry(0, 0, ours.width(), ours.height());
    plain.show();
    QImage image(ours.size(), QImage::Format_RGB32);
    // Starts in the middle and moves down one row per iteration, so each paint shows a new set of
    // rows; 49,999 further rows are left below the start.
    int top = Rows / 2;
    Clock::duration oursTime{}, plainTime{};
    for (auto _ : state) {
        ++top;
        // Both views are scrolled to the same row before the clock starts, so only painting is
        // timed.
        ours.scrollTo(ours.model()->index(top, 0), QAbstractItemView::PositionAtTop);
        plain.scrollTo(model.index(top, 0), QAbstractItemView::PositionAtTop);
        auto t0 = Clock::now();
        // render paints at once onto the image, without waiting for the event loop. Both views use
        // the same image, so the target costs them the same.
        ours.render(&image);
        auto t1 = Clock::now();
        plain.render(&image);
        auto t2 = Clock::now();
        oursTime += t1 - t0;
        plainTime += t2 - t1;
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["view_scroll_vs_qt"] = Seconds(oursTime) / Seconds(plainTime);
    state.counters["paint_us"] = 1e6 * Seconds(oursTime) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ViewScrollVsQt)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    return RunGuiBenchmarks(argc, argv);
}
