#pragma once
// The trader's bills from the host, without a tool bar.

#include "Controls/N7_Panels.h"
#include "Screens/uJXFrameShareQueryBase.h"

class TJXFrameQueryBill : public TJXFrameShareQueryBase {
    VCL_CLASS(TJXFrameQueryBill, TJXFrameShareQueryBase)
public:
    explicit TJXFrameQueryBill(vcl::TComponent* owner) : TJXFrameShareQueryBase(owner) {
        N7ContainerTool->SetVisible(false);
    }

    void InitFrame() override {
        TJXFrameShareQueryBase::InitFrame();
        SetQueryCode("QueryBill");
    }
};
