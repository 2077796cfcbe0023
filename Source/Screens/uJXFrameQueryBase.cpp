#include "Screens/uJXFrameQueryBase.h"

#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/RzPanel.h"

using namespace vcl;

TJXFrameQueryBase::TJXFrameQueryBase(TComponent* owner) : TJXFrameBase(owner) {
    pnlTitle = AddTitleStrip(*this, "");
}

void TJXFrameQueryBase::SetQueryCode(std::string_view code) {
    if (text::SameText(code, queryCode_))
        return;
    queryCode_ = std::string(code);
    ++changes_;
    pnlTitle->SetCaption("  " + queryCode_);
}

void TJXFrameQueryBase::PrepareRow(std::string&) {}
