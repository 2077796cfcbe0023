#pragma once
// The Raize panel the screens use as a plain container: a flat frame in its own colour, or the
// platform's bevels, and an optional caption; and the Raize group box, a frame with its caption
// set into the top line around the controls of a group.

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

enum class TGroupBoxStyle { gsStandard, gsFlat };
using enum TGroupBoxStyle;

class TRzGroupBox : public TCustomControl {
    VCL_CLASS(TRzGroupBox, TCustomControl)
public:
    explicit TRzGroupBox(TComponent* owner);

    TGroupBoxStyle GroupStyle() const { return groupStyle_; }
    void SetGroupStyle(TGroupBoxStyle value);
    // The line of the flat style.
    TColor FlatColor() const { return flatColor_; }
    void SetFlatColor(TColor value);

protected:
    void Paint() override;
    // Below the caption, one pixel inside the frame.
    TRect AdjustClientRect() const override;
    void CaptionChanged() override;
    void FontChanged() override;

private:
    int CaptionHeight() const;

    TGroupBoxStyle groupStyle_ = gsStandard;
    TColor flatColor_ = clBtnShadow;
};

} // namespace vcl
