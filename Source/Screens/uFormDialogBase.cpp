/*
 * Builds the frame that derived dialogs fill: a white header docked at the top, a button strip
 * docked at the bottom and a container taking the space between, all parented to the inherited
 * N7Container. Everything is created in the constructor, so a derived constructor can already
 * change captions and put its own controls into N7Container1. Both buttons carry a modal result,
 * so a form that has to check its input first must clear the one on btnOk.
 */
#include "Screens/uFormDialogBase.h"

#include "Controls/N7_Button.h"
#include "Controls/N7_Panels.h"
#include "Controls/uSkinHandler.h"
#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/StdCtrls.h"

using namespace vcl;
using n7::TN7BitBtn;
using n7::TN7Container;

TfrmDialogFormBase::TfrmDialogFormBase(TComponent* owner, bool dialog)
    : TfrmContainerBase(owner, dialog) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 420, 300);
    pnlDummyTitle->SetCaption("   对话框标题");

    PnlTop = Create<TPanel>(this);
    PnlTop->SetName("PnlTop");
    PnlTop->SetParent(N7Container);
    PnlTop->SetAlign(alTop);
    PnlTop->SetHeight(46);
    PnlTop->SetBevelOuter(bvNone);
    PnlTop->SetColor(clWhite);
    PnlTop->SetShowCaption(false);

    ImgLogo = Create<TImage>(this);
    ImgLogo->SetName("ImgLogo");
    ImgLogo->SetParent(PnlTop);
    ImgLogo->SetBounds(8, 7, 32, 32);

    lblFormKind = Create<TLabel>(this);
    lblFormKind->SetName("lblFormKind");
    lblFormKind->SetParent(PnlTop);
    lblFormKind->SetCaption("对话框标题");
    lblFormKind->Font().SetColor(clGreen);
    lblFormKind->Font().SetStyle(fsBold);
    // A negative height gives the size of the characters themselves, without the font's internal
    // leading.
    lblFormKind->Font().SetHeight(-19);
    lblFormKind->SetLeft(48);
    lblFormKind->SetTop(4);

    lblFormSubKind = Create<TLabel>(this);
    lblFormSubKind->SetName("lblFormSubKind");
    lblFormSubKind->SetParent(PnlTop);
    lblFormSubKind->SetCaption("子标题");
    lblFormSubKind->SetLeft(60);
    lblFormSubKind->SetTop(28);

    PnlBottom = Create<TPanel>(this);
    PnlBottom->SetName("PnlBottom");
    PnlBottom->SetParent(N7Container);
    PnlBottom->SetAlign(alBottom);
    PnlBottom->SetHeight(41);
    PnlBottom->SetBevelOuter(bvNone);
    PnlBottom->SetShowCaption(false);
    PnlBottom->SetTag(SkinSkipTag);

    N7Container1 = Create<TN7Container>(this);
    N7Container1->SetName("N7Container1");
    N7Container1->SetParent(N7Container);
    N7Container1->SetAlign(alClient);

    btnOk = Create<TN7BitBtn>(this);
    btnOk->SetName("btnOk");
    btnOk->SetParent(PnlBottom);
    btnOk->SetCaption("确 定");
    btnOk->SetModalResult(mrOk);
    // Measured from the strip's width at this moment, so the strip must be parented and aligned
    // first. At a width of 420 this button spans 250 to 325 and btnCancel starts at 332; the right
    // anchors keep these distances when the form is resized.
    btnOk->SetBounds(PnlBottom->Width() - 170, 8, 75, 25);
    btnOk->SetAnchors(akTop | akRight);

    btnCancel = Create<TN7BitBtn>(this);
    btnCancel->SetName("btnCancel");
    btnCancel->SetParent(PnlBottom);
    btnCancel->SetCaption("取 消");
    // Makes Esc act as a click on this button.
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetBounds(PnlBottom->Width() - 88, 8, 75, 25);
    btnCancel->SetAnchors(akTop | akRight);
}

void TfrmDialogFormBase::Loaded() {
    TfrmContainerBase::Loaded();
    SetTitleBar(false);
}
