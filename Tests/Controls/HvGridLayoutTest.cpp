/*
 * Checks how a grid's layout becomes text and back, first through the text functions alone, then
 * through whole layout files read and written by a THvGrid. A fixture gives each of the file tests
 * a temporary folder and a grid pointed at Grid.ini in it. The usual path is to put a layout on
 * disk, load it into a grid, and look at the column records, the parameters, the data cells and
 * the view cells. View and data are numbered apart: hidden columns and reordered rows change the
 * view only, and row 0 is the caption line in both, so three loaded data rows make a data row
 * count of four.
 */
#include "Controls/HvGridLayout.h"
#include "Controls/HvGrid.h"

#include "Module/uMemoryIniFile.h"
#include "Platform/Vcl/IniFiles.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "Vcl/VclTestApp.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using Cells = std::vector<std::string>;

namespace {

// Read as binary so that the bytes come back unchanged; a file that cannot be opened gives an
// empty string.
std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class HvGridLayoutTest : public ::testing::Test {
protected:
    // The application comes before the first grid, because Qt cannot build widgets without one.
    void SetUp() override {
        vcltest::App();
        grid = NewGrid();
    }
    // Points a new grid at the shared Grid.ini but loads nothing, so a test can still set
    // parameters before LoadLayout. Grids made in the same test use the same folder, which lets
    // one read what another saved.
    vcl::TComponentPtr<THvGrid> NewGrid() {
        auto g = vcl::CreateOwnerless<THvGrid>();
        g->LoadWordLists("", "");
        TIniPara& para = g->GridParam().IniParaInfo();
        para.UseAppPath = false;
        para.FilePath = folder.Dir();
        para.FileName = "Grid.ini";
        return g;
    }
    void WriteLayout(std::string_view text) { folder.Write("Grid.ini", text); }
    // Loads and answers the error text, empty when none.
    std::string LoadError(std::string_view text, bool withData = false) {
        WriteLayout(text);
        // A new grid for each text, so that nothing an earlier case loaded, or half loaded before
        // failing, reaches this one. References into the previous grid end here.
        grid = NewGrid();
        try {
            grid->LoadLayout(withData);
        } catch (const std::exception& e) {
            // Caught as std::exception because a load can fail with EHvGridError or with the
            // conversion error, and the callers compare only the text.
            return e.what();
        }
        return {};
    }
    // Goes by view column, so hidden columns are missing and the cells stand in the order shown.
    Cells ViewRow(int row) const {
        Cells cells;
        for (int c = 0; c < grid->ColCount(); ++c)
            cells.push_back(grid->Cells(c, row));
        return cells;
    }

    // Declared before the grid, so it is destroyed after it: members go in reverse order, and the
    // folder outlives the grid that points into it.
    TempFolder folder;
    vcl::TComponentPtr<THvGrid> grid;
};

// Texts -----------------------------------------------------------------------------------------

TEST(HvGridLayoutTextTest, FontTextsBothWays) {
    vcl::TFont font;
    // The fields are name, size, bold, italic, underline, charset and colour. Blanks around a
    // field are dropped, and 1,0,1 gives bold and underline. Writing puts a comma after the last
    // field, which reading accepts but does not need.
    ReadFontText("宋体, 12 ,1, 0 ,1,134,$00FFF850,", font);
    EXPECT_EQ(font.Name(), "宋体");
    EXPECT_EQ(font.Size(), 12);
    EXPECT_EQ(font.Style(), vcl::fsBold | vcl::fsUnderline);
    EXPECT_EQ(font.Charset(), 134);
    EXPECT_EQ(font.Color(), 0xFFF850);
    EXPECT_EQ(FontText(font), "宋体,12,1,0,1,134,$00FFF850,");
    // Strike-out has no field in the text, so reading must clear it: the flags 0,1,0 leave italic
    // alone.
    font.SetStyle(vcl::fsStrikeOut | vcl::fsItalic);
    ReadFontText("Arial,9,0,1,0,0,clRed", font);
    EXPECT_EQ(font.Style(), vcl::fsItalic); // other styles cleared
    EXPECT_EQ(FontText(font), "Arial,9,0,1,0,0,clRed,");
    // In turn: no colour field, a size that is no number, a charset that is no number, and an
    // unknown colour name.
    for (const char* bad : {"Arial,9,0,0,0,0", "Arial,x,0,0,0,0,clRed,", "Arial,9,0,0,0,y,clRed,",
                            "Arial,9,0,0,0,0,notacolour,"})
        EXPECT_THROW(ReadFontText(bad, font), text::EConvertError) << bad;
}

TEST(HvGridLayoutTextTest, ColumnItemsBothWays) {
    TColInfoItem item;
    // Ten fields without a trailing comma. A colour is always written here as hex, so clRed comes
    // back as $000000FF, whereas the font text keeps the name.
    ReadColItemText("0,0,0,0,1,0,1,1,$0088F8F0,1", item);
    EXPECT_EQ(item.Color, 0x88F8F0);
    EXPECT_EQ(ColItemText(item), "0,0,0,0,1,0,1,1,$0088F8F0,1");
    ReadColItemText("3,-1,1,1,0,1,0,0,clRed,3", item);
    // Aggregate initialisation follows the order of the members, which is also the order of the
    // fields in the text. The last field, 3, stands for centred.
    const TColInfoItem expected{3,    -1,    true,  1,          false,
                                true, false, false, vcl::clRed, vcl::taCenter};
    EXPECT_EQ(item, expected);
    EXPECT_EQ(ColItemText(item), "3,-1,1,1,0,1,0,0,$000000FF,3");
    // A field that does not convert ends the reading; the later fields keep what they had.
    TColInfoItem partial = expected;
    // The fourth field, x, stops the reading without an exception: 5, 5 and 0 are stored, Numeric
    // stays 1, Visible stays false although the text has 1, and the colour stays red.
    ReadColItemText("5,5,0,x,1,1,1,1,clBlue,2", partial);
    EXPECT_EQ(partial.DataCol, 5);
    EXPECT_EQ(partial.RefCol, 5);
    EXPECT_FALSE(partial.UpDown);
    EXPECT_EQ(partial.Numeric, 1);
    EXPECT_FALSE(partial.Visible);
    EXPECT_EQ(partial.Color, vcl::clRed);
    // A wrong number of fields does throw, unlike a field that does not convert. The first text
    // has nine; the trailing comma of the second opens an eleventh.
    for (const char* bad : {"0,0,0,0,1,0,1,1,$0088F8F0", "0,0,0,0,1,0,1,1,$0088F8F0,1,", ""}) {
        try {
            ReadColItemText(bad, item);
            // ADD_FAILURE records the failure and goes on, so one text wrongly accepted does not
            // hide the texts after it.
            ADD_FAILURE() << bad;
        } catch (const EHvGridError& e) {
            EXPECT_STREQ(e.what(), "列信息错误,请与管理员联系！");
        }
    }
}

TEST(HvGridLayoutTextTest, RowItemsBothWays) {
    TRowInfoItem item;
    // The data row, then two flags. The count is exact here too: a trailing comma makes a fourth
    // field and is refused.
    ReadRowItemText("4,1,0", item);
    EXPECT_EQ(item, (TRowInfoItem{4, true, false}));
    EXPECT_EQ(RowItemText(item), "4,1,0");
    for (const char* bad : {"4,1", "4,1,0,"}) {
        try {
            ReadRowItemText(bad, item);
            ADD_FAILURE() << bad;
        } catch (const EHvGridError& e) {
            EXPECT_STREQ(e.what(), "行信息错误！");
        }
    }
}

TEST(HvGridLayoutTextTest, DataCellsSplitAndJoin) {
    struct Case {
        const char* text;
        Cells cells;
    };
    const Case cases[] = {
        {"a,b,c,", {"a", "b", "c"}},
        {"a,b", {"a", "b", "b"}}, // no trailing comma: the last field repeats
        {"a,b,", {"a", "b", ""}}, // a trailing comma: the rest is empty
        {"a,b,c,d,", {"a", "b", "c"}},
        {"\"x,y\",\"say \"\"hi\"\"\",c,", {"x,y", "say \"hi\"", "c"}},
        {"\"open,b,c,", {"\"open", "b", "c"}}, // an unclosed quote is plain text
    };
    // Three cells are asked for each time, so the result has three whatever the text holds: a
    // fourth field is dropped and missing ones are filled.
    for (const Case& c : cases)
        EXPECT_EQ(SplitLayoutCells(c.text, 3), c.cells) << c.text;
    const Cells awkward = {"x,y", "\"q\"", "", "plain"};
    // Only cells with a comma or a quote are quoted, and inner quotes are doubled. The comma after
    // the last cell matters: without it, a reader asking for more cells would repeat that cell
    // instead of leaving the rest empty.
    EXPECT_EQ(JoinLayoutCells(awkward), "\"x,y\",\"\"\"q\"\"\",,plain,");
    EXPECT_EQ(SplitLayoutCells(JoinLayoutCells(awkward), 4), awkward);
    // Captions are split without a wanted count, so nothing is repeated or filled. A trailing
    // comma ends the last caption rather than opening an empty one, while an empty caption in the
    // middle is kept.
    EXPECT_EQ(SplitCaptions("A,B,C,"), (Cells{"A", "B", "C"}));
    EXPECT_EQ(SplitCaptions("A,B"), (Cells{"A", "B"}));
    EXPECT_EQ(SplitCaptions("A,,B,"), (Cells{"A", "", "B"}));
    EXPECT_EQ(SplitCaptions(JoinLayoutCells({"a,b", "c"})), (Cells{"a,b", "c"}));
}

// The layout path -------------------------------------------------------------------------------

TEST_F(HvGridLayoutTest, PathErrorsComeBeforeAnythingIsReadOrWritten) {
    struct Case {
        std::string name;
        std::string path;
        std::string error;
    };
    // A missing folder is an error even for loading, although a missing file in an existing folder
    // is not: that load falls back to the default text.
    const Case cases[] = {
        {"  ", folder.Dir(), "文件名不能为空！"},
        {"../Grid.ini", folder.Dir(), "文件名无效：../Grid.ini"},
        {"/etc/Grid.ini", folder.Dir(), "文件名无效：/etc/Grid.ini"},
        {"Grid.ini", folder.Dir() + "missing", "路径：" + folder.Dir() + "missing不存在！"},
    };
    for (const Case& c : cases) {
        TIniPara& para = grid->GridParam().IniParaInfo();
        para.FileName = c.name;
        para.FilePath = c.path;
        // Loading, saving and saving as default must refuse the same path with the same words.
        for (int op = 0; op < 3; ++op) {
            try {
                if (op == 0)
                    grid->LoadLayout();
                else if (op == 1)
                    grid->SaveLayout(true);
                else
                    grid->SaveLayoutAsDefault();
                ADD_FAILURE() << c.name;
            } catch (const EHvGridError& e) {
                EXPECT_EQ(e.what(), c.error);
            }
        }
    }
    // Shows that the refused saves left nothing behind, neither a file nor the missing folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    // Without the host the program's folder is unknown.
    grid->GridParam().IniParaInfo().FileName = "Grid.ini";
    grid->GridParam().IniParaInfo().UseAppPath = true;
    EXPECT_THROW(grid->LoadLayout(), EHvGridError);
}

TEST_F(HvGridLayoutTest, ThePathJoinsFolderAndNameWithOneSeparator) {
    TIniPara& para = grid->GridParam().IniParaInfo();
    // Dir() ends in a separator and is used below as it is; both forms must lead to the same file.
    para.FilePath = folder.Path().string();
    EXPECT_EQ(para.LayoutPath(), folder.Dir() + "Grid.ini");
    para.FilePath = folder.Dir();
    EXPECT_EQ(para.LayoutPath(), folder.Dir() + "Grid.ini");
}

// Reading ---------------------------------------------------------------------------------------

TEST_F(HvGridLayoutTest, EveryErrorTextOfTheLayoutFiles) {
    const std::string captions = "[TitleCaption]\nCaption=A,B,C,\n";
    struct Case {
        std::string text;
        bool withData;
        std::string error;
    };
    // Cases with the shared captions have three columns, so valid data columns and key indexes run
    // from 0 to 2. The count is compared before the items are looked at: Count=1 with data column
    // 7 reports the mismatch, not the column. Row items count the caption line, so one data row
    // needs Count=2 and allows data rows 0 and 1. The last case is valid and expects no error.
    const Case cases[] = {
        {captions + "[ColInfo]\nCount=2\n", false, "列数:3，列信息:2 不匹配！"},
        {captions + "[ColInfo]\nCount=3\nItem0=0,0,0,0,1,0,1,1,clRed,1\nItem1=1,1\n", false,
         "列信息错误,请与管理员联系！"},
        {captions + "[ColInfo]\nCount=3\nItem0=0,0,0,0,1,0,1,1,clRed,1\n", false,
         "列信息错误,请与管理员联系！"}, // a missing item
        {captions + "[ColInfo]\nCount=1\nItem0=7,0,0,0,1,0,1,1,clRed,1\n", false,
         "列数:3，列信息:1 不匹配！"},
        {"[TitleCaption]\nCaption=A,\n[ColInfo]\nCount=1\nItem0=7,0,0,0,1,0,1,1,clRed,1\n", false,
         "列信息错误,请与管理员联系！"}, // data column outside
        {captions + "[Param]\nKeyIndex=3\n", false, "列信息错误,请与管理员联系！"},
        {captions + "[Data]\nCount=1\nItem1=a,b,c,\n[RowInfo]\nCount=2\nItem0=0,0,1\nItem1=1,0\n",
         true, "行信息错误！"},
        {captions + "[Data]\nCount=1\nItem1=a,b,c,\n[RowInfo]\nCount=2\nItem0=0,0,1\nItem1=5,0,1\n",
         true, "行信息错误！"}, // data row outside
        {captions + "[Param]\nGridFont=Arial,9\n", false, "'Arial,9' is not a valid font text"},
        {captions + "[Param]\nFistColColor=nocolour\n", false,
         "'nocolour' is not a valid integer value"},
        {captions + "[ColInfo]\nCount=3\nItem0=0,0,0,0,1,0,1,1,clRed,1\nItem1=1,1,0,0,1,0,1,1,"
                    "clRed,1\nItem2=2,2,0,0,1,0,1,1,clRed,1\n[Param]\nKeyIndex=2\nDealNumCol=1\n",
         false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadError(c.text, c.withData), c.error) << c.text;
}

TEST_F(HvGridLayoutTest, ReferenceAndDealColumnsOutsideTheColumnsAreLeftToTheRangeChecks) {
    // %R stands for the reference column of the second item, which has UpDown set; each case puts
    // its own number there.
    const std::string columns = "[TitleCaption]\nCaption=A,B,C,\n[ColInfo]\nCount=3\n"
                                "Item0=0,0,0,0,1,0,1,1,clRed,1\nItem1=1,%R,1,1,1,0,1,1,clRed,1\n"
                                "Item2=2,2,0,0,1,0,1,1,clRed,1\n[Param]\nNewAutoAdd=1\n";
    struct Case {
        const char* refCol;
        const char* dealNumCol;
    };
    // With three columns, 3 is the first index past the end; the others lie further out or below
    // zero. Unlike the key index, these values load as written and must be checked where they are
    // used.
    for (const Case& c : {Case{"3", "3"}, Case{"7", "-2"}, Case{"-1", "99"}}) {
        std::string text = columns;
        text.replace(text.find("%R"), 2, c.refCol);
        text += "DealNumCol=" + std::string(c.dealNumCol) + "\n";
        // ASSERT rather than EXPECT, since the lines below read column record 1, which a failed
        // load may not have filled.
        ASSERT_EQ(LoadError(text), "") << text;
        EXPECT_EQ(grid->ColRecord(1).RefCol, std::stoi(c.refCol)) << text;
        EXPECT_EQ(grid->GridParam().DealNumCol(), std::stoi(c.dealNumCol)) << text;
        // The board fills; without a deal count column no line is stale.
        grid->UpdateRecord("a,5,1,");
        grid->UpdateRecord("a,4,0,");
        EXPECT_EQ(ViewRow(1), (Cells{"a", "4", "0"})) << text;
    }
}

TEST_F(HvGridLayoutTest, WithoutAFileTheDefaultTextIsUsed) {
    grid->SetItems(Cells{"X", "Y"});
    grid->LoadLayout();
    EXPECT_EQ(grid->Items().Strings(), (Cells{"X", "Y"})); // empty default: captions kept
    // The default text has the same sections and keys as a file. Three captions replace the two
    // set above, so the number of columns follows the text.
    grid->GridParam().DefaultParam().SetText("[TitleCaption]\nCaption=P,Q,R,\n[Param]\n"
                                             "Delimiter=|\nStripSect=1\nNewAutoAdd=1\n"
                                             "NoViewWareList=k1|\n");
    grid->LoadLayout();
    EXPECT_EQ(grid->Items().Strings(), (Cells{"P", "Q", "R"}));
    EXPECT_EQ(ViewRow(0), (Cells{"P", "Q", "R"}));
    EXPECT_EQ(grid->GridParam().Delimiter(), '|');
    EXPECT_EQ(grid->GridParam().StripSect(), 1);
    EXPECT_TRUE(grid->GridParam().NewAutoAdd());
    EXPECT_TRUE(grid->IsLoaded());
    // The hidden items come from the file on disk only.
    EXPECT_EQ(grid->NoViewWareList().Count(), 0u);
    EXPECT_EQ(grid->SortedCol(), 0);
}

TEST_F(HvGridLayoutTest, ColumnItemsHiddenColumnsAndCounts) {
    WriteLayout("[TitleCaption]\nCaption=Code,Name,Price,\n"
                "[ColInfo]\nCount=3\nItem0=0,0,0,0,1,0,1,1,$0088F8F0,1\n"
                "Item1=2,1,1,1,1,1,1,1,clRed,2\nItem2=1,1,0,0,1,0,1,1,clWhite,3\n"
                "[ColWidth]\nCount=3\nCol0=50\nCol1=60\nCol2=70\n"
                "[Param]\nNoViewColums=Name|\n");
    // Item1 shows data column 2, Price, and Item2 shows data column 1, Name. Hiding goes by
    // caption, so it hits record 2, not record 1.
    grid->LoadLayout();
    EXPECT_EQ(grid->ColRecord(1).DataCol, 2);
    EXPECT_EQ(grid->ColRecord(1).Alignment, vcl::taRightJustify);
    // Name is hidden and out of the menu whatever its item says.
    EXPECT_FALSE(grid->ColRecord(2).Visible);
    EXPECT_FALSE(grid->ColRecord(2).InMenu);
    EXPECT_EQ(ViewRow(0), (Cells{"Code", "Price"}));
    EXPECT_EQ(grid->ColWidths(0), 50);
    // Widths in the file belong to data columns. View column 1 shows Price, data column 2, so it
    // takes Col2=70 and not Col1=60.
    EXPECT_EQ(grid->ColWidths(1), 70);
    EXPECT_EQ(grid->NoViewColums().Strings(), (Cells{"Name"}));

    // Count=0 keeps the default entries; a ColWidth count that differs is not read.
    WriteLayout("[TitleCaption]\nCaption=Code,Name,Price,\n[ColInfo]\nCount=0\n"
                "[ColWidth]\nCount=2\nCol0=5\nCol1=5\n");
    // A new grid, so that the widths and the hidden column loaded above cannot pass for defaults.
    grid = NewGrid();
    grid->LoadLayout();
    for (int i = 0; i < 3; ++i) {
        TColInfoItem expected;
        // By default each column shows, and refers to, the data column of its own index.
        expected.DataCol = expected.RefCol = i;
        EXPECT_EQ(grid->ColRecord(i), expected);
        EXPECT_EQ(grid->ColWidths(i), 64);
    }
}

TEST_F(HvGridLayoutTest, GridLineOnlyAddsKinds) {
    struct Case {
        TGridLines before;
        const char* text;
        TGridLines after;
    };
    // Each digit adds one kind, 1 horizontal and 2 vertical, in either order; 0 adds none. No text
    // takes a kind away, so horizontal lines with "0" stay horizontal.
    const Case cases[] = {
        {glHorzLine, "0", glHorzLine},
        {glHorzLine, "2", glHorzLine | glVertLine},
        {0, "1", glHorzLine},
        {0, "12", glHorzLine | glVertLine},
        {0, "21", glHorzLine | glVertLine},
        {glVertLine, "", glVertLine},
    };
    for (const Case& c : cases) {
        WriteLayout(std::string("[Param]\nGridLine=") + c.text + "\n");
        grid = NewGrid();
        // Must come before the load, which adds to the kinds already set.
        grid->GridParam().SetGridLine(c.before);
        grid->LoadLayout();
        EXPECT_EQ(grid->GridParam().GridLine(), c.after) << c.text;
    }
}

TEST_F(HvGridLayoutTest, ParamKeysAndTheirDefaults) {
    // Mixes good values with ones out of range. The bad ones fall back instead of failing the
    // load: delay 0 becomes 1500, title alignment 9 becomes left, x becomes false and key index -1
    // becomes 0.
    WriteLayout("[Param]\nChgDelayTime=0\nTitleAlignment=9\nValueAlignment=3\nNewAutoAdd=x\n"
                "KeyIndex=-1\nBackColor=$00102030\nInterFlag=0\nRowMoveFlag=0\n"
                "DefaultRowHeight=30\nSelectColor=255\nChangeRowColorFlag=1\n"
                "WareColorList=a=clRed|b=255|\nUseWareColor=1\nOldColor=1\nEvenColor=2\n");
    grid->LoadLayout();
    const TGridParam& p = grid->GridParam();
    EXPECT_EQ(p.ChgDelayTime(), 1500);
    EXPECT_EQ(p.TitleAlignment(), vcl::taLeftJustify);
    EXPECT_EQ(p.ValueAlignment(), vcl::taCenter);
    EXPECT_FALSE(p.NewAutoAdd());
    EXPECT_EQ(p.KeyIndex(), 0);
    EXPECT_EQ(grid->Color(), 0x102030);
    EXPECT_FALSE(p.IntegerFlag());
    // RowMoveFlag=0 takes away row moving alone; column moving stays on.
    EXPECT_FALSE(grid->Options() & vcl::goRowMoving);
    EXPECT_TRUE(grid->Options() & vcl::goColMoving);
    EXPECT_EQ(grid->DefaultRowHeight(), 30);
    EXPECT_EQ(grid->DefaultColWidth(), 64);
    EXPECT_EQ(grid->SelRowColor(), 255);
    EXPECT_TRUE(grid->SelRow());
    EXPECT_EQ(p.OldRowColor(), 1);
    EXPECT_EQ(p.EvenRowColor(), 2);
    EXPECT_TRUE(p.UseWareColor());
    EXPECT_EQ(p.WareColorList().Strings(), (Cells{"a=clRed", "b=255"}));
    // From here on the keys are absent from the text, so these are the defaults.
    EXPECT_EQ(p.TitleLineColor(), 0xFFFFFF);
    EXPECT_FALSE(p.TitleLineFlag());
    EXPECT_EQ(p.DealNumCol(), 8);
}

TEST_F(HvGridLayoutTest, DataRowsRowItemsAndTotals) {
    // Item1 puts data row 3 (c) right under the caption line. Item2 names data row 1 (a) with the
    // flags 1,0, which hide it, and Item3 puts data row 2 (b) last. The view thus has three rows:
    // captions, c, b.
    WriteLayout("[TitleCaption]\nCaption=K,N,P,\n"
                "[Data]\nCount=3\nItem1=a,2,5,\nItem2=b,3\nItem3=c,\n"
                "[RowInfo]\nCount=4\nItem0=0,0,1\nItem1=3,0,1\nItem2=1,1,0\nItem3=2,0,1\n"
                "[Param]\nDealNumCol=1\n");
    // The totals are recomputed before the Param section is read.
    grid->GridParam().SetDealNumCol(1);
    grid->GridParam().SetAvgPriceCol(2);
    // No quantity sum gives -1, so it would show that SumChange was not called.
    double sumNum = -1;
    grid->SumChange = [&](vcl::TComponent*, double n, double) { sumNum = n; };
    grid->SetFKeySortMode(smUp);
    grid->SetSorted(false);
    grid->LoadLayout(true);
    EXPECT_EQ(grid->DataRowCount(), 4);
    EXPECT_EQ(grid->DataCell(2, 2), "3"); // repeated without a trailing comma
    EXPECT_EQ(grid->DataCell(1, 3), "");  // empty after one
    EXPECT_EQ(grid->DataCell(2, 3), "");
    // 2 from a, 3 from b and nothing from the empty cell of c. Row a counts although the view
    // hides it, and b's price is the 3 repeated from its quantity.
    EXPECT_DOUBLE_EQ(sumNum, 5);
    EXPECT_DOUBLE_EQ(grid->DealMoney(), 2 * 5 + 3 * 3);
    // The row items give the order and visibility: c, b (hidden), a.
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->Cells(0, 1), "c");
    EXPECT_EQ(grid->Cells(0, 2), "b");
    // Merges find the loaded rows by key.
    grid->UpdateRecord("a,2,9,");
    EXPECT_EQ(grid->DataCell(2, 1), "9");
    EXPECT_EQ(grid->DataRowCount(), 4);
}

TEST_F(HvGridLayoutTest, CaptionsPassThroughTheWordLists) {
    TempFolder module, app;
    // WordList entries replace a whole caption; VagueList entries replace fragments inside one.
    module.Write("WordList.ini", "[WordList]\n代码=Code\n空=  \n[VagueList]\n价=Price\n");
    app.Write("WordList.ini", "[WordList]\n名称=Name\n[VagueList]\nprice=Cost\n");
    grid->LoadWordLists(module.Dir(), app.Dir());
    EXPECT_EQ(grid->TranslateCaption("代码"), "Code");
    EXPECT_EQ(grid->TranslateCaption("名称"), "Name");
    // An exact entry with a blank value falls back to the fragments, applied in order.
    EXPECT_EQ(grid->TranslateCaption("空"), "空");
    // The module's list turns 价 into Price, then the application's entry price turns that into
    // Cost. Fragments therefore ignore case and work on the result of the ones before.
    EXPECT_EQ(grid->TranslateCaption("最新价"), "最新Cost");
    WriteLayout("[TitleCaption]\nCaption=代码,名称,最新价,\n");
    grid->LoadLayout();
    EXPECT_EQ(grid->Items().Strings(), (Cells{"Code", "Name", "最新Cost"}));
    // Loading from folders without lists is no error and drops the words loaded earlier.
    grid->LoadWordLists(module.Dir() + "none/", app.Dir() + "none/");
    EXPECT_EQ(grid->TranslateCaption("代码"), "代码");
}

// Writing ---------------------------------------------------------------------------------------

TEST_F(HvGridLayoutTest, SixteenColumnsWithHiddenColumnsAndDataRowsRoundTrip) {
    Cells captions;
    for (int c = 0; c < 16; ++c)
        captions.push_back("列" + std::to_string(c));
    // The comma forces quoting, so the caption line must survive splitting on commas.
    captions[5] = "a,comma";
    grid->SetItems(captions);
    grid->GridParam().SetSumDealed(false);
    grid->GridParam().SetFootChanged(false);
    // The values vary with the index, so an entry saved or loaded in the wrong place shows up in
    // the comparison.
    for (int i = 0; i < 16; ++i) {
        TColInfoItem& e = grid->ColRecord(i);
        e.Numeric = i % 2;
        e.Color = 0x010101 * i;
        e.Alignment = i % 3 == 0 ? vcl::taCenter : vcl::taRightJustify;
        e.Flash = i % 4 == 0;
    }
    grid->ColRecord(3).Visible = false;
    grid->ColRecord(9).Visible = false;
    for (int r = 0; r < 4; ++r) {
        // Gives each cell its own text, such as 207 for row 2, column 7, with k2 as the key of
        // that row.
        std::string line;
        for (int c = 0; c < 16; ++c)
            line += (c == 0 ? "k" + std::to_string(r) : std::to_string(r * 100 + c)) + ",";
        grid->UpdateRecord(line);
    }
    grid->RefreshView();
    grid->MoveColumn(1, 4);
    grid->SetColWidths(2, 91);
    grid->GridParam().SetDelimiter('|');
    grid->GridParam().SetKeyIndex(0);
    grid->GridParam().SetStripSect(2);
    grid->GridParam().GridFont().SetSize(11);
    grid->GridParam().SetFirstRowColor(vcl::clNavy);
    grid->GridParam().SetGridLine(glVertLine);
    grid->GridParam().SetTitleAlignment(vcl::taRightJustify);
    grid->SaveLayout(true);

    const std::string file = folder.File("Grid.ini");
    vcl::TIniFile ini(file);
    // Hidden columns are saved too, hence 16 and not 14. The data count leaves out the caption
    // line: 4 in the file, 5 as DataRowCount after loading.
    EXPECT_EQ(ini.ReadString("ColWidth", "Count", ""), "16");
    EXPECT_EQ(ini.ReadString("ColInfo", "Count", ""), "16");
    EXPECT_EQ(ini.ReadString("Data", "Count", ""), "4");
    EXPECT_EQ(ini.SectionExists("RowInfo"), false);
    // Only the written text is checked. A new grid starts with both kinds of lines and loading
    // only adds, so the loaded value could not equal the saved one.
    EXPECT_EQ(ini.ReadString("Param", "GridLine", "?"), "2");
    EXPECT_EQ(ini.ReadString("Param", "TitleAlignment", "?"), "2");
    EXPECT_EQ(ini.ReadString("Param", "FirstRowColor", "?"), "clNavy");

    // Keeps the first grid alive for the comparison while the fixture gets a new one that knows
    // the layout only from the file.
    const vcl::TComponentPtr<THvGrid> saved = std::move(grid);
    grid = NewGrid();
    grid->GridParam().SetSumDealed(false);
    grid->LoadLayout(true);
    EXPECT_EQ(grid->Items().Strings(), saved->Items().Strings());
    EXPECT_EQ(grid->ColInfo().Entries(), saved->ColInfo().Entries());
    EXPECT_EQ(grid->DataRowCount(), 5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(grid->DataCell(c, r), saved->DataCell(c, r)) << c << "," << r;
    for (int c = 0; c < saved->ColCount(); ++c)
        EXPECT_EQ(grid->ColWidths(c), saved->ColWidths(c)) << c;
    EXPECT_EQ(grid->ColCount(), 14);
    EXPECT_EQ(grid->GridParam().Delimiter(), '|');
    EXPECT_EQ(grid->GridParam().StripSect(), 2);
    EXPECT_EQ(grid->GridParam().GridFont().Size(), 11);
    EXPECT_EQ(grid->GridParam().FirstRowColor(), vcl::clNavy);
    EXPECT_EQ(grid->GridParam().TitleAlignment(), vcl::taRightJustify);
}

TEST_F(HvGridLayoutTest, SavingKeepsTheFilesOtherKeysAndSavingAsDefaultAddsItsOwn) {
    WriteLayout("; board layout\n[Param]\nNoViewWareList=x|y|\nMine=1\n[Other]\nKeep=yes\n");
    grid->SetItems(Cells{"A", "B"});
    grid->SetSelRowColor(vcl::clBtnFace);
    grid->GridParam().SetOldRowColor(vcl::clWindow);
    EXPECT_TRUE(grid->SaveLayoutAsDefault());
    // Read as raw text to check the comment line; rfind with position 0 matches only at the very
    // start.
    const std::string text = ReadAll(folder.File("Grid.ini"));
    EXPECT_EQ(text.rfind("; board layout", 0), 0u);
    vcl::TIniFile ini(folder.File("Grid.ini"));
    EXPECT_EQ(ini.ReadString("Other", "Keep", ""), "yes");
    EXPECT_EQ(ini.ReadString("Param", "Mine", ""), "1");
    // This grid has not loaded the file, so its own list is empty; saving must leave the file's
    // entries alone.
    EXPECT_EQ(ini.ReadString("Param", "NoViewWareList", ""), "x|y|");
    EXPECT_EQ(ini.ReadString("Default", "UseDefault", ""), "Yes");
    EXPECT_EQ(ini.ReadString("Default", "GridLine", ""), "12");
    EXPECT_EQ(ini.ReadString("Default", "GridFont", ""), "宋体,9,0,0,0,134,clWhite,");
    EXPECT_EQ(ini.ReadString("Default", "FistColColor", ""), "$00000040");
    // These two are written as decimal RGB, with system colours resolved first, so the colour's
    // name is not kept.
    EXPECT_EQ(ini.ReadString("Param", "SelectColor", ""),
              std::to_string(vcl::ColorToRGB(vcl::clBtnFace)));
    EXPECT_EQ(ini.ReadString("Param", "OldColor", ""),
              std::to_string(vcl::ColorToRGB(vcl::clWindow)));
    EXPECT_EQ(ini.ReadString("TitleCaption", "Caption", ""), "A,B,");
    EXPECT_FALSE(ini.SectionExists("Data"));
    // The hidden items are read back from the file on disk.
    grid->LoadLayout();
    EXPECT_EQ(grid->NoViewWareList().Strings(), (Cells{"x", "y"}));
}

} // namespace

namespace {

TEST_F(HvGridLayoutTest, AFailedReadLeavesAViewThatMatchesTheMaps) {
    grid->SetItems(Cells{"K", "N", "P"});
    for (const char* line : {"a,1,2,", "b,1,2,", "c,1,2,", "d,1,2,"})
        grid->UpdateRecord(line);
    grid->RefreshView();
    // Two data rows replace the four, then the font text fails.
    WriteLayout("[TitleCaption]\nCaption=K,N,P,\n[Data]\nCount=2\nItem1=x,1,2,\nItem2=y,1,2,\n"
                "[Param]\nGridFont=bad\n");
    // The data section is read before the parameters, so the two new rows are already in place
    // when the font text throws.
    EXPECT_THROW(grid->LoadLayout(true), text::EConvertError);
    // Captions and two rows. View rows still mapped to the old data rows 3 and 4 would point past
    // the data, so the loops run only if the count is right.
    ASSERT_EQ(grid->RowCount(), 3);
    for (int r = 0; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c) {
            EXPECT_EQ(grid->Cells(c, r),
                      grid->DataCell(grid->DataColOfView(c), grid->DataRowOfView(r)));
            // Called for its effect alone: it has to get through each view cell without throwing,
            // as does the painting below.
            grid->CellLook(c, r);
        }
    vcltest::Render(*grid);
}

} // namespace
