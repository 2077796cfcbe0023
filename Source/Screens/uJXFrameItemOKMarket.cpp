/*
 * Fills the board through BuildStepRows at setup and again on every tab change, each time after
 * the layout has been chosen.
 */
#include "Screens/uJXFrameItemOKMarket.h"

#include "Module/uJXLoginData.h"

void TJXFrameItemOKMarket::SetupGrid() {
    TJXFrameMarket::SetupGrid();
    SelectLayout("ItemOKMarket.ini");
    BuildRows();
}

void TJXFrameItemOKMarket::BuildRows() {
    BuildStepRows("C", TRowPairs{true, true, false}, "[%s]项目受托成功加载失败,原因:%s");
}

void TJXFrameItemOKMarket::BoardTabChange(const TWareInfoRcd* ware) {
    SelectLayout(ware && IsCode(ware->USETYPE, "A") ? "ItemOKMarketA.ini" : "ItemOKMarket.ini");
    BuildRows();
}
