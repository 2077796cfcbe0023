#pragma once
// The trading mode's frame base: the host's skin on everything in the container.

#include "Screens/uFrameContainerBase.h"

class TSelfParams;

class TJXFrameBase : public TFrameContainerBase {
    VCL_CLASS(TJXFrameBase, TFrameContainerBase)
public:
    explicit TJXFrameBase(vcl::TComponent* owner) : TFrameContainerBase(owner) {}

    void InitFrame() override;
    TSelfParams& GetSelfParams() const;
};
