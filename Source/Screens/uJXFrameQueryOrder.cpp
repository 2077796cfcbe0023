/*
 * Puts a cancel action on the rows of the application query and leaves the work to the inherited
 * CancelFromRow.
 */
#include "Screens/uJXFrameQueryOrder.h"

#include "Module/uCommonFuncs.h"

void TJXFrameQueryOrder::InitFrame() {
    TJXFrameQueryBase::InitFrame();
    SetRowAction("撤单");
    ColumnAction = [this](vcl::TComponent* sender) { CancelClick(sender); };
    SetQueryCode("QueryOrder");
}

void TJXFrameQueryOrder::CancelClick(vcl::TComponent*) {
    // Both name lists are the same here, APPDATE and APPNO, unlike the settlement orders.
    CancelFromRow({"m2037",
                   {"PCODE", "PNAME", "APPMONEY"},
                   "PL_Repeal",
                   {"APPDATE", "APPNO"},
                   {"APPDATE", "APPNO"},
                   "APPNO",
                   "m2038",
                   "m2039"});
}
