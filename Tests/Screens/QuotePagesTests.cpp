// The quote pages of the main form: the four boards started behind a column of page buttons that
// choose the page, the buttons' heights, and the messages the frame takes.

#include "Screens/BoardHost.h"

#include "Controls/N7_Panels.h"
#include "Module/uMessageUnit.h"
#include "Platform/Vcl/ComCtrls.h"
#include "Platform/Vcl/RzPanel.h"
#include "Platform/Vcl/RzStatus.h"
#include "Platform/Vcl/StdCtrls.h"
#include "Screens/uJXFrameCallBoard.h"
#include "Screens/uJXFrameFlatMarket.h"
#include "Screens/uJXFrameItemMarket.h"
#include "Screens/uJXFrameItemOKMarket.h"

#include <array>

using namespace boardtest;

using QuotePagesTest = BoardHost;

TEST_F(QuotePagesTest, TheFrameStartsTheFourBoardsAndRegistersItsWindow) {
    auto& pages = MakeBoard<TJXFrameMarketMSG>();
    // One window serves both handles, so the messages of either sender end up in the same frame.
    EXPECT_EQ(MarketMsgFrameHandle, pages.Handle());
    EXPECT_EQ(MarketSetNoticeHandle, pages.Handle());
    for (const TFrameBase* board :
         std::array<const TFrameBase*, 4>{pages.FrameItemMarket, pages.FrameCallBoard,
                                          pages.FrameItemOKMarket, pages.FrameFlatMarket})
        EXPECT_TRUE(board->Initialized()) << board->Name();
    EXPECT_EQ(pages.PageMarket->ActivePageIndex(), 0);
    for (int i = 0; i < pages.PageMarket->PageCount(); ++i)
        EXPECT_FALSE(pages.PageMarket->Pages(i)->TabVisible()) << "the buttons stand for the tabs";
    EXPECT_EQ(pages.FrameItemMarket->Font().Size(), 9);
    // One character a line makes the caption run down the narrow button.
    EXPECT_EQ(pages.btnItem1->Caption(), "项\n目\n申\n报\n中");
    EXPECT_EQ(pages.btnItem1->Color(), UIColors.UI_COLOR_RED);
    EXPECT_EQ(pages.btnItem1->Font().Name(), UIColors.UI_FONT_DEFAULT_NAME);
    // the flat board's quotes arrive whether or not its button shows
    EXPECT_EQ(Keys(*pages.FrameFlatMarket->GridMarket).size(), 5u);
}

TEST_F(QuotePagesTest, AButtonShowsItsPageAndIsTheOneInRed) {
    auto& pages = MakeBoard<TJXFrameMarketMSG>();
    // Button and page share an index: button i of this array has to bring up page i.
    const std::array<vcl::TRzPanel*, 4> buttons = {pages.btnItem1, pages.btnItem2, pages.btnItem3,
                                                   pages.btnItem4};
    // Page 0 is showing at the start and comes last here, so each click really changes the page
    // and none lands on the one already shown.
    for (int chosen : {2, 1, 3, 0}) {
        vcl::TRzPanel& b = *buttons[static_cast<std::size_t>(chosen)];
        vcltest::Click(b, b.Width() / 2, b.Height() / 2);
        EXPECT_EQ(pages.PageMarket->ActivePageIndex(), chosen);
        for (int i = 0; i < 4; ++i) {
            const vcl::TRzPanel& other = *buttons[static_cast<std::size_t>(i)];
            EXPECT_EQ(other.Color(),
                      i == chosen ? UIColors.UI_COLOR_RED : UIColors.UI_COLOR_PANEL_BACK)
                << chosen << " " << i;
            EXPECT_EQ(other.Font().Color(), i == chosen ? vcl::clWhite : 0x808080u)
                << chosen << " " << i;
        }
    }
}

TEST_F(QuotePagesTest, TheButtonsShareTheHeightOfTheColumn) {
    for (const bool flat : {true, false}) {
        // The flag is set before the frame is made, and a new frame is made for each value,
        // because the buttons get their heights while the frame is being laid out.
        SelfParams().Config().FlatFlag = flat;
        auto& pages = MakeBoard<TJXFrameMarketMSG>(1000, 401);
        const int height = pages.N7Container->Height();
        const int shown = flat ? 4 : 3;
        // The division rounds down and the last button takes the rest. A column of 401 pixels with
        // four buttons gives three of 100 and a last one of 101.
        const int h = height / shown;
        EXPECT_EQ(pages.btnItem4->Visible(), flat);
        for (const vcl::TRzPanel* b : {pages.btnItem1, pages.btnItem2, pages.btnItem3})
            EXPECT_EQ(b->Height(), h) << flat;
        // The formula holds for the hidden button as well: with three shown, 401 pixels would give
        // 133 each and leave it 2.
        EXPECT_EQ(pages.btnItem4->Height(), height - 3 * h) << flat;
    }
}

TEST_F(QuotePagesTest, TheTradeStateNoticeSetsItsLabelAndTheRelayoutFillsTheContainer) {
    auto& pages = MakeBoard<TJXFrameMarketMSG>();
    TProcMessage messages;
    messages.SendText(pages.Handle(), "交易中", pcTextLine, 2006, pmSend);
    // The same text and command with 2006 leaves the label alone, so it is the number in lParam
    // that picks the notice, and 2007 is the one for the trade state.
    EXPECT_EQ(pages.lblTradeSta->Caption(), "未知") << "another notice";
    messages.SendText(pages.Handle(), "交易中", pcTextLine, 2007, pmSend);
    EXPECT_EQ(pages.lblTradeSta->Caption(), "交易中");
    // the ware of the order entry and the boards' notice arrive and change nothing
    messages.SendText(pages.Handle(), "A1001", pcDataReady, 2005, pmSend);
    EXPECT_EQ(pages.PageMarket->Align(), vcl::alClient);

    win::SendMessage(pages.Handle(), ProcMessage(pcRelayout), 0, 2011);
    EXPECT_EQ(pages.PageMarket->Align(), vcl::alClient);
    win::SendMessage(pages.Handle(), ProcMessage(pcRelayout), 0, 2012);
    // With 2011 the pages stay aligned to the client area; 2012 releases them and sizes them by
    // hand to the container, one pixel short in height. SendMessage returns after the frame has
    // handled the message, so the result can be read at once.
    EXPECT_EQ(pages.PageMarket->Align(), vcl::alNone);
    EXPECT_EQ(pages.PageMarket->Width(), pages.N7Container->Width());
    EXPECT_EQ(pages.PageMarket->Height(), pages.N7Container->Height() - 1);
    // the buttons stay in front of the pages that now reach under them
    const QPoint centre = pages.btnItem1->mapTo(&pages, QPoint(4, 4));
    // childAt gives the topmost child at the point. Had the enlarged pages come in front of the
    // buttons, it would return something of theirs instead.
    EXPECT_EQ(pages.childAt(centre), pages.btnItem1);
}

TEST_F(QuotePagesTest, TheWalkSkinsEachBoardsHintLineAndLeavesItsStatusPanelAlone) {
    // The skin has to be loaded first, then the colours taken from it, and only then the frame
    // made, as the boards are coloured while they start.
    host.Skin().LoadFile(std::string(JX_SOURCE_DIR) + "/Data/Skin.ini");
    LoadUIColors(&host.Skin());
    auto& pages = MakeBoard<TJXFrameMarketMSG>();
    const vcl::TColor hint = host.Skin().GetColor("UI_COLOR_MARQUEESTATUS_COLOR", vcl::clNone),
                      frame = host.Skin().GetColor("UI_COLOR_MARQUEESTATUS_FRAME", vcl::clNone);
    // clNone is the fallback handed to GetColor, so this makes sure that the skin really names the
    // colour before it is compared with anything.
    ASSERT_NE(hint, vcl::clNone);
    for (const TJXFrameMarket* board :
         std::array<const TJXFrameMarket*, 4>{pages.FrameItemMarket, pages.FrameCallBoard,
                                              pages.FrameItemOKMarket, pages.FrameFlatMarket}) {
        EXPECT_EQ(board->txtScrollHint->Color(), hint) << board->Name();
        EXPECT_EQ(board->txtScrollHint->FlatColor(), frame) << board->Name();
        EXPECT_EQ(board->pnlTemp->Color(), 0x303030u) << "Tag 77: " << board->Name();
    }
    // Pending layout and paint events are worked off first, so that the picture shows the form in
    // its final state.
    QApplication::processEvents();
    const QImage image = vcltest::Render(*form);
    // Turns a point of some widget into a point of the form's picture, since the whole form is
    // rendered at once.
    const auto at = [&](const QWidget& w, int x, int y) {
        const QPoint p = w.mapTo(form.get(), QPoint(x, y));
        return vcltest::PixelAt(image, p.x(), p.y());
    };
    const vcl::TRzMarqueeStatus& shown = *pages.FrameItemMarket->txtScrollHint;
    ASSERT_TRUE(shown.isVisible());
    // The pixel in column 0 lies on the hint line's border and has the frame colour; the next
    // check reads one pixel inside the border and finds the fill.
    EXPECT_EQ(at(shown, 0, shown.Height() / 2), frame);
    EXPECT_EQ(at(shown, shown.Width() - 2, 1), hint);
    const vcl::TRzPanel& status = *pages.FrameItemMarket->pnlTemp;
    EXPECT_EQ(at(status, 1, 1), 0x303030u);
}
