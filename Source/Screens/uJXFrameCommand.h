#pragma once
// The order entry of the trading shell: the fields of the base, and the application itself —
// the confirmation, the request to the exchange, its result as a line of the return log, in the
// order log and in a box, and where the cursor goes then.

#include "Screens/uJXFrameCommandBase.h"

#include <memory>

class TJXFrameCommand : public TJXFrameCommandBase {
    VCL_CLASS(TJXFrameCommand, TJXFrameCommandBase)
public:
    explicit TJXFrameCommand(vcl::TComponent* owner);
    ~TJXFrameCommand() override;

    void InitFrame() override;
    void DoneFrame() override;

    // From the amount field the arrow keys go to the code field, and back.
    void FocusNextFrom(vcl::TWinControl* control, bool& handled) override;
    void FocusPriorFrom(vcl::TWinControl* control, bool& handled) override;
    void SubmitOrder() override;

    TOperationDataGeneral* OrderData() const { return orderData_.get(); }

private:
    std::unique_ptr<TOperationDataGeneral> orderData_;
};
