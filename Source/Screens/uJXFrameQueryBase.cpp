#include "Screens/uJXFrameQueryBase.h"

#include "Controls/N7_Panels.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/RzPanel.h"

using namespace vcl;

TJXFrameQueryBase::TJXFrameQueryBase(TComponent* owner) : TJXFrameBase(owner) {
    pnlTitle = vcl::Create<TRzPanel>(this);
    pnlTitle->SetName("pnlTitle");
    pnlTitle->SetParent(N7Container);
    pnlTitle->SetAlign(alTop);
    pnlTitle->SetHeight(28);
    pnlTitle->SetAlignment(taLeftJustify);
    pnlTitle->SetCaption("");
}

void TJXFrameQueryBase::SetQueryCode(std::string_view code) {
    if (text::SameText(code, queryCode_))
        return;
    queryCode_ = std::string(code);
    ++changes_;
    pnlTitle->SetCaption("  " + queryCode_);
}
