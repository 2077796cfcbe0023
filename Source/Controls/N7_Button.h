#pragma once
// The kit's bitmap button as far as the form bases use it: a caption on a flat face with a
// frame, a click that can close its form with a modal result, and the colours the skin sets.

#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/Forms.h"

namespace n7 {

class TN7BitBtn : public vcl::TCustomControl {
    VCL_CLASS(TN7BitBtn, vcl::TCustomControl)
public:
    explicit TN7BitBtn(vcl::TComponent* owner);

    vcl::TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(vcl::TModalResult value) { modalResult_ = value; }
    // A cancel button is clicked by Esc on its form.
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value) { cancel_ = value; }

    vcl::TColor FlatButtonColor() const { return flatButtonColor_; }
    void SetFlatButtonColor(vcl::TColor value);
    vcl::TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(vcl::TColor value);
    vcl::TColor FrameHotColor() const { return frameHotColor_; }
    void SetFrameHotColor(vcl::TColor value) { frameHotColor_ = value; }
    bool FrameHotTrack() const { return frameHotTrack_; }
    void SetFrameHotTrack(bool value) { frameHotTrack_ = value; }
    bool RoundStyle() const { return roundStyle_; }
    void SetRoundStyle(bool value);

    // Runs OnClick, then hands the modal result to the form.
    void Click() override;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    void Paint() override;
    void KeyDown(std::uint16_t& key, vcl::TShiftState shift) override;
    void MouseEnter() override;
    void MouseLeave() override;

private:
    vcl::TModalResult modalResult_ = vcl::mrNone;
    bool cancel_ = false;
    vcl::TColor flatButtonColor_ = vcl::clBtnFace;
    vcl::TColor frameColor_ = vcl::clBtnShadow;
    vcl::TColor frameHotColor_ = vcl::clHighlight;
    bool frameHotTrack_ = false;
    bool roundStyle_ = false;
    bool hot_ = false;
};

} // namespace n7
