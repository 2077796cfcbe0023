#pragma once
// The kit's edits: the single-line edit and the memo with a flat one-pixel frame, colours that
// follow the state (normal, focused, disabled), a frame that lights while the control is hot,
// Enter as Tab, hover events and a caption label that moves with the control; the caption label
// itself; and the strip of two small buttons that the button edits embed.

#include "Controls/N7_Additional.h"
#include "Controls/N7_Button.h"
#include "Controls/N7_Common.h"
#include "Controls/N7_Controller.h"
#include "Platform/Vcl/Mask.h"
#include "Platform/Vcl/RzBtnEdt.h"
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
    // "Caption" is the caption label's.
    std::optional<std::string> GetStrProp(std::string_view name) const override;
    bool SetStrProp(std::string_view name, std::string_view value) override;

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

// Button edit --------------------------------------------------------------------------------

// The button kinds the platform's button edit knows, so both edits take the same values.
using vcl::TButtonKind;
using enum vcl::TButtonKind;

// The stock glyph of a button kind: drawn on first use and kept for the whole kit, each button
// taking its own copy. bkCustom has none (a null image).
const QImage& GetButtonKindGlyph(TButtonKind kind);
void FreeButtonKindGlyphs();

// An edit with a main and an alternate button on its right (the alternate one hidden at first),
// each with a kind and its stock glyph, a hint, a keyboard shortcut (key + 8192 for Shift + 16384
// for Ctrl + 32768 for Alt; F4 clicks the main button), a width and a visibility. Without
// AllowKeyEdit the text cannot be typed, deleted, cut or pasted, while the buttons still work.
class TN7CustomButtonEdit : public TN7CustomEdit {
    VCL_CLASS(TN7CustomButtonEdit, TN7CustomEdit)
public:
    // The indexes of the paired properties.
    static constexpr int AltBtn = 1, MainBtn = 2;

    explicit TN7CustomButtonEdit(vcl::TComponent* owner);

    TN7ButtonPair* Buttons() const { return pair_; }
    bool AllowKeyEdit() const { return allowKeyEdit_; }
    void SetAllowKeyEdit(bool value) { allowKeyEdit_ = value; }
    vcl::TColor FlatButtonColor() const { return flatButtonColor_; }
    void SetFlatButtonColor(vcl::TColor value) { flatButtonColor_ = value; }
    // Free for the user; the edit never reads it.
    const std::string& Value() const { return value_; }
    void SetValue(std::string_view value) { value_ = std::string(value); }

    // 1 the alternate button, 2 the main one; null for any other index.
    virtual TN7ControlButton* GetButton(int index) const;
    // A glyph set here makes the button's kind bkCustom.
    const vcl::TBitmap& BtnGlyph(int index) const { return GetButton(index)->Glyph(); }
    virtual void SetBtnGlyph(int index, const QImage& glyph);
    int BtnNumGlyphs(int index) const { return GetButton(index)->NumGlyphs(); }
    virtual void SetBtnNumGlyphs(int index, int value);
    std::string BtnHint(int index) const { return GetButton(index)->Hint(); }
    virtual void SetBtnHint(int index, std::string_view value);
    TButtonKind BtnKind(int index) const { return kinds_[Slot(index)]; }
    // Outside loading a stock kind brings its glyph.
    virtual void SetBtnKind(int index, TButtonKind value);
    std::uint16_t BtnShortCut(int index) const { return shortCuts_[Slot(index)]; }
    virtual void SetBtnShortCut(int index, std::uint16_t value);
    bool BtnVisible(int index) const { return GetButton(index)->Visible(); }
    virtual void SetBtnVisible(int index, bool value);
    int BtnWidth(int index) const { return GetButton(index)->Width(); }
    virtual void SetBtnWidth(int index, int value);

    // The published pairs.
    const vcl::TBitmap& AltBtnGlyph() const { return BtnGlyph(AltBtn); }
    void SetAltBtnGlyph(const QImage& glyph) { SetBtnGlyph(AltBtn, glyph); }
    const vcl::TBitmap& ButtonGlyph() const { return BtnGlyph(MainBtn); }
    void SetButtonGlyph(const QImage& glyph) { SetBtnGlyph(MainBtn, glyph); }
    int AltBtnNumGlyphs() const { return BtnNumGlyphs(AltBtn); }
    void SetAltBtnNumGlyphs(int value) { SetBtnNumGlyphs(AltBtn, value); }
    int ButtonNumGlyphs() const { return BtnNumGlyphs(MainBtn); }
    void SetButtonNumGlyphs(int value) { SetBtnNumGlyphs(MainBtn, value); }
    TButtonKind AltBtnKind() const { return BtnKind(AltBtn); }
    void SetAltBtnKind(TButtonKind value) { SetBtnKind(AltBtn, value); }
    TButtonKind ButtonKind() const { return BtnKind(MainBtn); }
    void SetButtonKind(TButtonKind value) { SetBtnKind(MainBtn, value); }
    std::string AltBtnHint() const { return BtnHint(AltBtn); }
    void SetAltBtnHint(std::string_view value) { SetBtnHint(AltBtn, value); }
    std::string ButtonHint() const { return BtnHint(MainBtn); }
    void SetButtonHint(std::string_view value) { SetBtnHint(MainBtn, value); }
    std::uint16_t AltBtnShortCut() const { return BtnShortCut(AltBtn); }
    void SetAltBtnShortCut(std::uint16_t value) { SetBtnShortCut(AltBtn, value); }
    std::uint16_t ButtonShortCut() const { return BtnShortCut(MainBtn); }
    void SetButtonShortCut(std::uint16_t value) { SetBtnShortCut(MainBtn, value); }
    bool AltBtnVisible() const { return BtnVisible(AltBtn); }
    void SetAltBtnVisible(bool value) { SetBtnVisible(AltBtn, value); }
    bool ButtonVisible() const { return BtnVisible(MainBtn); }
    void SetButtonVisible(bool value) { SetBtnVisible(MainBtn, value); }
    int AltBtnWidth() const { return BtnWidth(AltBtn); }
    void SetAltBtnWidth(int value) { SetBtnWidth(AltBtn, value); }
    int ButtonWidth() const { return BtnWidth(MainBtn); }
    void SetButtonWidth(int value) { SetBtnWidth(MainBtn, value); }

    vcl::TNotifyEvent OnAltBtnClick, OnButtonClick;

    // Places the buttons at the right edge, the edit at least a font line high, and keeps the
    // text clear of them (nothing while loading).
    virtual void ResizeButtons();
    // The text stays clear of the buttons by their width and 2 pixels.
    virtual void SetEditMargins();
    // What a click of either button does.
    virtual void AltBtnClick() { DoAltBtnClick(); }
    virtual void ButtonClick() { DoButtonClick(); }

    vcl::TRect GetTextArea() const override;
    // The buttons take FlatButtonColor while the edit is hot or focused, its Color otherwise.
    void SetFrameState(bool viaMouse, bool active) override;
    // FlatButtonColor follows.
    void SetColor(vcl::TColor value) override;
    void SetFrameColor(vcl::TColor value) override;
    void SetAlignment(vcl::TAlignment value) override;
    void Loaded() override;
    void SetBounds(int left, int top, int width, int height) override;
    void KeyDown(std::uint16_t& key, vcl::TShiftState shift) override;
    void KeyPress(char32_t& key) override;
    void DoEnter() override;
    void DoExit() override;
    void CutToClipboard() override;
    void PasteFromClipboard() override;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    virtual void DoAltBtnClick();
    virtual void DoButtonClick();
    void EnabledChanged() override;
    void FontChanged() override;

private:
    static std::size_t Slot(int index) { return index == AltBtn ? 0 : 1; }
    // Whether the text may change by cut and paste.
    bool EditsByClipboard() const { return allowKeyEdit_ && !ReadOnly(); }

    TN7ButtonPair* pair_ = nullptr;
    bool allowKeyEdit_ = true;
    vcl::TColor flatButtonColor_ = vcl::clBtnFace;
    TButtonKind kinds_[2] = {bkLookup, bkLookup};
    std::uint16_t shortCuts_[2] = {0, vcl::VK_F4};
    // The latest key-down clicked a button: its typed character is dropped.
    bool shortCutHandled_ = false;
    std::string value_;
};

class TN7ButtonEdit : public TN7CustomButtonEdit {
    VCL_CLASS(TN7ButtonEdit, TN7CustomButtonEdit)
public:
    explicit TN7ButtonEdit(vcl::TComponent* owner) : TN7CustomButtonEdit(owner) {}
};

// Number edits -------------------------------------------------------------------------------

using TN7RangeErrorEvent = std::function<void(vcl::TComponent* sender, long double enteredValue,
                                              long double adjustedValue, bool& autoCorrect)>;

// What the numeric and the calculator edit share: typing only what a number may hold, the text
// read as an extended Value, shown in DisplayFormat when entered and left, and the range
// [Min, Max] checked on leaving (when Min and Max differ or CheckRange is on). A value out of range
// becomes the bound, unless OnRangeError refuses: the focus then stays in the edit.
template <class Base> class TN7NumberEdit : public Base {
public:
    explicit TN7NumberEdit(vcl::TComponent* owner);

    bool AllowBlank() const { return allowBlank_; }
    void SetAllowBlank(bool value) { allowBlank_ = value; }
    // Kept for the screens; the kit gives it no meaning.
    bool AllowZero() const { return allowZero_; }
    void SetAllowZero(bool value) { allowZero_ = value; }
    long double BlankValue() const { return blankValue_; }
    void SetBlankValue(long double value) { blankValue_ = value; }
    bool CheckRange() const { return checkRange_; }
    void SetCheckRange(bool value) { checkRange_ = value; }
    bool IntegersOnly() const { return integersOnly_; }
    // Switched on, the value is rounded (halves to the even neighbour).
    virtual void SetIntegersOnly(bool value);
    long double Min() const { return min_; }
    // Max follows a Min above it.
    virtual void SetMin(long double value);
    long double Max() const { return max_; }
    // Min follows a Max below it.
    virtual void SetMax(long double value);
    const std::string& DisplayFormat() const { return displayFormat_; }
    virtual void SetDisplayFormat(std::string_view value);

    // Whether a typed character may go into the text where the caret is.
    virtual bool IsValidChar(char32_t ch);
    // The value in DisplayFormat.
    virtual std::string FormatText(long double value) const;
    // The number the text holds: negative with a "-" or "(" anywhere, read from its digits and
    // decimal point alone (grouping, signs, brackets and currency dropped); 0 for a text without
    // any, and 0 with a beep for digits that make no number ("1.2.3").
    virtual long double TextToValue() const;
    // The value rounded to a whole number, halves to the even neighbour.
    virtual std::int64_t IntValue();
    virtual void SetIntValue(std::int64_t value);
    // An empty text reads BlankValue with AllowBlank, else it becomes Min.
    virtual long double Value();
    // Shows the value unless the text already reads it; no rounding and no range check.
    virtual void SetValue(long double value);
    // The value within the range, or as it is with `outOfRange` set when OnRangeError refused.
    virtual long double CheckValue(bool& outOfRange, long double x);
    // The checked value changed since the edit was entered.
    bool ValueChanged() const { return valueChanged_; }

    TN7RangeErrorEvent OnRangeError;

    void Loaded() override;
    void KeyPress(char32_t& key) override;
    void Change() override;
    void DoEnter() override;
    void DoExit() override;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;

protected:
    // OnRangeError, which may keep the entered value by clearing autoCorrect.
    virtual void DoRangeError(long double entered, long double adjusted, bool& autoCorrect);
    // Sets the text without telling OnChange.
    void SetTextUpdating(const std::string& text);
    // While set, changes of the text tell nobody.
    bool updating_ = false;

private:
    // Takes back the focus that a refused range error keeps in the edit.
    void KeepFocus();

    bool allowBlank_ = false;
    bool allowZero_ = false;
    long double blankValue_ = 0;
    bool checkRange_ = false;
    bool integersOnly_ = true;
    long double min_ = 0;
    long double max_ = 0;
    std::string displayFormat_ = "0.##;-0.##";
    long double lastChecked_ = 0;
    bool valueChanged_ = false;
    // Set while the edit takes the focus back.
    bool keepingFocus_ = false;
    // A range error was refused in the event being handled.
    bool refused_ = false;
};

// A number edit: see TN7NumberEdit. Right-aligned by default.
class TN7NumericEdit : public TN7NumberEdit<TN7CustomEdit> {
    VCL_CLASS(TN7NumericEdit, TN7NumberEdit<TN7CustomEdit>)
public:
    explicit TN7NumericEdit(vcl::TComponent* owner) : TN7NumberEdit<TN7CustomEdit>(owner) {}
};

// Pop-up edits -------------------------------------------------------------------------------

// A number edit on the button edit whose button or PageDown drops down a calculator, kept from
// one opening to the next, that writes its display into the edit. Always right-aligned.
class TN7CalcEdit : public TN7NumberEdit<TN7CustomButtonEdit> {
    VCL_CLASS(TN7CalcEdit, TN7NumberEdit<TN7CustomButtonEdit>)
public:
    explicit TN7CalcEdit(vcl::TComponent* owner);

    // Null until it first drops down.
    TN7PopCalc* PopCalc() const { return pop_; }
    // The calculator, given the value as the edit shows it; nothing while disabled or read-only.
    void DropDown();

    void SetIntegersOnly(bool value) override;
    void SetAlignment(vcl::TAlignment value) override;
    void ButtonClick() override { DropDown(); }
    void KeyDown(std::uint16_t& key, vcl::TShiftState shift) override;

private:
    TN7PopCalc* pop_ = nullptr;
};

// A masked date edit ("yyyy-mm-dd") whose button or PageDown drops down a calendar. It starts on
// today; leaving it with a text that is no date puts now in its place, a blank text leaves no date.
class TN7DateEdit : public TN7CustomButtonEdit {
    VCL_CLASS(TN7DateEdit, TN7CustomButtonEdit)
public:
    explicit TN7DateEdit(vcl::TComponent* owner);

    // 0 for none.
    TDateTime Date() const { return date_; }
    // Shows the date's day, or empties the text for 0.
    void SetDate(TDateTime value);
    // A text that reads as a date stores it and shows it; an empty one leaves no date; anything
    // else changes nothing.
    void SetText(std::string_view value) override;
    void Clear() { SetText(""); }
    // No digits typed: an empty text or the bare mask.
    bool IsBlank() const;
    // Null while none shows.
    TN7PopCalendar* PopCalendar() const { return pop_; }
    // The calendar on the edit's date (today for a blank text); nothing while disabled or
    // read-only, or while it shows.
    void DropDown();

    TOnDateChangingEvent OnMonthChanging, OnDayChanging;
    TOnCustomDrawDayEvent OnCustomDrawDay;

    void ButtonClick() override { DropDown(); }
    void KeyDown(std::uint16_t& key, vcl::TShiftState shift) override;
    void Loaded() override;
    void DoExit() override;

    bool SetStrProp(std::string_view name, std::string_view value) override;

private:
    // The calendar went: the edit takes its date and the pop-up is freed.
    void CalendarClosed();
    // Reads a whole date of the text.
    static bool ReadDate(std::string_view value, TDateTime& date);

    TDateTime date_ = 0;
    TN7PopCalendar* pop_ = nullptr;
};

} // namespace n7
