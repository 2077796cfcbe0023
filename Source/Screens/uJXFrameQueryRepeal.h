/*
 * A plain query screen that only selects the code "QueryRepeal" once the base frame is set up; it
 * adds no row action.
 */
#pragma once
// The trader's cancellations.

#include "Screens/uJXFrameQueryBase.h"

class TJXFrameQueryRepeal : public TJXFrameQueryBase {
    VCL_CLASS(TJXFrameQueryRepeal, TJXFrameQueryBase)
public:
    explicit TJXFrameQueryRepeal(vcl::TComponent* owner) : TJXFrameQueryBase(owner) {}

    void InitFrame() override {
        TJXFrameQueryBase::InitFrame();
        SetQueryCode("QueryRepeal");
    }
    bool TakesPairsStraight() const override { return true; }
};
