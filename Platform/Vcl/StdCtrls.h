#pragma once
// The platform's label: a caption drawn in its font, sized to its text unless told otherwise.

#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/ExtCtrls.h"

namespace vcl {

enum class TTextLayout { tlTop, tlCenter, tlBottom };
using enum TTextLayout;

class TCustomLabel : public TGraphicControl {
    VCL_CLASS(TCustomLabel, TGraphicControl)
public:
    explicit TCustomLabel(TComponent* owner);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool value);

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

    // A label of a form being built takes its size when the build ends.
    void Loaded() override;

protected:
    void Paint() override;
    void CaptionChanged() override;
    void FontChanged() override;
    // The text the label measures and draws: its caption.
    virtual std::string GetLabelText() { return Caption(); }
    // Fits the bounds to the text when AutoSize is on (the width stays with word wrap).
    virtual void AdjustBounds();
    // The rectangle from (0, 0) that the text takes in the font: tabs expanded, broken into
    // lines at the width with word wrap. An empty text is one line high and 0 wide.
    TRect MeasureText(std::string_view text);
    // Tab expansion, word break and alignment as set.
    unsigned TextFlags() const;

private:
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool transparent_ = false;
    bool showAccelChar_ = true;
};

class TLabel : public TCustomLabel {
    VCL_CLASS(TLabel, TCustomLabel)
public:
    explicit TLabel(TComponent* owner) : TCustomLabel(owner) {}
};

} // namespace vcl
