// The navigation tree of the trading mode on the sample guide: what a click on a node opens in
// the work panel, and what it tells the host.

#include "Module/uCommonFuncs.h"
#include "Platform/Vcl/ImgList.h"
#include "Platform/Vcl/RzPanel.h"
#include "Platform/Vcl/TreeView.h"
#include "Platform/Vcl/WindowLock.h"
#include "Screens/ShellHost.h"
#include "Screens/uFrameBuilder.h"
#include "Screens/uJXFrameDownOrder.h"
#include "Screens/uJXFrameOrderTree.h"
#include "Screens/uJXFrameParamsSet.h"
#include "Screens/uJXFrameQueryBase.h"
#include "Screens/uJXFrameShareQueryBase.h"

#include <gtest/gtest.h>

#include <QTreeView>

#include <stdexcept>
#include <string>
#include <vector>

using namespace vcl;

namespace {

// The shell is declared before the form, so it is destroyed after it and the screens still have
// their host while they close. The form owns both the panel and the tree: each Make() deletes the
// old pair and sets the two pointers anew.
struct OrderTreeTest : ::testing::Test {
    ShellHost shell;
    TComponentPtr<TForm> form;
    TRzPanel* work = nullptr;
    TJXFrameOrderTree* tree = nullptr;

    void SetUp() override {
        // The classes must be registered before Make(), because ShowFrame() there asks for its
        // screen by class name.
        RegisterFrameClasses(
            {&FrameClassOf<TJXFrameDownOrder>(), &FrameClassOf<TJXFrameParamsSet>()});
        Make();
    }
    // A form with the work panel and the tree beside it, started as the shell starts them.
    void Make() {
        // Dropping the old form first keeps two forms from living side by side; a plain assignment
        // would create the new one before it freed the old.
        form.reset();
        form = CreateOwnerless<TForm>();
        work = Create<TRzPanel>(form.get());
        tree = Create<TJXFrameOrderTree>(form.get());
        form->SetBounds(0, 0, 800, 400);
        work->SetParent(form.get());
        work->SetBorderOuter(fsNone);
        work->SetAlign(alClient);
        tree->SetParent(form.get());
        tree->SetWidth(220);
        tree->SetAlign(alRight);
        // Reload() throws while the tree has no work panel, so SetWorkPanel() has to come before
        // it.
        tree->InitOnce();
        tree->SetWorkPanel(work);
        tree->Reload();
        tree->ShowFrame(0, "TJXFrameDownOrder");
        form->Show();
    }
    // GetNext() walks children too, collapsed or not, so a node is found before its parents are
    // opened. Of equal captions the first wins; null means there is no such node.
    TTreeNode* Node(std::string_view caption) const {
        for (TTreeNode* n = tree->TreeView->Items().GetFirstNode(); n; n = n->GetNext())
            if (n->Text() == caption)
                return n;
        return nullptr;
    }
    // What a user does: open the node's parents, then click its caption.
    void Click(std::string_view caption) {
        // The assertion leaves only Click(), not the calling test, which then goes on with nothing
        // clicked.
        TTreeNode* node = Node(caption);
        ASSERT_NE(node, nullptr) << caption;
        // A node under a collapsed parent has no row to click. False opens one level only, so the
        // loop climbs to the root.
        for (TTreeNode* p = node->Parent(); p; p = p->Parent())
            p->Expand(false);
        const TRect r = tree->TreeView->NodeRect(node);
        QWidget* viewport = tree->TreeView->View()->viewport();
        const QPoint at = viewport->mapFrom(tree->TreeView, QPoint(r.Left, r.Top));
        // The x offset grows with the depth so that it hits the caption and not the expander: 19 *
        // 1 + 8 = 27 pixels for a top node, 19 * 2 + 8 = 46 for its child.
        vcltest::Click(*viewport, at.x() + 19 * (node->Level() + 1) + 8, at.y() + r.Height() / 2);
    }
    // The class of the screen the user sees in the work panel, and how many screens it holds.
    std::string Shown() const {
        // If several screens were visible at once, the last in the list would be named; "none"
        // means that the panel shows nothing.
        std::string shown = "none";
        for (TControl* c : work->ControlList())
            if (c->Visible())
                shown = std::string(c->ClassName());
        return shown;
    }
};

} // namespace

TEST_F(OrderTreeTest, TheSampleGuideWithItsIncludeConditionAndMenuTable) {
    std::vector<std::string> captions;
    // Each caption gets one dot per level, so a single list checks order and nesting together.
    for (TTreeNode* n = tree->TreeView->Items().GetFirstNode(); n; n = n->GetNext())
        captions.push_back(std::string(n->Level(), '.') + n->Text());
    EXPECT_EQ(captions, (std::vector<std::string>{"交易委托", ".交易回报", ".参数设置", "查询统计",
                                                  ".申报查询", ".受托查询", ".历史申报",
                                                  ".撤销查询", ".了结查询", ".受托汇总",
                                                  ".账单查询", ".资金调拨", "市场服务", ".市场公告",
                                                  ".客服热线", ".华东专区", ".行情提醒"}));
    EXPECT_TRUE(Node("交易委托")->Expanded());
    EXPECT_FALSE(Node("查询统计")->Expanded());
    EXPECT_EQ(Shown(), "TJXFrameDownOrder");
    // The id is the 0 that Make() passed to ShowFrame(), not the 1001 of the node that opens the
    // same class.
    EXPECT_EQ(tree->CurrentNodeID(), 0);
    EXPECT_EQ(DownOrderFrameHandle, tree->Director()->CurrentFrame()->Handle());
}

TEST_F(OrderTreeTest, ClicksOpenTheirNodesScreens) {
    struct Case {
        std::vector<const char*> clicks;
        const char* shown;
        std::size_t screens; // held by the work panel, shown or not
        std::int32_t current;
    };
    // The count of 3 is the hidden down-order screen plus one screen for each of the two queries;
    // going back to the first query adds none. A host form removes the down-order screen but
    // leaves a query screen, hence 2 after 申报查询 and 市场公告. The group node 查询统计 opens nothing and
    // only becomes the current node.
    for (const Case& c : {
             Case{{"参数设置"}, "TJXFrameParamsSet", 1, 1002},
             Case{{"交易回报"}, "TJXFrameDownOrder", 1, 1001},
             Case{{"申报查询", "历史申报", "申报查询"}, "TJXFrameQueryBase", 3, 1101},
             Case{{"市场公告"}, "TfrmHostBulletin", 1, 1201},
             Case{{"市场公告", "参数设置"}, "TJXFrameParamsSet", 1, 1002},
             Case{{"申报查询", "市场公告"}, "TfrmHostBulletin", 2, 1201},
             Case{{"查询统计"}, "TJXFrameDownOrder", 1, 1100},
         }) {
        Make(); // a fresh tree and work panel for each sequence
        std::string name;
        for (const char* click : c.clicks) {
            name += std::string(click) + " ";
            Click(click);
        }
        EXPECT_EQ(Shown(), c.shown) << name;
        EXPECT_EQ(work->ControlList().size(), c.screens) << name;
        EXPECT_EQ(tree->CurrentNodeID(), c.current) << name;
        EXPECT_EQ(LockedWindow(), nullptr) << name;
    }
}

TEST_F(OrderTreeTest, ClickingTheShownNodeAgainMakesNoNewScreen) {
    Click("参数设置");
    TFrameBase* frame = tree->Director()->CurrentFrame();
    Click("参数设置");
    // Comparing pointers proves that the screen object itself was kept, not replaced by an equal
    // one.
    EXPECT_EQ(tree->Director()->CurrentFrame(), frame);
    // The same class for another node: the screen is reused with the new id.
    Click("交易回报");
    TFrameBase* downOrder = tree->Director()->CurrentFrame();
    Click("交易委托");
    EXPECT_EQ(tree->Director()->CurrentFrame(), downOrder);
    EXPECT_EQ(downOrder->FrameID(), 1000);
    // Two query nodes share one query screen, which takes the second code.
    Click("申报查询");
    TJXFrameQueryBase* query = tree->QueryScreen();
    Click("受托查询");
    EXPECT_EQ(tree->QueryScreen(), query);
    EXPECT_EQ(query->QueryCode(), "QueryCont");
    // The grid name follows from the query code: "GD_" and the code in capitals, so QueryCont
    // gives GD_QUERYCONT.
    EXPECT_EQ(query->GridName(), "GD_QUERYCONT") << "formatted again for the second code";
    EXPECT_EQ(query->FrameID(), 1102);
}

TEST_F(OrderTreeTest, AHostFormTakesThePlaceOfTheDirectorsScreen) {
    Click("市场公告");
    EXPECT_EQ(tree->Director()->CurrentFrame(), nullptr);
    EXPECT_EQ(DownOrderFrameHandle, 0u) << "the down-order frame is gone";
    QWidget* hostWidget = tree->HostForm();
    ASSERT_NE(hostWidget, nullptr);
    auto* hostForm = FormOfWidget(hostWidget);
    ASSERT_NE(hostForm, nullptr);
    EXPECT_EQ(hostForm->Parent(), work);
    EXPECT_EQ(hostForm->BorderStyle(), bsNone);
    EXPECT_EQ(hostForm->HelpKeyword(), "今日无新公告");
    EXPECT_EQ(hostForm->BoundsRect(), work->ClientRect());
    // The work panel grows: the relayout embeds the form again at the new size.
    form->SetBounds(0, 0, 900, 500);
    // Resizing the form leaves the embedded form at its old size. Without this check the next
    // comparison could pass even if RealignWork() did nothing.
    ASSERT_NE(hostForm->Width(), work->Width());
    tree->RealignWork();
    EXPECT_EQ(hostForm->BoundsRect(), Rect(0, 0, work->Width(), work->Height()));
    // A QPointer turns null when its widget is deleted, so the freeing can be tested without
    // touching the dead form. The plain hostForm pointer must not be used after the next click.
    QPointer<QWidget> alive = hostWidget;
    Click("参数设置");
    EXPECT_TRUE(alive.isNull()) << "the host form was freed";
    EXPECT_EQ(tree->HostForm(), nullptr);
    EXPECT_EQ(Shown(), "TJXFrameParamsSet");
}

TEST_F(OrderTreeTest, NoticeNodesTellTheHostAndTheSelectionJumpsBack) {
    Click("参数设置");
    Click("客服热线");
    EXPECT_EQ(shell.host.orderTreeNotices, std::vector<std::string>{"客服热线:400-800-8888"});
    // A notice node opens no screen, so the selection returns to the node that was current before
    // the click, while the current id moves on to the notice.
    EXPECT_EQ(tree->TreeView->Selected(), Node("参数设置"));
    EXPECT_EQ(Shown(), "TJXFrameParamsSet");
    EXPECT_EQ(tree->CurrentNodeID(), 1202) << "the notice node counts as shown";
    Click("行情提醒");
    const auto& sent = shell.host.Messages().Broadcasts();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Message, 0xE513u);
    EXPECT_EQ(sent[0].WParam, 1205u);
    EXPECT_EQ(sent[0].LParam, 0);
    // The jump goes back to 客服热线 and not to 参数设置, because the first notice had become the current
    // node although its own selection was undone.
    EXPECT_EQ(tree->TreeView->Selected(), Node("客服热线"));
    EXPECT_EQ(Shown(), "TJXFrameParamsSet");
}

namespace {
// A tree whose query screen cannot be opened, to drive OpenNode() through its error path. It also
// makes the trade type and the guide file name settable from the test.
class TFailingTree : public TFrameOrderTree {
public:
    using TFrameOrderTree::TFrameOrderTree;
    TFrameBase* OpenQueryScreen(TWinControl*, const TNodeDate&) override {
        throw std::runtime_error("no query screen");
    }
    using TFrameOrderTree::TradeType;
    void UseGuide(std::string name) { SetGuideFileName(std::move(name)); }
};
} // namespace

TEST_F(OrderTreeTest, BuildingNeedsATradeTypeAndAPanelAndAnErrorReleasesThePaintingLock) {
    auto* bare = Create<TFailingTree>(form.get());
    bare->SetParent(form.get());
    bare->InitOnce();
    // Returns the text of the error that Reload() throws, so each step below can supply one
    // missing thing and see which check comes next: trade type first, then panel.
    const auto message = [&] {
        try {
            bare->Reload();
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message(), "交易模式TradeType不能为空!");
    bare->TradeType = "JX";
    EXPECT_EQ(message(), "显示容器不为能nil!");
    bare->SetWorkPanel(work);
    bare->UseGuide("NoSuchGuide.Dat");
    EXPECT_EQ(message(), "no error");
    EXPECT_EQ(bare->TreeView->Items().Count(), 0) << "no guide file, no nodes";

    TNodeDate query;
    query.Kind = 3;
    query.NodeID = 9;
    query.Target = "QueryFrame";
    query.Param = "QueryOrder";
    // The node's id is taken over before its screen opens, so it stays 9 after the error. The lock
    // has to be released on this path as well, or the form would stop painting.
    EXPECT_THROW(bare->OpenNode(&query), std::runtime_error);
    EXPECT_EQ(LockedWindow(), nullptr);
    EXPECT_TRUE(form->updatesEnabled());
    EXPECT_EQ(bare->CurrentNodeID(), 9);
}

TEST_F(OrderTreeTest, TheTreeShowsTheFormsIconsUnlessAnIconFileReplacesThem) {
    ASSERT_EQ(tree->TreeView->Images(), tree->ImgShare);
    EXPECT_EQ(tree->ImgShare->Count(), 24) << "no Client.icon beside the module";
    EXPECT_EQ(tree->ImgShare->Width(), 16);

    TempFolder files;
    // The height gives the icon size and the width their number: 60 / 20 = 3 icons of 20 pixels.
    QImage strip(60, 20, QImage::Format_ARGB32);
    strip.fill(Qt::green);
    ASSERT_TRUE(strip.save(QString::fromStdString(files.File("Client.icon")), "PNG"));
    files.Write("NotAnImage.icon", "icons");
    // Only 10 pixels wide at a height of 20, this strip holds no whole icon and is refused.
    QImage tall(10, 20, QImage::Format_ARGB32);
    tall.fill(Qt::green);
    tall.save(QString::fromStdString(files.File("Tall.icon")), "PNG");
    struct Case {
        const char* file;
        bool read;
        int count, size;
    };
    // The two refused files come first, so the list must still hold its 24 icons of 16 pixels
    // after them; the good file then replaces it.
    for (const Case& c : {Case{"NotAnImage.icon", false, 24, 16}, Case{"Tall.icon", false, 24, 16},
                          Case{"Client.icon", true, 3, 20}}) {
        EXPECT_EQ(TFrameOrderTree::ReadIconFile(*tree->ImgShare, files.File(c.file)), c.read)
            << c.file;
        EXPECT_EQ(tree->ImgShare->Count(), c.count) << c.file;
        EXPECT_EQ(tree->ImgShare->Width(), c.size) << c.file;
    }
}
