#pragma once
// The kit's containers: a panel that paints itself flat or with a gradient, with border lines on
// chosen sides and rounded corners; a plain container whose frame is an empty inner margin, with
// a background picture; and the page control with a border setting and tabs that can all hide.

#include "Controls/N7_Common.h"
#include "Controls/N7_Grafx.h"
#include "Platform/Vcl/ComCtrls.h"
#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/Picture.h"

#include <cstdint>
#include <memory>

namespace n7 {

enum TRoundStyle : std::uint8_t { rtTop = 1, rtBottom = 2 };
using TRoundStyles = std::uint8_t;

enum class TVisualStyle { vsClassic, vsGradient };
using enum TVisualStyle;

class TN7CustomPanel : public vcl::TCustomPanel {
    VCL_CLASS(TN7CustomPanel, vcl::TCustomPanel)
public:
    explicit TN7CustomPanel(vcl::TComponent* owner);

    // Own painting even in the classic style; switching it on makes the panel white.
    bool Flated() const { return flated_; }
    void SetFlated(bool value);
    TSides BorderSides() const { return borderSides_; }
    virtual void SetBorderSides(TSides value);
    TRoundStyles RoundStyle() const { return roundStyle_; }
    void SetRoundStyle(TRoundStyles value);
    TVisualStyle VisualStyle() const { return visualStyle_; }
    void SetVisualStyle(TVisualStyle value);
    vcl::TColor GradientColorStart() const { return gradientStart_; }
    void SetGradientColorStart(vcl::TColor value);
    vcl::TColor GradientColorStop() const { return gradientStop_; }
    void SetGradientColorStop(vcl::TColor value);
    TGradientDirection GradientDirection() const { return gradientDirection_; }
    void SetGradientDirection(TGradientDirection value);
    // The border lines; also the colour of a disabled caption.
    vcl::TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(vcl::TColor value);

    // Less BorderWidth on every side when asked, then one pixel on each side in BorderSides.
    virtual vcl::TRect AdjustInnerRect(vcl::TRect rect, bool withBorderWidth) const;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    vcl::TRect AdjustClientRect() const override;
    void Paint() override;

private:
    void GradientChanged();

    bool flated_ = false;
    TSides borderSides_ = AllSides;
    TRoundStyles roundStyle_ = 0;
    TVisualStyle visualStyle_ = vsClassic;
    vcl::TColor gradientStart_ = 0xFFFFFF;
    vcl::TColor gradientStop_ = 0xFFE3BD;
    TGradientDirection gradientDirection_ = gdHorizontalEnd;
    vcl::TColor borderColor_ = 0xC68A52;
};

class TN7Panel : public TN7CustomPanel {
    VCL_CLASS(TN7Panel, TN7CustomPanel)
public:
    explicit TN7Panel(vcl::TComponent* owner) : TN7CustomPanel(owner) {}
};

// A framed container: the frame is an empty margin of FrameWidth on the FrameSides, inside which
// aligned children lie; the face is the colour with the picture stretched over it.
class TN7Container : public vcl::TCustomControl {
    VCL_CLASS(TN7Container, vcl::TCustomControl)
public:
    explicit TN7Container(vcl::TComponent* owner);
    ~TN7Container() override;

    TSides FrameSides() const { return frameSides_; }
    void SetFrameSides(TSides value);
    int FrameWidth() const { return frameWidth_; }
    void SetFrameWidth(int value);
    vcl::TPicture& Picture() { return *picture_; }
    void SetPicture(const vcl::TPicture& value) { picture_->Assign(value); }

    // At the end of painting, with the container as sender.
    vcl::TNotifyEvent OnPaint;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    void Paint() override;
    vcl::TRect AdjustClientRect() const override;

private:
    TSides frameSides_ = AllSides;
    int frameWidth_ = 10;
    std::unique_ptr<vcl::TPicture> picture_;
};

// The platform's page control with a window border that moves the page area, and a way to hide
// every tab while keeping the page that shows.
class TN7PageControl : public vcl::TPageControl {
    VCL_CLASS(TN7PageControl, vcl::TPageControl)
public:
    explicit TN7PageControl(vcl::TComponent* owner);

    vcl::TBorderStyle BorderStyle() const { return borderStyle_; }
    // bsSingle or bsNone; the page area is laid out again, also when unchanged.
    void SetBorderStyle(vcl::TBorderStyle value);
    void HideTabs();

    // The page area of the platform, moved: with the tabs at the top it spans the client width
    // less the border and starts 6 pixels higher; with the tabs at the bottom it spans the whole
    // width and starts 3 pixels higher.
    void WndProc(win::TMessage& msg) override;

private:
    vcl::TBorderStyle borderStyle_ = vcl::bsSingle;
};

} // namespace n7
