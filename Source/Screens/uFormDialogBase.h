#pragma once
// The dialog form base: a header with the dialog's kind, the work area and the OK and Cancel
// buttons.

#include "Screens/uFormContainerBase.h"

namespace vcl {
class TPanel;
class TLabel;
} // namespace vcl

class TfrmDialogFormBase : public TfrmContainerBase {
    VCL_CLASS(TfrmDialogFormBase, TfrmContainerBase)
public:
    explicit TfrmDialogFormBase(vcl::TComponent* owner, bool dialog = true);

    void Loaded() override;

    vcl::TPanel* PnlTop = nullptr;
    vcl::TImage* ImgLogo = nullptr;
    vcl::TLabel* lblFormKind = nullptr;
    vcl::TLabel* lblFormSubKind = nullptr;
    n7::TN7Container* N7Container1 = nullptr;
    vcl::TPanel* PnlBottom = nullptr;
    n7::TN7BitBtn* btnOk = nullptr;
    n7::TN7BitBtn* btnCancel = nullptr;
};
