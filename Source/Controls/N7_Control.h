#pragma once
// The kit's tag-text label: a caption in the tag text language, painted with its bold, coloured
// and broken parts and sized from the caption without its tags.

#include "Platform/Vcl/StdCtrls.h"

#include <string>

namespace n7 {

class TN7HTMLLabel : public vcl::TCustomLabel {
    VCL_CLASS(TN7HTMLLabel, vcl::TCustomLabel)
public:
    explicit TN7HTMLLabel(vcl::TComponent* owner);

    // While on, only the background is painted.
    bool Blinking() const { return blinking_; }
    void SetBlinking(bool value);
    // Extra pixels between lines, in painting and in the auto size; 0 leaves the size to the
    // plain label's rules.
    int Spacing() const { return spacing_; }
    void SetSpacing(int value);
    // The caption as last measured: tags removed, every "<BR>" a CR LF.
    const std::string& StrippedText() const { return stripped_; }

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    void Paint() override;
    std::string GetLabelText() override;
    void AdjustBounds() override;

private:
    std::string stripped_;
    bool blinking_ = false;
    int spacing_ = 0;
};

} // namespace n7
