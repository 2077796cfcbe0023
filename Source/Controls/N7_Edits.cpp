/*
 * Implements the kit's edits in layers. TN7FramedControl wraps a mask edit, memo or combo box with
 * a bound label, a coloured frame and colours that depend on state; focus, mouse and enabled
 * changes end in ApplyStateColor, which shows a colour without losing the normal one. On top of it
 * come the plain edit, the memo with caret reports, and the button edit, whose TN7ButtonPair lies
 * inside its right border. TN7NumberEdit adds parsing, range checks on exit and the power to keep
 * the focus, and the calculator and date edits open pop-ups from a button or PageDown.
 */
#include "Controls/N7_Edits.h"

#include "Platform/Data/FieldValue.h"
#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Beep.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Win/HandlerGuard.h"
#include "Platform/Win/SystemMetrics.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMouseEvent>

#include <array>
#include <charconv>
#include <cmath>

namespace n7 {

using namespace vcl;

// TBoundLabel ----------------------------------------------------------------------------------

TBoundLabel::TBoundLabel(TComponent* owner) : TCustomLabel(owner) {}

void TBoundLabel::Resize() {
    TCustomLabel::Resize();
    // The label's position is computed from its own width and height, so a new caption or font
    // means placing it again. PlaceLabel passes the size back unchanged.
    if (OnPlace)
        OnPlace();
}

// TN7FramedControl -----------------------------------------------------------------------------

template <class Base>
TN7FramedControl<Base>::TN7FramedControl(TComponent* owner) : Base(owner), controller_(*this) {
    CreateBoundLabel();
}

template <class Base> TN7FramedControl<Base>::~TN7FramedControl() {
    // The callback captures this control, and the label may still be alive while the base classes
    // are torn down. Clearing it keeps a late resize from calling into a half-destroyed object.
    if (label_)
        label_->OnPlace = nullptr;
}

template <class Base> void TN7FramedControl<Base>::CreateBoundLabel() {
    if (label_)
        return;
    label_ = vcl::Create<TBoundLabel>(this);
    label_->SetName("SubLabel");
    label_->SetCaption(this->Name());
    // Makes sure Notification hears when the label is freed on its own, so that label_ can be
    // cleared.
    this->FreeNotification(label_);
    label_->SetFocusControl(this);
    // Set last, so that naming and captioning the label above does not yet trigger placement.
    label_->OnPlace = [this] { PlaceLabel(); };
}

template <class Base> std::string TN7FramedControl<Base>::Caption() const {
    return label_ ? label_->Caption() : std::string();
}

template <class Base> void TN7FramedControl<Base>::SetCaption(std::string_view value) {
    if (label_ && label_->Caption() != value)
        label_->SetCaption(value);
}

template <class Base> TFont& TN7FramedControl<Base>::LabelFont() {
    return label_ ? label_->Font() : this->Font();
}

template <class Base> void TN7FramedControl<Base>::SetLabelFont(const TFont& font) {
    if (label_)
        label_->SetFont(font);
}

template <class Base> void TN7FramedControl<Base>::SetLabelVisible(bool value) {
    // The wish is stored apart from the label's actual visibility, so hiding the control and
    // showing it again brings back the label only if it was wanted.
    labelVisible_ = value;
    ShowLabel();
}

template <class Base> void TN7FramedControl<Base>::ShowLabel() {
    if (label_)
        label_->SetVisible(labelVisible_ && (!LabelFollowsVisibility() || this->Visible()));
}

template <class Base> bool TN7FramedControl<Base>::Transparent() const {
    return label_ && label_->Transparent();
}

template <class Base> void TN7FramedControl<Base>::SetTransparent(bool value) {
    if (label_)
        label_->SetTransparent(value);
}

template <class Base> void TN7FramedControl<Base>::SetLabelPosition(TLabelPosition value) {
    if (!label_)
        return;
    // There is no early return for an equal value: SetLabelSpacing calls this with the current
    // position just to have the label placed again.
    labelPosition_ = value;
    PlaceLabel();
}

template <class Base> void TN7FramedControl<Base>::SetLabelSpacing(int value) {
    labelSpacing_ = value;
    SetLabelPosition(labelPosition_);
}

template <class Base> int TN7FramedControl<Base>::LabelLeftTop(int labelHeight) const {
    // Centres the label beside the control: Top 40, Height 21 and a label 13 high give 40 + 8 / 2
    // = 44. A label taller than the control starts above it.
    return this->Top() + (this->Height() - labelHeight) / 2;
}

// Puts the label outside the control, labelSpacing_ pixels away. Above, with Top 40, a label 13
// high and spacing 3, it starts at 24; on the left its right edge ends labelSpacing_ pixels before
// the control's left edge.
template <class Base> void TN7FramedControl<Base>::PlaceLabel() {
    if (!label_)
        return;
    const int w = label_->Width();
    const int h = label_->Height();
    if (labelPosition_ == lpAbove)
        label_->SetBounds(this->Left(), this->Top() - h - labelSpacing_, w, h);
    else
        label_->SetBounds(this->Left() - w - labelSpacing_, LabelLeftTop(h), w, h);
}

template <class Base> void TN7FramedControl<Base>::SetBounds(int left, int top, int w, int h) {
    Base::SetBounds(left, top, w, h);
    // Placed after the base call, because PlaceLabel reads the control's new position.
    PlaceLabel();
}

template <class Base> void TN7FramedControl<Base>::SetParent(TWinControl* parent) {
    Base::SetParent(parent);
    if (!label_)
        return;
    // The label is owned by the control but shares its parent, since it lies outside the control's
    // own area. A null parent is handed on as well, which takes the label off together with the
    // control.
    label_->SetParent(parent);
    ShowLabel();
    PlaceLabel();
}

template <class Base> void TN7FramedControl<Base>::SetVisible(bool visible) {
    // Read before the base call, which changes the answer.
    const bool changed = visible != this->Visible();
    Base::SetVisible(visible);
    if (!changed || !LabelFollowsVisibility())
        return;
    InvalidateFrame();
    ApplyStateColor();
    ShowLabel();
}

template <class Base> void TN7FramedControl<Base>::EnabledChanged() {
    Base::EnabledChanged();
    ApplyStateColor();
    if (label_)
        label_->SetEnabled(this->Enabled());
}

// A focus colour equal to the normal colour moves along with it: if both are white, setting cream
// makes both cream, while a yellow focus colour stays yellow. The comparison must come before
// normalColor_ is overwritten.
template <class Base> void TN7FramedControl<Base>::RememberNormalColor(TColor value) {
    if (focusColor_ == normalColor_)
        focusColor_ = value;
    normalColor_ = value;
}

template <class Base> void TN7FramedControl<Base>::SetColor(TColor value) {
    // ApplyStateColor comes through here to show a state's colour. That changes the displayed
    // colour only and must leave normalColor_ as it is, or the way back would be lost.
    if (inUpdate_) {
        TControl::SetColor(value);
        return;
    }
    // Compared with the normal colour, not the shown one: while focused, the focus colour is
    // shown and a Color equal to it must still become the normal colour.
    if (value == normalColor_ && value == Color())
        return;
    RememberNormalColor(value);
    {
        // The flag tells ColorChanged that the new normal colour has already been remembered here.
        const TScopedValue setting(settingColor_, true);
        TControl::SetColor(value);
    }
    // The rings inside the frame are painted in the control's colour, so the frame must follow.
    // With themes active PaintNonClient draws none of it.
    if (!ThemesActive())
        InvalidateFrame();
}

template <class Base> void TN7FramedControl<Base>::ColorChanged() {
    Base::ColorChanged();
    // Without this test a focus or disabled colour being shown would be taken for the new normal
    // colour.
    if (inUpdate_ || settingColor_)
        return;
    // The colour changed from outside the kit's setter (the parent's colour reached it).
    RememberNormalColor(Color());
    if (!ThemesActive())
        InvalidateFrame();
}

// Chooses the colour to show: disabled wins over focused, focused over normal. It does nothing
// while loading, so Loaded must call it again.
template <class Base> void TN7FramedControl<Base>::ApplyStateColor() {
    if (this->Loading())
        return;
    const TScopedValue update(inUpdate_, true);
    if (!this->Enabled())
        SetColor(disabledColor_);
    else if (StateFocused())
        SetColor(focusColor_);
    else
        SetColor(normalColor_);
}

// Mouse and focus are tracked in separate flags, so an event of one kind leaves the other's state
// alone.
template <class Base> void TN7FramedControl<Base>::SetFrameState(bool viaMouse, bool active) {
    if (viaMouse)
        mouseOver_ = active;
    else
        focused_ = active;
    RedrawForState();
    ApplyStateColor();
}

template <class Base> bool TN7FramedControl<Base>::FrameHot() const {
    return frameHotTrack_ && (StateFocused() || mouseOver_);
}

template <class Base> void TN7FramedControl<Base>::InvalidateFrame() {
    // Qt only schedules the repaint here, so several changes in a row can end in a single paint.
    this->update();
}

template <class Base> void TN7FramedControl<Base>::SetDisabledColor(TColor value) {
    disabledColor_ = value;
    // A new colour is applied at once only when its state is the current one; otherwise it waits
    // for the next state change.
    if (!this->Enabled())
        ApplyStateColor();
}

template <class Base> void TN7FramedControl<Base>::SetFocusColor(TColor value) {
    focusColor_ = value;
    if (StateFocused())
        ApplyStateColor();
}

template <class Base> void TN7FramedControl<Base>::SetFrameColor(TColor value) {
    if (value == frameColor_)
        return;
    frameColor_ = value;
    FrameChanged();
}

template <class Base> void TN7FramedControl<Base>::SetFrameHotColor(TColor value) {
    if (value == frameHotColor_)
        return;
    frameHotColor_ = value;
    FrameChanged();
}

template <class Base> void TN7FramedControl<Base>::SetFrameSides(TSides value) {
    // Undefined bits are dropped first, so they can neither be stored nor pass for a change.
    value &= AllSides;
    if (value == frameSides_)
        return;
    frameSides_ = value;
    FrameChanged();
}

template <class Base> void TN7FramedControl<Base>::SetFrameHotTrack(bool value) {
    if (value == frameHotTrack_)
        return;
    frameHotTrack_ = value;
    // Hot tracking starts with a full frame. During loading the stored sides are kept, so the
    // order in which the properties are read does not matter.
    if (value && !this->Loading())
        frameSides_ = AllSides;
    FrameChanged();
}

template <class Base> void TN7FramedControl<Base>::SetFrameController(TN7FrameController* value) {
    // Linking pushes the controller's whole set into this control right away, through its
    // published properties.
    controller_.Set(value);
}

template <class Base> void TN7FramedControl<Base>::Notification(TComponent* c, TOperation op) {
    Base::Notification(c, op);
    if (op != opRemove)
        return;
    // The label can be freed before the control. The methods above test label_ and do without it
    // from then on.
    if (c == label_)
        label_ = nullptr;
    controller_.Forget(c);
}

template <class Base> void TN7FramedControl<Base>::Loaded() {
    // The base call comes first because ApplyStateColor returns early for as long as Loading() is
    // true.
    Base::Loaded();
    ApplyStateColor();
    SetFrameState(false, false);
}

template <class Base> void TN7FramedControl<Base>::KeyPress(char32_t& key) {
    // Enter is swallowed and a Tab key posted in its place, so the focus moves on as with Tab. The
    // base KeyPress does not see the key.
    if (tabOnEnter_ && key == U'\r') {
        key = 0;
        this->PostKeyDown(VK_TAB);
        return;
    }
    Base::KeyPress(key);
}

template <class Base> void TN7FramedControl<Base>::DoMouseEnter() {
    Base::MouseEnter();
}

template <class Base> void TN7FramedControl<Base>::DoMouseLeave() {
    Base::MouseLeave();
}

template <class Base> void TN7FramedControl<Base>::MouseEnter() {
    SetFrameState(true, true);
    DoMouseEnter();
}

template <class Base> void TN7FramedControl<Base>::MouseLeave() {
    SetFrameState(true, false);
    DoMouseLeave();
}

template <class Base> void TN7FramedControl<Base>::DoEnter() {
    // The state changes before the base call, so whatever the base triggers on entry finds the
    // control already marked as focused. DoExit does the reverse and clears the state last.
    SetFrameState(false, true);
    Base::DoEnter();
}

template <class Base> void TN7FramedControl<Base>::DoExit() {
    Base::DoExit();
    SetFrameState(false, false);
}

template <class Base> void TN7FramedControl<Base>::PaintNonClient(TCanvas& canvas) {
    Base::PaintNonClient(canvas);
    if (ThemesActive())
        return;
    // Two rings in the control's colour cover the sunken border; the frame lines go on top.
    PaintEditFrame(canvas, this->Width(), this->Height(), false, frameSides_,
                   FrameHot() ? frameHotColor_ : frameColor_, Color());
}

template <class Base>
std::optional<std::int64_t> TN7FramedControl<Base>::GetOrdProp(std::string_view name) const {
    using text::SameText;
    if (SameText(name, "DisabledColor"))
        return disabledColor_;
    if (SameText(name, "FocusColor"))
        return focusColor_;
    if (SameText(name, "FrameColor"))
        return frameColor_;
    if (SameText(name, "FrameHotColor"))
        return frameHotColor_;
    if (SameText(name, "FrameHotTrack"))
        return frameHotTrack_;
    if (SameText(name, "FrameSides"))
        return frameSides_;
    if (SameText(name, "TabOnEnter"))
        return tabOnEnter_;
    if (SameText(name, "LabelPosition"))
        return static_cast<std::int64_t>(labelPosition_);
    if (SameText(name, "LabelSpacing"))
        return labelSpacing_;
    if (SameText(name, "LabelVisible"))
        return labelVisible_;
    if (SameText(name, "Transparent"))
        return Transparent();
    // Color is not answered here although SetOrdProp takes it: reading it is left to the base,
    // while writing must go through the kit's own setter.
    return Base::GetOrdProp(name);
}

// Routes published names to the kit's setters, which is also how a frame controller's pushes
// arrive. A LabelPosition other than 0 or 1 fails its condition and falls through to the base like
// an unknown name.
template <class Base>
bool TN7FramedControl<Base>::SetOrdProp(std::string_view name, std::int64_t value) {
    using text::SameText;
    const auto color = static_cast<TColor>(value);
    if (SameText(name, "Color"))
        SetColor(color);
    else if (SameText(name, "DisabledColor"))
        SetDisabledColor(color);
    else if (SameText(name, "FocusColor"))
        SetFocusColor(color);
    else if (SameText(name, "FrameColor"))
        SetFrameColor(color);
    else if (SameText(name, "FrameHotColor"))
        SetFrameHotColor(color);
    else if (SameText(name, "FrameHotTrack"))
        SetFrameHotTrack(value != 0);
    else if (SameText(name, "FrameSides"))
        SetFrameSides(static_cast<TSides>(value));
    else if (SameText(name, "TabOnEnter"))
        SetTabOnEnter(value != 0);
    else if (SameText(name, "LabelPosition") && (value == 0 || value == 1))
        SetLabelPosition(static_cast<TLabelPosition>(value));
    else if (SameText(name, "LabelSpacing"))
        SetLabelSpacing(static_cast<int>(value));
    else if (SameText(name, "LabelVisible"))
        SetLabelVisible(value != 0);
    else if (SameText(name, "Transparent"))
        SetTransparent(value != 0);
    else
        return Base::SetOrdProp(name, value);
    return true;
}

template <class Base>
std::optional<std::string> TN7FramedControl<Base>::GetStrProp(std::string_view name) const {
    if (text::SameText(name, "Caption"))
        return Caption();
    return Base::GetStrProp(name);
}

template <class Base>
bool TN7FramedControl<Base>::SetStrProp(std::string_view name, std::string_view value) {
    if (!text::SameText(name, "Caption"))
        return Base::SetStrProp(name, value);
    // The caption lives in the label. Without a label there is nothing to set, but the name still
    // counts as handled.
    SetCaption(value);
    return true;
}

// The template's bodies are in this source file, so each base class in use needs an instantiation
// here; a new one fails to link without its line.
template class TN7FramedControl<TCustomMaskEdit>;
template class TN7FramedControl<TCustomMemo>;
template class TN7FramedControl<TCustomComboBox>;

// TN7CustomEdit --------------------------------------------------------------------------------

TN7CustomEdit::TN7CustomEdit(TComponent* owner) : TN7FramedControl<TCustomMaskEdit>(owner) {}

void TN7CustomEdit::SetAlignment(TAlignment value) {
    if (value == alignment_)
        return;
    alignment_ = value;
    SetEditAlignment(value);
}

// A press on the painted frame only focuses the edit, its caret staying where it was; a right
// press there does nothing.
void TN7CustomEdit::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton && !Focused() && CanFocus())
        SetFocusByMouse();
}

void TN7CustomEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

std::optional<std::int64_t> TN7CustomEdit::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "Alignment"))
        return static_cast<std::int64_t>(alignment_);
    if (text::SameText(name, "AllowNull"))
        return allowNull_;
    return TN7FramedControl<TCustomMaskEdit>::GetOrdProp(name);
}

// An Alignment outside 0 to 2 is not cast but passed on to the base, so no invalid enum value is
// stored.
bool TN7CustomEdit::SetOrdProp(std::string_view name, std::int64_t value) {
    if (text::SameText(name, "Alignment") && value >= 0 && value <= 2)
        SetAlignment(static_cast<TAlignment>(value));
    else if (text::SameText(name, "AllowNull"))
        SetAllowNull(value != 0);
    else
        return TN7FramedControl<TCustomMaskEdit>::SetOrdProp(name, value);
    return true;
}

// TN7CustomMemo --------------------------------------------------------------------------------

TN7CustomMemo::TN7CustomMemo(TComponent* owner) : TN7FramedControl<TCustomMemo>(owner) {
    SetBounds(Left(), Top(), 265, 49);
}

int TN7CustomMemo::LabelLeftTop(int) const {
    // A memo is several lines high, so a label on its left sits beside the first line instead of
    // the middle.
    return Top() + 4;
}

int TN7CustomMemo::GetCaretColumn() const {
    const int caret = CaretPosition();
    // Columns count from 1: with the caret at 12 in a line that starts at 10, the column is 3.
    return caret - LineIndex(LineFromChar(caret)) + 1;
}

int TN7CustomMemo::GetCaretLine() const {
    return LineFromChar(CaretPosition()) + 1;
}

void TN7CustomMemo::SetCaretColumn(int column) {
    const int line = LineFromChar(CaretPosition());
    const int start = LineIndex(line);
    // A column may be one past the text, which is the place after the last character. In a line of
    // 5 characters column 6 is accepted and column 7 ignored.
    if (column > LineLength(line) + 1)
        return;
    SetCaretPosition(start + column - 1);
    DoLineColChange();
}

void TN7CustomMemo::SetCaretLine(int line) {
    const int start = LineIndex(line - 1);
    // A negative start means there is no such line; the caret then stays where it is.
    if (start < 0)
        return;
    SetCaretPosition(start);
    // If the caret did not land on the requested line, nothing is scrolled or reported.
    if (GetCaretLine() != line)
        return;
    LineScroll(line - FirstVisibleLine() - 1);
    DoLineColChange();
}

// Reports the caret's line and column and then the clipboard state, so a caller of this method
// need not call DoClipboardChange as well.
void TN7CustomMemo::DoLineColChange() {
    if (OnLineColChange)
        OnLineColChange(this, GetCaretLine(), GetCaretColumn());
    DoClipboardChange();
}

void TN7CustomMemo::DoClipboardChange() {
    // The two flags say whether text is selected and whether the clipboard holds text, which is
    // what Cut, Copy and Paste commands depend on.
    if (OnClipboardChange)
        OnClipboardChange(this, SelLength() != 0, !QApplication::clipboard()->text().isEmpty());
}

bool TN7CustomMemo::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    if (TN7FramedControl<TCustomMemo>::DoMouseWheel(shift, wheelDelta, mousePos))
        return true;
    // A notch scrolls one line, or the system's wheel setting with Ctrl held. Rolling forward
    // gives a positive delta, negated because scrolling up takes a negative count: 240 is two
    // notches, so -2 lines.
    const int lines = (shift & ssCtrl) ? static_cast<int>(win::WheelScrollLines()) : 1;
    LineScroll(-(wheelDelta / WHEEL_DELTA) * lines);
    return true;
}

void TN7CustomMemo::Change() {
    TN7FramedControl<TCustomMemo>::Change();
    DoLineColChange();
}

void TN7CustomMemo::Click() {
    TN7FramedControl<TCustomMemo>::Click();
    DoLineColChange();
}

void TN7CustomMemo::KeyDown(std::uint16_t& key, TShiftState shift) {
    TN7FramedControl<TCustomMemo>::KeyDown(key, shift);
    DoLineColChange();
}

void TN7CustomMemo::KeyUp(std::uint16_t& key, TShiftState shift) {
    TN7FramedControl<TCustomMemo>::KeyUp(key, shift);
    // Reported again on release, so a caret that moved after KeyDown's report is passed on too.
    DoLineColChange();
}

void TN7CustomMemo::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TN7FramedControl<TCustomMemo>::MouseUp(button, shift, x, y);
    // A drag may have ended with text selected, so the selection flag is sent anew.
    DoClipboardChange();
}

void TN7CustomMemo::Loaded() {
    TN7FramedControl<TCustomMemo>::Loaded();
    DoLineColChange();
}

// TN7ButtonPair --------------------------------------------------------------------------------

TN7ButtonPair::TN7ButtonPair(TComponent* owner) : TWinControl(owner), focusControl_(*this) {
    // The base setter is called by name, because this class's SetColor also colours the two
    // buttons, which do not exist yet.
    TControl::SetColor(clBtnFace);
    SetParentColor(true);
    SetTabStop(false);
    main_ = CreateButton();
    main_->SetVisible(true);
    alt_ = CreateButton();
    // Done last, when both buttons exist; 34 is room for two buttons of 17.
    SetBounds(Left(), Top(), 34, 21);
}

TN7ControlButton* TN7ButtonPair::CreateButton() {
    // Buttons start hidden, and the constructor shows the main one only. The callbacks capture the
    // button's pointer, which is how ButtonClicked tells the two apart.
    auto* button = vcl::Create<TN7ControlButton>(this);
    button->SetParent(this);
    button->SetVisible(false);
    button->SetEnabled(true);
    button->SetWidth(17);
    button->OnClick = [this, button](TComponent*) { ButtonClicked(button); };
    button->OnMouseDown = [this, button](TComponent*, TMouseButton mouse, TShiftState, int, int) {
        ButtonMouseDown(button, mouse);
    };
    return button;
}

void TN7ButtonPair::ArrangeButtons() {
    // Sizes are not final while loading, and a resize can come before the buttons are made; Loaded
    // and the constructor's SetBounds catch up.
    if (Loading() || !main_ || !alt_)
        return;
    const int h = Height() - 1;
    if (main_->Visible()) {
        main_->SetBounds(0, 0, main_->Width(), h);
        // The second button follows directly after the main one, so two of width 17 lie at 0 and
        // 17. When the main button is hidden, the other moves to the left edge.
        if (alt_->Visible())
            alt_->SetBounds(main_->Width(), 0, alt_->Width(), h);
    } else if (alt_->Visible()) {
        alt_->SetBounds(0, 0, alt_->Width(), alt_->Height());
    }
}

void TN7ButtonPair::SetBounds(int left, int top, int width, int height) {
    TWinControl::SetBounds(left, top, width, height);
    ArrangeButtons();
}

void TN7ButtonPair::Loaded() {
    TWinControl::Loaded();
    ArrangeButtons();
}

// Moves the focus to the linked control before the click arrives, or to the pair itself if the
// linked control cannot take it and the pair is a tab stop. Moving the focus runs the exit checks
// of the control that had it, and such a check may take the focus back.
void TN7ButtonPair::ButtonMouseDown(TN7ControlButton*, TMouseButton mouse) {
    if (mouse != mbLeft)
        return;
    // Cleared on every left press, so an earlier refusal does not block this click.
    clickRefused_ = false;
    TWinControl* target = focusControl_.Get();
    if (target && target->TabStop() && target->CanFocus() && !target->Focused()) {
        target->SetFocus();
        // If the target is still without focus, another control held on to it, for instance a
        // number edit with a value out of range. ButtonClicked then drops the click that belongs
        // to this press.
        clickRefused_ = !target->Focused();
    } else if (TabStop() && CanFocus() && !Focused()) {
        SetFocus();
        clickRefused_ = !Focused();
    }
}

void TN7ButtonPair::ButtonClicked(TN7ControlButton* button) {
    if (clickRefused_)
        return;
    if (button == alt_)
        DoAltBtnClick();
    else if (button == main_)
        DoButtonClick();
}

void TN7ButtonPair::DoAltBtnClick() {
    if (OnAltBtnClick)
        OnAltBtnClick(this);
}

void TN7ButtonPair::DoButtonClick() {
    if (OnButtonClick)
        OnButtonClick(this);
}

void TN7ButtonPair::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    // The focus control can be freed before the pair; forgetting it keeps the next press from
    // using a dead pointer.
    if (operation == opRemove)
        focusControl_.Forget(component);
}

void TN7ButtonPair::SetEnabled(bool value) {
    if (value == Enabled())
        return;
    TWinControl::SetEnabled(value);
    main_->SetEnabled(value);
    alt_->SetEnabled(value);
}

void TN7ButtonPair::SetColor(TColor value) {
    TControl::SetColor(value);
    main_->SetColor(value);
    alt_->SetColor(value);
}

void TN7ButtonPair::SetFlat(bool value) {
    if (value == flat_)
        return;
    flat_ = value;
    main_->SetFlat(value);
    alt_->SetFlat(value);
}

void TN7ButtonPair::SetFrameColor(TColor value) {
    if (value == frameColor_)
        return;
    frameColor_ = value;
    main_->SetFrameColor(value);
    alt_->SetFrameColor(value);
}

std::optional<std::int64_t> TN7ButtonPair::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "Flat"))
        return flat_;
    if (text::SameText(name, "FrameColor"))
        return frameColor_;
    return TWinControl::GetOrdProp(name);
}

// Color is caught here so that it reaches both buttons and not just the pair's own background.
bool TN7ButtonPair::SetOrdProp(std::string_view name, std::int64_t value) {
    if (text::SameText(name, "Color"))
        SetColor(static_cast<TColor>(value));
    else if (text::SameText(name, "Flat"))
        SetFlat(value != 0);
    else if (text::SameText(name, "FrameColor"))
        SetFrameColor(static_cast<TColor>(value));
    else
        return TWinControl::SetOrdProp(name, value);
    return true;
}

// Button kind glyphs -----------------------------------------------------------------------------

namespace {

// The stock glyphs, 11 × 11 pixels: '.' shows the button beneath (the key colour, which is the
// bottom-left pixel), the letters are colours.
constexpr int GlyphSize = 11;
using TGlyphArt = std::array<std::string_view, GlyphSize>;

// The order follows TButtonKind without bkCustom, which has no art: the entry at index n belongs
// to kind n + 1. The last row of each picture must begin with '.', as the bottom-left pixel
// supplies the key colour.
constexpr std::array<TGlyphArt, 9> GlyphArts = {{
    // bkLookup: an ellipsis
    {"...........", "...........", "...........", "...........", "...........", "...........",
     ".kk.kk.kk..", ".kk.kk.kk..", "...........", "...........", "..........."},
    // bkDropDown: a triangle pointing down
    {"...........", "...........", "...........", "..kkkkkkk..", "...kkkkk...", "....kkk....",
     ".....k.....", "...........", "...........", "...........", "..........."},
    // bkCalendar: a leaf with a red head and its days
    {"...........", ".rrrrrrrrr.", ".rrrrrrrrr.", ".kkkkkkkkk.", ".kwwwwwwwk.", ".kwkwkwkwk.",
     ".kwwwwwwwk.", ".kwkwkwkwk.", ".kwwwwwwwk.", ".kkkkkkkkk.", "..........."},
    // bkAccept: a green tick
    {"...........", "...........", ".........g.", "........gg.", ".......gg..", ".g....gg...",
     ".gg..gg....", "..gggg.....", "...gg......", "...........", "..........."},
    // bkReject: a red cross
    {"...........", "...........", ".rr.....rr.", "..rr...rr..", "...rr.rr...", "....rrr....",
     "...rr.rr...", "..rr...rr..", ".rr.....rr.", "...........", "..........."},
    // bkFolder: a yellow folder
    {"...........", "...........", "..kkkk.....", ".kyyyykkkk.", ".kyyyyyyyyk", ".kyyyyyyyyk",
     ".kyyyyyyyyk", ".kyyyyyyyyk", ".kkkkkkkkkk", "...........", "..........."},
    // bkFind: a magnifying glass
    {"...........", "..kkk......", ".k...k.....", "k.....k....", "k.....k....", "k.....k....",
     ".k...k.....", "..kkkkk....", "......kk...", ".......kk..", "........kk."},
    // bkSearch: field glasses
    {"...........", "...........", ".kk....kk..", ".kk....kk..", "kkkk..kkkk.", "kkkkkkkkkk.",
     "kbbkkkkbbk.", "kbbk..kbbk.", "kkkk..kkkk.", "...........", "..........."},
    // bkCalc: a pocket calculator
    {"..kkkkkkk..", "..kbbbbbk..", "..kkkkkkk..", "..kwkwkwk..", "..kkkkkkk..", "..kwkwkwk..",
     "..kkkkkkk..", "..kwkwkwk..", "..kkkkkkk..", "...........", "..........."},
}};

// No letter maps to this magenta, so it cannot clash with a drawn pixel.
constexpr QRgb GlyphKey = qRgb(255, 0, 255);

QRgb GlyphColor(char c) {
    switch (c) {
    case 'k':
        return qRgb(0, 0, 0);
    case 'w':
        return qRgb(255, 255, 255);
    case 'r':
        return qRgb(192, 0, 0);
    case 'g':
        return qRgb(0, 128, 0);
    case 'y':
        return qRgb(240, 200, 64);
    case 'b':
        return qRgb(0, 64, 160);
    default:
        // '.' and any letter without a colour of its own end up as the key colour and so show the
        // button beneath.
        return GlyphKey;
    }
}

QImage DrawGlyphArt(const TGlyphArt& art) {
    // RGB32 carries no transparency, which is why a key colour stands for the see-through pixels.
    QImage image(GlyphSize, GlyphSize, QImage::Format_RGB32);
    for (int y = 0; y < GlyphSize; ++y)
        for (int x = 0; x < GlyphSize; ++x)
            image.setPixel(x, y, GlyphColor(art[y][x]));
    return image;
}

std::array<QImage, 10>& KindGlyphs() {
    // A local static is built on first use instead of at program start. It has one slot per kind,
    // including bkCustom, whose slot stays a null image.
    static std::array<QImage, 10> glyphs;
    return glyphs;
}

} // namespace

// Draws a glyph the first time it is asked for and answers a reference into the cache. For
// bkCustom it answers a null image. A kind beyond the table makes at() throw instead of reading
// past the end.
const QImage& GetButtonKindGlyph(TButtonKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    QImage& glyph = KindGlyphs().at(index);
    if (glyph.isNull() && kind != bkCustom)
        glyph = DrawGlyphArt(GlyphArts.at(index - 1));
    return glyph;
}

// Empties the cache but keeps its slots, so a later GetButtonKindGlyph simply draws the picture
// again.
void FreeButtonKindGlyphs() {
    for (QImage& glyph : KindGlyphs())
        glyph = QImage();
}

// TN7CustomButtonEdit ----------------------------------------------------------------------------

TN7CustomButtonEdit::TN7CustomButtonEdit(TComponent* owner) : TN7CustomEdit(owner) {
    pair_ = vcl::Create<TN7ButtonPair>(this);
    pair_->SetParent(this);
    pair_->SetFocusControl(this);
    pair_->OnAltBtnClick = [this](TComponent*) { AltBtnClick(); };
    pair_->OnButtonClick = [this](TComponent*) { ButtonClick(); };
    flatButtonColor_ = Color();
    // The pair already exists here, so this size change also places the buttons.
    SetWidth(121);
    pair_->AltButton()->SetVisible(false);
    for (TN7ControlButton* button : {pair_->AltButton(), pair_->MainButton()}) {
        button->SetGlyph(GetButtonKindGlyph(bkLookup));
        button->SetNumGlyphs(1);
    }
}

// The per-button setters below use the result directly, so they must be given AltBtn or MainBtn;
// other indexes answer null.
TN7ControlButton* TN7CustomButtonEdit::GetButton(int index) const {
    if (index == AltBtn)
        return pair_->AltButton();
    if (index == MainBtn)
        return pair_->MainButton();
    return nullptr;
}

void TN7CustomButtonEdit::SetBtnGlyph(int index, const QImage& glyph) {
    GetButton(index)->SetGlyph(glyph);
    // Marks the glyph as the caller's own, so that Loaded does not replace it with a stock
    // picture.
    kinds_[Slot(index)] = bkCustom;
}

void TN7CustomButtonEdit::SetBtnNumGlyphs(int index, int value) {
    GetButton(index)->SetNumGlyphs(value);
}

void TN7CustomButtonEdit::SetBtnHint(int index, std::string_view value) {
    TN7ControlButton* button = GetButton(index);
    button->SetHint(value);
    // The hint is switched on and off with its text: an empty string turns it off.
    button->SetShowHint(!value.empty());
}

void TN7CustomButtonEdit::SetBtnKind(int index, TButtonKind value) {
    TButtonKind& kind = kinds_[Slot(index)];
    if (value == kind)
        return;
    kind = value;
    // During loading only the kind is stored and Loaded sets the glyph later. Changing to bkCustom
    // keeps the picture that is there until SetBtnGlyph brings another.
    if (value == bkCustom || Loading())
        return;
    TN7ControlButton* button = GetButton(index);
    button->SetGlyph(GetButtonKindGlyph(value));
    button->SetNumGlyphs(1);
}

void TN7CustomButtonEdit::SetBtnShortCut(int index, std::uint16_t value) {
    shortCuts_[Slot(index)] = value;
}

void TN7CustomButtonEdit::SetBtnVisible(int index, bool value) {
    GetButton(index)->SetVisible(value);
    // Showing or hiding a button changes the width of the strip, and with it the room left for the
    // text.
    ResizeButtons();
}

void TN7CustomButtonEdit::SetBtnWidth(int index, int value) {
    TN7ControlButton* button = GetButton(index);
    button->SetBounds(button->Left(), button->Top(), value, button->Height());
    ResizeButtons();
}

// Fits the pair to the visible buttons and the edit's size. It waits until loading is over and the
// pair exists. An edit lower than its font needs is first made higher; that size change comes back
// here through SetBounds and does the placing.
void TN7CustomButtonEdit::ResizeButtons() {
    if (Loading() || !pair_)
        return;
    const int minHeight = FontLineHeight(Font());
    if (Height() < minHeight) {
        SetHeight(minHeight); // the size change places them
        return;
    }
    int strip = 0;
    for (const TN7ControlButton* button : {pair_->MainButton(), pair_->AltButton()})
        if (button->Visible())
            strip += button->Width();
    // Inside the border, flush with its right edge.
    const int b = BorderWidth();
    // With Width 121, one button of 17 and a border of 2, the pair starts at 121 - 17 - 4 + 2 =
    // 102 and ends at 119, just inside the right border. Both buttons visible make the strip 34
    // and the start 85.
    pair_->SetBounds(Width() - strip - 4 + b, b, strip, Height() - 3);
    SetEditMargins();
    Invalidate();
}

// Keeps the text clear of the buttons by a right margin of the pair's width plus 2, so 19 for one
// button of 17. It is applied again after changes of font, alignment, enabled state and focus. The
// qualified call is needed because this method's name hides the base setter that takes two
// margins.
void TN7CustomButtonEdit::SetEditMargins() {
    if (pair_)
        TCustomEdit::SetEditMargins(0, pair_->Width() + 2);
}

TRect TN7CustomButtonEdit::GetTextArea() const {
    TRect r = ClientRect();
    r.Right -= pair_->Width() + 2;
    return r;
}

void TN7CustomButtonEdit::SetFrameState(bool viaMouse, bool active) {
    // The base call comes first because it settles the edit's colour, which the pair takes over
    // below when the edit is inactive.
    TN7CustomEdit::SetFrameState(viaMouse, active);
    if (pair_)
        pair_->SetColor(active || Focused() ? flatButtonColor_ : Color());
}

void TN7CustomButtonEdit::SetColor(TColor value) {
    TN7CustomEdit::SetColor(value);
    flatButtonColor_ = value;
}

void TN7CustomButtonEdit::SetFrameColor(TColor value) {
    if (value == FrameColor())
        return;
    pair_->SetFrameColor(value);
    TN7CustomEdit::SetFrameColor(value);
}

void TN7CustomButtonEdit::SetAlignment(TAlignment value) {
    TN7CustomEdit::SetAlignment(value);
    SetEditMargins();
}

void TN7CustomButtonEdit::EnabledChanged() {
    TN7CustomEdit::EnabledChanged();
    SetEditMargins();
    pair_->SetEnabled(Enabled());
    // Read after the base call, which has by now switched the edit to its disabled or normal
    // colour.
    pair_->SetColor(Color());
}

void TN7CustomButtonEdit::FontChanged() {
    TN7CustomEdit::FontChanged();
    SetEditMargins();
}

void TN7CustomButtonEdit::Loaded() {
    TN7CustomEdit::Loaded();
    // Kinds that were read during loading have only been stored, so their stock glyphs are set
    // here. The layout comes last, since ResizeButtons did nothing until now.
    for (int index : {AltBtn, MainBtn}) {
        const TButtonKind kind = BtnKind(index);
        if (kind == bkCustom)
            continue;
        GetButton(index)->SetGlyph(GetButtonKindGlyph(kind));
        GetButton(index)->SetNumGlyphs(1);
    }
    ResizeButtons();
}

void TN7CustomButtonEdit::SetBounds(int left, int top, int width, int height) {
    TN7CustomEdit::SetBounds(left, top, width, height);
    ResizeButtons();
}

void TN7CustomButtonEdit::DoEnter() {
    SetEditMargins();
    TN7CustomEdit::DoEnter();
}

void TN7CustomButtonEdit::DoExit() {
    SetEditMargins();
    TN7CustomEdit::DoExit();
}

void TN7CustomButtonEdit::KeyDown(std::uint16_t& key, TShiftState shift) {
    // Belongs to a single key: set below when the key works as a shortcut, and read by the
    // KeyPress that follows.
    shortCutHandled_ = false;
    TN7CustomEdit::KeyDown(key, shift);
    // Delete produces no character that KeyPress could refuse, so it has to be stopped here.
    if (key == VK_DELETE && !allowKeyEdit_) {
        key = 0;
        vcl::MessageBeep();
    }
    // Shift+Insert pastes: as the clipboard's own paste, only while the text may change so.
    if (key == VK_INSERT && (shift & ssShift) && !EditsByClipboard())
        key = 0;
    // A key of 0 has been consumed, by the base, its handlers or the tests above, and must not act
    // as a shortcut too.
    if (key == 0)
        return;
    // Builds the VCL shortcut code, the key plus 8192 for Shift, 16384 for Ctrl and 32768 for Alt.
    // Ctrl+F5 is 116 + 16384 = 16500.
    const unsigned shortCut = key + ((shift & ssShift) ? 8192u : 0u) +
                              ((shift & ssCtrl) ? 16384u : 0u) + ((shift & ssAlt) ? 32768u : 0u);
    // A hidden or disabled button does not answer to its shortcut. If both buttons share one, the
    // main button takes it.
    const auto usable = [](const TN7ControlButton* b) { return b->Visible() && b->Enabled(); };
    if (usable(pair_->MainButton()) && shortCut == ButtonShortCut()) {
        // Set before the click runs, so the character of the same keystroke is dropped in KeyPress
        // and does not land in the text.
        shortCutHandled_ = true;
        ButtonClick();
    } else if (usable(pair_->AltButton()) && shortCut == AltBtnShortCut()) {
        shortCutHandled_ = true;
        AltBtnClick();
    }
}

void TN7CustomButtonEdit::KeyPress(char32_t& key) {
    // The base goes first; it may consume the key, for example Enter when that is turned into Tab.
    TN7CustomEdit::KeyPress(key);
    if (key == 0)
        return;
    constexpr char32_t Backspace = 8, CtrlV = 22, CtrlX = 24;
    // Printable characters and Backspace change the text and are refused with a beep. Other
    // control characters pass this test, so Ctrl+C still copies.
    if (!allowKeyEdit_ && (key >= 32 || key == Backspace)) {
        key = 0;
        vcl::MessageBeep();
    } else if ((key == CtrlV || key == CtrlX) && !EditsByClipboard()) {
        key = 0; // the editor's own cut and paste
    } else if (shortCutHandled_) {
        key = 0;
    }
}

void TN7CustomButtonEdit::CutToClipboard() {
    if (EditsByClipboard())
        TN7CustomEdit::CutToClipboard();
}

void TN7CustomButtonEdit::PasteFromClipboard() {
    if (EditsByClipboard())
        TN7CustomEdit::PasteFromClipboard();
}

void TN7CustomButtonEdit::DoAltBtnClick() {
    if (OnAltBtnClick)
        OnAltBtnClick(this);
}

void TN7CustomButtonEdit::DoButtonClick() {
    if (OnButtonClick)
        OnButtonClick(this);
}

std::optional<std::int64_t> TN7CustomButtonEdit::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "AllowKeyEdit"))
        return allowKeyEdit_;
    if (text::SameText(name, "FlatButtonColor"))
        return flatButtonColor_;
    return TN7CustomEdit::GetOrdProp(name);
}

bool TN7CustomButtonEdit::SetOrdProp(std::string_view name, std::int64_t value) {
    if (text::SameText(name, "AllowKeyEdit"))
        SetAllowKeyEdit(value != 0);
    else if (text::SameText(name, "FlatButtonColor"))
        SetFlatButtonColor(static_cast<TColor>(value));
    else
        return TN7CustomEdit::SetOrdProp(name, value);
    return true;
}

// Number edits -------------------------------------------------------------------------------

namespace {

// A number text by the number edits' rule (see TextToValue); `ok` false when its digits and
// points make no number. Any length is read whole.
long double ReadNumberText(std::string_view value, bool& ok) {
    ok = true;
    if (value.empty())
        return 0;
    const bool negative = value.find_first_of("-(") != std::string_view::npos;
    std::string kept;
    for (const char c : value)
        if ((c >= '0' && c <= '9') || c == text::DecimalSeparator)
            kept += c;
    if (kept.empty())
        return 0;
    long double number = 0;
    const char* end = kept.data() + kept.size();
    const auto [stop, error] = std::from_chars(kept.data(), end, number);
    // The whole kept text must be used up: "1.2.3" stops after "1.2" and so is no number. Numbers
    // too large for the type are refused as well; both cases answer 0 with ok false.
    if (error != std::errc() || stop != end || !std::isfinite(number)) {
        ok = false;
        return 0;
    }
    return negative ? -number : number;
}

// The whole number nearest to x, halves to the even neighbour.
long double RoundHalfEven(long double x) {
    // Relies on the default rounding mode, in which 2.5 becomes 2 and 3.5 becomes 4.
    return std::nearbyint(x);
}

} // namespace

template <class Base> TN7NumberEdit<Base>::TN7NumberEdit(TComponent* owner) : Base(owner) {
    // Aligned before the first text, a zero in the display format, is set.
    this->SetAlignment(taRightJustify);
    this->SetText(FormatText(0));
}

template <class Base> void TN7NumberEdit<Base>::SetIntegersOnly(bool value) {
    if (value == integersOnly_)
        return;
    integersOnly_ = value;
    // Turning the option on rounds the present value as well, so no fraction stays behind in the
    // text.
    if (value)
        SetValue(RoundHalfEven(Value()));
}

// Keeps min_ <= max_ by pulling the other bound along: with 0 to 100, a minimum of 150 makes both
// 150. Equal bounds switch the range check off unless checkRange_ is set.
template <class Base> void TN7NumberEdit<Base>::SetMin(long double value) {
    if (value == min_)
        return;
    min_ = value;
    if (min_ > max_)
        max_ = min_;
    this->Invalidate();
}

template <class Base> void TN7NumberEdit<Base>::SetMax(long double value) {
    if (value == max_)
        return;
    max_ = value;
    // The mirror case: with 50 to 100, a maximum of 20 lowers the minimum to 20 as well.
    if (max_ < min_)
        min_ = max_;
    this->Invalidate();
}

template <class Base> void TN7NumberEdit<Base>::SetDisplayFormat(std::string_view value) {
    if (value == displayFormat_)
        return;
    displayFormat_ = std::string(value);
    SetValue(Value());
    // SetValue leaves the text alone when the number is unchanged, so the new format has to be
    // applied by setting the text directly. While loading this is left to Loaded.
    if (!this->Loading())
        this->SetText(FormatText(Value()));
}

// Decides whether a typed character may go in at the caret, taking into account that it replaces
// the selection. It keeps the text to one separator and to a sign at the front. Control characters
// other than Enter pass, so Backspace keeps working.
template <class Base> bool TN7NumberEdit<Base>::IsValidChar(char32_t ch) {
    const std::string value = this->Text();
    const bool digit = ch >= U'0' && ch <= U'9';
    const bool point = !integersOnly_ && ch == static_cast<char32_t>(text::DecimalSeparator);
    const bool sign = ch == U'+' || ch == U'-';
    if (!digit && !point && !sign)
        return ch < 32 && ch != U'\r';
    const int caret = this->SelStart();
    const int selected = this->SelLength();
    const std::string selection = this->SelText();
    const auto holdsSign = [](std::string_view t) {
        return t.find_first_of("+-") != std::string_view::npos;
    };
    // A second separator is accepted only when the selection it replaces contains the first one.
    if (point)
        return value.find(text::DecimalSeparator) == std::string::npos ||
               (selected > 0 && selection.find(text::DecimalSeparator) != std::string::npos);
    // No digit may go in front of a leading sign: with the caret at the start of "-5" it is
    // refused. With a selection there it is allowed, since the selection is replaced.
    if (digit)
        return !(caret == 0 && selected == 0 && !value.empty() &&
                 (value.front() == '+' || value.front() == '-'));
    // A sign goes at the very front of a text that has none.
    if (caret == 0 && !holdsSign(value))
        return true;
    // Otherwise it must replace the whole text or a selection from the start that holds the old
    // sign, as when "-" is selected in "-5" and "+" is typed.
    const bool allSelected = selected > 0 && selection == value;
    return allSelected || (caret == 0 && selected > 0 && holdsSign(selection));
}

template <class Base> std::string TN7NumberEdit<Base>::FormatText(long double value) const {
    // Formatting works in double, so digits beyond its precision are lost in the text and in a
    // value read back from it.
    return text::FormatFloat(displayFormat_, static_cast<double>(value));
}

// The text is the only store of the value, so it is parsed anew on each call. An unreadable text
// beeps and counts as 0.
template <class Base> long double TN7NumberEdit<Base>::TextToValue() const {
    bool ok = true;
    const long double value = ReadNumberText(this->Text(), ok);
    if (!ok)
        vcl::MessageBeep();
    return value;
}

template <class Base> std::int64_t TN7NumberEdit<Base>::IntValue() {
    return std::llrint(Value());
}

template <class Base> void TN7NumberEdit<Base>::SetIntValue(std::int64_t value) {
    SetValue(static_cast<long double>(value));
}

// Reading can write: an empty text is filled with the minimum unless blanks are allowed, in which
// case blankValue_ is answered. The minimum is read back from the text, so it comes as the display
// format shows it.
template <class Base> long double TN7NumberEdit<Base>::Value() {
    if (!this->Text().empty())
        return TextToValue();
    if (allowBlank_)
        return blankValue_;
    this->SetText(FormatText(min_));
    return TextToValue();
}

template <class Base> void TN7NumberEdit<Base>::SetValue(long double value) {
    // An equal number leaves the text as typed. An empty text reads as 0, so setting 0 keeps it
    // empty.
    if (value != TextToValue())
        this->SetText(FormatText(value));
}

// Answers the value to keep and notes whether it differs from the last one checked. With 0 to 100
// and x = 150, OnRangeError is told 150 and 100; by default the result becomes 100. If the handler
// clears autoCorrect, 150 stays and outOfRange is set. The flag is never cleared here, so the
// caller must start it at false.
template <class Base> long double TN7NumberEdit<Base>::CheckValue(bool& outOfRange, long double x) {
    long double result = x;
    // Equal bounds mean no range was given, unless checkRange_ asks for the check anyway.
    if (min_ != max_ || checkRange_) {
        bool autoCorrect = true;
        const auto check = [&](long double bound) {
            DoRangeError(x, bound, autoCorrect);
            if (autoCorrect)
                result = bound;
            else
                outOfRange = true;
        };
        if (x < min_)
            check(min_);
        else if (x > max_)
            check(max_);
    }
    // The flag stays set through further checks until DoEnter clears it for the next visit.
    if (result != lastChecked_)
        valueChanged_ = true;
    lastChecked_ = result;
    return result;
}

template <class Base>
void TN7NumberEdit<Base>::DoRangeError(long double entered, long double adjusted,
                                       bool& autoCorrect) {
    if (OnRangeError)
        OnRangeError(this, entered, adjusted, autoCorrect);
}

template <class Base> void TN7NumberEdit<Base>::SetTextUpdating(const std::string& value) {
    // While updating_ is on, Change returns early, so the new text raises no change event. The old
    // value returns when the scope ends.
    const TScopedValue quiet(updating_, true);
    this->SetText(value);
}

template <class Base> void TN7NumberEdit<Base>::Loaded() {
    Base::Loaded();
    // Bringing the loaded text into the display format is no edit by the user, so it happens
    // quietly.
    const TScopedValue quiet(updating_, true);
    lastChecked_ = TextToValue();
    if (!allowBlank_)
        this->SetText(FormatText(lastChecked_));
}

template <class Base> void TN7NumberEdit<Base>::KeyPress(char32_t& key) {
    Base::KeyPress(key);
    // A key of 0 was already consumed by the base and needs neither a check nor a beep.
    if (key != 0 && !IsValidChar(key)) {
        key = 0;
        vcl::MessageBeep();
    }
}

template <class Base> void TN7NumberEdit<Base>::Change() {
    if (this->Loading() || updating_)
        return;
    Base::Change();
}

template <class Base> void TN7NumberEdit<Base>::DoEnter() {
    // KeepFocus brings the focus back through SetFocus, which ends up here. Going on would reset
    // the change flag and replace the refused text, which the user still has to correct.
    if (keepingFocus_)
        return; // it never left
    valueChanged_ = false;
    // The value on entry is what CheckValue compares with on exit.
    lastChecked_ = TextToValue();
    if (!allowBlank_)
        this->SetText(FormatText(lastChecked_));
    Base::DoEnter();
}

// Checks the value on leaving. An accepted or corrected value is formatted and the exit goes on; a
// refused one takes the focus back and skips the base DoExit, so the frame keeps its focused state
// and no exit is reported.
template <class Base> void TN7NumberEdit<Base>::DoExit() {
    if (refused_) {
        // The same action moves the focus on again (a press first takes it, then its button
        // asks for it): the answer stays the one given.
        KeepFocus();
        return;
    }
    // An allowed blank leaves without a range check, and the text stays empty.
    if (allowBlank_ && this->Text().empty()) {
        Base::DoExit();
        return;
    }
    bool outOfRange = false;
    long double result = min_;
    try {
        result = CheckValue(outOfRange, TextToValue());
    } catch (const std::exception&) {
        // An exception from the check, for example out of an OnRangeError handler, must not leave
        // the exit half done: the minimum takes the value's place and the exit goes on.
        outOfRange = false;
        result = min_;
        SetValue(min_);
    }
    if (outOfRange) {
        refused_ = true;
        // The refusal lasts until the event loop runs this queued call, after the current press or
        // key has been dealt with. Because the edit is the call's context, Qt drops the call if
        // the edit is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { win::Guarded([this] { refused_ = false; }); }, Qt::QueuedConnection);
        KeepFocus();
        return;
    }
    // Written before the base DoExit, so exit handlers see the corrected and formatted text.
    this->SetText(FormatText(result));
    Base::DoExit();
}

template <class Base> void TN7NumberEdit<Base>::KeepFocus() {
    // An edit that is being destroyed or cannot take the focus lets it go.
    if (this->Destroying() || !this->CanFocus())
        return;
    // Covers just the SetFocus call and tells DoEnter that this is no new visit.
    const TScopedValue keeping(keepingFocus_, true);
    this->SetFocus();
}

template <class Base>
std::optional<std::int64_t> TN7NumberEdit<Base>::GetOrdProp(std::string_view name) const {
    using text::SameText;
    if (SameText(name, "AllowBlank"))
        return allowBlank_;
    if (SameText(name, "AllowZero"))
        return allowZero_;
    if (SameText(name, "CheckRange"))
        return checkRange_;
    if (SameText(name, "IntegersOnly"))
        return integersOnly_;
    return Base::GetOrdProp(name);
}

template <class Base>
bool TN7NumberEdit<Base>::SetOrdProp(std::string_view name, std::int64_t value) {
    using text::SameText;
    if (SameText(name, "AllowBlank"))
        SetAllowBlank(value != 0);
    else if (SameText(name, "AllowZero"))
        SetAllowZero(value != 0);
    else if (SameText(name, "CheckRange"))
        SetCheckRange(value != 0);
    else if (SameText(name, "IntegersOnly"))
        SetIntegersOnly(value != 0);
    else
        return Base::SetOrdProp(name, value);
    return true;
}

// As with the framed control, the template is defined in this file, so both bases are instantiated
// here.
template class TN7NumberEdit<TN7CustomEdit>;
template class TN7NumberEdit<TN7CustomButtonEdit>;

// Pop-up edits -------------------------------------------------------------------------------

TN7CalcEdit::TN7CalcEdit(TComponent* owner) : TN7NumberEdit<TN7CustomButtonEdit>(owner) {
    SetButtonKind(bkCalc);
    SetButtonHint("请按PageDown输入数字...");
}

void TN7CalcEdit::DropDown() {
    if (!Enabled() || ReadOnly())
        return;
    // The value as shown, so the calculator starts on what the user sees.
    bool ok = true;
    // Formatting and reading back gives the rounded number: 1.256 with two decimals starts the
    // calculator at 1.26.
    const long double shown = ReadNumberText(FormatText(Value()), ok);
    // The calculator is made on first use and kept for later openings, so its settings are
    // refreshed each time below.
    if (!pop_) {
        // The new calculator shows its 0 in the edit at once; the value follows.
        const TScopedValue quiet(updating_, true);
        pop_ = vcl::Create<TN7PopCalc>(this);
    }
    pop_->SetIntegersOnly(IntegersOnly());
    pop_->SetValue(shown);
    pop_->DropDownFrom(*this);
}

void TN7CalcEdit::SetIntegersOnly(bool value) {
    TN7NumberEdit<TN7CustomButtonEdit>::SetIntegersOnly(value);
    // A calculator that already exists follows the change at once; otherwise DropDown passes the
    // setting on.
    if (pop_)
        pop_->SetIntegersOnly(value);
}

void TN7CalcEdit::SetAlignment(TAlignment) {
    // The argument is ignored: a calculator edit stays right-aligned whatever is asked.
    TN7NumberEdit<TN7CustomButtonEdit>::SetAlignment(taRightJustify);
}

void TN7CalcEdit::KeyDown(std::uint16_t& key, TShiftState shift) {
    // VK_NEXT is PageDown, the key the hint names. Other keys go on to the base, button shortcuts
    // included. The key is cleared before the calculator opens, so the editor does not act on it
    // as well.
    if (key != VK_NEXT) {
        TN7NumberEdit<TN7CustomButtonEdit>::KeyDown(key, shift);
        return;
    }
    key = 0;
    DropDown();
}

TN7DateEdit::TN7DateEdit(TComponent* owner) : TN7CustomButtonEdit(owner) {
    SetButtonKind(bkCalendar);
    SetButtonHint("请按PageDown选择日期...");
    const std::string sep(1, text::DateSeparator);
    // The "1" in the mask's second field keeps the separators in the text and the last field makes
    // blanks spaces. An unfilled edit therefore does not read as empty, which is why IsBlank
    // exists.
    SetEditMask("!9999" + sep + "99" + sep + "99;1; ");
}

bool TN7DateEdit::ReadDate(std::string_view value, TDateTime& date) {
    // Trimmed first, because the mask fills unused places with spaces.
    return data::TryTextToDate(text::TrimView(value), date);
}

void TN7DateEdit::SetDate(TDateTime value) {
    date_ = value;
    const std::string sep(1, text::DateSeparator);
    // A date of 0 means no date and shows as an empty text. The base setter is called by name:
    // this class's own SetText parses its text and calls SetDate, so the two would call each other
    // without end.
    TN7CustomButtonEdit::SetText(
        value == 0 ? std::string() : text::FormatDateTime("yyyy" + sep + "mm" + sep + "dd", value));
}

// Text from outside is accepted only if it is empty or reads as a date; anything else leaves both
// date and text as they were.
void TN7DateEdit::SetText(std::string_view value) {
    TDateTime date = 0;
    if (value.empty())
        SetDate(0);
    else if (ReadDate(value, date))
        SetDate(date);
}

bool TN7DateEdit::IsBlank() const {
    const std::string t = text::Trim(Text());
    // With '/' as separator the empty mask is "    /  /  ", and trimming it leaves "/  /", the
    // string compared with here.
    const std::string bareMask = std::string(1, text::DateSeparator) + "  " + text::DateSeparator;
    return t.empty() || t == bareMask;
}

void TN7DateEdit::DropDown() {
    // A calendar that is still open blocks a second one; CalendarClosed clears pop_.
    if (!Enabled() || ReadOnly() || pop_)
        return;
    pop_ = vcl::Create<TN7PopCalendar>(this);
    TN7Calendar& calendar = pop_->Calendar();
    calendar.OnMonthChanging = OnMonthChanging;
    calendar.OnDayChanging = OnDayChanging;
    calendar.OnCustomDrawDay = OnCustomDrawDay;
    // An empty or unreadable text opens the calendar on today.
    pop_->SetDate(TextToDateOrToday(Text()));
    // Set before the calendar opens, so that no close goes unnoticed. The date is taken over while
    // the pop-up still exists; caFree then releases it.
    pop_->OnClose = [this](TComponent*, TCloseAction& action) {
        CalendarClosed();
        action = caFree; // once its closing is done
    };
    pop_->DropDownFrom(*this);
}

void TN7DateEdit::CalendarClosed() {
    if (!pop_)
        return;
    const TDateTime chosen = pop_->ChosenDate();
    // The date has been read and the pointer is dropped before SetDate runs, so code reacting to
    // the new text no longer finds the closing calendar.
    pop_ = nullptr;
    SetDate(chosen);
}

void TN7DateEdit::KeyDown(std::uint16_t& key, TShiftState shift) {
    if (key != VK_NEXT) {
        TN7CustomButtonEdit::KeyDown(key, shift);
        return;
    }
    key = 0;
    DropDown();
}

void TN7DateEdit::Loaded() {
    TN7CustomButtonEdit::Loaded();
    // A date edit left blank by loading starts on today.
    if (IsBlank())
        SetDate(text::Now());
}

// Settles date_ from what was typed, before the base tells anyone about the exit. A readable date
// is taken over with its text unchanged, an unfilled mask means no date, and anything else, such
// as month 13, is replaced by today.
void TN7DateEdit::DoExit() {
    TDateTime date = 0;
    if (ReadDate(Text(), date))
        date_ = date;
    else if (IsBlank())
        date_ = 0;
    else
        SetDate(text::Now());
    TN7CustomButtonEdit::DoExit();
}

bool TN7DateEdit::SetStrProp(std::string_view name, std::string_view value) {
    // Text is caught here so that a published value passes through SetText's date check.
    if (!text::SameText(name, "Text"))
        return TN7CustomButtonEdit::SetStrProp(name, value);
    SetText(value);
    return true;
}

} // namespace n7
