// The trading shell as the user sees it: its two tabs painted in the skin's colours, the tree on
// "更多", the down-order frame in the work panel at start, and the messages it takes.

#include "Controls/uUIColors.h"
#include "Module/uMessageUnit.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/PageControl.h"
#include "Platform/Vcl/RzPanel.h"
#include "Platform/Vcl/TreeView.h"
#include "Screens/ShellHost.h"
#include "Screens/uFrameBuilder.h"
#include "Screens/uJXFrameDownOrder.h"
#include "Screens/uJXFrameOrderBaseEx.h"
#include "Screens/uJXFrameOrderTree.h"

#include <gtest/gtest.h>

#include <QTreeView>

#include <string>
#include <vector>

using namespace vcl;
using vcltest::PixelAt;

namespace {

struct TradingShellTest : ::testing::Test {
    ShellHost shell;
    TComponentPtr<TForm> form;
    TJXFrameOrderBaseEx* order = nullptr;

    void Start() {
        LoadUIColors(&shell.host.Skin());
        form = CreateOwnerless<TForm>();
        form->SetBounds(0, 0, 1000, 320);
        order = Create<TJXFrameOrderBaseEx>(form.get()); // inline, started by the main form
        order->SetParent(form.get());
        order->SetAlign(alClient);
        order->InitOnce();
        form->Show();
    }
    void TearDown() override { form.reset(); }
    // Asks the Director anew on each call, since a tab click or ShowNode replaces the frame. The
    // result is null while a frame of another class is shown, hence the ASSERT_NE before it is
    // used.
    TJXFrameDownOrder* DownOrder() const {
        return dynamic_cast<TJXFrameDownOrder*>(order->FrameOrderTree->Director()->CurrentFrame());
    }
    // Clicks the middle of the tab: the second one, (109, 0, 218, 26), is hit at 109 + 54 = 163
    // across and 13 down. The tab must be visible, as a hidden one has an empty rectangle.
    void ClickTab(TRzPageControl& page, int index) {
        const TRect r = page.TabRect(index);
        vcltest::Click(page, r.Left + r.Width() / 2, r.Top + r.Height() / 2);
    }
};

} // namespace

TEST_F(TradingShellTest, AtStartTheShellShowsItsTabsAndTheDownOrderFrame) {
    Start();
    TRzPageControl& page = *order->Page;
    ASSERT_EQ(page.PageCount(), 2);
    EXPECT_EQ(page.Pages(0)->Caption(), "Zelqora委托");
    EXPECT_EQ(page.Pages(1)->Caption(), "更多");
    EXPECT_EQ(page.ActivePageIndex(), 0);
    EXPECT_EQ(page.Width(), 220);
    // Each tab is 109 pixels wide, so the two end at 218, two short of the control's width of 220.
    // The pixel checks of the painting test rest on these numbers.
    EXPECT_EQ(page.TabRect(1), Rect(109, 0, 218, 26));
    EXPECT_EQ(OrderFrameHandle, order->Handle());
    ASSERT_NE(DownOrder(), nullptr);
    EXPECT_EQ(DownOrderFrameHandle, DownOrder()->Handle());
    EXPECT_EQ(DownOrder()->Parent(), order->pnlWork);
    EXPECT_GT(order->FrameOrderTree->TreeView->Items().Count(), 10) << "the sample guide";
    // The work panel, the 2-pixel spacer and the tabs side by side.
    EXPECT_EQ(order->pnlWork->BoundsRect().Right, order->RzPanel2->Left());
    EXPECT_EQ(order->RzPanel2->Width(), 2);
    EXPECT_EQ(order->RzPanel2->BoundsRect().Right, page.Left());

    // The down-order frame's eight pages; the return log first while DispAutoBack is on.
    TRzPageControl& pages = *DownOrder()->Page;
    std::vector<std::string> captions;
    for (int i = 0; i < pages.PageCount(); ++i)
        captions.push_back(pages.Pages(i)->Caption());
    EXPECT_EQ(captions, (std::vector<std::string>{"系统回报", "申报查询", "撤销查询", "受托查询",
                                                  "受托汇总", "了结查询", "资金查询", "日金收益"}));
    // Sheet numbers don't follow the page order: TabSheet8 is page 0, the return log, and
    // TabSheet1 comes after it.
    EXPECT_EQ(pages.ActivePage(), DownOrder()->TabSheet8);
    EXPECT_TRUE(DownOrder()->TabSheet8->TabVisible());
}

TEST_F(TradingShellTest, WithoutTheReturnLogTheOrderQueryPageComesFirst) {
    // Has to come before Start, because the file is read only when the settings object is made.
    shell.UserConfig("DispAutoBack=0");
    Start();
    EXPECT_FALSE(DownOrder()->TabSheet8->TabVisible());
    EXPECT_EQ(DownOrder()->Page->ActivePage(), DownOrder()->TabSheet1);
    // The hidden sheet keeps index 0 and its place in the page list; only its tab rectangle
    // becomes empty.
    EXPECT_TRUE(DownOrder()->Page->TabRect(0).IsEmpty());
}

TEST_F(TradingShellTest, TheTabsArePaintedByTheShellsHandlersInTheSkinsColours) {
    Start();
    TRzPageControl& page = *order->Page;
    ClickTab(page, 1);
    ASSERT_EQ(page.ActivePageIndex(), 1);
    const QImage shot = vcltest::Render(page);
    const TUIColorSettings& ui = UIColors;
    // With equal colours the next two checks would pass even if the selected and the other tab
    // were painted the wrong way round.
    ASSERT_NE(ui.UI_COLOR_PANEL_BACK, ui.UI_COLOR_PAGE_BACK) << "the sample skin tells them apart";
    // The second tab starts at 109, so 112 is three pixels inside it, and 4 is inside the first.
    EXPECT_EQ(PixelAt(shot, 112, 4), ui.UI_COLOR_PANEL_BACK) << "the selected tab";
    EXPECT_EQ(PixelAt(shot, 4, 4), ui.UI_COLOR_PAGE_BACK) << "the other tab";
    EXPECT_EQ(PixelAt(shot, 110, 0), ui.UI_COLOR_PANEL_FRAME) << "the line right of the other tab";
    // A rectangle's right side is exclusive: 218 is the first column past the selected tab and 219
    // the last of the control. In the same way row 26 is the first below the tabs.
    EXPECT_EQ(PixelAt(shot, 218, 12), ui.UI_COLOR_PANEL_FRAME) << "the selected tab's right edge";
    EXPECT_EQ(PixelAt(shot, 219, 12), ui.UI_COLOR_PANEL_FRAME) << "the background's outline";
    EXPECT_EQ(PixelAt(shot, 150, 26), ui.UI_COLOR_PAGE_SELECT_FRAME) << "the card's top line";
    // The tree shows on its page in the skin's tree colours.
    TRzTreeView& tree = *order->FrameOrderTree->TreeView;
    EXPECT_TRUE(tree.isVisibleTo(form.get()));
    const QImage treeShot = vcltest::Render(tree);
    EXPECT_EQ(PixelAt(treeShot, tree.Width() / 2, tree.Height() - 3), ui.UI_COLOR_TREEVIEW_BACK);
    EXPECT_EQ(PixelAt(treeShot, 0, tree.Height() / 2), ui.UI_COLOR_TREEVIEW_FRAME) << "its frame";
}

TEST_F(TradingShellTest, TheFirstTabShowsTheStartScreenAgainAndTheSecondReopensTheSelection) {
    Start();
    TJXFrameOrderTree& tree = *order->FrameOrderTree;
    TRzPageControl& page = *order->Page;
    ClickTab(page, 1);
    tree.ShowNode(1002); // 参数设置, as a click would
    EXPECT_EQ(tree.Director()->CurrentFrame()->ClassName(), "TJXFrameParamsSet");
    // The start screen replaces the settings frame, yet the tree keeps node 1002 as its selection.
    // That is why the next click on the second tab brings the settings back without another
    // ShowNode.
    ClickTab(page, 0);
    ASSERT_NE(DownOrder(), nullptr) << "the start screen again";
    ClickTab(page, 1);
    EXPECT_EQ(tree.Director()->CurrentFrame()->ClassName(), "TJXFrameParamsSet");
    EXPECT_EQ(tree.CurrentNodeID(), 1002);
    ClickTab(page, 0);
    TFrameBase* start = tree.Director()->CurrentFrame();
    ClickTab(page, 0); // the start screen shown: nothing changes
    // Compares the frame pointers, because a check of the class name would also pass if the click
    // had built a second down-order frame.
    EXPECT_EQ(tree.Director()->CurrentFrame(), start);
}

TEST_F(TradingShellTest, MessagesToTheShell) {
    Start();
    TJXFrameOrderTree& tree = *order->FrameOrderTree;
    tree.ShowNode(1201); // the host's bulletin
    QWidget* bulletin = tree.HostForm();
    ASSERT_NE(bulletin, nullptr);
    // The work panel grows with the form, but the bulletin keeps its old size until the shell is
    // told to lay it out again. This difference in width is what the cases measure.
    form->SetBounds(0, 0, 1200, 500);
    struct Case {
        win::UINT msg;
        win::LPARAM lParam;
        bool realigned;
    };
    // The realigning case must stay last: once the bulletin fits the panel, a case expecting no
    // change would fail. The two pcRelayout cases differ only in lParam, so the message alone is
    // not enough.
    for (const Case& c :
         {Case{ProcMessage(pcDataReady), 2005, false}, Case{ProcMessage(pcTextLine), 0, false},
          Case{ProcMessage(pcRelayout), 7, false}, Case{ProcMessage(pcRelayout), 2012, true}}) {
        win::SendMessage(OrderFrameHandle, c.msg, 0, c.lParam);
        EXPECT_EQ(bulletin->width() == order->pnlWork->Width(), c.realigned)
            << c.msg << " " << c.lParam;
    }
    EXPECT_EQ(bulletin->height(), order->pnlWork->Height());
}

TEST_F(TradingShellTest, TheOldStyleLetsThePagesPaintThemselves) {
    // Set before Start so that the shell and the down-order frame are both built with the old
    // style.
    shell.host.Skin().SetValue("downorder.page.newstyle", "0");
    Start();
    for (TRzPageControl* page : {order->Page, DownOrder()->Page}) {
        EXPECT_FALSE(page->OnPaintBackground);
        EXPECT_FALSE(page->OnPaintCardBackground);
        EXPECT_FALSE(page->OnPaintTabBackground);
    }
    EXPECT_TRUE(order->Page->OnChange) << "only the paint handlers go";
}

TEST_F(TradingShellTest, TheDownOrderHandleGoesWithItsFrame) {
    Start();
    const win::HWND handle = DownOrderFrameHandle;
    ASSERT_NE(handle, 0u);
    // Showing another node frees the down-order frame, which must also clear the global handle, or
    // senders would go on using a dead window.
    order->FrameOrderTree->ShowNode(1002);
    EXPECT_EQ(DownOrderFrameHandle, 0u);
    // The handle saved earlier stands for a sender that kept it: the message finds no window and
    // gives 0.
    EXPECT_EQ(win::SendMessage(handle, ProcMessage(pcTextLine), 0, 0), 0) << "nowhere to go";
    order->FrameOrderTree->ShowFrame(0, "TJXFrameDownOrder");
    EXPECT_NE(DownOrderFrameHandle, 0u);
    EXPECT_NE(DownOrderFrameHandle, handle) << "a new frame, a new window";
}
