// The navigation guide: guide texts become node trees by their indentation, include lines,
// conditions and the menu table's renames and hidden nodes.

#include "Host/TableSource.h"
#include "Module/uWareInfoFileClass.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/TreeView.h"
#include "Screens/uInitTreeView.h"
#include "TempFolder.h"
#include "Vcl/VclTestApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

// A loader whose host folder is a folder of the test.
class TTestGuide : public TInitTreeView {
public:
    explicit TTestGuide(std::string folder) : folder_(std::move(folder)) {}

protected:
    // Include files and file conditions are looked up below this folder. The fixture passes it
    // with a closing slash.
    std::string HostFolder() const override { return folder_; }

private:
    std::string folder_;
};

// "A[B[C],D],E": each node's caption, its children in brackets.
std::string Dump(const TTreeNode* first) {
    std::string out;
    // Walks the siblings and recurses into children, so a null start gives an empty string and an
    // empty tree compares equal to "".
    for (const TTreeNode* n = first; n; n = n->GetNextSibling()) {
        if (!out.empty())
            out += ",";
        out += n->Text();
        if (n->HasChildren())
            out += "[" + Dump(n->GetFirstChild()) + "]";
    }
    return out;
}

// The menu table from its rows ("LISTID|TRADETYPE|NEWNAME|ICONID|ACTIVEICONID|ISVISIBLE"), as
// a table file of the host brings it.
std::unique_ptr<TDataResourceManager> MenuTable(std::string_view rows) {
    // The rows pass through the bytes of a table file, so the test menu is loaded the way real
    // tables are. Each row must give its six values in the order of the header line.
    auto tables = std::make_unique<TDataResourceManager>();
    tables->LoadBytes(WriteTableFile(ParseTableSource(
        "[TB_WH_CLIENTMENULIST]\nLISTID:String:10 | TRADETYPE:String:4 | NEWNAME:String:40 | "
        "ICONID:Integer | ACTIVEICONID:Integer | ISVISIBLE:Integer\n" +
        std::string(rows))));
    return tables;
}

struct GuideTreeTest : ::testing::Test {
    TempFolder dir;
    TComponentPtr<TForm> form;
    TRzTreeView* tree = nullptr;
    // Must stay below dir, since members are initialised in the order of declaration and this one
    // uses it.
    TTestGuide guide{dir.Dir() + "host/"};

    void SetUp() override {
        vcltest::App();
        form = CreateOwnerless<TForm>();
        tree = Create<TRzTreeView>(form.get());
        tree->SetParent(form.get());
        // A condition holds if it occurs within this text, so 华东 matches 华东钢贸 and 华北 does not.
        guide.Context = "0,华东钢贸";
        // The last line names its own file, which sets up the cycle for the include test.
        dir.Write("host/Sub.Dat", "  B\n  C\nEXP,Sub.Dat\n");
        dir.Write("host/flag.txt", "");
        // This file and the next really exist beside the host folder, so a refusal is due to where
        // they lie and not to their absence.
        dir.Write("outside.Dat", "  X\n");
        dir.Write("outside.txt", "");
    }
    // Writes the text, loads it and builds the tree anew, so it can be called repeatedly on one
    // tree view. The result is checked with EXPECT, because ASSERT cannot be used in a function
    // that returns a value.
    std::string Build(std::string_view text, std::string_view tradeType = "JX",
                      data::TDataSet* menu = nullptr) {
        guide.LoadFromFile(dir.Write("GuideTree.Dat", text));
        guide.RestrictList().Clear();
        EXPECT_TRUE(guide.BuildTree(tree, tradeType, menu));
        return Dump(tree->Items().GetFirstNode());
    }
};

} // namespace

TEST_F(GuideTreeTest, GuideTextsBecomeNodeTrees) {
    struct Case {
        const char* name;
        const char* text;
        const char* tree;
    };
    for (const Case& c : {
             Case{"indentation", "A\n  B\n    C\n  D\nE", "A[B[C],D],E"},
             Case{"CR LF and no line break at the end", "A\r\n  B\r\nC", "A[B],C"},
             Case{"a blank in a child's caption", "A\n  B C\n  D", "A[D]"},
             Case{"inner blanks of a top line", "A\nB  C", "A[B  C],B  C"},
             Case{"odd depth", "A\n   B\n  C\n     D\n    E", "A[C[E]]"},
             Case{"an empty line", "A\n\nB", "A,,B"},
             Case{"field 6 hides the subtree", "A,0,1,0,0,0,0\n  B\nC", "C"},
             Case{"field 6 not a number", "A,0,1,0,0,0,x", "A"},
             Case{"an include, which includes itself in a cycle left as a line",
                  "A\nEXP,Sub.Dat\nD", "A[B,C],EXP,D"},
             Case{"an include after a blank, in any case", "A\n exp Sub.Dat", "A[B,C],EXP"},
             Case{"a missing include", "A\nEXP,None.Dat\nB", "A,B"},
             Case{"an include outside the host folder", "A\nEXP,../outside.Dat\nB", "A,B"},
             Case{"a caption beginning with EXP", "Export\nB", "B"},
             Case{"condition in the context", "A,0,1,0,0,0,1,0,华东", "A"},
             Case{"condition of another firm", "A,0,1,0,0,0,1,0,华北\nB", "B"},
             Case{"the trade type", "A,0,1,0,0,0,1,0,JX\nB,0,2,0,0,0,1,0,jx", "A"},
             Case{"alternatives", "A,0,1,0,0,0,1,0,华北 | 华东钢贸\nB,0,2,0,0,0,1,0,华北|", "A"},
             Case{"a file of the host folder",
                  "A,0,1,0,0,0,1,0,flag.txt\nB,0,2,0,0,0,1,0,../outside.txt", "A"},
             Case{"a hidden parent hides its children", "A,0,1,0,0,0,1,0,华北\n  B\n  C\nD", "D"},
         })
        EXPECT_EQ(Build(c.text), c.tree) << c.name;
}

TEST_F(GuideTreeTest, TheMenuTableRenamesShowsAndHidesForItsTradeType) {
    const auto tables =
        MenuTable("1|JX| 新名 |7|8|1\n2|JX|B|0|0|0\n3|JX|回来|5|6|1\n1|XH|挂牌|3|4|1\n");
    data::TDataSet* menu = tables->FindTable("TB_WH_CLIENTMENULIST");
    ASSERT_NE(menu, nullptr);
    // For JX, A is renamed, B is hidden together with Bc, and C, hidden by its own field 6, is
    // shown again as 回来. XH has a row for node 1 alone, so B and Bc stay. D has no row and remains
    // hidden.
    const char* text = "A,0,1,0,1,2,1\n  B,0,2\n    Bc\nC,0,3,0,0,0,0\nD, 0, 4 ,0,9,9,0";
    struct Case {
        const char* tradeType;
        const char* tree;
    };
    for (const Case& c : {Case{"JX", "新名,回来"}, Case{"XH", "挂牌[B[Bc]]"}, Case{"", "A[B[Bc]]"}})
        EXPECT_EQ(Build(text, c.tradeType, menu), c.tree) << c.tradeType;

    // Built again because the loop ended with the empty trade type. The icons 7 and 8 must replace
    // the 1 and 2 of the text, both in the kept record and on the node.
    Build(text, "JX", menu);
    const TTreeNode* renamed = tree->Items().GetFirstNode();
    const TNodeDate* date = NodeDateOf(renamed);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->Caption, "新名");
    EXPECT_EQ(date->ImageIndex, 7);
    EXPECT_EQ(date->SelectedIndex, 8);
    EXPECT_EQ(renamed->ImageIndex(), 7);
    EXPECT_EQ(renamed->SelectedIndex(), 8);
    EXPECT_EQ(date->Visible, 1);
}

TEST_F(GuideTreeTest, EachNodeKeepsItsFieldsAndTheFirstTopNodeOpensWhole) {
    // The eleven fields fill the record in the order of the checks below, with blanks around texts
    // removed.
    Build("Cap ,5,7,9,2,3,x,3,,Tgt, Prm \n  Kid\n    Grandkid\nOnly\n  Closed");
    const TTreeNode* first = tree->Items().GetFirstNode();
    const TNodeDate* d = NodeDateOf(first);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Caption, "Cap");
    EXPECT_EQ(d->Value1, 5);
    EXPECT_EQ(d->NodeID, 7);
    EXPECT_EQ(d->Value3, 9);
    EXPECT_EQ(d->ImageIndex, 2);
    EXPECT_EQ(d->SelectedIndex, 3);
    EXPECT_EQ(d->Visible, 0) << "shown, but the kept copy of a field that is no number reads 0";
    EXPECT_EQ(d->Kind, 3);
    EXPECT_EQ(d->Condition, "");
    EXPECT_EQ(d->Target, "Tgt");
    EXPECT_EQ(d->Param, "Prm");
    const TNodeDate* only = NodeDateOf(first->GetNextSibling());
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->Caption, "Only");
    // Fields the line does not give read as 0.
    EXPECT_EQ(only->NodeID, 0);
    EXPECT_EQ(only->ImageIndex, 0);
    EXPECT_EQ(only->Kind, 0);
    EXPECT_TRUE(first->Expanded());
    EXPECT_TRUE(first->GetFirstChild()->Expanded());
    EXPECT_FALSE(first->GetNextSibling()->Expanded());
}

TEST_F(GuideTreeTest, TheRestrictListLeavesNodesOutAndAMissingFileKeepsTheLines) {
    guide.LoadFromFile(dir.Write("GuideTree.Dat", "A,0,1\n  B,0,2\nC,0,3"));
    guide.RestrictList().Add(2);
    guide.RestrictList().Add(3);
    EXPECT_EQ(guide.RestrictList().IndexOf(3), 1);
    EXPECT_EQ(guide.RestrictList().IndexOf(4), -1);
    ASSERT_TRUE(guide.BuildTree(tree, "JX", nullptr));
    // Ids 2 and 3 are listed, so the child B and the top node C are both left out.
    EXPECT_EQ(Dump(tree->Items().GetFirstNode()), "A");
    guide.LoadFromFile(dir.File("NoSuchGuide.Dat"));
    EXPECT_EQ(guide.Lines().size(), 3u);
}

TEST_F(GuideTreeTest, AFreedTreeViewIsNeverTouched) {
    Build("A\n  B");
    // The guide still remembers this tree view, so it has to notice the destruction and forget its
    // pointer.
    form.reset(); // the tree view goes with its form
    EXPECT_EQ(guide.TreeView(), nullptr);
    EXPECT_FALSE(guide.BuildTree(nullptr, "JX", nullptr));
    guide.SetLines({});
    auto other = CreateOwnerless<TRzTreeView>();
    EXPECT_FALSE(guide.BuildTree(other.get(), "JX", nullptr)) << "no lines";
}
