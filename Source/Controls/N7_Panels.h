#pragma once
// The kit's container controls as far as the form and frame bases use them: the container with
// its frame, and the panel with a gradient face, a caption and a border colour.

#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/ExtCtrls.h"

namespace n7 {

// A plain windowed container whose frame is an empty inner margin of FrameWidth pixels.
class TN7Container : public vcl::TCustomControl {
    VCL_CLASS(TN7Container, vcl::TCustomControl)
public:
    explicit TN7Container(vcl::TComponent* owner);

    int FrameWidth() const { return frameWidth_; }
    void SetFrameWidth(int value);

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    void Paint() override;
    vcl::TRect AdjustClientRect() const override;

private:
    int frameWidth_ = 10;
};

// A panel whose face is the colour or a vertical gradient, with a one-pixel border line.
class TN7Panel : public vcl::TCustomPanel {
    VCL_CLASS(TN7Panel, vcl::TCustomPanel)
public:
    explicit TN7Panel(vcl::TComponent* owner);

    bool Gradient() const { return gradient_; }
    void SetGradient(bool value);
    // 0 to 9, the gradient painter's directions.
    int GradientDirection() const { return gradientDirection_; }
    void SetGradientDirection(int value);
    vcl::TColor GradientColorStart() const { return gradientStart_; }
    void SetGradientColorStart(vcl::TColor value);
    vcl::TColor GradientColorStop() const { return gradientStop_; }
    void SetGradientColorStop(vcl::TColor value);
    vcl::TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(vcl::TColor value);

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    void Paint() override;

private:
    bool gradient_ = false;
    int gradientDirection_ = 5;
    vcl::TColor gradientStart_ = vcl::clWhite;
    vcl::TColor gradientStop_ = vcl::clBtnFace;
    vcl::TColor borderColor_ = vcl::clBtnShadow;
};

} // namespace n7
