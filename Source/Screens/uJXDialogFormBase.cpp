#include "Screens/uJXDialogFormBase.h"

#include "Controls/N7_Panels.h"
#include "Controls/uSkinHandler.h"
#include "Module/uSelfParams.h"

void TfrmJXDialogFormBase::Loaded() {
    TfrmDialogFormBase::Loaded();
    SetTitleBar(true);
}

void TfrmJXDialogFormBase::InitForm() {
    TfrmDialogFormBase::InitForm();
    SkinControls(N7Container);
}

TSelfParams& TfrmJXDialogFormBase::GetSelfParams() const {
    return SelfParams();
}
