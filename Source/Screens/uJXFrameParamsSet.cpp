#include "Screens/uJXFrameParamsSet.h"

#include "Controls/N7_Panels.h"
#include "Platform/Vcl/RzPanel.h"

using namespace vcl;

TJXFrameParamsSet::TJXFrameParamsSet(TComponent* owner) : TJXFrameBase(owner) {
    pnlTitle = vcl::Create<TRzPanel>(this);
    pnlTitle->SetName("pnlTitle");
    pnlTitle->SetParent(N7Container);
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(28);
    pnlTitle->SetAlignment(taLeftJustify);
    pnlTitle->SetCaption("  参数设置");
}
