/*
 * Fills a frame with one container for descendants to put their controls in, and at start
 * registers the frame with the skin service if there is one.
 */
#include "Screens/uFrameContainerBase.h"

#include "Controls/N7_Panels.h"
#include "Module/uShare.h"

using namespace vcl;

TFrameContainerBase::TFrameContainerBase(TComponent* owner) : TFrameBase(owner) {
    N7Container = vcl::Create<n7::TN7Container>(this);
    N7Container->SetName("N7Container");
    N7Container->SetParent(this);
    N7Container->SetAlign(alClient);
    N7Container->SetFrameWidth(5);
}

void TFrameContainerBase::InitFrame() {
    TFrameBase::InitFrame();
    if (SkinService)
        SkinService->RegisterControl(this, -1);
}
