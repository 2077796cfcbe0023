// The order dialogs as the quote boards open them: the flat board's take-over cell takes over an
// offer at the exchange, and the details cell shows the item's details.

#include "Screens/BoardHost.h"
#include "Screens/TradingHost.h"

#include "Controls/N7_Edits.h"
#include "Controls/N7_WebControl.h"
#include "Screens/uJXFormRecvOrder.h"
#include "Screens/uJXFrameFlatMarket.h"
#include "Screens/uJXFrameItemMarket.h"
#include "Screens/uJXWareMore.h"
#include "Vcl/EditorInput.h"

#include <QApplication>
#include <QTimer>

using namespace vcl;

using BoardDialogsTest = boardtest::BoardHost;

// The dialog is modal, so the click on the cell does not return until it closes. The work inside
// it is queued beforehand with a zero timer, which fires in the dialog's own event loop.
TEST(BoardTakeOverTest, TheTakeOverCellTakesOverTheOfferAtTheExchange) {
    using Board = boardtest::BoardHost;
    TradingHost trading;
    auto form = CreateOwnerless<TForm>();
    form->SetBounds(0, 0, 1200, 360);
    auto* board = Create<TJXFrameFlatMarket>(form.get());
    board->SetParent(form.get());
    board->SetAlign(alClient);
    form->Show();
    board->InitOnce();
    Board::Deliver();
    THvGrid& grid = *board->GridMarket;
    const std::int64_t before = trading.exchange.MoneyOf("T0001");
    TModalResult result = mrNone;
    std::string item;
    QTimer::singleShot(0, [&] {
        // Without a dialog the callback just returns; item and result keep their starting values
        // and the checks below fail.
        auto* dialog = dynamic_cast<TfrmJXRecvOrder*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        item = dialog->lbgID->GetValue();
        QApplication::setActiveWindow(dialog);
        dialog->edtMoney->SetFocus();
        // With everything selected, the typed amount replaces what the field holds instead of
        // being added to it.
        dialog->edtMoney->SelectAll();
        vcltest::Type("1000");
        vcltest::Click(*dialog->btnOk, 5, 5);
        result = dialog->ModalResult();
        // A refused order leaves the dialog open, and the click that opened it would wait forever;
        // closing it lets the test go on and fail.
        if (result != mrOk)
            dialog->Close();
    });
    Board::ClickCell(grid, Board::Column(grid, "接手受托"), Board::RowOf(grid, "S0000001"));
    EXPECT_EQ(item, "A3003");
    EXPECT_EQ(result, mrOk) << "the exchange took the offer over";
    // Compared with the balance read before the click, so the check does not depend on the
    // starting amount: exactly the 1000 typed has gone.
    EXPECT_EQ(trading.exchange.MoneyOf("T0001"), before - 1000);
    EXPECT_EQ(trading.Requests("PL_Sale"), 1u);
    EXPECT_TRUE(trading.host.errorBoxes.empty());
}

TEST_F(BoardDialogsTest, TheDetailsCellAndADoubleClickShowTheItemsDetails) {
    auto& board = MakeBoard<TJXFrameItemMarket>();
    THvGrid& grid = *board.GridMarket;
    std::vector<std::string> shown;
    // Queues one look at the next modal dialog, noting its item and closing it so that the click
    // can return. The timer fires once, so this must be called again before the double click.
    const auto look = [&] {
        QTimer::singleShot(0, [&] {
            auto* details = dynamic_cast<TfrmJXWareMore*>(QApplication::activeModalWidget());
            if (!details)
                return;
            shown.push_back(details->WareID);
            details->Close();
        });
    };
    look();
    ClickCell(grid, Column(grid, "详细"), RowOf(grid, "A1002"));
    look();
    DoubleClickCell(grid, Column(grid, "项目名称"), RowOf(grid, "A1001"));
    // The order proves that both ways opened the dialog, and for the row that was clicked rather
    // than for one selected earlier.
    EXPECT_EQ(shown, (std::vector<std::string>{"A1002", "A1001"}));
}
