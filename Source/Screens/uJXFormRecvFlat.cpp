#include "Screens/uJXFormRecvFlat.h"

#include "Controls/N7_Control.h"
#include "Controls/N7_Panels.h"
#include "Controls/N7_WebControl.h"

using namespace vcl;

TfrmJXRecvFlat::TfrmJXRecvFlat(TComponent* owner) : TfrmJXDialogFormBase(owner) {
    SetCaption("受托了结");
    lblFormKind->SetCaption("受托了结");
    int top = 8;
    const auto row = [&](std::string_view name, std::string_view caption) {
        auto* grid = vcl::Create<n7::TN7LabelGrid>(this);
        grid->SetName(name);
        grid->SetParent(N7Container1);
        grid->SetBounds(12, top, 380, 24);
        grid->SetCaptionWidth(110);
        grid->SetCaption(caption);
        top += 26;
        return grid;
    };
    lbgID = row("lbgID", "项目代码");
    lbgName = row("lbgName", "项目名称");
    lbgType = row("lbgType", "类型");
    lbgDays = row("lbgDays", "到期剩余天数");
    lbgMoney = row("lbgMoney", "了结受托金额");
    lblMoney = vcl::Create<n7::TN7HTMLLabel>(this);
    lblMoney->SetName("lblMoney");
    lblMoney->SetParent(N7Container1);
    lblMoney->SetBounds(124, top + 2, 260, 18);
    lblMoney->SetCaption("最大可了结<RED><B>%s</F></C>元");
}
