/*
 * Shows the step A wares in the market grid and rebuilds the rows after each layout switch, which
 * follows the chosen ware's USETYPE.
 */
#include "Screens/uJXFrameCallBoard.h"

#include "Module/uJXLoginData.h"

void TJXFrameCallBoard::SetupGrid() {
    TJXFrameMarket::SetupGrid();
    SelectLayout("ItemCallBoard.ini");
    BuildRows();
}

void TJXFrameCallBoard::BuildRows() {
    BuildStepRows("A", TRowPairs{false, false, false}, "[%s]项目申报预告加载失败,原因:%s");
}

void TJXFrameCallBoard::BoardTabChange(const TWareInfoRcd* ware) {
    SelectLayout(ware && IsCode(ware->USETYPE, "A") ? "ItemCallBoardA.ini" : "ItemCallBoard.ini");
    BuildRows();
}
