/*
 * Skins a frame's container after the base has initialised it, hands out the shared parameters,
 * and offers a title strip for container frames.
 */
#include "Screens/uJXFrameBase.h"

#include "Controls/N7_Panels.h"
#include "Controls/uSkinHandler.h"
#include "Module/uSelfParams.h"
#include "Platform/Vcl/RzPanel.h"

void TJXFrameBase::InitFrame() {
    TFrameContainerBase::InitFrame();
    SkinControls(N7Container);
}

TSelfParams& TJXFrameBase::GetSelfParams() const {
    return SelfParams();
}

vcl::TRzPanel* AddTitleStrip(TFrameContainerBase& frame, std::string_view caption) {
    // The frame owns the strip, while N7Container is the parent it is shown in.
    auto* strip = vcl::Create<vcl::TRzPanel>(&frame);
    strip->SetName("pnlTitle");
    strip->SetParent(frame.N7Container);
    strip->SetAlign(vcl::alTop);
    strip->SetHeight(28);
    strip->SetAlignment(vcl::taLeftJustify);
    strip->SetCaption(caption);
    return strip;
}
