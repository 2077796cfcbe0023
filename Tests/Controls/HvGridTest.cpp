/*
 * Sends record lines into the grid and checks its two layers apart: the stored records, read by
 * DataCell in the order they came, and the view, read by Cells after sorting, hiding and moving.
 * UpdateRecord merges a line into the store; RefreshView loads the grid, which sorts it for the
 * first time, and from then on a new key needs NewAutoAdd. Row 0 holds the captions in both
 * layers, so one record makes a row count of two. Some tables run their cases in order on one
 * grid, each starting from the state the last one left; others build a fresh grid per case.
 */
#include "Controls/HvGrid.h"

#include <gtest/gtest.h>

#include "Vcl/VclTestApp.h"

#include <string>
#include <vector>

using vcl::TComponentPtr;

namespace {

class HvGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcltest::App();
        grid = vcl::CreateOwnerless<THvGrid>();
        grid->LoadWordLists("", "");
        // Tests move time by assigning to now. A test that puts a new grid in place of this one
        // loses the clock and has to set it again if it depends on time.
        grid->Judge().SetClock([this] { return now; });
    }

    // A grid of `cols` columns named C0, C1 ...
    void Columns(int cols) {
        std::vector<std::string> captions;
        for (int c = 0; c < cols; ++c)
            captions.push_back("C" + std::to_string(c));
        grid->SetItems(captions);
    }

    // Reads the store by data row and data column, so neither a sort nor a move or a hidden row
    // changes what it returns.
    std::vector<std::string> DataRow(int row) const {
        std::vector<std::string> cells;
        for (int c = 0; c < grid->DataColCount(); ++c)
            cells.push_back(grid->DataCell(c, row));
        return cells;
    }
    // Column `col` of the view's data rows, top to bottom.
    std::vector<std::string> ViewColumn(int col) const {
        // Starts below the captions and ends at the view's row count, so hidden rows are missing
        // from the result.
        std::vector<std::string> cells;
        for (int r = 1; r < grid->RowCount(); ++r)
            cells.push_back(grid->Cells(col, r));
        return cells;
    }

    TComponentPtr<THvGrid> grid;
    std::uint32_t now = 100000;
};

using Cells = std::vector<std::string>;

// Merging ---------------------------------------------------------------------------------------

TEST_F(HvGridTest, LinesMergeByKeyWithoutRegardToCase) {
    Columns(3);
    grid->UpdateRecord("a,1,2,");
    struct Case {
        const char* line;
        Cells row1;
        int rows;
    };
    // The cases build on each other: row1 is record 1 after the line, so a refused line repeats
    // the values of the last accepted one. A field counts only once its delimiter has closed it,
    // which leaves A,7,8 with two fields for three columns. The row counts include the caption
    // row.
    const Case cases[] = {
        {"A,5,6,", {"A", "5", "6"}, 2},     // existing key, other case
        {"A,7,8", {"A", "5", "6"}, 2},      // without its last delimiter: too short
        {"A,9,", {"A", "5", "6"}, 2},       // fewer fields than columns
        {"b,1,1,", {"A", "5", "6"}, 3},     // new before loading: added
        {"A,1,2,3,4,", {"A", "1", "2"}, 3}, // extra fields dropped
        {",x,y,", {"A", "1", "2"}, 4},      // an empty key is a key
    };
    for (const Case& c : cases) {
        grid->UpdateRecord(c.line);
        EXPECT_EQ(DataRow(1), c.row1) << c.line;
        EXPECT_EQ(grid->DataRowCount(), c.rows) << c.line;
    }
}

TEST_F(HvGridTest, StripSectDropsLeadingFields) {
    struct Case {
        int strip;
        char delimiter;
        const char* line;
        Cells fields;
    };
    const Case cases[] = {
        {2, '|', "a|b|c|d|", {"c", "d"}},
        {0, '|', "c|d|", {"c", "d"}},
        {1, '|', "|k|v|", {"k", "v"}},
        {3, '|', "a|b|", {}}, // fewer delimiters: the line is empty
        {1, ',', "x,k,v,", {"k", "v"}},
    };
    for (const Case& c : cases) {
        grid = vcl::CreateOwnerless<THvGrid>();
        grid->LoadWordLists("", "");
        Columns(2);
        // Stripping cuts through the given number of delimiters, and an empty field counts as
        // well: 2 turns a|b|c|d| into c|d|, and 1 turns |k|v| into k|v|.
        grid->GridParam().SetStripSect(c.strip);
        grid->GridParam().SetDelimiter(c.delimiter);
        grid->UpdateRecord(c.line);
        // A line stripped to nothing adds no record, so the caption row is the only one left.
        if (c.fields.empty())
            EXPECT_EQ(grid->DataRowCount(), 1) << c.line;
        else
            EXPECT_EQ(DataRow(1), c.fields) << c.line;
    }
}

TEST_F(HvGridTest, StaleLinesAreIgnoredAndEqualCountsMerge) {
    Columns(3);
    grid->GridParam().SetDealNumCol(1);
    grid->GridParam().SetAvgPriceCol(2);
    grid->UpdateRecord("k,10,x,");
    struct Case {
        const char* line;
        const char* value;
    };
    // Column 1 orders the lines of a key: a count below the stored one is stale, an equal or
    // higher one merges. After 12.0 the 11 is refused and the value stays. The last case would
    // catch a 64-bit wrap: 40000000000000000000 would shrink to about 3.1e18, and the stale 9.2e18
    // would then look newer.
    const Case cases[] = {
        {"k,9,stale,", "x"},
        {"k,10,equal,", "equal"},
        {"k,12.0,more,", "more"}, // a count reads as far as it is a number
        {"k,11,stale,", "more"},
        // counts beyond any integer type still compare
        {"k,30000000000000000000,huge,", "huge"},
        {"k,40000000000000000000,huger,", "huger"},
        {"k,9200000000000000000,stale,", "huger"},
    };
    for (const Case& c : cases) {
        grid->UpdateRecord(c.line);
        EXPECT_EQ(grid->DataCell(2, 1), c.value) << c.line;
    }
}

TEST_F(HvGridTest, NewKeysAfterLoadingNeedNewAutoAdd) {
    Columns(2);
    grid->UpdateRecord("a,1,");
    grid->RefreshView();
    ASSERT_TRUE(grid->IsLoaded());
    grid->UpdateRecord("b,1,");
    EXPECT_EQ(grid->DataRowCount(), 2);
    // The first line for b was dropped, not kept for later: once adding is allowed, the row comes
    // from the second line and shows 2.
    grid->GridParam().SetNewAutoAdd(true);
    grid->UpdateRecord("b,2,");
    EXPECT_EQ(grid->DataRowCount(), 3);
    // A row added to a loaded grid shows at once, at the bottom.
    EXPECT_EQ(ViewColumn(0), (Cells{"a", "b"}));
    EXPECT_EQ(grid->Cells(1, 2), "2");
}

TEST_F(HvGridTest, WithoutHaveKeyEveryLineIsNew) {
    Columns(2);
    // Without a key no stored row is looked up, so two lines for a make two records besides the
    // captions.
    grid->GridParam().SetHaveKey(false);
    grid->UpdateRecord("a,1,");
    grid->UpdateRecord("a,2,");
    EXPECT_EQ(grid->DataRowCount(), 3);
}

TEST_F(HvGridTest, ColumnNumbersOutsideTheGridAreIgnoredForRecordLines) {
    Columns(2);
    // The grid has columns 0 and 1 only. A number beyond them switches its rule off: the second
    // line merges as usual, and neither foot changes nor totals are raised.
    grid->GridParam().SetDealNumCol(40);
    grid->GridParam().SetAvgPriceCol(41);
    grid->GridParam().SetTodayFootCol(42);
    int feet = 0, sums = 0;
    grid->FootChange = [&](vcl::TComponent*, const std::string&, const std::string&) { ++feet; };
    grid->SumChange = [&](vcl::TComponent*, double, double) { ++sums; };
    grid->UpdateRecord("a,1,");
    grid->UpdateRecord("a,0,");
    EXPECT_EQ(grid->DataCell(1, 1), "0");
    EXPECT_EQ(feet, 0);
    EXPECT_EQ(sums, 0);
    // A key column outside the grid leaves the line without a key to go by, and the line is
    // dropped: the count stays at the captions and a.
    grid->GridParam().SetKeyIndex(5);
    grid->UpdateRecord("b,1,");
    EXPECT_EQ(grid->DataRowCount(), 2);
}

// Hidden items ----------------------------------------------------------------------------------

TEST_F(HvGridTest, TheHiddenItemListWorksBothWays) {
    struct Case {
        bool wareIsNoView;
        Cells shown;
    };
    const Case cases[] = {{true, {"a", "c"}}, {false, {"b"}}};
    for (const Case& c : cases) {
        grid = vcl::CreateOwnerless<THvGrid>();
        grid->LoadWordLists("", "");
        Columns(2);
        // The blanks around the entry must not matter: it still has to match the key b.
        grid->NoViewWareList().Add(" b ");
        for (const char* line : {"a,1,", "b,2,", "c,3,"})
            grid->UpdateRecord(line);
        // the load sorts ascending: a, b, c
        // Setting the meaning of the list shows every row and refreshes, which loads the grid.
        grid->GridParam().SetWareIsNoView(c.wareIsNoView);
        EXPECT_TRUE(grid->IsLoaded());
        EXPECT_EQ(ViewColumn(0), c.shown) << c.wareIsNoView;
        // A new row of a loaded grid follows the list too.
        grid->GridParam().SetNewAutoAdd(true);
        // With true, the line merges into the hidden row b, which has to stay hidden. With false,
        // d is a new record that is not on the list, so it is stored but not shown.
        grid->UpdateRecord(c.wareIsNoView ? "b,9," : "d,9,");
        EXPECT_EQ(ViewColumn(0), c.shown) << c.wareIsNoView;
    }
}

TEST_F(HvGridTest, ChangingWareIsNoViewShowsEveryRowAgainBeforeFiltering) {
    Columns(2);
    for (const char* line : {"a,1,", "b,2,", "c,3,"})
        grid->UpdateRecord(line);
    grid->NoViewWareList().Add("b");
    grid->RefreshView();
    EXPECT_EQ(ViewColumn(0), (Cells{"a", "c"}));
    // The same two rows are now reached by the opposite rule: before, the list named the row to
    // hide, and now it names the rows to show.
    grid->NoViewWareList().Clear();
    grid->NoViewWareList().Add("a");
    grid->NoViewWareList().Add("c");
    grid->GridParam().SetWareIsNoView(false);
    EXPECT_EQ(ViewColumn(0), (Cells{"a", "c"}));
    grid->NoViewWareList().Clear();
    grid->NoViewWareList().Add("b");
    // The flag is false already, but the call has to do its work all the same: b, hidden so far,
    // must come back, and a and c must go.
    grid->GridParam().SetWareIsNoView(false);
    EXPECT_EQ(ViewColumn(0), (Cells{"b"}));
}

// Foot changes and deal totals ------------------------------------------------------------------

TEST_F(HvGridTest, FootChangesByClass) {
    // Columns: key, today's foot, yesterday's foot.
    struct Case {
        const char* first; // the line that makes the row (empty: none)
        bool liveUpdate;   // a second line first, so that the row has taken a live update
        const char* line;
        Cells raised; // FootPrice texts raised
    };
    // A foot is reported with its own text when it differs from the stored one, blanks aside. When
    // today's foot is 0, yesterday's takes its place: k,0,3, over a stored 5 and 4 raises 3, while
    // k,0,4, over the same values raises nothing. Until the row has taken a live update, even an
    // unchanged foot is reported.
    const Case cases[] = {
        {"", false, "k,5,4,", {"5"}},       // new row: report
        {"k,5,4,", true, "k,6,4,", {"6"}},  // changed: report
        {"k,5,4,", true, "k,5,4,", {}},     // same after a live update: quiet
        {"k,5,4,", false, "k,5,4,", {"5"}}, // same, no live update yet: report
        {"k,5,4,", true, "k,0,3,", {"3"}},  // today zero, yesterday changed
        {"k,5,4,", true, "k,0,0,", {"0"}},  // both zero
        {"k,0,4,", true, "k,0,4,", {}},     // today zero, yesterday quiet
        {"k, 5 ,4,", true, "k,5,4,", {}},   // compared trimmed
    };
    for (const Case& c : cases) {
        grid = vcl::CreateOwnerless<THvGrid>();
        grid->LoadWordLists("", "");
        Columns(3);
        grid->GridParam().SetTodayFootCol(1);
        grid->GridParam().SetYesFootCol(2);
        grid->GridParam().SetSumDealed(false);
        Cells raised;
        std::string ware;
        // A line sent before the load does not count as a live update; the same line sent again
        // after it does. With no first line the grid is loaded empty, and NewAutoAdd is needed to
        // let the new key in.
        if (*c.first) {
            grid->UpdateRecord(c.first);
            grid->RefreshView();
            if (c.liveUpdate)
                grid->UpdateRecord(c.first);
        } else {
            grid->RefreshView();
            grid->GridParam().SetNewAutoAdd(true);
        }
        // Attached only after the preparing lines, so that their own reports are not collected.
        grid->FootChange = [&](vcl::TComponent*, const std::string& id, const std::string& price) {
            ware = id;
            raised.push_back(price);
        };
        grid->UpdateRecord(c.line);
        EXPECT_EQ(raised, c.raised) << c.first << " -> " << c.line;
        if (!raised.empty()) {
            EXPECT_EQ(ware, "k");
        }
    }
}

TEST_F(HvGridTest, DealTotalsFollowEveryMergeAndClearRows) {
    Columns(3);
    grid->GridParam().SetDealNumCol(1);
    grid->GridParam().SetAvgPriceCol(2);
    std::vector<std::pair<double, double>> sums;
    grid->SumChange = [&](vcl::TComponent*, double n, double m) { sums.emplace_back(n, m); };
    struct Case {
        const char* line;
        double num, money;
    };
    // Each pair is the total over all records after the line. The first two give 10 + 4 = 14 and
    // 25 + 4 = 29; the new line for a makes that 12 + 4 = 16 and 36 + 4 = 40. A count that is no
    // number adds nothing, whatever its price.
    const Case cases[] = {
        {"a,10,2.5,", 10, 25}, {"b,4,1,", 14, 29},
        {"a,12,3,", 16, 40},  // a's 10 x 2.5 replaced by 12 x 3
        {"b,4x,1y,", 16, 40}, // texts count as far as they are numbers
        {"c,none,5,", 16, 40},
    };
    for (const Case& c : cases) {
        grid->UpdateRecord(c.line);
        // back() on an empty vector is undefined, so the test ends here if no total was raised.
        ASSERT_FALSE(sums.empty());
        EXPECT_DOUBLE_EQ(sums.back().first, c.num) << c.line;
        EXPECT_DOUBLE_EQ(sums.back().second, c.money) << c.line;
    }
    // Adding up the stored records afresh has to give the same totals as the merges kept step by
    // step.
    grid->RecomputeDealTotals();
    EXPECT_DOUBLE_EQ(grid->DealNum(), 16);
    EXPECT_DOUBLE_EQ(grid->DealMoney(), 40);
    // Clearing raises totals of zero and keeps the caption row in the store, in the row map and in
    // the view alike.
    grid->ClearRows();
    EXPECT_EQ(sums.back(), std::make_pair(0.0, 0.0));
    EXPECT_EQ(grid->DataRowCount(), 1);
    EXPECT_EQ(grid->RowInfo().Count(), 1);
    EXPECT_EQ(grid->RowCount(), 1);
}

// Sorting ---------------------------------------------------------------------------------------

class HvGridSortTest : public HvGridTest {
protected:
    void SetUp() override {
        HvGridTest::SetUp();
        Columns(3);
        grid->ColRecord(2).Numeric = 1;
        // The values give each column an order of its own: the keys run a, b, c, d, column 1 gives
        // d, c, b, a, and the numbers of column 2 give c, a, b with the empty d last. Compared as
        // text, 10 would come before 3.5%, so column 2 also shows that the numeric comparison is
        // used.
        for (const char* line : {"b,y,10,", "c,X,-2,", "a,z,3.5%,", "d,w,,"})
            grid->UpdateRecord(line);
        grid->RefreshView();
    }
};

TEST_F(HvGridSortTest, LoadingSortsByTheKeyAscendingAsTheFirstSortOfTheKey) {
    // The key's direction is smDown at creation; the load's sort inverts it like any sort.
    EXPECT_EQ(ViewColumn(0), (Cells{"a", "b", "c", "d"}));
    EXPECT_EQ(grid->SortedCol(), 0);
    EXPECT_EQ(grid->SortMode(), smUp);
    EXPECT_EQ(grid->FKeySortMode(), smUp);
    // A grid whose key direction was set to smUp before loading loads descending.
    grid = vcl::CreateOwnerless<THvGrid>();
    grid->LoadWordLists("", "");
    Columns(2);
    grid->SetFKeySortMode(smUp);
    for (const char* line : {"b,1,", "a,2,", "c,3,"})
        grid->UpdateRecord(line);
    grid->RefreshView();
    EXPECT_EQ(ViewColumn(0), (Cells{"c", "b", "a"}));
    EXPECT_EQ(grid->FKeySortMode(), smDown);
}

TEST_F(HvGridSortTest, TextColumnsSortByTheirCodePageBytes) {
    grid = vcl::CreateOwnerless<THvGrid>();
    grid->LoadWordLists("", "");
    Columns(2);
    for (const char* line : {"k1,上海,", "k2,北京,", "k3,广州,", "k4,beijing,", "k5,Anshan,"})
        grid->UpdateRecord(line);
    grid->RefreshView();
    grid->SortByViewColumn(1);
    // GBK puts 北 (B1B1) before 广 (B9E3) before 上 (C9CF); ASCII letters without regard to case
    // before them all. UTF-8 would put 上 (E4B88A) first.
    EXPECT_EQ(ViewColumn(1), (Cells{"Anshan", "beijing", "北京", "广州", "上海"}));
    grid->SortByViewColumn(1);
    EXPECT_EQ(ViewColumn(1), (Cells{"上海", "广州", "北京", "beijing", "Anshan"}));
    // A numeric column orders the texts that are not numbers the same way, after the numbers.
    grid->ColRecord(1).Numeric = 1;
    // k4 turns from beijing into 7, the only number in the column, and so goes to the front; the
    // other four follow in code page order.
    grid->UpdateRecord("k4,7,");
    grid->SortByViewColumn(0);
    grid->SortByViewColumn(1);
    EXPECT_EQ(ViewColumn(1), (Cells{"7", "Anshan", "北京", "广州", "上海"}));
}

TEST_F(HvGridSortTest, FirstDoubleClickAscendsSecondDescendsAndEscRestores) {
    struct Step {
        int col; // -1: Esc
        TSortMode mode;
        Cells keys;
    };
    // The load sorted the key ascending, so the key's first double-click descends.
    const Step steps[] = {
        {0, smDown, {"d", "c", "b", "a"}},
        {0, smUp, {"a", "b", "c", "d"}},
        {1, smUp, {"d", "c", "b", "a"}}, // w, X, y, z: letters without regard to case
        {1, smDown, {"a", "b", "c", "d"}},
        {2, smUp, {"c", "a", "b", "d"}}, // numbers first, the empty cell after them
        {2, smDown, {"b", "a", "c", "d"}},
        {-1, smUp, {"a", "b", "c", "d"}}, // Esc: the order the key sort left
    };
    // The steps share one grid, so their order matters: sorting the current column again reverses
    // it, and going to another column starts ascending. In column 2 the empty cell of d stays last
    // in both directions; only the numbers change their order.
    for (const Step& s : steps) {
        // A column of -1 sends the key press through the grid's own keyboard handling; the key
        // must then be the sorted column again.
        if (s.col < 0) {
            vcltest::Key(*grid, Qt::Key_Escape);
            EXPECT_EQ(grid->SortedCol(), 0);
        } else {
            grid->SortByViewColumn(s.col);
            EXPECT_EQ(grid->SortedCol(), s.col);
        }
        EXPECT_EQ(grid->SortMode(), s.mode) << s.col;
        EXPECT_EQ(ViewColumn(0), s.keys) << s.col;
    }
    // Esc appends the key direction's arrow to the key caption; the next sort takes it off.
    EXPECT_EQ(grid->DataCell(0, 0), "C0↑");
    grid->SortByViewColumn(1);
    EXPECT_EQ(grid->DataCell(0, 0), "C0");
    // Sorting by other columns, with Esc in between, leaves the key's own direction as its last
    // sort set it.
    EXPECT_EQ(grid->FKeySortMode(), smUp);
}

TEST_F(HvGridSortTest, EscWithTheKeySortedDoesNothing) {
    const Cells before = ViewColumn(0);
    // The key is the sorted column already, so neither the order nor the caption changes; in
    // particular C0 gets no arrow.
    grid->RestoreKeyOrder();
    EXPECT_EQ(ViewColumn(0), before);
    EXPECT_EQ(grid->DataCell(0, 0), "C0");
}

TEST_F(HvGridSortTest, ADoubleClickOnACaptionSorts) {
    grid->SetBounds(0, 0, 400, 200);
    // Taken after the bounds are set, so that the click five pixels inside it lands on the caption
    // of column 1.
    const vcl::TRect caption = grid->CellRect(1, 0);
    vcltest::Mouse(*grid, QEvent::MouseButtonDblClick, caption.Left + 5, caption.Top + 5);
    EXPECT_EQ(grid->SortedCol(), 1);
    EXPECT_EQ(grid->SortMode(), smUp);
}

TEST_F(HvGridSortTest, AColumnWithAnotherNumericValueIsNeverReordered) {
    // The fixture uses 1 for numbers and leaves text columns at their default. With 2 the sort
    // must leave the rows where they are.
    grid->ColRecord(1).Numeric = 2;
    const Cells before = ViewColumn(0);
    grid->SortByViewColumn(1);
    EXPECT_EQ(ViewColumn(0), before);
}

TEST_F(HvGridSortTest, HiddenRowsTakePartInTheSort) {
    grid->NoViewWareList().Add("a");
    grid->RefreshView();
    // a is hidden while the key order turns from ascending to descending. Once shown again it
    // stands at the bottom, where the new order puts it, so the sort must have moved it as well.
    grid->SortByViewColumn(0);
    grid->NoViewWareList().Clear();
    grid->GridParam().SetWareIsNoView(true);
    EXPECT_EQ(ViewColumn(0), (Cells{"d", "c", "b", "a"}));
}

// Moving and hiding -----------------------------------------------------------------------------

TEST_F(HvGridSortTest, MovingRowsAndColumnsMovesTheirMapEntries) {
    grid->SortByViewColumn(0); // d, c, b, a
    grid->MoveRow(4, 1);       // a to the top
    EXPECT_EQ(ViewColumn(0), (Cells{"a", "d", "c", "b"}));
    // The records came as b, c, a, d, which makes a data row 3. Moving a view row changes the map
    // from view rows to data rows; the records keep their places in the store.
    EXPECT_EQ(grid->RowInfo().Items(1).DataRow, 3);
    grid->MoveColumn(2, 1);
    // View column 1 now shows data column 2, so a column's settings are reached by its place in
    // the view, while a line's fields go by data column.
    EXPECT_EQ(grid->ColRecord(1).DataCol, 2);
    EXPECT_EQ(grid->Cells(1, 1), "3.5%");
    // A merge lands in the row's new place.
    grid->UpdateRecord("a,q,4,");
    // Of a,q,4, the 4 belongs to data column 2, now shown in view column 1, and q to data column
    // 1, now shown in view column 2.
    EXPECT_EQ(grid->Cells(1, 1), "4");
    EXPECT_EQ(grid->Cells(2, 1), "q");
}

TEST_F(HvGridSortTest, SetColumnVisibleHidesAndShowsByCaption) {
    // The caption is matched without regard to case. Hiding takes the column out of the view's
    // count, so C2 moves up to index 1 and later column numbers shift with it.
    grid->SetColumnVisible("c1", false);
    EXPECT_EQ(grid->ColCount(), 2);
    EXPECT_EQ(grid->Cells(1, 0), "C2");
    grid->SetColumnVisible("C1", true);
    EXPECT_EQ(grid->ColCount(), 3);
    // An unknown caption is ignored rather than reported as an error.
    grid->SetColumnVisible("nothing", false);
    EXPECT_EQ(grid->ColCount(), 3);
}

TEST_F(HvGridTest, MapAccessOutsideRaisesTheListError) {
    Columns(2);
    try {
        // With two columns the valid indexes are 0 and 1, so 2 is the first one outside, and the
        // message has to name it.
        grid->ColRecord(2);
        FAIL();
    } catch (const text::EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (2)");
    }
    EXPECT_THROW(grid->RowInfo().Items(-1), text::EListError);
}

TEST_F(HvGridTest, ADelayOfZeroIsRefused) {
    try {
        grid->GridParam().SetChgDelayTime(0);
        FAIL();
    } catch (const EHvGridError& e) {
        EXPECT_STREQ(e.what(), "变动延时不能为0");
    }
    // A refused value leaves the old delay in place; an accepted one has to reach the timer's
    // interval at once, as 700 does below.
    EXPECT_EQ(grid->GridParam().ChgDelayTime(), 1500);
    EXPECT_THROW(grid->GridParam().SetChgDelayTime(-5), EHvGridError);
    grid->GridParam().SetChgDelayTime(700);
    EXPECT_EQ(grid->Judge().Timer().Interval(), 700);
}

// Changed cells ---------------------------------------------------------------------------------

class HvGridHighlightTest : public HvGridTest {
protected:
    void SetUp() override {
        HvGridTest::SetUp();
        Columns(3);
        grid->ColRecord(1).Flash = true;
        grid->ColRecord(2).Flash = true;
        grid->GridParam().SetSumDealed(false);
        // These lines come before the load and light nothing: the first test of this group counts
        // just one lit cell after its own update.
        grid->UpdateRecord("a,1,1,");
        grid->UpdateRecord("b,1,1,");
        grid->SetFKeySortMode(smUp); // the load inverts it: b above a
        grid->RefreshView();
    }
    bool Lit(const char* key, int col) const {
        // Looks the row up by its key, because sorting and moving change row numbers. A key that
        // is not shown gives false, the same answer as a cell that is not lit.
        for (int r = 1; r < grid->RowCount(); ++r)
            if (grid->Cells(0, r) == key)
                return grid->IsCellChanged(col, r);
        return false;
    }
};

TEST_F(HvGridHighlightTest, OnlyShownRowsThatTookALiveUpdateAndFlashingColumnsLight) {
    grid->ColRecord(2).Flash = false;
    // Both fields change, but column 2 no longer flashes, so a single cell is recorded, and that
    // is enough to start the timer.
    grid->UpdateRecord("a,2,2,");
    EXPECT_TRUE(Lit("a", 1));
    EXPECT_FALSE(Lit("a", 2));
    EXPECT_EQ(grid->Judge().Count(), 1);
    EXPECT_TRUE(grid->Judge().Timer().Enabled());
    // The same text again changes nothing.
    grid->UpdateRecord("b,1,1,");
    EXPECT_FALSE(Lit("b", 1));
}

TEST_F(HvGridHighlightTest, AChangeLastsFrom501MsToTheIntervalPlus501) {
    // The first change starts the timer, which ticks every 1500 ms from then on; a second
    // change `offset` ms later is cleared by the first tick at least 501 ms after it.
    struct Case {
        std::uint32_t offset;
        std::uint32_t clearedAt; // tick time after the timer started
    };
    const Case cases[] = {{0, 1500}, {999, 1500}, {1000, 3000}, {1499, 3000}};
    for (const Case& c : cases) {
        // Calling SetUp again gives a new grid with nothing lit but leaves now where the last case
        // put it, so all times are counted from start.
        SetUp();
        const std::uint32_t start = now;
        grid->UpdateRecord("b,2,1,");
        now = start + c.offset;
        grid->UpdateRecord("a,2,1,");
        std::uint32_t cleared = 0;
        // The ticks are played by hand. A change at 999 is 501 ms old at the tick of 1500 and
        // goes; one at 1000 is 500 ms old there, stays lit and goes at 3000.
        for (std::uint32_t tick = 1500; tick <= 6000 && !cleared; tick += 1500) {
            now = start + tick;
            grid->HighlightTimer();
            if (!Lit("a", 1))
                cleared = tick;
        }
        EXPECT_EQ(cleared, c.clearedAt) << c.offset;
        const std::uint32_t lasted = c.clearedAt - c.offset;
        EXPECT_GE(lasted, 501u);
        // The longest wait comes from missing a tick by one millisecond: 500 ms of age plus a full
        // interval of 1500 makes 2000, just inside the bound.
        EXPECT_LE(lasted, 1500u + 501u);
        // Once no cell is lit the timer has to be off again; the next change starts it anew.
        EXPECT_EQ(grid->Judge().Count(), 0);
        EXPECT_FALSE(grid->Judge().Timer().Enabled());
    }
}

TEST_F(HvGridHighlightTest, ASecondChangeWithin501MsRestartsTheCellsAge) {
    const std::uint32_t start = now;
    grid->UpdateRecord("a,2,1,");
    now = start + 400;
    grid->UpdateRecord("a,3,1,");
    // At 600 the first change would be old enough to go, but the second made the cell only 200 ms
    // old. At 901 it is 501 ms old and goes. The count of 1 shows that the second change renewed
    // the entry instead of adding another.
    now = start + 600;
    grid->HighlightTimer();
    EXPECT_TRUE(Lit("a", 1));
    EXPECT_EQ(grid->Judge().Count(), 1);
    now = start + 901;
    grid->HighlightTimer();
    EXPECT_FALSE(Lit("a", 1));
}

TEST_F(HvGridHighlightTest, HighlightsFollowTheRecordThroughSortMoveAndHide) {
    grid->UpdateRecord("a,2,1,");
    ASSERT_EQ(grid->Cells(0, 2), "a");
    EXPECT_TRUE(grid->IsCellChanged(1, 2));
    // The load left the key descending, so this sort ascends and takes a from row 2 to row 1; its
    // light has to go along.
    grid->SortByViewColumn(0); // a, b
    EXPECT_TRUE(grid->IsCellChanged(1, 1));
    EXPECT_FALSE(grid->IsCellChanged(1, 2));
    grid->MoveRow(1, 2); // b, a
    EXPECT_TRUE(grid->IsCellChanged(1, 2));
    EXPECT_FALSE(grid->IsCellChanged(1, 1));
    grid->NoViewWareList().Add("a");
    grid->RefreshView(); // b alone, where a was before the move
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_FALSE(grid->IsCellChanged(1, 1));
    // Moving the column keeps the light on its data.
    grid->NoViewWareList().Clear();
    // Empties the filter's effect and shows a again. It is still lit although it was hidden in
    // between, since no timer ran and now has not moved.
    grid->GridParam().SetWareIsNoView(true);
    grid->MoveColumn(1, 2);
    EXPECT_TRUE(Lit("a", 2));
    EXPECT_FALSE(Lit("a", 1));
}

TEST_F(HvGridHighlightTest, ClearRowsDropsTheHighlights) {
    grid->UpdateRecord("a,2,1,");
    // Lit cells are recorded by column and row, so they must go with the records; otherwise a
    // later record in the same row would appear lit.
    grid->ClearRows();
    EXPECT_EQ(grid->Judge().Count(), 0);
    EXPECT_FALSE(grid->Judge().Timer().Enabled());
}

TEST(JudgeChangedTest, TheListGrowsInStepsAndKeepsCellTexts) {
    vcltest::App();
    auto owner = vcl::CreateOwnerless<vcl::TComponent>();
    TJudgeChanged judge(owner.get());
    judge.SetClock([] { return 7u; });
    std::vector<std::size_t> capacities;
    for (int i = 0; i < 90; ++i) {
        judge.Record(i, 1);
        if (capacities.empty() || capacities.back() != judge.Capacity())
            capacities.push_back(judge.Capacity());
    }
    // The capacity grows by 4 up to 12, by 16 from there to 76, and then by a quarter: 76 + 19 =
    // 95, which holds the 90 cells.
    EXPECT_EQ(capacities, (std::vector<std::size_t>{4, 8, 12, 28, 44, 60, 76, 95}));
    // This cell is in the list already, so the count must stay at 90.
    judge.Record(3, 1);
    EXPECT_EQ(judge.Count(), 90);
    EXPECT_EQ((TJudgeChanged::TJudgeItem{12, 34, 0}.CellText()), "12,34");
}

// Text and colour rules -------------------------------------------------------------------------

TEST_F(HvGridTest, DashAndUpDownColourRules) {
    constexpr vcl::TColor ColumnColor = 0x00FFFF;
    constexpr vcl::TColor White = 0xFFFFFF;
    struct Case {
        const char* price;
        const char* ref;
        bool integerFlag;
        bool dashZero;
        bool updated;
        int refCol;
        const char* text;
        vcl::TColor color;
    };
    // 0x3232FF marks a rise and 0x50F850 a fall. A zero shows dashes in white when DashZero is set
    // or while the row has had no live update; otherwise it is compared like any number, so 0.00
    // against 5 falls. Without a reference, or with the column as its own, the sign decides: 4
    // rises and -3% falls. IntegerFlag drops trailing zeros after the point: 12.50 becomes 12.5,
    // and 10 stays 10.
    const Case cases[] = {
        {"12.50", "1", true, true, false, 3, "12.5", 0x3232FF},
        {"12.50", "1", false, true, false, 3, "12.50", 0x3232FF},
        {"10", "12", true, true, false, 3, "10", 0x50F850},
        {"12", "12", true, true, false, 3, "12", ColumnColor},
        {"0.00", "5", true, true, false, 3, "---", White},
        {"0.00", "5", false, true, false, 3, "---", White},
        {"0", "5", false, false, false, 3, "---", White},
        {"0.00", "5", false, false, true, 3, "0.00", 0x50F850}, // dash off, updated: rule 3
        {"-3%", "5", true, true, false, 2, "-3%", 0x50F850},    // reference is itself
        {"4", "5", true, true, false, -1, "4", 0x3232FF},       // no reference
        {"abc", "5", true, true, false, 3, "abc", 0x50F850},    // not a number counts as 0
    };
    for (const Case& c : cases) {
        grid = vcl::CreateOwnerless<THvGrid>();
        grid->LoadWordLists("", "");
        Columns(5);
        for (int i = 0; i < 5; ++i)
            grid->ColRecord(i).Color = ColumnColor;
        TColInfoItem& price = grid->ColRecord(2);
        price.Numeric = 1;
        price.UpDown = true;
        price.RefCol = c.refCol;
        price.DashZero = c.dashZero;
        grid->ColRecord(3).Numeric = 1;
        grid->GridParam().SetIntegerFlag(c.integerFlag);
        const std::string line = std::string("k,n,") + c.price + "," + c.ref + ",0,";
        grid->UpdateRecord(line);
        grid->RefreshView();
        // The same line again changes no text, but it counts as the row's live update, which is
        // what the zero rule asks for.
        if (c.updated)
            grid->UpdateRecord(line);
        const THvGrid::TCellLook look = grid->CellLook(2, 1);
        EXPECT_EQ(look.Text, c.text) << c.price;
        EXPECT_EQ(look.Font.Color(), c.color) << c.price;
        EXPECT_EQ(look.Dashed, std::string(c.text) == "---") << c.price;
        // A zero in a text column keeps its text and the font's colour.
        EXPECT_EQ(grid->CellLook(4, 1).Text, "0");
        EXPECT_EQ(grid->CellLook(4, 1).Font.Color(), White);
    }
}

TEST_F(HvGridTest, AChangedRiseOrFallCellIsDrawnOnItsColour) {
    Columns(4);
    TColInfoItem& price = grid->ColRecord(2);
    price.Numeric = 1;
    price.UpDown = true;
    price.RefCol = 3;
    price.Flash = true;
    grid->GridParam().SetSumDealed(false);
    grid->UpdateRecord("k,n,5,4,");
    grid->RefreshView();
    // 6 against 4 is a rise, so the lit cell takes the rise colour as its background with white
    // text; 3 against 4 below gives the fall colour with black text.
    grid->UpdateRecord("k,n,6,4,");
    THvGrid::TCellLook look = grid->CellLook(2, 1);
    EXPECT_TRUE(look.Changed);
    EXPECT_EQ(look.Background, 0x3232FF);
    EXPECT_EQ(look.Font.Color(), vcl::clWhite);
    grid->UpdateRecord("k,n,3,4,");
    look = grid->CellLook(2, 1);
    EXPECT_EQ(look.Background, 0x50F850);
    EXPECT_EQ(look.Font.Color(), vcl::clBlack);
    // With cctFont the text of a changed cell takes ChangedColor, even in a column coloured by
    // rise and fall.
    grid->GridParam().SetChgColorType(cctFont);
    EXPECT_EQ(grid->CellLook(2, 1).Font.Color(), grid->GridParam().ChangedColor());
}

TEST_F(HvGridTest, FontsAndColoursByPlaceRowBandingAndWareColours) {
    Columns(3);
    TGridParam& p = grid->GridParam();
    p.FirstColFont().SetStyle(vcl::fsBold);
    for (const char* line : {"a,1,2,", "b,1,2,"})
        grid->UpdateRecord(line);
    grid->RefreshView();
    EXPECT_EQ(grid->CellLook(1, 0).Background, p.FirstRowColor());
    EXPECT_EQ(grid->CellLook(0, 1).Background, p.FirstColColor());
    EXPECT_EQ(grid->CellLook(0, 1).Font.Name(), "System");
    // The bold style set on FirstColFont stops at column 0 and does not reach column 1.
    EXPECT_EQ(grid->CellLook(1, 1).Font.Style() & vcl::fsBold, 0);
    EXPECT_EQ(grid->CellLook(2, 1).Background, vcl::clBlack);
    // Banding goes by view row: row 1, an odd one, takes OldRowColor and row 2 EvenRowColor.
    p.SetChangeRowColorFlag(true);
    EXPECT_EQ(grid->CellLook(2, 1).Background, p.OldRowColor());
    EXPECT_EQ(grid->CellLook(2, 2).Background, p.EvenRowColor());
    // An entry is a key, an equals sign and a colour, given by its VCL name or as a hexadecimal
    // number after a dollar sign. The colour of a key takes precedence over the banding switched
    // on above.
    p.WareColorList().Add("a=clRed");
    p.WareColorList().Add("b=$00112233");
    p.SetUseWareColor(true);
    // Finds a instead of relying on the sort order of the load; with two rows, 3 - rowOfA is the
    // other one.
    const int rowOfA = grid->Cells(0, 1) == "a" ? 1 : 2;
    EXPECT_EQ(grid->CellLook(2, rowOfA).Background, vcl::clRed);
    EXPECT_EQ(grid->CellLook(2, 3 - rowOfA).Background, 0x112233);
    // Alignment: caption cells from the third column centred, the first two left.
    grid->ColRecord(2).Alignment = vcl::taRightJustify;
    EXPECT_EQ(grid->CellLook(2, 0).Alignment, vcl::taCenter);
    EXPECT_EQ(grid->CellLook(1, 0).Alignment, vcl::taLeftJustify);
    EXPECT_EQ(grid->CellLook(2, 1).Alignment, vcl::taRightJustify);
}

// Settings of the board's menu ------------------------------------------------------------------

TEST_F(HvGridTest, ColourAndFontChoicesAreStoredOnlyWhenConfirmed) {
    // An empty optional stands for a cancelled dialog; the handler also notes which colour it was
    // offered.
    std::optional<vcl::TColor> answer = 0x123456;
    vcl::TColor offered = -1;
    grid->ColorDialog = [&](vcl::TColor c) {
        offered = c;
        return answer;
    };
    TGridParam& p = grid->GridParam();
    // The place in this list is the kind passed to ChooseGridColor, so the two must keep the same
    // order.
    const std::vector<std::function<vcl::TColor()>> targets = {
        [&] { return p.FirstRowColor(); },  [&] { return p.FirstColColor(); },
        [&] { return p.GridLineColor(); },  [&] { return grid->Color(); },
        [&] { return p.OldRowColor(); },    [&] { return p.EvenRowColor(); },
        [&] { return grid->SelRowColor(); }};
    for (int kind = 0; kind < 7; ++kind) {
        // Cancelling comes first: the dialog has to be offered the current colour, and the setting
        // must keep it.
        answer = std::nullopt;
        const vcl::TColor before = targets[static_cast<std::size_t>(kind)]();
        grid->ChooseGridColor(kind);
        EXPECT_EQ(offered, before) << kind;
        EXPECT_EQ(targets[static_cast<std::size_t>(kind)](), before) << kind;
        // Each kind gets a value of its own, so a colour stored under the wrong setting would show
        // up.
        answer = 0x010203 + kind;
        grid->ChooseGridColor(kind);
        EXPECT_EQ(targets[static_cast<std::size_t>(kind)](), 0x010203 + kind) << kind;
    }
    bool confirm = false;
    grid->FontDialog = [&](vcl::TFont& f) {
        f.SetSize(20);
        return confirm;
    };
    // The dialog sets the size to 20 before it returns false, so the change must not reach the
    // stored font unless it is confirmed: the size stays 9.
    grid->ChooseGridFont(2);
    EXPECT_EQ(p.GridFont().Size(), 9);
    confirm = true;
    grid->ChooseGridFont(0);
    grid->ChooseGridFont(1);
    // 0 and 1 choose the caption row's and the first column's font; a number beyond them, here 7,
    // ends at the grid font.
    grid->ChooseGridFont(7);
    EXPECT_EQ(p.FirstRowFont().Size(), 20);
    EXPECT_EQ(p.FirstColFont().Size(), 20);
    EXPECT_EQ(p.GridFont().Size(), 20);
}

TEST_F(HvGridTest, AlignmentLinesAndBandingFromTheMenu) {
    TGridParam& p = grid->GridParam();
    // The first argument picks captions (0) or values (1), the second left (0), centred (1) or
    // right (2).
    grid->SetGridAlignment(0, 0);
    grid->SetGridAlignment(1, 1);
    EXPECT_EQ(p.TitleAlignment(), vcl::taLeftJustify);
    EXPECT_EQ(p.ValueAlignment(), vcl::taCenter);
    grid->SetGridAlignment(1, 2);
    EXPECT_EQ(p.ValueAlignment(), vcl::taRightJustify);
    // Here true takes a kind of line away and false brings it back; 0 is the horizontal lines, 1
    // the vertical ones. Starting from both, the calls leave the vertical lines, then none, then
    // the horizontal ones. The options for the fixed cells have to follow.
    grid->SetGridLineShown(0, true);
    EXPECT_EQ(p.GridLine(), glVertLine);
    EXPECT_FALSE(grid->Options() & vcl::goHorzLine);
    EXPECT_FALSE(grid->Options() & vcl::goFixedHorzLine);
    EXPECT_TRUE(grid->Options() & vcl::goVertLine);
    grid->SetGridLineShown(1, true);
    EXPECT_EQ(p.GridLine(), 0);
    grid->SetGridLineShown(0, false);
    EXPECT_EQ(p.GridLine(), glHorzLine);
    EXPECT_TRUE(grid->Options() & vcl::goFixedHorzLine);
    grid->SetGridRowBanding(true);
    EXPECT_TRUE(p.ChangeRowColorFlag());
}

TEST_F(HvGridTest, KeypadPlusAndMinusResizeFontsRowsAndColumns) {
    TGridParam& p = grid->GridParam();
    const int height = grid->DefaultRowHeight(), width = grid->DefaultColWidth();
    vcltest::Key(*grid, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(p.FirstRowFont().Size(), 10);
    EXPECT_EQ(p.GridFont().Size(), 10);
    EXPECT_EQ(grid->DefaultRowHeight(), height + 1);
    EXPECT_EQ(grid->DefaultColWidth(), width + 5);
    // Ten presses would take the size from 10 to 0, but it stops at 7.
    for (int i = 0; i < 10; ++i)
        vcltest::Key(*grid, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(p.FirstRowFont().Size(), 7); // not below
    // Set directly, past the range the keys work in: the plus key must leave such a size as it is.
    p.FirstRowFont().SetSize(51);
    vcltest::Key(*grid, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(p.FirstRowFont().Size(), 51);
}

TEST_F(HvGridTest, TheFocusSwitchesTheCaptionColourWhenAsked) {
    TGridParam& p = grid->GridParam();
    p.SetChangeFirstRowColor(true);
    p.SetEvenFirstRowColor(0x00AA00);
    p.SetOldFirstRowColor(0x0000AA);
    vcl::TWinControl& control = *grid;
    // Called through the base class, this plays the focus change without the control having to get
    // the real focus. Entering copies EvenFirstRowColor into FirstRowColor, leaving copies
    // OldFirstRowColor.
    control.DoEnter();
    EXPECT_EQ(p.FirstRowColor(), 0x00AA00);
    control.DoExit();
    EXPECT_EQ(p.FirstRowColor(), 0x0000AA);
}

// Keyboard and mouse ----------------------------------------------------------------------------

class HvGridInputTest : public HvGridTest {
protected:
    void SetUp() override {
        HvGridTest::SetUp();
        Columns(3);
        // The keys run from k100 to k159. With three digits each, their text order is the order
        // they come in, so view row 1 is k100 and matches data row 1. Sixty rows do not fit into a
        // height of 250, so the grid has to scroll.
        for (int r = 0; r < 60; ++r)
            grid->UpdateRecord("k" + std::to_string(100 + r) + ",1,2,");
        grid->RefreshView();
        grid->SetBounds(0, 0, 300, 250);
    }
};

TEST_F(HvGridInputTest, PageAndLineKeysMoveTheCurrentRowAndScroll) {
    // The page size is asked for instead of assumed, as it depends on the row height.
    const int page = grid->VisibleRowCount();
    ASSERT_GT(page, 2);
    vcltest::Key(*grid, Qt::Key_PageDown);
    EXPECT_GT(grid->TopRow(), 1);
    EXPECT_GE(grid->Row(), grid->TopRow());
    vcltest::Key(*grid, Qt::Key_PageUp);
    EXPECT_EQ(grid->TopRow(), 1);
    // Three steps more than a page take the current row from 1 past the rows first shown, so the
    // view has to scroll. The row must then lie between TopRow and TopRow + page - 1.
    for (int i = 0; i < page + 3; ++i)
        vcltest::Key(*grid, Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 1 + page + 3);
    EXPECT_GE(grid->Row(), grid->TopRow());
    EXPECT_LT(grid->Row(), grid->TopRow() + page);
    for (int i = 0; i < page + 3; ++i)
        vcltest::Key(*grid, Qt::Key_Up);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->TopRow(), 1);
}

TEST_F(HvGridInputTest, ARightPressSelectsTheCellLikeALeftOne) {
    const vcl::TRect cell = grid->CellRect(2, 3);
    vcltest::Click(*grid, cell.Left + 3, cell.Top + 3, Qt::RightButton);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 2);
}

TEST_F(HvGridInputTest, DraggingARowByTheUserMovesItsMapEntry) {
    const vcl::TRect from = grid->CellRect(0, 1), to = grid->CellRect(0, 4);
    // The drag runs down the first column from row 1 to row 4; both rectangles are taken
    // beforehand, while the rows are still in their old places.
    vcltest::Mouse(*grid, QEvent::MouseButtonPress, from.Left + 5, from.Top + 5);
    vcltest::Mouse(*grid, QEvent::MouseMove, to.Left + 5, to.Top + 5);
    vcltest::Mouse(*grid, QEvent::MouseButtonRelease, to.Left + 5, to.Top + 5);
    EXPECT_EQ(grid->Cells(0, 4), "k100");
    EXPECT_EQ(grid->DataCell(0, grid->RowInfo().Items(4).DataRow), "k100");
    // The way back from data row 1 to view row 4 has to agree with the row map checked above,
    // since merges use it to find the cells to show.
    EXPECT_EQ(grid->ViewRowOfData(1), 4);
    // Merges follow the moved row.
    grid->UpdateRecord("k100,7,8,");
    EXPECT_EQ(grid->Cells(1, 4), "7");
}

} // namespace
