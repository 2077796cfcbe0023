#pragma once
// The kit's edits: the single-line edit and the memo with a flat one-pixel frame, colours that
// follow the state (normal, focused, disabled), a frame that lights while the control is hot,
// Enter as Tab, hover events and a caption label that moves with the control; the caption label
// itself; and the strip of two small buttons that the button edits embed.

#include "Controls/N7_Button.h"
#include "Controls/N7_Common.h"
#include "Controls/N7_Controller.h"
#include "Platform/Vcl/Mask.h"
#include "Platform/Vcl/StdCtrls.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace n7 {

enum class TLabelPosition { lpAbove, lpLeft };
using enum TLabelPosition;

// The caption label beside a kit edit or combo box, made by that control with the name
// "SubLabel" and owned by it. It moves with the control; when it resizes itself it is placed
// again by the control's label position.
class TBoundLabel : public vcl::TCustomLabel {
    VCL_CLASS(TBoundLabel, vcl::TCustomLabel)
public:
    explicit TBoundLabel(vcl::TComponent* owner);
    void Resize() override;
    // The owner's placing of its label.
    std::function<void()> OnPlace;
};

// What the kit edits, the memo and the combo box share, over the platform editor they stand on:
// the caption label, the state colours with the remembered normal colour, the frame settings and
// the frame controller, the hot state of focus and mouse, Enter as Tab.
//
// The normal colour is what Color is while neither focused nor disabled. ApplyStateColor shows
// DisabledColor, FocusColor or the normal colour without changing the normal colour; setting
// Color (or a parent's colour reaching it) changes the normal colour, and FocusColor along with
// it while the two were equal.
template <class Base> class TN7FramedControl : public Base {
public:
    explicit TN7FramedControl(vcl::TComponent* owner);
    ~TN7FramedControl() override;

    // The caption label and what it shows.
    TBoundLabel* EditLabel() const { return label_; }
    std::string Caption() const;
    void SetCaption(std::string_view value);
    vcl::TFont& LabelFont();
    void SetLabelFont(const vcl::TFont& font);
    bool LabelVisible() const { return labelVisible_; }
    void SetLabelVisible(bool value);
    bool Transparent() const;
    void SetTransparent(bool value);
    TLabelPosition LabelPosition() const { return labelPosition_; }
    // Also places the label again.
    void SetLabelPosition(TLabelPosition value);
    int LabelSpacing() const { return labelSpacing_; }
    void SetLabelSpacing(int value);

    vcl::TColor Color() const { return vcl::TControl::Color(); }
    virtual void SetColor(vcl::TColor value);
    vcl::TColor DisabledColor() const { return disabledColor_; }
    virtual void SetDisabledColor(vcl::TColor value);
    vcl::TColor FocusColor() const { return focusColor_; }
    virtual void SetFocusColor(vcl::TColor value);
    vcl::TColor FrameColor() const { return frameColor_; }
    virtual void SetFrameColor(vcl::TColor value);
    vcl::TColor FrameHotColor() const { return frameHotColor_; }
    virtual void SetFrameHotColor(vcl::TColor value);
    bool FrameHotTrack() const { return frameHotTrack_; }
    // Switched on after loading, the frame takes all four sides.
    virtual void SetFrameHotTrack(bool value);
    TSides FrameSides() const { return frameSides_; }
    virtual void SetFrameSides(TSides value);
    TN7FrameController* FrameController() const { return controller_.Get(); }
    virtual void SetFrameController(TN7FrameController* value);
    // Enter moves the focus on like Tab.
    bool TabOnEnter() const { return tabOnEnter_; }
    void SetTabOnEnter(bool value) { tabOnEnter_ = value; }

    // The colour of the state: disabled, focused or normal (nothing while loading).
    virtual void ApplyStateColor();
    // Records focus (viaMouse false) or the mouse over the control (true), then redraws a hot
    // frame and applies the state colour.
    virtual void SetFrameState(bool viaMouse, bool active);
    virtual void InvalidateFrame();
    // Visual themes are never on here: the kit paints its own frame throughout.
    virtual bool ThemesActive() const { return false; }
    // Focus or mouse over, with FrameHotTrack: the frame is drawn in FrameHotColor.
    bool FrameHot() const;
    bool MouseOver() const { return mouseOver_; }

    void Loaded() override;
    void SetParent(vcl::TWinControl* parent) override;
    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool visible) override;
    void KeyPress(char32_t& key) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void DoEnter() override;
    void DoExit() override;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    // The hover events.
    virtual void DoMouseEnter();
    virtual void DoMouseLeave();
    // Whether the state colour counts the control as focused.
    virtual bool StateFocused() const { return focused_; }
    // The label's top for lpLeft: centred on the control, or a fixed offset below its top.
    virtual int LabelLeftTop(int labelHeight) const;
    // Whether the label shows and hides with the control.
    virtual bool LabelFollowsVisibility() const { return true; }
    // Draws the frame again after a frame setting changed.
    virtual void FrameChanged() { InvalidateFrame(); }
    // Draws what the hot state changes after SetFrameState recorded it.
    virtual void RedrawForState() {
        if (frameHotTrack_)
            InvalidateFrame();
    }

    // After the platform's border: two rings in Color over it, the frame lines on top.
    void PaintNonClient(vcl::TCanvas& canvas) override;
    void ColorChanged() override;
    void EnabledChanged() override;
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

    bool inUpdate_ = false;

private:
    void CreateBoundLabel();
    void PlaceLabel();
    void ShowLabel();
    // The normal colour becomes `value`, FocusColor moving along when it equalled it.
    void RememberNormalColor(vcl::TColor value);

    TBoundLabel* label_ = nullptr;
    TLabelPosition labelPosition_ = lpLeft;
    int labelSpacing_ = 8;
    bool labelVisible_ = true;
    bool tabOnEnter_ = false;
    bool settingColor_ = false;
    vcl::TColor disabledColor_ = vcl::clBtnFace;
    vcl::TColor focusColor_ = vcl::clWindow;
    vcl::TColor normalColor_ = vcl::clWindow;
    vcl::TColor frameColor_ = vcl::clBtnShadow;
    vcl::TColor frameHotColor_ = vcl::clBtnShadow;
    TN7ControllerLink controller_;
    bool frameHotTrack_ = false;
    TSides frameSides_ = AllSides;
    bool focused_ = false;
    bool mouseOver_ = false;
};

// The kit's single-line edit, over the platform's masked edit.
class TN7CustomEdit : public TN7FramedControl<vcl::TCustomMaskEdit> {
    VCL_CLASS(TN7CustomEdit, TN7FramedControl<vcl::TCustomMaskEdit>)
public:
    explicit TN7CustomEdit(vcl::TComponent* owner);

    // The text, straight from the masked edit.
    virtual std::string Text() const { return vcl::TControl::Text(); }
    virtual void SetText(std::string_view value) { vcl::TControl::SetText(value); }
    vcl::TAlignment Alignment() const { return alignment_; }
    virtual void SetAlignment(vcl::TAlignment value);
    // Kept for the screens; the kit gives it no meaning.
    bool AllowNull() const { return allowNull_; }
    void SetAllowNull(bool value) { allowNull_ = value; }
    // Where the text goes (the button edits leave room for their buttons).
    virtual vcl::TRect GetTextArea() const { return ClientRect(); }
    virtual std::string GetShownText() const { return Text(); }

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    vcl::TAlignment alignment_ = vcl::taLeftJustify;
    bool allowNull_ = true;
};

class TN7Edit : public TN7CustomEdit {
    VCL_CLASS(TN7Edit, TN7CustomEdit)
public:
    explicit TN7Edit(vcl::TComponent* owner) : TN7CustomEdit(owner) {}
};

using TLineColChangeEvent = std::function<void(vcl::TComponent* sender, int line, int column)>;
using TClipboardChangeEvent =
    std::function<void(vcl::TComponent* sender, bool hasSelection, bool hasText)>;

// The kit's memo. Line and column of the caret count from 1; the focus is the platform's.
class TN7CustomMemo : public TN7FramedControl<vcl::TCustomMemo> {
    VCL_CLASS(TN7CustomMemo, TN7FramedControl<vcl::TCustomMemo>)
public:
    explicit TN7CustomMemo(vcl::TComponent* owner);

    virtual int GetCaretColumn() const;
    // Nothing for a column past the end of the line plus one.
    virtual void SetCaretColumn(int column);
    virtual int GetCaretLine() const;
    // Line `line` becomes the top line with the caret at its start; nothing for a line that is
    // not there.
    virtual void SetCaretLine(int line);

    TLineColChangeEvent OnLineColChange;
    TClipboardChangeEvent OnClipboardChange;

    // One line per notch, the system's wheel lines with Ctrl held; always handled.
    bool DoMouseWheel(vcl::TShiftState shift, int wheelDelta, vcl::TPoint mousePos) override;
    void Change() override;
    void Click() override;
    void KeyDown(std::uint16_t& key, vcl::TShiftState shift) override;
    void KeyUp(std::uint16_t& key, vcl::TShiftState shift) override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void Loaded() override;

protected:
    // OnLineColChange with the caret's line and column, then DoClipboardChange.
    virtual void DoLineColChange();
    // OnClipboardChange: whether text is selected, whether the clipboard holds text.
    virtual void DoClipboardChange();
    bool StateFocused() const override { return Focused(); }
    int LabelLeftTop(int labelHeight) const override;
};

class TN7Memo : public TN7CustomMemo {
    VCL_CLASS(TN7Memo, TN7CustomMemo)
public:
    explicit TN7Memo(vcl::TComponent* owner) : TN7CustomMemo(owner) {}
};

// The strip of a main and an alternate button that a button edit embeds. A press first gives
// the focus to FocusControl (or to the strip); when that fails the click does not happen.
class TN7ButtonPair : public vcl::TWinControl {
    VCL_CLASS(TN7ButtonPair, vcl::TWinControl)
public:
    explicit TN7ButtonPair(vcl::TComponent* owner);

    TN7ControlButton* MainButton() const { return main_; }
    TN7ControlButton* AltButton() const { return alt_; }
    vcl::TWinControl* FocusControl() const { return focusControl_.Get(); }
    void SetFocusControl(vcl::TWinControl* value) { focusControl_.Set(value); }
    bool Flat() const { return flat_; }
    virtual void SetFlat(bool value);
    vcl::TColor FrameColor() const { return frameColor_; }
    void SetFrameColor(vcl::TColor value);
    vcl::TColor Color() const { return vcl::TControl::Color(); }
    virtual void SetColor(vcl::TColor value);
    bool Enabled() const { return vcl::TControl::Enabled(); }
    void SetEnabled(bool value) override;

    vcl::TNotifyEvent OnAltBtnClick, OnButtonClick;

    void SetBounds(int left, int top, int width, int height) override;
    void Loaded() override;
    // Places the visible buttons side by side, main first, Height - 1 high.
    virtual void ArrangeButtons();

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    virtual TN7ControlButton* CreateButton();
    virtual void ButtonClicked(TN7ControlButton* button);
    virtual void ButtonMouseDown(TN7ControlButton* button, vcl::TMouseButton mouse);
    virtual void DoAltBtnClick();
    virtual void DoButtonClick();
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

private:
    TN7ControlButton* main_ = nullptr;
    TN7ControlButton* alt_ = nullptr;
    vcl::TComponentRef<vcl::TWinControl> focusControl_;
    bool flat_ = false;
    vcl::TColor frameColor_ = vcl::clBtnShadow;
    // The press could not give the focus: its click does not count.
    bool clickRefused_ = false;
};

} // namespace n7
