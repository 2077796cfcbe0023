#pragma once
// The Raize panel the screens use as a plain container: a flat frame in its own colour, or the
// platform's bevels, and an optional caption.

#include "Platform/Vcl/ExtCtrls.h"

namespace vcl {

enum class TFrameStyleEx { fsNone, fsFlat, fsLowered, fsRaised, fsStatus };
using enum TFrameStyleEx;

// `color` lightened by `percent` towards white, as the Raize controls draw their flat frames.
TColor AdjustFlatColor(TColor color, int percent);

class TRzPanel : public TCustomPanel {
    VCL_CLASS(TRzPanel, TCustomPanel)
public:
    explicit TRzPanel(TComponent* owner);

    TFrameStyleEx BorderOuter() const { return borderOuter_; }
    void SetBorderOuter(TFrameStyleEx value);
    TFrameStyleEx BorderInner() const { return borderInner_; }
    void SetBorderInner(TFrameStyleEx value);
    TColor FlatColor() const { return flatColor_; }
    void SetFlatColor(TColor value);
    // Percent by which the flat frame is lightened; 0 draws FlatColor as it is.
    int FlatColorAdjustment() const { return flatColorAdjustment_; }
    void SetFlatColorAdjustment(int value);
    // The colour the flat frame is drawn in.
    TColor FlatFrameColor() const;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    void Paint() override;
    TRect AdjustClientRect() const override;

private:
    // The rectangle inside one border of that style.
    TRect InsideBorder(TRect r, TFrameStyleEx style) const;
    TRect PaintBorder(TCanvas& canvas, TRect r, TFrameStyleEx style) const;

    TFrameStyleEx borderOuter_ = fsRaised;
    TFrameStyleEx borderInner_ = fsNone;
    TColor flatColor_ = clBtnShadow;
    int flatColorAdjustment_ = 30;
};

} // namespace vcl
