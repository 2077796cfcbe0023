#pragma once
// The trader's settlement orders: each row offers its cancellation.

#include "Screens/uJXFrameQueryBase.h"

class TJXFrameQueryFlat : public TJXFrameQueryBase {
    VCL_CLASS(TJXFrameQueryFlat, TJXFrameQueryBase)
public:
    explicit TJXFrameQueryFlat(vcl::TComponent* owner) : TJXFrameQueryBase(owner) {}

    void InitFrame() override;
    bool TakesPairsStraight() const override { return true; }
    // Cancels the settlement order of the focused row.
    void CancelClick(vcl::TComponent* sender);
};
