#pragma once
// The open applications: each row offers its cancellation.

#include "Screens/uJXFrameQueryBase.h"

class TJXFrameQueryOrder : public TJXFrameQueryBase {
    VCL_CLASS(TJXFrameQueryOrder, TJXFrameQueryBase)
public:
    explicit TJXFrameQueryOrder(vcl::TComponent* owner) : TJXFrameQueryBase(owner) {}

    void InitFrame() override;
    bool TakesPairsStraight() const override { return true; }
    // Cancels the application of the focused row.
    void CancelClick(vcl::TComponent* sender);
};
