#include "Controls/N7_Button.h"
#include "Host/HostDriver.h"
#include "Host/HostStandIn.h"
#include "Module/uLogsManager.h"
#include "Module/uSelfParams.h"
#include "Module/uShare.h"
#include "Module/uWordReplace.h"
#include "Platform/Grid/GridFilterBuilder.h"
#include "Screens/GridFixture.h"
#include "Screens/uFrameQueryBase.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace gridtest;

namespace {

// KEY lacks SysVisible and CHK has a ColKind of 1, so these two stand for the two grounds on which
// a column is left out of the column menu.
const std::string TwoColumns =
    "<Entry Code=\"G\">"
    "<Column FieldName=\"NAME\" FieldDesc=\"名称\" Visible=\"1\" SysVisible=\"1\"/>"
    "<Column FieldName=\"KEY\" FieldDesc=\"键\" Visible=\"1\"/>"
    "<Column FieldName=\"CHK\" FieldDesc=\"选\" Visible=\"1\" SysVisible=\"1\" ColKind=\"1\"/>"
    "<Column FieldName=\"MONEY\" FieldDesc=\"金额\" Visible=\"1\" SysVisible=\"1\" FieldType=\"3\" "
    "Alignment=\"1\"/>"
    "</Entry>";

// Takes the direct children in menu order, hidden ones included. A submenu appears as one name;
// its own items need a second call with that item as the parent.
std::vector<std::string> ItemNames(const vcl::TMenuItem& parent) {
    std::vector<std::string> names;
    for (int i = 0; i < parent.Count(); ++i)
        names.push_back(parent.Items(i)->Name());
    return names;
}

struct GridMenuTest : ::testing::Test {
    // The active popup belongs to the application, not to the form. One left open when an
    // assertion ends a test early would still be found by the next test.
    void TearDown() override { CloseMenus(); }
};

} // namespace

TEST_F(GridMenuTest, TheMenuIsBuiltOnceFromTheNineDefinitionsAndKeepsTheOwnersItems) {
    GridScreen s(Dictionary(TwoColumns));
    vcl::TPopupMenu& menu = *s.formatter->PopupMenu()->GetPopupMenu();
    vcl::TMenuItem* own = menu.Items().AddNew();
    own->SetName("OwnItem");
    // The second call would double the items if it built the menu again. The exact list below
    // rules that out and shows that the owner's item keeps its place in front.
    ASSERT_TRUE(s.Format("G"));
    ASSERT_TRUE(s.Format("G"));
    const std::vector<std::string> expected = {"OwnItem", "Line1", "cm01", "Line2", "cm02", "cm03",
                                               "cm04",    "Line3", "cm05", "Line4", "cm09"};
    EXPECT_EQ(ItemNames(menu.Items()), expected);
    // cm06 to cm08 hang below cm05, which is why the top-level list above goes straight from cm05
    // to Line4.
    EXPECT_EQ(ItemNames(*menu.Items().Find("cm05")),
              (std::vector<std::string>{"cm06", "cm07", "cm08"}));
    // The column menu leaves out hidden system and check-box columns.
    EXPECT_EQ(ItemNames(*s.formatter->PopupMenu()->ColumnMenu()),
              (std::vector<std::string>{"NAME", "MONEY"}));
    // The tag marks the items made from the definitions. The owner's item is passed over, as the
    // test claims nothing about its tag.
    for (int i = 0; i < menu.Items().Count(); ++i)
        if (menu.Items().Items(i) != own) {
            EXPECT_EQ(menu.Items().Items(i)->Tag(), GridMenuItemTag);
        }
    EXPECT_FALSE(menu.Items().Find("cm09")->Visible());
}

TEST_F(GridMenuTest, ADefinitionOfFiveFieldsGivesNoItemAndHidesWhatGoesUnderIt) {
    // The empty part between two commas counts as a field, so this text has five: the caption,
    // cm05, nothing, True and True. cm06 belongs under cm05 and is lost with it.
    GridScreen five(Dictionary(TwoColumns, "", GridMenus("导出数据,cm05,,True,True")));
    ASSERT_TRUE(five.Format("G"));
    const vcl::TMenuItem& items = five.formatter->PopupMenu()->GetPopupMenu()->Items();
    EXPECT_EQ(items.Find("cm05"), nullptr);
    EXPECT_EQ(items.Find("cm06"), nullptr);
    // This entry holds a single definition, so when that gives no item the menu must be completely
    // empty.
    GridScreen eight(
        Dictionary(TwoColumns, "",
                   "<Entry Code=\"GridMenus\"><Item Code=\"0\" Desc=\"a,cm01,,1,1,-1\"/></Entry>"));
    ASSERT_TRUE(eight.Format("G"));
    EXPECT_EQ(eight.formatter->PopupMenu()->GetPopupMenu()->Items().Count(), 0);
}

TEST_F(GridMenuTest, TheUserHidesAColumnAndSwitchesAutoWidthFromTheMenu) {
    GridScreen s(Dictionary(TwoColumns));
    ASSERT_TRUE(s.Format("G"));
    s.form->Show();
    QMenu* menu = s.RightClick();
    ASSERT_NE(menu, nullptr);
    QAction* name = FindAction(menu, "NAME");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isChecked());
    // Triggering a checked column item hides the column. The checks below look at both the column
    // object and the Qt table, since the two could drift apart.
    name->trigger();
    EXPECT_FALSE(s.Column("NAME").Visible());
    EXPECT_TRUE(s.grid->Table().isColumnHidden(s.grid->Model()->SectionOf(&s.Column("NAME"))));
    CloseMenus();
    // The menu is closed and opened again, because the check mark has to follow the column's
    // present state and not the state at the time the menu was built.
    menu = s.RightClick();
    EXPECT_FALSE(FindAction(menu, "NAME")->isChecked());
    FindAction(menu, "cm04")->trigger();
    EXPECT_TRUE(s.view->Options().ColumnAutoWidth);
    EXPECT_EQ(s.grid->Table().horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
    CloseMenus();
    // The field name is given in lower case and still finds MONEY. Hiding a column this way also
    // hides its menu item, so the user is not offered it again, unlike a column the user unticked.
    s.formatter->HideColumns({"money"});
    EXPECT_FALSE(s.Column("MONEY").Visible());
    EXPECT_FALSE(s.formatter->PopupMenu()->ColumnMenu()->Find("MONEY")->Visible());
}

namespace {

// A query screen over the module's own dictionary, set up as the query screens set theirs.
class ProbeQueryFrame : public TFrameQueryBase {
public:
    explicit ProbeQueryFrame(vcl::TComponent* owner) : TFrameQueryBase(owner) {}
    void InitFrame() override {
        TFrameQueryBase::InitFrame();
        TMemFormatCxGrid& f =
            CreateFormatter(SelfParams().StringDict(), SelfParams().GridDict(), true, true);
        // The file name is appended directly, so Root has to end with a separator. The layout goes
        // to the user's folder and leaves the common dictionary as it is.
        f.LayoutFileName = SelfParams().Paths().UserRoot()->Root() + "JXModule.dat";
        // Records the text where a modal box would halt the test. The view is copied into a
        // string, as it need not outlive the call.
        f.MessageBox = [this](std::string_view text, vcl::TMsgIcon) { boxes.emplace_back(text); };
        SetGridName("GD_QueryIOMoney");
    }
    void DoQuery() override { ++queries; }
    void DoExport() override { Formatter()->ExportGrid(); }
    void DoPreview() override { Formatter()->Preview(); }
    void DoRefurbish() override { Formatter()->RefreshData(); }
    int queries = 0;
    std::vector<std::string> boxes;
};

struct QueryScreenTest : ::testing::Test {
    TempFolder dir;
    HostStandIn host;

    void SetUp() override {
        vcltest::App();
        // The common path has no closing slash while the other two have one; the dictionary is
        // found below it all the same.
        host.commonDataPath = dir.File("common");
        host.userDataPath = dir.File("user") + "/";
        host.appPath = dir.File("app") + "/";
        fs::create_directories(dir.File("common") + "/JXModule");
        fs::copy_file(std::string(JX_BIN_DIR) + "/Data/JXModule/JXModule.dat",
                      dir.File("common") + "/JXModule/JXModule.dat");
        // The paths must be set before a screen is created, because InitFrame works out the layout
        // file from them. The host is a member of the fixture, so ModuleHost points into the
        // running test.
        ModuleHost = com::ComPtr<IModuleHost>(&host);
    }
    void TearDown() override {
        CloseMenus();
        // The settings are process-wide. If they were kept, the next test would still work with
        // the paths and dictionaries of this test's folder.
        FreeSelfParams();
        FreeParams();
        FreeWordReplace();
        LogManager().Flush();
        ReleaseShareInterfaces();
    }
    // SetUp puts no file here, so the existence of this file shows that a layout was saved.
    std::string UserDictionary() const { return dir.File("user") + "/JXModule/JXModule.dat"; }
};

// Gives the field names in view order with a minus sign behind a hidden one, so order and
// visibility are compared in one go: a hidden REMARK reads "REMARK-".
std::vector<std::string> Order(const grid::TcxGridDBTableView& view) {
    std::vector<std::string> names;
    for (int i = 0; i < view.ColumnCount(); ++i)
        names.push_back(view.Columns(i)->FieldName + (view.Columns(i)->Visible() ? "" : "-"));
    return names;
}

} // namespace

TEST_F(QueryScreenTest, TheLayoutTheUserSavedComesBackAtTheNextStart) {
    {
        // The block is the user's first session. Its form is destroyed at the closing brace,
        // before the settings are freed and the second session starts.
        auto form = vcl::CreateOwnerless<vcl::TForm>();
        form->SetBounds(0, 0, 700, 300);
        auto* frame = TFrameBase::Create<ProbeQueryFrame>(form.get(), 1);
        form->Show();
        QHeaderView* header = frame->cxGrid->Table().horizontalHeader();
        // Drag the money column to the front, narrow the date column, hide the remark.
        const int money = frame->cxGrid->Model()->SectionOf(
            frame->cxGridDBTableView->GetColumnByFieldName("MONEY"));
        // moveSection counts by visual position, so the logical section is converted first.
        // resizeSection below takes the logical index as it is.
        header->moveSection(header->visualIndex(money), 0);
        header->resizeSection(frame->cxGrid->Model()->SectionOf(
                                  frame->cxGridDBTableView->GetColumnByFieldName("OPERDATE")),
                              120);
        QMenu* menu = nullptr;
        {
            QTableView& t = frame->cxGrid->Table();
            // The event goes to the viewport, which is where a table receives mouse and context
            // menu events. sendEvent returns after handling, so the popup can be fetched right
            // afterwards.
            QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5),
                                t.viewport()->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(t.viewport(), &e);
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        }
        ASSERT_NE(menu, nullptr);
        FindAction(menu, "REMARK")->trigger();
        CloseMenus();
        // This time the menu is opened through its own Popup call, without a mouse event. cm01
        // then saves the layout with the three changes made so far.
        frame->cxGrid->PopupMenu()->Popup(QPoint(10, 10));
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        FindAction(menu, "cm01")->trigger();
        CloseMenus();
        EXPECT_EQ(frame->boxes, std::vector<std::string>{"表格布局保存成功!"});
        EXPECT_TRUE(fs::exists(UserDictionary()));
    }
    // Without this the dictionary in memory would still hold the changes, and the checks below
    // would pass even if the saved file were never read.
    FreeSelfParams();
    FreeParams();
    const std::string saved = ReadFileBytes(UserDictionary());
    EXPECT_EQ(saved.substr(0, 3), "XML") << "written in the container it was read from";
    auto form = vcl::CreateOwnerless<vcl::TForm>();
    auto* frame = TFrameBase::Create<ProbeQueryFrame>(form.get(), 1);
    // Once the user has a dictionary of their own, it is loaded in place of the common one.
    EXPECT_EQ(SelfParams().GridDict()->FileName(), UserDictionary());
    // MONEY moved to the front and the others kept their relative order. REMARK is hidden but
    // keeps its place at the end.
    const std::vector<std::string> expected = {"MONEY", "OPERDATE", "OPERTIME", "INOUTTYPE",
                                               "REMARK-"};
    EXPECT_EQ(Order(*frame->cxGridDBTableView), expected);
    EXPECT_EQ(frame->cxGridDBTableView->GetColumnByFieldName("OPERDATE")->Width(), 120);
    const TGridInfo* entry = nullptr;
    ASSERT_TRUE(SelfParams().GridDict()->FindGrid("GD_QueryIOMoney", entry));
    // The columns of this saved entry are elements named Field, where the inline dictionaries of
    // the other tests use Column.
    EXPECT_EQ(std::string(entry->Element.FirstElement().Name()), "Field");
}

TEST_F(QueryScreenTest, ALayoutThatCannotBeWrittenSaysSoAndKeepsTheOldFile) {
    auto form = vcl::CreateOwnerless<vcl::TForm>();
    auto* frame = TFrameBase::Create<ProbeQueryFrame>(form.get(), 1);
    // The folder does not exist and saving does not create it, which makes the write fail for
    // every user, root included.
    frame->Formatter()->LayoutFileName = dir.File("no/such/folder/JXModule.dat");
    // Starts as true, so that a false afterwards can come from SaveLayout alone.
    bool written = true;
    frame->Formatter()->SaveLayout(written);
    EXPECT_FALSE(written);
    // A failed save must not fall back to the usual user file.
    EXPECT_FALSE(fs::exists(UserDictionary()));
}

TEST_F(QueryScreenTest, TheQueryAndExportButtonsRunTheFramesOperations) {
    auto form = vcl::CreateOwnerless<vcl::TForm>();
    auto* frame = TFrameBase::Create<ProbeQueryFrame>(form.get(), 1);
    int dialogs = 0;
    // An empty optional is a cancelled dialog. The export stops there, so one dialog is counted
    // and no box appears.
    frame->Formatter()->SaveDialog = [&](std::string_view filter, std::string_view, int) {
        ++dialogs;
        EXPECT_EQ(filter,
                  "Excel 文档 (*.xls)|*.XLS|HTML 文件 (*.htm)|*.HTM|文本文件 (*.txt)|*.TXT");
        return std::optional<vcl::TSaveDialogChoice>();
    };
    form->Show();
    // The clicks go through the buttons, so the wiring from button to DoQuery and DoExport is
    // tested along with the methods.
    vcltest::Click(*frame->btnQuery, 5, 5);
    vcltest::Click(*frame->btnExport, 5, 5);
    EXPECT_EQ(frame->queries, 1);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(frame->boxes.empty()) << "a cancelled dialog exports nothing and shows no box";
    // The frame overrides DoPreview, yet that alone does not bring up the preview button.
    EXPECT_FALSE(frame->btnPreview->Visible());
}

TEST_F(QueryScreenTest, TheFilterDialogOfTheScreenIsTheBuilderOverItsGrid) {
    auto form = vcl::CreateOwnerless<vcl::TForm>();
    auto* frame = TFrameBase::Create<ProbeQueryFrame>(form.get(), 1);
    form->Show();
    std::string caption;
    std::vector<std::string> columns;
    // The callback must be in place before ShowFilterDialog: it inspects the dialog while it is
    // open and closes it, and the results are read once that call has returned.
    OnNextDialog([&](QDialog& d) {
        caption = d.windowTitle().toStdString();
        // With another kind of dialog the list stays empty and the comparison fails cleanly. The
        // reject below runs in either case, so the test does not hang.
        if (auto* builder = dynamic_cast<grid::TcxFilterBuilderDialog*>(&d)) {
            // A new condition row is needed first, as the choice of columns sits in the row's
            // combo box.
            builder->AddButton->click();
            QComboBox& column = *builder->Rows().at(0).Column;
            for (int i = 0; i < column.count(); ++i)
                columns.push_back(column.itemText(i).toStdString());
        }
        d.reject();
    });
    frame->ShowFilterDialog();
    EXPECT_EQ(caption, "筛选器");
    // The screen's grid allows filtering on its date and money columns.
    EXPECT_EQ(columns, (std::vector<std::string>{"日期", "金额"}));
    EXPECT_TRUE(frame->cxGridDBTableView->DataController().Filter().Empty());
}

TEST_F(QueryScreenTest, BuyAndSellCellsAreDrawnWhileTheLoginRecordSaysSo) {
    // The grid of the test dictionary holds a BSFLAG column.
    auto form = vcl::CreateOwnerless<vcl::TForm>();
    form->SetBounds(0, 0, 400, 200);
    auto* frame = TFrameBase::Create<ProbeQueryFrame>(form.get(), 1);
    GridScreen s(Dictionary("<Entry Code=\"G\"><Column FieldName=\"BSFLAG\" Visible=\"1\" "
                            "SysVisible=\"1\" ColWidth=\"120\"/></Entry>"));
    // Borrows just the drawing handler of the screen. The screen's form is declared before s and
    // so outlives the grid that calls into it.
    s.view->OnCustomDrawCell = frame->cxGridDBTableView->OnCustomDrawCell;
    ASSERT_TRUE(s.Format("G"));
    s.Fill({{"B"}, {"S"}});
    s.form->Show();
    // Counts strongly coloured pixels in a row's first cell and returns them as red, then green.
    // Pure red (255,0,0) adds to the first and (0,128,0) to the second; white fails both tests
    // because its green is 255 and its red 255, and black is too dark for either.
    auto redPixels = [&](int row) {
        // grab draws the viewport afresh, so a changed flag takes effect here without a repaint
        // call.
        const QImage image = s.grid->Table().viewport()->grab().toImage();
        const QRect r = s.grid->Table().visualRect(s.grid->Table().model()->index(row, 0));
        int red = 0, green = 0;
        // The bounds are inclusive, because bottom and right of a QRect name the last pixel inside
        // it.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 140;
                green += c.green() > 100 && c.red() < 60 && c.blue() < 60;
            }
        return std::pair(red, green);
    };
    EXPECT_EQ(redPixels(0).first, 0) << "the raw value while the flag is clear";
    // The flag is set after the screen and the grid are ready, so the handler has to look at the
    // login record when it draws and may not keep an earlier answer.
    host.loginRecord.SetByte(TLoginRecord::QueryGridFlagAt, 1);
    EXPECT_GT(redPixels(0).first, 0) << "买入 in red";
    EXPECT_GT(redPixels(1).second, 0) << "卖出 in green";
}

TEST_F(QueryScreenTest, TheHostsDriverExportsTheShownGridThroughItsButtonAndDialogs) {
    auto form = vcl::CreateOwnerless<vcl::TForm>();
    form->SetBounds(0, 0, 700, 300);
    auto* frame = TFrameBase::Create<ProbeQueryFrame>(form.get(), 1);
    // The screen's own boxes, as a user sees them.
    frame->Formatter()->MessageBox = [](std::string_view text, vcl::TMsgIcon icon) {
        vcl::ShowMessageBox(text, vcl::ApplicationTitle(), icon);
    };
    data::TDataSet& ds = *frame->Formatter()->DataSet();
    frame->Formatter()->BeginUpdate();
    ds.Append();
    ds.FieldByName("OPERDATE").SetAsString("2024-01-31");
    ds.FieldByName("INOUTTYPE").SetAsString("入金");
    ds.FieldByName("MONEY").SetAsString("1500.5");
    ds.Post();
    frame->Formatter()->EndUpdate();
    form->Show();
    struct Case {
        std::string name;
        std::string starts; // the file's first bytes
    };
    // The extension selects the format whatever its case. The text file starts with the heading of
    // the first column in the system code page, not in UTF-8.
    for (const Case& c : {Case{"rows.xls", "\xD0\xCF\x11\xE0"}, Case{"rows.HTM", "<"},
                          Case{"rows.txt", text::ToCodePage("日期")}}) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File(c.name);
        std::string box, error;
        ASSERT_TRUE(ExportShownGrid(*form, file, box, error)) << error;
        EXPECT_EQ(box, "[" + file + "]文件导出成功!");
        EXPECT_EQ(ReadFileBytes(file).substr(0, c.starts.size()), c.starts);
    }
    const std::string scriptFile =
        dir.Write("read.py", "import xlrd,sys\n"
                             "s=xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                             "print(s.cell_value(0,0), s.cell_value(1,2), s.cell_value(1,3))\n");
    FILE* p = popen(("/usr/bin/python3 " + scriptFile + " " + dir.File("rows.xls")).c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, p), nullptr);
    pclose(p);
    // The columns run OPERDATE, OPERTIME, INOUTTYPE, MONEY, so the script's cells are heading 0
    // and, from the data row, columns 2 and 3.
    EXPECT_EQ(std::string(line), "日期 入金 1500.5\n") << "the money as a number";

    // A file that cannot be written: the error box's text, no success.
    std::string box, error;
    EXPECT_FALSE(ExportShownGrid(*form, dir.File("no/such/folder/rows.xls"), box, error));
    EXPECT_NE(error.find("no/such/folder"), std::string::npos) << error;
    // A screen without an export button.
    auto other = vcl::CreateOwnerless<vcl::TForm>();
    other->Show();
    // The search for the button fails first, so the file name is of no consequence here.
    EXPECT_FALSE(ExportShownGrid(*other, dir.File("x.xls"), box, error));
    EXPECT_EQ(error, "the screen shows no export button");
}

namespace {

struct GridExportTest : ::testing::Test {
    TempFolder dir;
    // SECRET is the hidden column that must not reach a file. TYPE has a DictCode, so its codes A
    // and B are exported as the names behind them.
    GridScreen s{Dictionary(
        "<Entry Code=\"G\">"
        "<Column FieldName=\"NAME\" FieldDesc=\"名称\" Visible=\"1\" SysVisible=\"1\"/>"
        "<Column FieldName=\"SECRET\" FieldDesc=\"隐藏\" Visible=\"0\" SysVisible=\"1\"/>"
        "<Column FieldName=\"MONEY\" FieldDesc=\"金额\" Visible=\"1\" SysVisible=\"1\" "
        "FieldType=\"3\" Alignment=\"1\"/>"
        "<Column FieldName=\"TYPE\" FieldDesc=\"类型\" Visible=\"1\" SysVisible=\"1\" "
        "DictCode=\"ItemType\"/>"
        "</Entry>")};

    void SetUp() override {
        ASSERT_TRUE(s.Format("G"));
        // The values follow the dictionary's column order, so x and y belong to SECRET. The second
        // name holds characters that HTML must escape, and the second amount is negative.
        s.Fill({{"大宗商品", "x", "1234.5", "A"}, {"A&B <c>", "y", "-7", "B"}});
    }
    // The index is the 1-based place in the dialog's filter: 1 for Excel, 2 for HTML, 3 for text.
    // The lambda copies both arguments because it runs after Choose has returned.
    void Choose(const std::string& file, int index) {
        s.formatter->SaveDialog = [file, index](std::string_view, std::string_view, int) {
            return std::optional<vcl::TSaveDialogChoice>(vcl::TSaveDialogChoice{file, index});
        };
    }
};

// Collects standard output. If the command cannot be started the result is an empty string, which
// the caller's comparison then reports. A line longer than the buffer arrives in pieces and is
// joined again.
std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p))
            out += buffer;
        pclose(p);
    }
    return out;
}

} // namespace

TEST_F(GridExportTest, EachFileTypeHoldsTheShownCellsAndTheXlsReadsBack) {
    // The name has no extension, so the chosen filter supplies .XLS in capitals, as the filter
    // spells it.
    Choose(dir.File("out"), 1);
    s.formatter->ExportGrid();
    ASSERT_TRUE(fs::exists(dir.File("out.XLS")));
    const std::string script =
        "import xlrd,sys\n"
        "b=xlrd.open_workbook(sys.argv[1])\n"
        "s=b.sheet_by_index(0)\n"
        "for r in range(s.nrows):\n"
        "  print('|'.join(repr(s.cell_value(r,c)) for c in range(s.ncols)))\n";
    const std::string scriptFile = dir.Write("read.py", script);
    // repr puts quotes around text and none around numbers, so 1234.5 and -7.0 are proved to be
    // numeric cells.
    EXPECT_EQ(RunCommand("/usr/bin/python3 " + scriptFile + " " + dir.File("out.XLS")),
              "'名称'|'金额'|'类型'\n'大宗商品'|1234.5|'普通项目'\n'A&B <c>'|-7.0|'受托项目'\n");

    Choose(dir.File("page.htm"), 2);
    s.formatter->ExportGrid();
    // The page is written in the system code page and names it in its charset, so it is converted
    // before the search for Chinese text.
    const std::string html = text::FromCodePage(ReadFileBytes(dir.File("page.htm")));
    EXPECT_NE(html.find("charset=" + text::SystemCodePage()), std::string::npos);
    EXPECT_NE(html.find("<th>名称</th><th>金额</th><th>类型</th>"), std::string::npos);
    EXPECT_NE(html.find("A&amp;B &lt;c&gt;"), std::string::npos);
    EXPECT_EQ(html.find("隐藏"), std::string::npos);

    Choose(dir.File("plain.txt"), 3);
    s.formatter->ExportGrid();
    // Widths count a Chinese character as two. The first column is 8 wide and padded on the right,
    // the amount 6 wide and padded on the left: after 名称 come 4 blanks of padding, 1 between the
    // columns and 2 before 金额, which makes 7. The last column gets no padding.
    EXPECT_EQ(text::FromCodePage(ReadFileBytes(dir.File("plain.txt"))),
              "名称       金额 类型\r\n"
              "大宗商品 1234.5 普通项目\r\n"
              "A&B <c>      -7 受托项目\r\n");
    ASSERT_EQ(s.boxes.size(), 3u);
    // The message repeats the name as it was chosen, without the added extension.
    EXPECT_EQ(s.boxes[0].first, "[" + dir.File("out") + "]文件导出成功!");
    EXPECT_EQ(s.boxes[0].second, vcl::miInformation);
}

TEST_F(GridExportTest, ExportThatCannotBeWrittenShowsTheErrorAndNoSuccess) {
    const std::string folder = dir.File("locked");
    dir.Write("locked/old.xls", "old");
    // A read-only folder, or for root, who may write there, a folder that is a file.
    const bool root = ::geteuid() == 0;
    // Reading and entering remain allowed, but no file can be created in the folder.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string target = root ? folder + "/old.xls/new.xls" : folder + "/old.xls";
    Choose(target, 1);
    s.formatter->ExportToExcel();
    // Restored before the assertions, because a failing ASSERT leaves the test at once and the
    // folder would stay locked.
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_EQ(s.boxes.size(), 1u);
    EXPECT_EQ(s.boxes[0].second, vcl::miError);
    EXPECT_NE(s.boxes[0].first.find(target), std::string::npos) << s.boxes[0].first;
    // The failed export must leave the former content whole, not truncated.
    EXPECT_EQ(ReadFileBytes(folder + "/old.xls"), "old");
}
