#include "Screens/uJXFormRecvOrder.h"

#include "Controls/N7_Button.h"
#include "Controls/N7_Panels.h"
#include "Controls/N7_WebControl.h"
#include "Platform/Vcl/ExtCtrls.h"

using namespace vcl;

TfrmJXRecvOrder::TfrmJXRecvOrder(TComponent* owner, bool dialog)
    : TfrmJXDialogFormBase(owner, dialog) {
    SetCaption("接手受托");
    pnlDummyTitle->SetCaption("接手受托");
    PnlTop->SetVisible(false);
    SetBounds(0, 0, 420, 330);
    struct TRow {
        n7::TN7LabelGrid** Grid;
        const char* Name;
        const char* Caption;
    };
    const TRow rows[] = {{&lbgID, "lbgID", "项目代码"},
                         {&lbgName, "lbgName", "项目名称"},
                         {&lbgType, "lbgType", "类型"},
                         {&lbgDays, "lbgDays", "到期剩余天数"},
                         {&lbgSY, "lbgSY", "到期收益"},
                         {&lbgWX, "lbgWX", "到期尾息"},
                         {&lbgUintMoney, "lbgUintMoney", "每单位了结补贴"},
                         {&lbgComm, "lbgComm", "总补贴费"}};
    int top = 8;
    for (const TRow& row : rows) {
        auto* grid = Create<n7::TN7LabelGrid>(this);
        grid->SetName(row.Name);
        grid->SetParent(N7Container1);
        grid->SetCaption(row.Caption);
        grid->SetCaptionWidth(130);
        grid->SetCaptionAlignMent(taLeftJustify);
        grid->SetBounds(12, top, 380, 26);
        *row.Grid = grid;
        top += 28;
    }
    btnOk->SetEnabled(false);
}
