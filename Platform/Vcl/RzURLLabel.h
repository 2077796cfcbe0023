#pragma once
// The Raize link label: an underlined caption that opens its address when clicked. Only web
// addresses (http and https) are opened, through the desktop's URL handler; anything else (a
// file, a program, another scheme) is ignored.

#include "Platform/Vcl/StdCtrls.h"

#include <string>
#include <string_view>

namespace vcl {

class TRzURLLabel : public TCustomLabel {
    VCL_CLASS(TRzURLLabel, TCustomLabel)
public:
    explicit TRzURLLabel(TComponent* owner);

    const std::string& URL() const { return url_; }
    void SetURL(std::string_view value) { url_ = std::string(value); }
    // Opens the address when it is a web address; answers whether it was handed on.
    bool OpenURL() const;

    void Click() override;

private:
    std::string url_;
};

// Whether the text is an http or https address with a host.
bool IsWebAddress(std::string_view text);

} // namespace vcl
