#pragma once
// The kit's label grid: one row of a read-only two-column grid, a caption cell with a fill of its
// own, a one-pixel divider and a value cell with its own font and layout, framed on chosen sides.

#include "Controls/N7_Common.h"
#include "Controls/N7_Controller.h"
#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/StdCtrls.h"

#include <memory>
#include <string>

namespace n7 {

class TN7LabelGrid : public vcl::TCustomControl {
    VCL_CLASS(TN7LabelGrid, vcl::TCustomControl)
public:
    explicit TN7LabelGrid(vcl::TComponent* owner);
    ~TN7LabelGrid() override;

    // The caption cell's fill.
    vcl::TColor FocusColor() const { return focusColor_; }
    void SetFocusColor(vcl::TColor value);
    // The frame and the divider.
    vcl::TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(vcl::TColor value);
    TSides FrameSides() const { return frameSides_; }
    void SetFrameSides(TSides value);
    TN7FrameController* FrameController() const { return controller_.Get(); }
    void SetFrameController(TN7FrameController* value);
    // The caption cell's width; 0 leaves the cell and the divider out.
    int CaptionWidth() const { return captionWidth_; }
    void SetCaptionWidth(int value);
    // How far a left- or right-aligned caption stays from its cell's side.
    int CaptionMargin() const { return captionMargin_; }
    void SetCaptionMargin(int value);
    vcl::TAlignment CaptionAlignMent() const { return captionAlignment_; }
    void SetCaptionAlignMent(vcl::TAlignment value);

    // The value cell's text; the caption is the control's caption.
    virtual std::string GetValue() const { return value_; }
    void SetValue(std::string_view value);
    vcl::TFont& ValueFont() { return *valueFont_; }
    void SetValueFont(const vcl::TFont& font) { valueFont_->Assign(font); }
    vcl::TAlignment ValueAlignment() const { return valueAlignment_; }
    void SetValueAlignment(vcl::TAlignment value);
    int ValueMargin() const { return valueMargin_; }
    void SetValueMargin(int value);
    vcl::TTextLayout ValueLayout() const { return valueLayout_; }
    void SetValueLayout(vcl::TTextLayout value);
    // Whether the value may break into lines.
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    // The background while disabled.
    vcl::TColor DisabledColor() const { return disabledColor_; }
    void SetDisabledColor(vcl::TColor value);

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    void Paint() override;
    // Child controls go into the value cell, inside the frame.
    vcl::TRect AdjustClientRect() const override;
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

private:
    void PaintCaptionCell(vcl::TCanvas& canvas);
    void PaintValueCell(vcl::TCanvas& canvas);

    vcl::TColor focusColor_ = 0xF0F0F0;
    vcl::TColor frameColor_ = 0x808080;
    TSides frameSides_ = AllSides;
    TN7ControllerLink controller_{*this};
    int captionWidth_ = 100;
    int captionMargin_ = 10;
    std::string value_;
    std::unique_ptr<vcl::TFont> valueFont_;
    vcl::TAlignment valueAlignment_ = vcl::taLeftJustify;
    int valueMargin_ = 10;
    vcl::TAlignment captionAlignment_ = vcl::taCenter;
    vcl::TTextLayout valueLayout_ = vcl::tlCenter;
    bool wordWrap_ = false;
    vcl::TColor disabledColor_ = 0xF0F0F0;
};

} // namespace n7
