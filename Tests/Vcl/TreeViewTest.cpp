/*
 * Checks the tree view through its nodes, its events and its rendered pixels. The fixture shows a
 * form with an empty dark tree, and each test calls Fill to get the same six nodes, all collapsed.
 * From there the tests expand, click, select or delete nodes and compare the visible captions, the
 * order of the events or the colour at points derived from NodeRect.
 */
#include "Platform/Vcl/TreeView.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/ImgList.h"

#include <gtest/gtest.h>

#include "VclTestApp.h"

#include <QTreeView>

#include <memory>
#include <string>
#include <vector>

using namespace vcl;
using vcltest::PixelAt;

namespace {

class TreeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcltest::App();
        form = CreateOwnerless<TForm>();
        form->SetBounds(0, 0, 300, 400);
        tree = Create<TRzTreeView>(form.get());
        tree->SetParent(form.get());
        tree->SetAlign(alClient);
        tree->SetColor(0x262626);
        tree->Font().SetColor(clSilver);
        form->Show();
    }
    // A > (A1 > A11), A2; B > B1
    void Fill() {
        // The nodes belong to the tree and the fixture keeps plain pointers to them, so deleting a
        // node leaves its pointer, and those of its descendants, dangling.
        TTreeNodes& n = tree->Items();
        n.BeginUpdate();
        a = n.AddChild(nullptr, "A");
        a1 = n.AddChild(a, "A1");
        a11 = n.AddChild(a1, "A11");
        a2 = n.AddChild(a, "A2");
        b = n.AddChild(nullptr, "B");
        b1 = n.AddChild(b, "B1");
        n.EndUpdate();
    }
    // What the user clicks: the middle of the node's text.
    void ClickNode(TTreeNode* node) {
        const TRect r = tree->NodeRect(node);
        // A fatal assertion in a helper returns from the helper only; the calling test goes on
        // without its click.
        ASSERT_FALSE(r.IsEmpty()) << node->Text();
        QWidget* viewport = tree->View()->viewport();
        // NodeRect is in the tree's coordinates while the click goes to the inner viewport, hence
        // the mapping. Each level indents by 19 pixels, with one step more for the top level: a
        // node at level 1 is clicked at 19 * 2 + 6 = 44 from the left of its row.
        const QPoint p = viewport->mapFrom(
            tree, QPoint(r.Left + 19 * (node->Level() + 1) + 6, r.Top + r.Height() / 2));
        vcltest::Click(*viewport, p.x(), p.y());
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        // GetNext visits every node in tree order, children before the next sibling and collapsed
        // ones too; an empty NodeRect is what marks a node as hidden under a closed parent.
        for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext())
            if (!tree->NodeRect(n).IsEmpty())
                shown.push_back(n->Text());
        return shown;
    }
    TComponentPtr<TForm> form;
    TRzTreeView* tree = nullptr;
    TTreeNode *a = nullptr, *a1 = nullptr, *a11 = nullptr, *a2 = nullptr, *b = nullptr,
              *b1 = nullptr;
};

} // namespace

TEST_F(TreeViewTest, NodesShowAsTheirParentsAreExpanded) {
    Fill();
    EXPECT_EQ(tree->Items().Count(), 6);
    EXPECT_EQ(tree->Items().TopCount(), 2);
    // Index counts among siblings and Level from the top, both from 0: A2 is the second child of
    // A, and A11 lies two levels down.
    EXPECT_EQ(a2->Index(), 1);
    EXPECT_EQ(a11->Level(), 2);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "B"}));
    // True expands the whole branch, so A1 opens along with A.
    a->Expand(true);
    EXPECT_TRUE(a1->Expanded());
    EXPECT_FALSE(a11->Expanded()) << "a node without children stays closed";
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "A1", "A11", "A2", "B"}));
    a->Collapse(false);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "B"}));
    tree->FullExpand();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "A1", "A11", "A2", "B", "B1"}));
    // Expanding inside an update shows when the update ends.
    tree->FullCollapse();
    tree->Items().BeginUpdate();
    b->Expand(false);
    tree->Items().AddChild(b, "B2");
    tree->Items().EndUpdate();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "B", "B1", "B2"}));
}

TEST_F(TreeViewTest, AClickSelectsAndClicksWhileSelectingByCodeOnlyChanges) {
    Fill();
    a->Expand(true);
    std::vector<std::string> events;
    // Reads the selection at the time of the click, which shows that it has already moved by then.
    tree->OnClick = [&](TComponent*) {
        events.push_back("click " + (tree->Selected() ? tree->Selected()->Text() : "-"));
    };
    tree->OnChange = [&](TComponent*, TTreeNode* node) {
        events.push_back("change " + (node ? node->Text() : "-"));
    };
    ClickNode(a2);
    EXPECT_EQ(tree->Selected(), a2);
    EXPECT_TRUE(a2->Selected());
    ClickNode(a2); // the same node again: a click, no change
    tree->SetSelected(a1);
    // Selecting the node that is already selected must add no second change.
    tree->SetSelected(a1);
    ClickNode(b);
    tree->SetSelected(nullptr);
    // A user's click reports the change before the click, while selecting by code gives a change
    // alone, and clearing the selection gives one with a null node.
    EXPECT_EQ(events, (std::vector<std::string>{"change A2", "click A2", "click A2", "change A1",
                                                "change B", "click B", "change -"}));
}

TEST_F(TreeViewTest, TheDrawingHookColoursTheSelectedRow) {
    Fill();
    tree->SetRowSelect(true);
    // Keeps the selection painted even when the tree does not have the focus, so the result does
    // not depend on focus.
    tree->SetHideSelection(false);
    // The hook alters the canvas for the selected row only; row A is sampled below to show that
    // the colours do not carry over to other rows.
    tree->OnCustomDrawItem = [&](TComponent*, TTreeNode*, TCustomDrawState state, bool&) {
        if (state & cdsSelected) {
            tree->Canvas().Brush().SetColor(0x404040);
            tree->Canvas().Font().SetColor(clRed);
        }
    };
    tree->SetSelected(b);
    const QImage shot = vcltest::Render(*tree);
    const TRect rowA = tree->NodeRect(a), rowB = tree->NodeRect(b);
    // One pixel below the row's top, near the right end, is clear of the caption, so the row's
    // background is what gets sampled.
    EXPECT_EQ(PixelAt(shot, rowB.Right - 3, rowB.Top + 1), 0x404040);
    EXPECT_EQ(PixelAt(shot, 2, rowB.Top + 1), 0x404040) << "the whole row";
    EXPECT_EQ(PixelAt(shot, rowA.Right - 3, rowA.Top + 1), 0x262626);
    // The selected caption is written in red.
    bool red = false;
    for (int x = rowB.Left; x < rowB.Right && !red; ++x)
        for (int y = rowB.Top; y < rowB.Bottom && !red; ++y)
            red = PixelAt(shot, x, y) == clRed;
    EXPECT_TRUE(red);
    EXPECT_EQ(PixelAt(shot, 150, 390), 0x262626) << "below the rows: the tree's colour";
}

TEST_F(TreeViewTest, NodesOwnTheirRecordsAndDeletingDropsTheSelection) {
    auto record = std::make_shared<int>(7);
    std::weak_ptr<int> alive = record;
    Fill();
    // Moved rather than copied: a reference left in this test would keep the record alive and the
    // weak pointer could never expire.
    a11->SetData(std::move(record));
    // The pointer form of any_cast gives null when the stored type differs, so this checks that
    // the record is held as the very type it was set with.
    ASSERT_TRUE(std::any_cast<std::shared_ptr<int>>(&a11->Data()));
    a->Expand(true);
    tree->SetSelected(a11);
    std::vector<TTreeNode*> changes;
    tree->OnChange = [&](TComponent*, TTreeNode* node) { changes.push_back(node); };
    // Deleting A1 takes its child A11 along, so 6 - 2 = 4 nodes remain and A2 moves up to index 0.
    tree->Items().Delete(a1);
    EXPECT_TRUE(alive.expired()) << "the record went with its node";
    // Only the pointer value is compared; a11 is gone and must not be dereferenced.
    EXPECT_NE(tree->Selected(), a11);
    ASSERT_FALSE(changes.empty());
    // The first change must report no node, so a handler is not given the deleted one. Later
    // changes are left open.
    EXPECT_EQ(changes.front(), nullptr);
    EXPECT_EQ(tree->Items().Count(), 4);
    EXPECT_EQ(a2->Index(), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "A2", "B"}));
    tree->Items().Clear();
    EXPECT_EQ(tree->Selected(), nullptr);
    EXPECT_EQ(tree->Items().Count(), 0);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(TreeViewTest, NodesShowTheirIconAndTheSelectedNodeItsSelectedIcon) {
    Fill();
    auto* icons = Create<TImageList>(form.get());
    icons->SetSize(16, 16);
    QImage strip(32, 16, QImage::Format_ARGB32);
    strip.fill(QColor(255, 0, 0));
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x)
            strip.setPixelColor(x, y, QColor(0, 0, 255));
    // The strip is twice the image width and is cut into two images: index 0 is red and index 1 is
    // blue.
    icons->Add(strip);
    a->SetImageIndex(0);
    a->SetSelectedIndex(1);
    b->SetImageIndex(7); // not in the list: no icon
    tree->SetImages(icons);
    const auto iconAt = [&](TTreeNode* node) {
        const TRect r = tree->NodeRect(node);
        // The middle of a 16 pixel icon on a top-level row: one indent of 19, 1 pixel more, then
        // half the icon, 28 in all. A deeper node would need more indents.
        return PixelAt(vcltest::Render(*tree), r.Left + 19 + 1 + 8, r.Top + r.Height() / 2);
    };
    EXPECT_EQ(iconAt(a), clRed);
    EXPECT_EQ(iconAt(b), 0x262626);
    tree->SetSelected(a);
    EXPECT_EQ(iconAt(a), clBlue);
    // An image list that goes leaves the tree without icons.
    delete icons;
    EXPECT_EQ(tree->Images(), nullptr);
    // Moves the selection off A, so that its row is drawn on the plain background where the icon
    // used to be.
    tree->SetSelected(b);
    EXPECT_EQ(iconAt(a), 0x262626);
}
