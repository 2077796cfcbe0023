#pragma once
// The open applications: each row offers its cancellation.

#include "Screens/uJXFrameQueryBase.h"

class TJXFrameQueryOrder : public TJXFrameQueryBase {
    VCL_CLASS(TJXFrameQueryOrder, TJXFrameQueryBase)
public:
    explicit TJXFrameQueryOrder(vcl::TComponent* owner) : TJXFrameQueryBase(owner) {}

    void InitFrame() override;
    void PrepareRow(std::string& record) override;
    // Cancels the application of the focused row.
    void CancelClick(vcl::TComponent* sender);
};
