#pragma once
// The trading mode's frame base: the host's skin on everything in the container.

#include "Screens/uFrameContainerBase.h"

#include <string_view>

class TSelfParams;
namespace vcl {
class TRzPanel;
}

class TJXFrameBase : public TFrameContainerBase {
    VCL_CLASS(TJXFrameBase, TFrameContainerBase)
public:
    explicit TJXFrameBase(vcl::TComponent* owner) : TFrameContainerBase(owner) {}

    void InitFrame() override;
    TSelfParams& GetSelfParams() const;
};

// A strip across the top of a frame's container that names the screen in it.
vcl::TRzPanel* AddTitleStrip(TFrameContainerBase& frame, std::string_view caption);
