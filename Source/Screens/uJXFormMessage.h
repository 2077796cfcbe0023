#pragma once
// The module's message viewer as the host opens it. For now a plain form of its class.

#include "Screens/uFormContainerBase.h"

class TfrmJXMessage : public TfrmContainerBase {
    VCL_CLASS(TfrmJXMessage, TfrmContainerBase)
public:
    explicit TfrmJXMessage(vcl::TComponent* owner, bool dialog = false);
};
