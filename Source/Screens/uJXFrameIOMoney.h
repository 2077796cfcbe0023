#pragma once
// The trader's money movements, all of them or those of one kind: 1 expenses (type A), 2 income
// (type B), 3 frozen money (types C and D).

#include "Screens/uJXFrameQueryBase.h"

class TJXFrameIOMoney : public TJXFrameQueryBase {
    VCL_CLASS(TJXFrameIOMoney, TJXFrameQueryBase)
public:
    explicit TJXFrameIOMoney(vcl::TComponent* owner) : TJXFrameQueryBase(owner) {}

    void InitFrame() override;
    // Blanks the movements of other kinds.
    void PrepareRow(std::string& record) override;

    int DetailKind = 0;
};
