/*
 * Drives a list view with header clicks and property changes, then judges it by its item order and
 * by the pixels of a rendered picture. The fixture puts the list on a shown form before each test;
 * tests that need rows add columns first, then items, and take a new picture after a change they
 * want to see. Colours are compared exactly as TColor values, whose low byte is red. Clicks build
 * on one another within a test, because the list remembers its sort column and direction.
 */
#include "Controls/HvListView.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/Picture.h"

#include <gtest/gtest.h>

#include "Vcl/VclTestApp.h"

#include <QHeaderView>
#include <QTreeView>

#include <string>
#include <vector>

using namespace vcl;
using vcltest::PixelAt;

namespace {

// These are the band colours the list must have by itself: no test sets them. Red is the low byte,
// so 0xF0FBFD is red FD, green FB, blue F0.
constexpr TColor Color1 = 0xF0FBFD, Color2 = 0xFFE6E7;

// A shown form holding one list view in the report view.
struct HvListViewTest : ::testing::Test {
    // The application object must exist before the first widget. The form is shown and its events
    // are run here so that the header and rows have their final geometry before a test clicks or
    // measures.
    void SetUp() override {
        vcltest::App();
        form = CreateOwnerless<TForm>();
        form->SetBounds(0, 0, 420, 480);
        list = Create<THvListView>(form.get());
        list->SetParent(form.get());
        list->SetBounds(0, 0, 400, 460);
        list->SetViewStyle(vsReport);
        list->SetRowSelect(true);
        form->show();
        QApplication::processEvents();
    }

    // The tag selects how a click sorts the column: 1 compares as numbers, 0 as text.
    void AddColumns(std::initializer_list<std::pair<const char*, int>> columns) {
        for (const auto& [caption, tag] : columns) {
            TListColumn* c = list->Columns().Add();
            c->SetCaption(caption);
            c->SetWidth(120);
            c->SetTag(tag);
        }
    }
    // Sub-item 0 belongs to column 1, since the caption fills column 0. A state of -1 means that
    // the item has no state index.
    TListItem* AddItem(const std::string& caption, std::vector<std::string> subItems = {},
                       int state = -1) {
        TListItem* item = list->Items().Add();
        item->SetCaption(caption);
        for (const auto& s : subItems)
            item->SubItems().Add(s);
        item->SetStateIndex(state);
        return item;
    }
    // Reads the items in their present order, which is how the sort tests see a result. For a
    // column above 0, each item needs at least that many sub-items.
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> out;
        for (int i = 0; i < list->Items().Count(); ++i) {
            const TListItem* item = list->Items()[i];
            out.push_back(column == 0 ? item->Caption() : item->SubItems()[column - 1]);
        }
        return out;
    }
    // What a user's click on the column's header does.
    void ClickHeader(int column) {
        // The click lands in the middle of the section, away from the edges where a header takes a
        // press as the start of a resize. With 120-pixel sections, column 1 begins at 120 and is
        // clicked at 180.
        QHeaderView* header = list->View().header();
        QWidget* vp = header->viewport();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        vcltest::Click(*vp, x, header->height() / 2);
    }
    // Pending events run first, so a repaint or layout that a setter only scheduled is finished
    // before the picture is made.
    QImage Shot() {
        QApplication::processEvents();
        return vcltest::Render(*list);
    }
    // The colour most pixels of the item's row have, left of the text.
    TColor RowBackground(const QImage& image, int index) {
        // One pixel stands for the row: three in from its right edge, at half height. Texts must
        // stay short enough not to reach it.
        const TRect r = list->ItemRect(index);
        EXPECT_FALSE(r.IsEmpty()) << index;
        return PixelAt(image, r.Right - 3, (r.Top + r.Bottom) / 2);
    }

    // The form owns the list, so the plain pointer below stays valid as long as this one holds the
    // form.
    TComponentPtr<TForm> form;
    THvListView* list = nullptr;
};

} // namespace

TEST_F(HvListViewTest, BandsFollowTheRowIndexWithFirstAndLastRowsApart) {
    AddColumns({{"时间", 0}});
    for (int i = 0; i < 15; ++i)
        AddItem("行 " + std::to_string(i));
    EXPECT_EQ(list->ColorRowCount(), 5);
    EXPECT_FALSE(list->DrawBackColor());
    EXPECT_NE(RowBackground(Shot(), 0), Color1) << "bands are off at creation";

    list->SetDrawBackColor(true);
    struct Case {
        bool first, last;
        int rows;
        std::vector<TColor> expected; // rows 0 .. 14
    };
    const TColor F = 0x00AA00, L = 0x0000AA;
    const TColor a = Color1, b = Color2;
    // A row's band is its index divided by the row count, even for Color1 and odd for Color2: with
    // 5 rows, item 7 gives 1 and is Color2; with 2 rows, item 14 gives 7 and is Color2 too. The
    // first and last colours replace the band colour of rows 0 and 14 without shifting the others.
    const Case cases[] = {
        {false, false, 5, {a, a, a, a, a, b, b, b, b, b, a, a, a, a, a}},
        {true, true, 5, {F, a, a, a, a, b, b, b, b, b, a, a, a, a, L}},
        {false, false, 2, {a, a, b, b, a, a, b, b, a, a, b, b, a, a, b}},
        {false, true, 0, {a, b, a, b, a, b, a, b, a, b, a, b, a, b, L}}, // 0 rows count as 1
    };
    // Both colours are set once, before the loop, so the cases with the switches off also show
    // that a colour alone changes nothing.
    list->SetFirstColor(F);
    list->SetLastColor(L);
    for (const Case& c : cases) {
        list->SetDrawFirstColor(c.first);
        list->SetDrawLastColor(c.last);
        list->SetColorRowCount(c.rows);
        const QImage image = Shot();
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(RowBackground(image, i), c.expected[static_cast<std::size_t>(i)])
                << "rows " << c.rows << ", item " << i;
    }

    // Bands belong to places, not to items: after sorting descending, row 0 is still Color1.
    list->SetDrawFirstColor(false);
    list->SetDrawLastColor(false);
    list->SetColorRowCount(5);
    // The first click sorts ascending and the second descending. As text, "行 9" is the greatest
    // caption, because '9' is above the '1' of "行 14".
    ClickHeader(0);
    ClickHeader(0);
    EXPECT_EQ(list->Items()[0]->Caption(), "行 9");
    EXPECT_EQ(RowBackground(Shot(), 0), Color1);
}

TEST_F(HvListViewTest, ItemTextTakesTheColourOfItsStateIndex) {
    AddColumns({{"内容", 0}});
    // This font colour is the fallback for an item whose state index selects no usable colour.
    list->Font().SetColor(0x123456);
    // The state index is a zero-based position in this list: state 3 is clRed, state 9 the
    // hexadecimal entry. States -1 and 10 lie outside it and state 8 is a text that names no
    // colour, so these three keep the font's colour.
    text::TStringList colors;
    for (const char* c : {"clBlack", "clBlue", "clGreen", "clRed", "clMaroon", "clMaroon",
                          "clBlack", "clPurple", "不是颜色", "$00C08040"})
        colors.Add(c);
    list->SetFontColors(colors);
    struct Case {
        int state;
        TColor expected;
    };
    const Case cases[] = {{3, clRed},    {1, clBlue},     {-1, 0x123456}, {10, 0x123456},
                          {8, 0x123456}, {9, 0x00C08040}, {7, clPurple}};
    // Full block characters give large areas of pure text colour. Thin strokes might consist of
    // blended edge pixels only, and an exact colour count would then miss them.
    for (const Case& c : cases)
        AddItem("██████ 委托失败", {}, c.state);

    const auto textPixels = [&](const QImage& image, int index, TColor colour) {
        return vcltest::CountPixels(image, list->ItemRect(index), colour);
    };
    QImage image = Shot();
    // Red is the colour item 0 would have if the list of colours took effect without its switch.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(textPixels(image, static_cast<int>(i), clRed), 0)
            << "colours are off at creation";

    list->SetDrawFontColor(true);
    image = Shot();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_GT(textPixels(image, static_cast<int>(i), cases[i].expected), 20)
            << "state " << cases[i].state;
}

TEST_F(HvListViewTest, HeaderClicksSortAscendingThenDescendingAndAnotherColumnAscending) {
    AddColumns({{"名称", 0}, {"数量", 1}, {"编号", 0}});
    // The second column mixes numbers with a text that is none; the third holds digits in a plain
    // text column, so the same kind of value is ordered both ways.
    AddItem("上海", {"10", "10"}, 3);
    AddItem("北京", {"9", "9"}, 1);
    AddItem("abc", {"x", "200"}, -1);
    AddItem("ABD", {"100", "1"}, 2);
    // Before any sort the next direction is already descending, yet the first click below sorts
    // ascending.
    EXPECT_EQ(list->SortColumn(), -1);
    EXPECT_EQ(list->NextDirection(), sdDescending);

    struct Case {
        int column;
        std::vector<std::string> captions;
        TSortDirection direction;
    };
    // Text sorts by code-page bytes with ASCII letters case-blind ("北京" before "上海" in GBK);
    // a Tag 1 column sorts as numbers, a text that is no number after them.
    const Case cases[] = {
        {0, {"abc", "ABD", "北京", "上海"}, sdAscending},
        {0, {"上海", "北京", "ABD", "abc"}, sdDescending},
        {1, {"北京", "上海", "ABD", "abc"}, sdAscending},
        {1, {"abc", "ABD", "上海", "北京"}, sdDescending},
        {2, {"ABD", "上海", "abc", "北京"}, sdAscending}, // "1" < "10" < "200" < "9"
        {0, {"abc", "ABD", "北京", "上海"}, sdAscending},
    };
    for (const Case& c : cases) {
        ClickHeader(c.column);
        EXPECT_EQ(Column(0), c.captions) << "column " << c.column;
        EXPECT_EQ(list->SortColumn(), c.column);
        EXPECT_EQ(list->SortDirection(), c.direction);
        EXPECT_EQ(list->SortAsNumbers(), c.column == 1);
    }
    // State indexes go with their items.
    for (int i = 0; i < list->Items().Count(); ++i) {
        const TListItem* item = list->Items()[i];
        const int expected = item->Caption() == "上海"   ? 3
                             : item->Caption() == "北京" ? 1
                             : item->Caption() == "ABD"  ? 2
                                                         : -1;
        EXPECT_EQ(item->StateIndex(), expected) << item->Caption();
    }
}

TEST_F(HvListViewTest, OneItemIsNotSortedAndTheOwnersHandlerRunsInsteadOfTheSort) {
    AddColumns({{"名称", 0}});
    AddItem("b");
    // The ignored click must leave no trace, or the next click on this column would count as its
    // second and turn to descending.
    ClickHeader(0);
    EXPECT_EQ(list->SortColumn(), -1) << "a list of one item is not sorted";

    AddItem("a");
    AddItem("c");
    std::vector<int> clicked;
    list->OnColumnClick = [&](TComponent*, TListColumn* column) {
        clicked.push_back(column->Index());
    };
    // With a handler set, the list still records column and direction but leaves the items where
    // they are, so the owner can sort by the recorded values.
    ClickHeader(0);
    EXPECT_EQ(clicked, std::vector<int>{0});
    EXPECT_EQ(Column(0), (std::vector<std::string>{"b", "a", "c"})) << "the owner sorts";
    EXPECT_EQ(list->SortColumn(), 0);
    EXPECT_EQ(list->SortDirection(), sdAscending);

    // A further click on the same column would normally turn the direction to descending; it stays
    // ascending because the list's own bookkeeping is skipped.
    list->SetSorted(false);
    ClickHeader(0);
    EXPECT_EQ(clicked, (std::vector<int>{0, 0}));
    EXPECT_EQ(list->SortDirection(), sdAscending) << "without Sorted only the handler runs";
}

TEST_F(HvListViewTest, TheSortSignLiesInTheSortedColumnsHeaderAndPointsTheWayOfTheSort) {
    AddColumns({{"名称", 0}, {"数量", 1}});
    AddItem("b", {"2"});
    AddItem("a", {"1"});
    // A system colour is an index, not a colour, so it is resolved before it is compared with a
    // pixel.
    const TColor dark = ColorToRGB(clAppWorkSpace);
    QHeaderView* header = list->View().header();
    // The picture shows the whole list, so header positions are moved from the viewport's
    // coordinates into the list's.
    const QPoint headerAt = header->viewport()->mapTo(list, QPoint(0, 0));
    // The sign's pixels in the list view's picture: its top row and its bottom row.
    const auto row = [&](const QImage& image, int column, int dy) {
        // The sign is sampled as seven pixels starting 12 before the section's right edge and 5
        // below the header's top. An offset dy of 0 is its top row and 3 its bottom row.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) - 12;
        std::string out;
        for (int i = 0; i < 7; ++i) {
            const TColor c = PixelAt(image, headerAt.x() + x + i, headerAt.y() + 5 + dy);
            out += c == dark ? 'd' : c == clWhite ? 'w' : '.';
        }
        return out;
    };
    EXPECT_EQ(row(Shot(), 0, 0), ".......") << "no sign before a sort";

    ClickHeader(0); // ascending: the apex on top, the flat edge white at the bottom
    QImage image = Shot();
    EXPECT_EQ(row(image, 0, 0), "...d...");
    EXPECT_EQ(row(image, 0, 3), "wwwwwww");

    ClickHeader(0); // descending: the flat edge on top
    image = Shot();
    EXPECT_EQ(row(image, 0, 0), "wwwwwww");
    EXPECT_EQ(row(image, 0, 3), "...d...");

    ClickHeader(1);
    image = Shot();
    EXPECT_EQ(row(image, 0, 0), ".......") << "the old column's sign is gone";
    EXPECT_EQ(row(image, 1, 0), "...d...");

    // Column 1 is still the sorted one; only the drawing is switched off.
    list->SetDrawSortSign(false);
    EXPECT_EQ(row(Shot(), 1, 0), ".......");
}

TEST_F(HvListViewTest, ThePictureIsTiledOutsideTheReportView) {
    TPicture picture;
    // One red pixel marks the tile's corner, so the tiling's origin and period can be read from
    // the picture. As TColor the mark is 0x0000F0 and the rest 0x302010.
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(QColor(0x10, 0x20, 0x30));
    tile.setPixelColor(0, 0, QColor(0xF0, 0, 0));
    picture.Assign(tile);
    list->SetPicture(picture);
    list->SetDrawBackground(true);
    const QPoint at = list->View().viewport()->mapTo(list, QPoint(0, 0));
    EXPECT_NE(PixelAt(Shot(), at.x() + 16, at.y() + 16), 0x0000F0) << "not in the report view";

    list->SetViewStyle(vsList);
    const QImage image = Shot();
    // These offsets are multiples of 8, so each one hits the corner of a tile if tiling starts at
    // the viewport's origin.
    for (int y : {0, 8, 80})
        for (int x : {0, 16, 200})
            EXPECT_EQ(PixelAt(image, at.x() + x, at.y() + y), 0x0000F0) << x << "," << y;
    EXPECT_EQ(PixelAt(image, at.x() + 3, at.y() + 3), 0x302010);

    list->SetDrawBackground(false);
    EXPECT_EQ(PixelAt(Shot(), at.x() + 16, at.y() + 16), ColorToRGB(clWindow));
}

TEST_F(HvListViewTest, AssignCopiesColumnsAndItemsFromAnotherListViewOnly) {
    AddColumns({{"名称", 0}, {"数量", 1}});
    AddItem("甲", {"1"}, 3);
    // The items have different numbers of sub-items, so a copy that relied on the column count
    // would lose the second one here.
    AddItem("乙", {"2", "多"});
    auto copy = CreateOwnerless<THvListView>();
    copy->Assign(list);
    ASSERT_EQ(copy->Columns().Count(), 2);
    EXPECT_EQ(copy->Columns()[1]->Caption(), "数量");
    EXPECT_EQ(copy->Columns()[1]->Tag(), 1);
    ASSERT_EQ(copy->Items().Count(), 2);
    EXPECT_EQ(copy->Items()[1]->Caption(), "乙");
    EXPECT_EQ(copy->Items()[1]->SubItems().Count(), 2u);
    EXPECT_EQ(copy->Items()[0]->StateIndex(), -1) << "only captions and sub-items are copied";

    // A plain list view is refused although it is one by type, and the refusal must come before
    // the old contents are cleared.
    auto plain = CreateOwnerless<TListView>();
    EXPECT_THROW(copy->Assign(plain.get()), std::invalid_argument);
    EXPECT_EQ(copy->Items().Count(), 2);
}
