/*
 * Formats grids from small XML dictionaries and checks what comes out: the columns, their styles
 * and options, the dataset behind them and the texts the table shows. The usual path is
 * Dictionary, GridScreen, Format with an entry's code, then Fill for the rows, since the columns
 * and fields that Fill needs come from Format. Failures reach the caller either as a notice sent
 * to a window or as an exception, and both ways are tested. The skin service and the UI colours
 * are globals that formatting reads, so they are set before Format and put back after each test.
 */
#include "Controls/FakeSkinService.h"
#include "Controls/uUIColors.h"
#include "Module/uShare.h"
#include "Screens/GridFixture.h"

#include <gtest/gtest.h>

using namespace gridtest;
using namespace grid;

namespace {

// The attributes go in as they are, so a text holding a quote or an ampersand must already be
// escaped for XML.
std::string ColumnXml(std::string_view attributes) {
    return "<Column " + std::string(attributes) + "/>";
}

// A window that keeps the formatter's notices.
struct NoticeWindow {
    // Declared before the handle because the window procedure appends to it: it is built before
    // the window and destroyed after the window is freed.
    std::vector<std::string> notices;
    // The procedure keeps this object's address, so the object must stay where it was made and
    // must not be copied while the window lives.
    win::HWND handle = win::AllocateHWnd([this](win::TMessage& m) {
        // Other messages and notices without a text are passed over; the text is copied, so it
        // outlives the message.
        if (m.Msg == GridNoticeMessage && m.Text)
            notices.push_back(*m.Text);
    });
    ~NoticeWindow() { win::DeallocateHWnd(handle); }
};

struct XMLGridTest : ::testing::Test {
    // Runs even when a failed ASSERT leaves the test body early, so a changed colour setting
    // cannot leak into the next test.
    void TearDown() override {
        CloseMenus();
        SkinService.Reset();
        UIColors = TUIColorSettings();
    }
};

} // namespace

TEST_F(XMLGridTest, DefinitionsBecomeColumnsWithTheirProperties) {
    struct Case {
        std::string attributes;
        bool visible;
        int tag;
        TcxDataSortOrder sort;
        int width;
        TcxEditorKind editor;
        bool editing;
        std::string footer; // over the two rows below
        std::string cell;   // the first row's text
    };
    // A column shows when both Visible and SysVisible read as true: "1" and "True" in any case do,
    // "yes" does not, and a missing SysVisible hides the column and tags it. ColIndex 1 sorts
    // ascending, 2 descending, 3 not at all. Without ColWidth the width is 80. CalcType picks the
    // footer: 1 a label, 2 the row count, 3 the sum (1.25 + 2.5 = 3.75), 4 the average ((1 + 4) /
    // 2 = 2.5). A DictCode turns the check box of A6 into a combo box, but A7, with a number
    // format, stays a calculator.
    const std::vector<Case> cases = {
        {R"(FieldName="a1" FieldDesc=" 日期 " Visible="True" SysVisible="1" ColIndex="1" ColWidth="90" CalcType="1")",
         true, 0, soAscending, 90, ekText, false, "合计", "x1"},
        {R"(FieldName="A2" Visible="true" SysVisible="TRUE" ColIndex="2" CalcType="2")", true, 0,
         soDescending, 80, ekText, false, "2", "x2"},
        {R"(FieldName="A3" Visible="yes" SysVisible="True" ColIndex="3")", false, 0, soNone, 80,
         ekText, false, "", "x3"},
        {R"(FieldName="A4" Visible="True")", false, SysHiddenColumnTag, soNone, 80, ekText, false,
         "", "x4"},
        {R"(FieldName="A5" Visible="True" SysVisible="True" ColKind="1")", true, CheckBoxColumnTag,
         soNone, 80, ekCheckBox, true, "", ""},
        {R"(FieldName="A6" Visible="True" SysVisible="True" ColKind="1" DictCode="ItemType")", true,
         CheckBoxColumnTag, soNone, 80, ekImageComboBox, false, "", "普通项目"},
        {R"(FieldName="A7" Visible="True" SysVisible="True" DictCode="ItemType" DisplayFormat="0.00" FieldType="2" CalcType="3")",
         true, 0, soNone, 80, ekCalcEdit, false, "3.75", "1.25"},
        {R"(FieldName="A8" Visible="True" SysVisible="True" ColKind="2" FieldType="1" CalcType="4")",
         true, 0, soNone, 80, ekHyperLink, false, "2.5", "1"},
        {R"(FieldName="A9" Visible="True" SysVisible="True" ColKind="3")", true, 0, soNone, 80,
         ekProgressBar, false, "", "40"},
        {R"(FieldName="A10" Visible="True" SysVisible="True" ColKind="4")", true,
         GlyphCheckBoxColumnTag, soNone, 80, ekGlyphCheckBox, true, "", ""},
        {R"(FieldName="A11" Visible="True" SysVisible="True" ColKind="6" ColWidth="120")", true, 0,
         soNone, 120, ekButtonEdit, true, "", "x11"},
        {R"(FieldName="A12" Visible="True" SysVisible="True" ColKind="5")", true, 0, soNone, 80,
         ekDefault, false, "", "x12"},
    };
    // The columns are written in the order of the cases, so column i of the view belongs to case
    // i.
    std::string columns;
    for (const Case& c : cases)
        columns += ColumnXml(c.attributes);
    GridScreen s(Dictionary("<Entry Code=\"G1\">" + columns + "</Entry>"));
    ASSERT_TRUE(s.Format("G1"));
    // Values go by position, one for each case: "A" in sixth place is the ItemType code of A6, and
    // the "1" before it ticks the box of A5.
    const std::vector<std::string> first = {"x1",   "x2", "x3", "x4", "1",   "A",
                                            "1.25", "1",  "40", "0",  "x11", "x12"};
    const std::vector<std::string> second = {"y1",  "y2", "y3", "y4", "0",   "B",
                                             "2.5", "4",  "60", "1",  "y11", "y12"};
    s.Fill({first, second});
    // Stops here on a wrong count, because the loop below indexes the columns by case number.
    ASSERT_EQ(s.view->ColumnCount(), static_cast<int>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const TcxGridDBColumn& col = *s.view->Columns(static_cast<int>(i));
        SCOPED_TRACE(c.attributes);
        EXPECT_EQ(col.Visible(), c.visible);
        EXPECT_EQ(col.Tag(), c.tag);
        EXPECT_EQ(col.SortOrder(), c.sort);
        EXPECT_EQ(col.Width(), c.width);
        EXPECT_EQ(col.Properties.Kind, c.editor);
        EXPECT_EQ(col.Editing, c.editing);
        EXPECT_EQ(s.view->DataController().FooterText(col), c.footer);
        // The Qt header must agree with the column's own flag; the model gives the section, so the
        // check does not assume that section and column numbers match.
        EXPECT_EQ(s.grid->Table().isColumnHidden(s.grid->Model()->SectionOf(&col)), !c.visible);
    }
    // The description was given as " 日期 ", so the blanks around it are trimmed; the field written
    // as "a1" is found as A1.
    EXPECT_EQ(s.Column("A1").Caption, "日期");
    // Sorted by A1 ascending: the first row is still x1.
    EXPECT_EQ(s.Cell(0, "A1"), "x1");
    // The stored code "A" is shown as its dictionary text.
    EXPECT_EQ(s.Cell(0, "A6"), "普通项目");
    // The second row stores "2.5", and DisplayFormat 0.00 pads it to two decimals.
    EXPECT_EQ(s.Cell(1, "A7"), "2.50");
    EXPECT_EQ(s.Column("A8").Properties.Alignment, vcl::taCenter);
    // The footer row under the columns shows the same texts.
    EXPECT_TRUE(s.grid->Footer().isVisibleTo(s.form.get()) || !s.view->Options().Footer);
}

TEST_F(XMLGridTest, FieldTypesAndSizesMakeTheDataSetFields) {
    // FieldType alone decides the type here: 4 gives a boolean, 10 a string, 3 a currency and 9 a
    // blob. Z has no FieldType and is there for its size.
    GridScreen s(Dictionary("<Entry Code=\"G\">" + ColumnXml(R"(FieldName="B" FieldType="4")") +
                            ColumnXml(R"(FieldName="S" FieldType="10")") +
                            ColumnXml(R"(FieldName="Z" FieldSize="0")") +
                            ColumnXml(R"(FieldName="M" FieldType="3")") +
                            ColumnXml(R"(FieldName="P" FieldType="9")") + "</Entry>"));
    ASSERT_TRUE(s.Format("G"));
    const data::TDataSet& ds = *s.formatter->DataSet();
    EXPECT_EQ(ds.FieldByName("B").DataType(), data::TFieldType::ftBoolean);
    EXPECT_EQ(ds.FieldByName("S").DataType(), data::TFieldType::ftString);
    // Two different fallbacks for a string's size: 30 when FieldSize is missing, 50 when it is
    // given as 0.
    EXPECT_EQ(ds.FieldByName("S").Size(), 30);
    EXPECT_EQ(ds.FieldByName("Z").Size(), 50);
    EXPECT_EQ(ds.FieldByName("M").DataType(), data::TFieldType::ftCurrency);
    EXPECT_EQ(ds.FieldByName("P").DataType(), data::TFieldType::ftBlob);
}

TEST_F(XMLGridTest, ARepeatedFieldNameSendsTheNoticeAndMakesNoDataSet) {
    // The names differ only in case, which is enough to make them the same field for the dataset.
    GridScreen s(Dictionary("<Entry Code=\"G\">" +
                            ColumnXml(R"(FieldName="A" Visible="1" SysVisible="1")") +
                            ColumnXml(R"(FieldName="a" Visible="1" SysVisible="1")") + "</Entry>"));
    NoticeWindow window;
    std::vector<std::string>& notices = window.notices;
    // Set before Format, because the notice is sent while the grid is being formatted and is read
    // right after it returns.
    s.formatter->NoticeWindow = window.handle;
    EXPECT_FALSE(s.Format("G"));
    ASSERT_EQ(notices.size(), 1u);
    // rfind from position 0 matches only at the start, so this is a prefix test. The next check
    // wants a longer text, which means that a reason follows the fixed words.
    EXPECT_EQ(notices[0].rfind("uXMLGrid -> InitDataSet -> 数据集创建失败!", 0), 0u) << notices[0];
    EXPECT_GT(notices[0].size(), std::string("uXMLGrid -> InitDataSet -> 数据集创建失败!").size());
    // The first field had no conflict, yet it is gone too: the failure leaves an empty dataset and
    // not one with half its fields.
    EXPECT_EQ(s.formatter->DataSet()->FieldCount(), 0u);
    EXPECT_EQ(s.view->ColumnCount(), 2) << "the grid keeps its columns";
}

TEST_F(XMLGridTest, MissingGridOrViewRaisesAndAnUnknownGridStaysEmpty) {
    GridScreen s(Dictionary(""));
    // A second formatter on the same dictionaries, but with neither a grid nor a view to work on.
    TMemFormatCxGrid bare(s.strings.get(), s.grids.get(), true, true);
    try {
        bare.FormatGrid();
        // Reached only when FormatGrid returns without raising; the catch below then has nothing
        // to check.
        ADD_FAILURE();
    } catch (const EGridException& e) {
        EXPECT_STREQ(e.what(), "cxGrid 不能为NIL");
    }
    // With the grid in place the view is still missing, and that raises the same kind of
    // exception.
    bare.SetGrid(s.grid);
    EXPECT_THROW(bare.FormatGrid(), EGridException);
    // An unknown code is no exception: Format answers false, and the grid gets neither columns nor
    // a popup menu.
    EXPECT_FALSE(s.Format("NOSUCHGRID"));
    EXPECT_EQ(s.view->ColumnCount(), 0);
    EXPECT_EQ(s.grid->PopupMenu(), nullptr);
}

TEST_F(XMLGridTest, ColumnFontsShareOneStyleAndFontTextsApply) {
    // Name, size, style letters, a number, colour and charset, parted by commas; "BI" stands for
    // bold and italic.
    const std::string font = "Arial,9,BI,0,clRed,GB2312_CHARSET";
    GridScreen s(Dictionary(
        "<Entry Code=\"G\">" + ColumnXml("FieldName=\"A\" ColFont=\"" + font + "\"") +
        ColumnXml("FieldName=\"B\" ColFont=\"" + font + "\"") +
        ColumnXml(R"(FieldName="C" ColFont="Tahoma,,x" ColColor="clYellow")") + "</Entry>"));
    ASSERT_TRUE(s.Format("G"));
    const TcxStyle* a = s.Column("A").ContentStyle;
    ASSERT_NE(a, nullptr);
    // Compares addresses: the same font text must give the very same style object, not two equal
    // ones.
    EXPECT_EQ(a, s.Column("B").ContentStyle);
    EXPECT_EQ(a->Font.Size(), 9);
    EXPECT_EQ(a->Font.Style(), vcl::fsBold | vcl::fsItalic);
    EXPECT_EQ(a->Font.Charset(), vcl::GB2312_CHARSET);
    EXPECT_EQ(a->TextColor, vcl::clRed);
    const TcxStyle* c = s.Column("C").ContentStyle;
    // One style serves both the cells and the header of C, and it carries the colour as well as
    // the font.
    EXPECT_EQ(c, s.Column("C").HeaderStyle);
    EXPECT_EQ(c->Color, vcl::clYellow);
    EXPECT_EQ(c->Font.Name(), "Tahoma");
    EXPECT_EQ(c->Font.Height(), vcl::TFont().Height()) << "an empty size keeps the size";
    // The "x" in the style place is no known letter and sets nothing, and it does not make the
    // font text an error.
    EXPECT_EQ(c->Font.Style(), 0);
    // A and B share one, C has its font style and its colour style.
    EXPECT_EQ(s.formatter->ContentStyles().Count(), 3u);
}

TEST_F(XMLGridTest, ABadColourTextIsADefinitionError) {
    GridScreen s(Dictionary("<Entry Code=\"G\">" +
                            ColumnXml(R"(FieldName="A" ColColor="notacolour")") + "</Entry>"));
    s.formatter->SetGridName("G");
    // The exception passes through FormatGrid to the caller, unlike the repeated field name, which
    // ends in a notice and a false result.
    EXPECT_THROW(s.formatter->FormatGrid(), std::invalid_argument);
}

TEST_F(XMLGridTest, TheTwoNewstyleSwitchesChooseSkinOrDictionary) {
    // Row height and header colour are given here and again in the skin with other values (31
    // against 27, clAqua against clLime), so each result tells which source was used.
    const std::string strings =
        "<Entry Code=\"GridParams\"><Item Code=\"DataRowHeight\" Desc=\"31\"/></Entry>"
        "<Entry Code=\"HeaderStyle\"><Item Code=\"Color\" Desc=\"clAqua\"/></Entry>";
    struct Case {
        const char* skinNewStyle; // null: the skin has no such key
        bool uiNewStyle;
        int rowHeight;
        vcl::TColor headerColor;
    };
    // The switches work apart from each other. The skin's own key decides the row height: missing,
    // the skin's 27 counts; "0", the dictionary's 31. The UI setting decides the header colour: on
    // gives the skin's clLime, off the dictionary's clAqua. The four cases are every pairing of
    // the two.
    for (const Case c :
         {Case{nullptr, false, 27, vcl::clAqua}, Case{nullptr, true, 27, vcl::clLime},
          Case{"0", false, 31, vcl::clAqua}, Case{"0", true, 31, vcl::clLime}}) {
        SCOPED_TRACE(std::string(c.skinNewStyle ? c.skinNewStyle : "none") + " " +
                     (c.uiNewStyle ? "on" : "off"));
        FakeSkinService skin;
        skin.values["cxGrid.GridParams.DataRowHeight"] = "27";
        skin.values["cxGrid.HeaderStyle.Color"] = "clLime";
        if (c.skinNewStyle)
            skin.values["cxGrid.newstyle"] = c.skinNewStyle;
        SkinService = com::ComPtr<ISkinService>(&skin);
        // Both globals are in place before the screen is made and formatted, since the choice is
        // made during formatting.
        UIColors.cxGrid_newstyle = c.uiNewStyle;
        GridScreen s(
            Dictionary("<Entry Code=\"G\">" + ColumnXml(R"(FieldName="A")") + "</Entry>", strings));
        ASSERT_TRUE(s.Format("G"));
        EXPECT_EQ(s.view->Options().DataRowHeight, c.rowHeight);
        EXPECT_EQ(s.view->Styles.Header->Color, c.headerColor);
        // The height must also reach the Qt table, not just the view's options.
        EXPECT_EQ(s.grid->Table().verticalHeader()->defaultSectionSize(), c.rowHeight);
        // Lets go of the skin while it still exists; it is a local of this loop and ends with the
        // pass.
        SkinService.Reset();
    }
}

TEST_F(XMLGridTest, PrivateParamsComeFromTheGridsEntryOrTheDefaultOne) {
    const std::string strings =
        "<Entry Code=\"DefaultPrivateParams\"><Item Code=\"FooterVisible\" Desc=\"True\"/>"
        "<Item Code=\"GridLines\" Desc=\"3\"/></Entry>"
        "<Entry Code=\"G2\"><Item Code=\"FooterVisible\" Desc=\"0\"/>"
        "<Item Code=\"ColumnsAutoWidth\" Desc=\"-1\"/><Item Code=\"GridLines\" "
        "Desc=\"x\"/></Entry>";
    GridScreen s(Dictionary("<Entry Code=\"G1\">" + ColumnXml(R"(FieldName="A")") +
                                "</Entry><Entry Code=\"G2\">" + ColumnXml(R"(FieldName="A")") +
                                "</Entry>",
                            strings));
    // No string entry is named G1, so the default entry applies: the footer shows and GridLines 3
    // means horizontal lines.
    ASSERT_TRUE(s.Format("G1"));
    EXPECT_TRUE(s.view->Options().Footer);
    EXPECT_EQ(s.view->Options().GridLines, glHorizontal);
    EXPECT_FALSE(s.view->Options().ColumnAutoWidth);
    // The same formatter takes a second grid, so this also shows that nothing of G1 lingers: its
    // footer goes, and the unreadable "x" gives glBoth, neither the default entry's 3 nor the
    // lines G1 had.
    ASSERT_TRUE(s.Format("G2"));
    EXPECT_FALSE(s.view->Options().Footer);
    EXPECT_EQ(s.view->Options().GridLines, glBoth) << "a value that does not convert";
    // "-1" counts as true here, as any "True" text would.
    EXPECT_TRUE(s.view->Options().ColumnAutoWidth);
}

TEST_F(XMLGridTest, RefreshKeepsTheRowsAndFiltersAreReadOrRefused) {
    GridScreen s(Dictionary(
        "<Entry Code=\"G\">" +
        ColumnXml(R"(FieldName="NAME" Visible="1" SysVisible="1" ColFilter="1")") +
        ColumnXml(R"(FieldName="MONEY" FieldType="3" Visible="1" SysVisible="1")") + "</Entry>"));
    NoticeWindow window;
    std::vector<std::string>& notices = window.notices;
    s.formatter->NoticeWindow = window.handle;
    ASSERT_TRUE(s.Format("G"));
    s.Fill({{"张三", "100"}, {"李四", "250.5"}, {"王五", "30"}});
    // The sorting is set so that the refresh has something to drop: the three rows stay and the
    // index field is empty again.
    s.formatter->SortByField("MONEY");
    s.formatter->RefreshData();
    EXPECT_EQ(s.grid->Table().model()->rowCount(), 3);
    EXPECT_EQ(s.formatter->DataSet()->IndexFieldName(), "");

    struct Case {
        std::string filter;
        int rows;
        bool refused;
    };
    // MONEY holds 100, 250.5 and 30, so "> 50" leaves two rows. The second filter takes 王五 by name
    // and 李四 by amount, and writes the field name in small letters. A refused filter sends one
    // notice and shows all three rows, even though the case before it left just one. A blank text
    // means no filter and no notice.
    for (const Case& c :
         {Case{"MONEY > 50", 2, false}, Case{"name = '王五' or MONEY >= 250", 2, false},
          Case{"NAME like '张%' and not (MONEY < 10)", 1, false}, Case{"MONEY >", 3, true},
          Case{"NOSUCH = 1", 3, true}, Case{"  ", 3, false}}) {
        SCOPED_TRACE(c.filter);
        // Cleared for each filter, so the count below belongs to this one alone.
        notices.clear();
        s.formatter->SetFilterText(c.filter);
        s.formatter->SetFiltered(true);
        EXPECT_EQ(s.grid->Table().model()->rowCount(), c.rows);
        EXPECT_EQ(notices.size(), c.refused ? 1u : 0u);
    }
}

TEST_F(XMLGridTest, AClickOnACheckBoxPostsItsNextValueAndALinkRunsTheColumnAction) {
    GridScreen s(Dictionary(
        "<Entry Code=\"G\">" +
        ColumnXml(R"(FieldName="CHK" Visible="1" SysVisible="1" ColKind="1" ColWidth="60")") +
        ColumnXml(R"(FieldName="OPT" Visible="1" SysVisible="1" ColKind="2" ColWidth="60")") +
        ColumnXml(R"(FieldName="NO" Visible="1" SysVisible="1")") + "</Entry>"));
    std::vector<std::string> actions;
    s.formatter->ColumnAction = [&](vcl::TComponent* sender) {
        // The sender is the clicked column, which gives the field name; the row is known only
        // through the view's focus.
        auto* column = static_cast<TcxGridDBColumn*>(sender);
        actions.push_back(column->FieldName + ":" + column->GridView().FocusedValue("NO"));
    };
    ASSERT_TRUE(s.Format("G"));
    s.Fill({{"0", "撤单", "A1"}, {"1", "撤单", "A2"}});
    // Shown before the rectangles are taken, since the clicks below need the cells laid out at
    // their real places.
    s.form->Show();
    QTableView& t = s.grid->Table();
    const QRect check = t.visualRect(t.model()->index(0, 0));
    vcltest::Click(*t.viewport(), check.center().x(), check.center().y());
    // Read from the dataset and not from the table: the click has already posted the value,
    // without leaving the row.
    EXPECT_EQ(s.formatter->DataSet()->Field(0).StoredText(0), "1");
    vcltest::Click(*t.viewport(), check.center().x(), check.center().y());
    EXPECT_EQ(s.formatter->DataSet()->Field(0).StoredText(0), "0");
    // Row 1, while the focus is still on row 0 from the check box. The action must see "A2", so
    // the focus has to move before it runs. The single entry also shows that the check box clicks
    // ran no action.
    const QRect link = t.visualRect(t.model()->index(1, 1));
    vcltest::Click(*t.viewport(), link.center().x(), link.center().y());
    EXPECT_EQ(actions, std::vector<std::string>{"OPT:A2"});
}

TEST_F(XMLGridTest, OneRowChangedOrAddedShowsAtOnceInItsPlaceByTheSortingAndTheFilter) {
    struct Case {
        const char* name;
        bool sorted;        // the column N sorted ascending
        const char* filter; // the formatter's filter, or none
        const char* edit;   // K of the row whose N becomes `value`, or null to add D
        int value;
        std::vector<std::string> shown; // K of the rows as the table shows them
    };
    // The rows start as A 3, B 1, C 2. Sorted, B raised to 9 goes last (C 2, A 3, B 9), and a new
    // D with 0 comes first. With "N < 5", A raised to 7 disappears; with "N > 0", the new D never
    // shows.
    for (const Case& c : {
             Case{"changed", false, "", "B", 9, {"A", "B", "C"}},
             Case{"added", false, "", nullptr, 0, {"A", "B", "C", "D"}},
             Case{"changed, sorted", true, "", "B", 9, {"C", "A", "B"}},
             Case{"added, sorted", true, "", nullptr, 0, {"D", "B", "C", "A"}},
             Case{"changed out of the filter", false, "N < 5", "A", 7, {"B", "C"}},
             Case{"added outside the filter", false, "N > 0", nullptr, 0, {"A", "B", "C"}},
         }) {
        SCOPED_TRACE(c.name);
        GridScreen s(Dictionary(
            "<Entry Code=\"G\">" + ColumnXml(R"(FieldName="K" Visible="1" SysVisible="1")") +
            ColumnXml(std::string(R"(FieldName="N" FieldType="1" Visible="1" SysVisible="1" )") +
                      (c.sorted ? R"(ColIndex="1")" : R"(ColIndex="0")")) +
            "</Entry>"));
        ASSERT_TRUE(s.Format("G"));
        s.Fill({{"A", "3"}, {"B", "1"}, {"C", "2"}});
        if (*c.filter) {
            s.formatter->SetFilterText(c.filter);
            s.formatter->SetFiltered(true);
        }
        data::TDataSet& ds = *s.formatter->DataSet();
        if (c.edit) {
            // Edit works on the current row, so the cursor has to be on the right one first.
            ASSERT_TRUE(ds.Locate("K", c.edit));
            ds.Edit();
            ds.FieldByName("N").SetAsInteger(c.value);
        } else {
            ds.Append();
            ds.FieldByName("K").SetAsString("D");
            ds.FieldByName("N").SetAsInteger(c.value);
        }
        // Nothing refreshes the grid between this and the reading below, so the change has to
        // reach the table through Post alone.
        ds.Post();
        std::vector<std::string> shown;
        for (int row = 0; row < s.grid->Table().model()->rowCount(); ++row)
            shown.push_back(s.Cell(row, "K"));
        EXPECT_EQ(shown, c.shown);
        // The row can be looked up only while it is shown. In the filter case two rows are left
        // and the edited one is not among them, so the search would find nothing.
        if (c.edit && c.shown.size() == 3) {
            const auto row = std::find(shown.begin(), shown.end(), c.edit) - shown.begin();
            EXPECT_EQ(s.Cell(static_cast<int>(row), "N"), std::to_string(c.value));
        }
    }
}
