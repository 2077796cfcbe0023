/*
 * Puts a cancel action on the rows of the settlement order query and leaves the work to the
 * inherited CancelFromRow.
 */
#include "Screens/uJXFrameQueryFlat.h"

#include "Module/uCommonFuncs.h"

void TJXFrameQueryFlat::InitFrame() {
    TJXFrameQueryBase::InitFrame();
    SetRowAction("撤销");
    ColumnAction = [this](vcl::TComponent* sender) { CancelClick(sender); };
    SetQueryCode("QueryFlat");
}

void TJXFrameQueryFlat::CancelClick(vcl::TComponent*) {
    // The two name lists differ here: ORDERDATE and ORDERNO against ENDDATE and ENDNO.
    CancelFromRow({"m2042",
                   {"PCODE", "PNAME", "ENDMONEY"},
                   "PL_FlatRepeal",
                   {"ORDERDATE", "ORDERNO"},
                   {"ENDDATE", "ENDNO"},
                   "ENDNO",
                   "m2043",
                   "m2044"});
}
