#pragma once
// The kit's buttons: the small graphic control button (arrow, drop-down arrow or glyph, with
// repeated clicks while held), the focusable push button with a gradient face, a one-pixel frame
// and the dialog behaviour of default and cancel buttons, and the bitmap button that adds a glyph
// or an image-list image beside its caption.

#include "Controls/N7_Controller.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/ImgList.h"

#include <cstdint>
#include <memory>

namespace vcl {
class TTimer;
}

namespace n7 {

enum class TN7ControlButtonStyle { cbsNone, cbsLeft, cbsUp, cbsRight, cbsDown, cbsDropDown };
using enum TN7ControlButtonStyle;

// The platform's glyph sides of a bitmap button.
enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
using enum TButtonLayout;

// A strip of glyph cells, side by side: cell 1 normal, cell 2 disabled. When the bitmap changes,
// a width that is a multiple of the height gives the cell count (below 5, else 1).
int NumGlyphsOf(const vcl::TBitmap& glyph, int current);

class TN7ControlButton : public vcl::TGraphicControl {
    VCL_CLASS(TN7ControlButton, vcl::TGraphicControl)
public:
    explicit TN7ControlButton(vcl::TComponent* owner);
    ~TN7ControlButton() override;

    bool Flat() const { return flat_; }
    virtual void SetFlat(bool value);
    const vcl::TBitmap& Glyph() const { return *glyph_; }
    virtual void SetGlyph(const QImage& image);
    int NumGlyphs() const { return numGlyphs_; }
    virtual void SetNumGlyphs(int value);
    TN7ControlButtonStyle Style() const { return style_; }
    virtual void SetStyle(TN7ControlButtonStyle value);
    vcl::TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(vcl::TColor value);
    bool RepeatClicks() const { return repeatClicks_; }
    void SetRepeatClicks(bool value) { repeatClicks_ = value; }
    std::uint16_t InitialDelay() const { return initialDelay_; }
    void SetInitialDelay(std::uint16_t value) { initialDelay_ = value; }
    std::uint16_t Delay() const { return delay_; }
    void SetDelay(std::uint16_t value) { delay_ = value; }

    bool Pressed() const { return pressed_; }
    bool Hot() const { return hot_; }
    // The repeat clock, made on the first press; null before.
    vcl::TTimer* RepeatTimer() const { return repeatTimer_; }

    // (glyph width div NumGlyphs, glyph height).
    virtual vcl::TSize GetGlyphSize() const;

protected:
    void Paint() override;
    virtual void DrawButtonFace(const vcl::TRect& rect);
    virtual void DrawArrowFace(const vcl::TRect& rect);
    virtual void DrawDropDownFace(const vcl::TRect& rect);
    virtual void DrawGlyph(const vcl::TRect& rect);
    virtual void DoMouseEnter();
    virtual void DoMouseLeave();

    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseEnter() override { DoMouseEnter(); }
    void MouseLeave() override { DoMouseLeave(); }

private:
    // The face of the arrow and drop-down styles without visual styles: frame, fill; answers
    // the rectangle left for the glyph.
    vcl::TRect PaintClassicFace(vcl::TRect rect);
    void RepeatTick();

    bool pressed_ = false;
    bool tracking_ = false;
    bool flat_ = false;
    bool hot_ = false;
    std::unique_ptr<vcl::TBitmap> glyph_;
    int numGlyphs_ = 1;
    bool repeatClicks_ = false;
    vcl::TTimer* repeatTimer_ = nullptr;
    std::uint16_t initialDelay_ = 400;
    std::uint16_t delay_ = 100;
    TN7ControlButtonStyle style_ = cbsNone;
    vcl::TColor frameColor_ = vcl::clBtnShadow;
};

class TN7CustomButton : public vcl::TCustomControl {
    VCL_CLASS(TN7CustomButton, vcl::TCustomControl)
public:
    explicit TN7CustomButton(vcl::TComponent* owner);
    ~TN7CustomButton() override;

    vcl::TAlignment Alignment() const { return alignment_; }
    void SetAlignment(vcl::TAlignment value);
    // A default button answers Enter while no other button has the focus.
    bool Default() const { return default_; }
    void SetDefault(bool value);
    // A cancel button answers Esc.
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value) { cancel_ = value; }
    // Whether this is the button that answers Enter now.
    bool ActiveDefault() const { return activeDefault_; }
    // Handed to the parent form on every click, before OnClick.
    vcl::TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(vcl::TModalResult value) { modalResult_ = value; }
    // The parent's image shows where the face leaves the corners.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool RoundStyle() const { return roundStyle_; }
    void SetRoundStyle(bool value);
    // The bottom colour of the face; Color is the top.
    vcl::TColor FlatButtonColor() const { return flatButtonColor_; }
    void SetFlatButtonColor(vcl::TColor value);
    // The frame; also the colour of a disabled caption.
    vcl::TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(vcl::TColor value);
    vcl::TColor FrameHotColor() const { return frameHotColor_; }
    void SetFrameHotColor(vcl::TColor value);
    bool FrameHotTrack() const { return frameHotTrack_; }
    void SetFrameHotTrack(bool value);
    TN7FrameController* FrameController() const { return controller_.Get(); }
    void SetFrameController(TN7FrameController* value) { controller_.Set(value); }

    bool Down() const { return down_; }
    bool Hot() const { return hot_; }

    // The modal result to the parent form (also when it is 0), then OnClick.
    void Click() override;
    bool DialogKey(std::uint16_t key, vcl::TShiftState shift) override;
    bool DialogChar(char32_t ch, vcl::TShiftState shift) override;
    void FocusChanged(vcl::TWinControl* focused) override;
    void Loaded() override;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    virtual void DoClick() { Click(); }
    virtual void RepaintDown() { Invalidate(); }
    virtual void RepaintHot() { Invalidate(); }
    // The client rectangle less 1 (the top 2), moved by (1, 1) while down.
    virtual vcl::TRect GetCaptionRect() const { return CaptionRectOf(down_); }
    vcl::TRect CaptionRectOf(bool down) const;
    virtual void DrawBackground(vcl::TCanvas& canvas);
    virtual void DrawFrame(vcl::TCanvas& canvas);
    virtual void DrawCaption(vcl::TCanvas& canvas);
    virtual void DoMouseEnter();
    virtual void DoMouseLeave();

    void Paint() override;
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseMove(vcl::TShiftState shift, int x, int y) override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void KeyDown(std::uint16_t& key, vcl::TShiftState shift) override;
    void KeyUp(std::uint16_t& key, vcl::TShiftState shift) override;
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Focused, or to be focused once its window is active again.
    bool HoldsFocus() const;

    vcl::TAlignment alignment_ = vcl::taCenter;
    bool default_ = false;
    bool cancel_ = false;
    bool activeDefault_ = false;
    vcl::TModalResult modalResult_ = vcl::mrNone;
    bool spaceDown_ = false;
    bool transparent_ = false;
    bool roundStyle_ = true;
    vcl::TColor flatButtonColor_ = 0xC0C0C0;
    vcl::TColor frameColor_ = 0x808080;
    vcl::TColor frameHotColor_ = 0x808080;
    bool frameHotTrack_ = false;
    TN7ControllerLink controller_{*this};
    bool tracking_ = false;
    bool down_ = false;
    bool hot_ = false;
};

class TN7Button : public TN7CustomButton {
    VCL_CLASS(TN7Button, TN7CustomButton)
public:
    explicit TN7Button(vcl::TComponent* owner) : TN7CustomButton(owner) {}
};

class TN7BitBtn : public TN7Button {
    VCL_CLASS(TN7BitBtn, TN7Button)
public:
    explicit TN7BitBtn(vcl::TComponent* owner);
    ~TN7BitBtn() override;

    const vcl::TBitmap& Glyph() const { return *glyph_; }
    virtual void SetGlyph(const QImage& image);
    TButtonLayout Layout() const { return layout_; }
    virtual void SetLayout(TButtonLayout value);
    // -1 centres glyph and caption as a group; values below -1 are ignored.
    int Margin() const { return margin_; }
    virtual void SetMargin(int value);
    int NumGlyphs() const { return numGlyphs_; }
    virtual void SetNumGlyphs(int value);
    int Spacing() const { return spacing_; }
    virtual void SetSpacing(int value);
    int ImageIndex() const { return imageIndex_; }
    virtual void SetImageIndex(int value);
    // Shown while disabled, in the normal look; -1 lets the list draw its disabled look.
    int DisabledIndex() const { return disabledIndex_; }
    virtual void SetDisabledIndex(int value);
    vcl::TCustomImageList* Images() const { return images_; }
    virtual void SetImages(vcl::TCustomImageList* value);

    // The image list's image size with an image to show, else the glyph cell's.
    virtual vcl::TSize GetImageSize() const;
    virtual vcl::TRect CalcGlyphRect() const;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    vcl::TRect GetCaptionRect() const override;
    void DrawCaption(vcl::TCanvas& canvas) override;
    virtual void DrawImage(vcl::TCanvas& canvas, const vcl::TRect& rect);
    virtual void DrawGlyph(vcl::TCanvas& canvas, const vcl::TRect& rect);
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

private:
    bool HasImage() const { return images_ && imageIndex_ != -1; }
    // With Margin -1: the caption's own size, for centring it with the glyph.
    vcl::TSize CaptionSize() const;

    std::unique_ptr<vcl::TBitmap> glyph_;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = 2;
    int numGlyphs_ = 1;
    int spacing_ = 4;
    int imageIndex_ = -1;
    int disabledIndex_ = -1;
    vcl::TCustomImageList* images_ = nullptr;
    std::unique_ptr<vcl::TChangeLink> changeLink_;
};

} // namespace n7
