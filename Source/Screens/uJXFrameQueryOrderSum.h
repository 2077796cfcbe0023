/*
 * A plain query screen that only selects the code "QueryOrderSum" once the base frame is set up;
 * it adds no row action.
 */
#pragma once
// The trader's application totals by item.

#include "Screens/uJXFrameQueryBase.h"

class TJXFrameQueryOrderSum : public TJXFrameQueryBase {
    VCL_CLASS(TJXFrameQueryOrderSum, TJXFrameQueryBase)
public:
    explicit TJXFrameQueryOrderSum(vcl::TComponent* owner) : TJXFrameQueryBase(owner) {}

    void InitFrame() override {
        TJXFrameQueryBase::InitFrame();
        SetQueryCode("QueryOrderSum");
    }
    bool TakesPairsStraight() const override { return true; }
};
