#include "Screens/uJXFrameParamsSet.h"

#include "Platform/Vcl/RzPanel.h"

using namespace vcl;

TJXFrameParamsSet::TJXFrameParamsSet(TComponent* owner) : TJXFrameBase(owner) {
    pnlTitle = AddTitleStrip(*this, "  参数设置");
}
