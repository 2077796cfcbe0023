#pragma once
// The trader's contracts: each row offers settling it early (when the settings allow
// settlements), through the settle-early dialog.

#include "Screens/uJXFrameQueryBase.h"

#include <functional>

class TfrmJXRecvFlat;

class TJXFrameQueryCont : public TJXFrameQueryBase {
    VCL_CLASS(TJXFrameQueryCont, TJXFrameQueryBase)
public:
    explicit TJXFrameQueryCont(vcl::TComponent* owner);

    void InitFrame() override;
    void SetGridName(std::string_view name) override;
    // The row's pairs also go, each followed by ",", into its MEMO field.
    void PrepareRow(std::string& record) override;
    // Opens the settle-early dialog on the focused contract; a confirmed dialog queries again.
    void SettleClick(vcl::TComponent* sender);

    // Runs the filled dialog and answers its modal result; tests answer in its place.
    std::function<int(TfrmJXRecvFlat& dialog)> ShowSettleDialog;
};
