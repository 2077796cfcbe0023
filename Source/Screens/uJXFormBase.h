#pragma once
// The base of the trading mode's main form and calculator dialog.

#include "Screens/uFormContainerBase.h"

class TSelfParams;

class TfrmJXFormBase : public TfrmContainerBase {
    VCL_CLASS(TfrmJXFormBase, TfrmContainerBase)
public:
    explicit TfrmJXFormBase(vcl::TComponent* owner, bool dialog = false)
        : TfrmContainerBase(owner, dialog) {}

    void InitForm() override { TfrmContainerBase::InitForm(); }
    TSelfParams& GetSelfParams() const;
};
