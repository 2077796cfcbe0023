#include "Screens/uJXFrameBase.h"

#include "Controls/N7_Panels.h"
#include "Controls/uSkinHandler.h"
#include "Module/uSelfParams.h"

void TJXFrameBase::InitFrame() {
    TFrameContainerBase::InitFrame();
    SkinControls(N7Container);
}

TSelfParams& TJXFrameBase::GetSelfParams() const {
    return SelfParams();
}
