/*
 * Drives a TListView inside a form and checks it from two sides: through its own items, columns
 * and selection, and through the Qt view and model that display them. The fixture builds a report
 * list with two columns; the tests fill it, read back the shown text from the model and click
 * where the list says an item lies. Changes to the items reach the model at once, except during an
 * update, when they arrive together at the outermost end. Custom drawing is judged by the pixels
 * of a rendered image.
 */
#include "Platform/Vcl/ListView.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Forms.h"

#include <gtest/gtest.h>

#include "VclTestApp.h"

#include <QHeaderView>
#include <QTreeView>

#include <string>
#include <vector>

using namespace vcl;

namespace {

struct ListViewTest : ::testing::Test {
    void SetUp() override {
        vcltest::App();
        form = CreateOwnerless<TForm>();
        form->SetBounds(0, 0, 320, 240);
        list = Create<TListView>(form.get());
        list->SetParent(form.get());
        list->SetBounds(0, 0, 300, 220);
        list->SetViewStyle(vsReport);
        for (const char* caption : {"时间", "内容"}) {
            TListColumn* c = list->Columns().Add();
            c->SetCaption(caption);
            c->SetWidth(100);
        }
        form->show();
    }
    // An empty `sub` adds no sub-item at all, so the row then has fewer texts than the list has
    // columns. That is the case the report test uses for its empty cell.
    TListItem* Add(const std::string& caption, const std::string& sub = {}) {
        TListItem* item = list->Items().Add();
        item->SetCaption(caption);
        if (!sub.empty())
            item->SubItems().Add(sub);
        return item;
    }
    // Asks the model and not the item, so it returns what the view would show. Column 0 is the
    // caption and column 1 the first sub-item.
    QString Cell(int row, int column) const {
        const QAbstractItemModel* m = list->View().model();
        return m->data(m->index(row, column)).toString();
    }
    // Events are processed first so that the layout is current, and an empty rectangle ends the
    // helper before it clicks at a meaningless point. ItemRect is in the list's coordinates, hence
    // the mapping to the viewport.
    void ClickItem(int index) {
        QApplication::processEvents();
        const TRect r = list->ItemRect(index);
        ASSERT_FALSE(r.IsEmpty()) << index;
        QWidget* vp = list->View().viewport();
        const QPoint p = vp->mapFrom(list, QPoint(r.Left + 10, (r.Top + r.Bottom) / 2));
        vcltest::Click(*vp, p.x(), p.y());
    }

    TComponentPtr<TForm> form;
    TListView* list = nullptr;
};

} // namespace

TEST_F(ListViewTest, TheReportViewShowsCaptionsSubItemsAndTheHeaderUnlessHidden) {
    Add("10:00", "委托成功");
    Add("10:01");
    // The sub-item is replaced after the row is already shown, so the model must follow a changed
    // text as well as an added one.
    Add("10:02", "撤单")->SubItems().Put(0, "撤单成功");
    EXPECT_EQ(list->View().model()->rowCount(), 3);
    EXPECT_EQ(Cell(0, 1), "委托成功");
    EXPECT_EQ(Cell(1, 1), "") << "a missing sub-item shows empty";
    EXPECT_EQ(Cell(2, 1), "撤单成功");
    EXPECT_EQ(list->View().model()->headerData(1, Qt::Horizontal).toString(), "内容");
    EXPECT_EQ(list->View().header()->sectionSize(1), 100);
    EXPECT_TRUE(list->View().header()->isVisibleTo(list));
    list->SetShowColumnHeaders(false);
    EXPECT_FALSE(list->View().header()->isVisibleTo(list));
    // Hiding the headers keeps the header widget; leaving the report style takes it away. The list
    // style also shows a single column, although two are still defined.
    ASSERT_NE(list->HeaderWidget(), nullptr);
    list->SetViewStyle(vsList);
    EXPECT_EQ(list->HeaderWidget(), nullptr);
    EXPECT_EQ(list->View().model()->columnCount(), 1);
}

TEST_F(ListViewTest, AnUpdateIsShownOnceAtItsEnd) {
    int resets = 0, inserts = 0;
    QObject::connect(list->View().model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(list->View().model(), &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    // Updates nest: two begins need two ends, and only the outer end shows the result. Of the
    // captions "0" to "999" the first is deleted, which leaves 999 rows with "1" at index 0,
    // delivered as one reset and no row insertions.
    list->Items().BeginUpdate();
    list->Items().BeginUpdate();
    for (int i = 0; i < 1000; ++i)
        Add(std::to_string(i));
    list->Items().Delete(0);
    list->Items().EndUpdate();
    EXPECT_EQ(list->View().model()->rowCount(), 0) << "the inner end shows nothing yet";
    list->Items().EndUpdate();
    EXPECT_EQ(list->View().model()->rowCount(), 999);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(inserts, 0);
    EXPECT_EQ(list->Items()[0]->Caption(), "1");
    EXPECT_EQ(list->Items()[998]->Index(), 998);

    Add("last");
    EXPECT_EQ(inserts, 1) << "outside an update each change is shown at once";
    // The caption is set after the row was inserted, so the cell must follow both steps. The
    // former first item moves to index 1.
    list->Items().Insert(0)->SetCaption("first");
    EXPECT_EQ(Cell(0, 0), "first");
    EXPECT_EQ(list->Items()[1]->Index(), 1);
}

TEST_F(ListViewTest, AClickSelectsTheItemAndClicksTheControl) {
    for (const char* c : {"a", "b", "c"})
        Add(c, c);
    int clicks = 0;
    list->OnClick = [&](TComponent*) { ++clicks; };
    ClickItem(1);
    EXPECT_EQ(clicks, 1);
    ASSERT_NE(list->Selected(), nullptr);
    EXPECT_EQ(list->Selected()->Caption(), "b");
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_TRUE(list->Items()[1]->Selected());
    // The point lies two pixels below the top of the third row, so the hit test must return that
    // item although the second one is selected.
    EXPECT_EQ(list->GetItemAt(20, list->ItemRect(2).Top + 2), list->Items()[2]);

    list->SetItemIndex(2);
    EXPECT_EQ(list->Selected()->Caption(), "c");
    list->SetSelected(nullptr);
    EXPECT_EQ(list->Selected(), nullptr);
}

TEST_F(ListViewTest, AHeaderClickNamesItsColumnAndSortingKeepsTheSelectedItem) {
    for (const char* c : {"c", "a", "b", "a"})
        Add(c);
    // Marks the second "a", which could not be told from the first by its caption. After sorting
    // c, a, b, a into a, a, b, c the mark must be at index 1.
    list->Items()[3]->SetStateIndex(7);
    std::vector<TListColumn*> clicked;
    list->OnColumnClick = [&](TComponent*, TListColumn* column) { clicked.push_back(column); };
    QApplication::processEvents();
    QHeaderView* header = list->View().header();
    // The click goes to the header's own viewport, 20 pixels past the start of the second column
    // and so away from the divider that resizes columns.
    vcltest::Click(*header->viewport(), header->sectionViewportPosition(1) + 20, 5);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], list->Columns()[1]);

    // Selects "c" at index 0; after sorting it is at index 3 and must still be the selected item,
    // so the selection follows the item and not the row.
    list->SetSelected(list->Items()[0]); // "c"
    list->CustomSort(
        [](const TListItem& a, const TListItem& b) { return a.Caption().compare(b.Caption()); });
    std::vector<std::string> order;
    for (int i = 0; i < list->Items().Count(); ++i)
        order.push_back(list->Items()[i]->Caption() + std::to_string(list->Items()[i]->Index()));
    EXPECT_EQ(order, (std::vector<std::string>{"a0", "a1", "b2", "c3"}));
    EXPECT_EQ(list->Items()[1]->StateIndex(), 7) << "equal items keep their order";
    EXPECT_EQ(list->Selected()->Caption(), "c");
    EXPECT_EQ(Cell(3, 0), "c");
}

TEST_F(ListViewTest, CustomDrawingColoursEachItem) {
    // The solid blocks give many pixels in the pure text colour, so counting red ones does not
    // depend on thin, smoothed glyph strokes.
    for (int i = 0; i < 4; ++i)
        Add("████ " + std::to_string(i));
    // Item 3 sets yellow and red like the other odd row but then clears `draw`, so neither colour
    // may appear: the handler itself paints nothing there.
    list->OnCustomDrawItem = [&](TComponent*, TListItem* item, TCustomDrawState, bool& draw) {
        list->Canvas().Brush().SetColor(item->Index() % 2 ? clYellow : clAqua);
        list->Canvas().Font().SetColor(clRed);
        draw = item->Index() != 3;
    };
    QApplication::processEvents();
    const QImage image = vcltest::Render(*list);
    // Samples three pixels from the right edge, beyond the caption, so that the row's background
    // is read and not its text.
    const auto rowColour = [&](int i) {
        const TRect r = list->ItemRect(i);
        return vcltest::PixelAt(image, r.Right - 3, (r.Top + r.Bottom) / 2);
    };
    EXPECT_EQ(rowColour(0), clAqua);
    EXPECT_EQ(rowColour(1), clYellow);
    EXPECT_GT(vcltest::CountPixels(image, list->ItemRect(1), clRed), 20);
    EXPECT_EQ(rowColour(3), ColorToRGB(clWindow)) << "an item the owner draws itself";
    EXPECT_EQ(vcltest::CountPixels(image, list->ItemRect(3), clRed), 0);
    EXPECT_THROW(list->Canvas(), std::logic_error) << "no canvas outside item drawing";
}
