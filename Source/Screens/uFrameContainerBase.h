#pragma once
// A frame whose controls sit in one kit container.

#include "Screens/uFrameBase.h"

namespace n7 {
class TN7Container;
}

class TFrameContainerBase : public TFrameBase {
    VCL_CLASS(TFrameContainerBase, TFrameBase)
public:
    explicit TFrameContainerBase(vcl::TComponent* owner);

    // Inherited, then the frame registers with the host's skin service when one is held.
    void InitFrame() override;
    virtual void ContainerHook() {}

    n7::TN7Container* N7Container = nullptr;
};
