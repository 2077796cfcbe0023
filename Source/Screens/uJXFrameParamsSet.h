#pragma once
// The parameter settings screen. For now a frame of its class, registered by name so that the
// navigation tree can open it, with its title; the settings pages come with their screen.

#include "Screens/uJXFrameBase.h"

namespace vcl {
class TRzPanel;
}

class TJXFrameParamsSet : public TJXFrameBase {
    VCL_CLASS(TJXFrameParamsSet, TJXFrameBase)
public:
    explicit TJXFrameParamsSet(vcl::TComponent* owner);

    vcl::TRzPanel* pnlTitle = nullptr;
};
