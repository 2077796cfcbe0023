#pragma once
// The trading mode's dialogs: the skinned title bar and the host's skin on everything inside.

#include "Screens/uFormDialogBase.h"

class TSelfParams;

class TfrmJXDialogFormBase : public TfrmDialogFormBase {
    VCL_CLASS(TfrmJXDialogFormBase, TfrmDialogFormBase)
public:
    explicit TfrmJXDialogFormBase(vcl::TComponent* owner, bool dialog = true)
        : TfrmDialogFormBase(owner, dialog) {}

    void Loaded() override;
    void InitForm() override;
    TSelfParams& GetSelfParams() const;
};
