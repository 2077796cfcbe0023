#include "Controls/N7_Edits.h"

#include "Platform/Vcl/Canvas.h"
#include "Platform/Win/SystemMetrics.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>

namespace n7 {

using namespace vcl;

// TBoundLabel ----------------------------------------------------------------------------------

TBoundLabel::TBoundLabel(TComponent* owner) : TCustomLabel(owner) {}

void TBoundLabel::Resize() {
    TCustomLabel::Resize();
    if (OnPlace)
        OnPlace();
}

// TN7FramedControl -----------------------------------------------------------------------------

template <class Base>
TN7FramedControl<Base>::TN7FramedControl(TComponent* owner) : Base(owner), controller_(*this) {
    CreateBoundLabel();
}

template <class Base> TN7FramedControl<Base>::~TN7FramedControl() {
    if (label_)
        label_->OnPlace = nullptr;
}

template <class Base> void TN7FramedControl<Base>::CreateBoundLabel() {
    if (label_)
        return;
    label_ = vcl::Create<TBoundLabel>(this);
    label_->SetName("SubLabel");
    label_->SetCaption(this->Name());
    this->FreeNotification(label_);
    label_->SetFocusControl(this);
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
    labelPosition_ = value;
    PlaceLabel();
}

template <class Base> void TN7FramedControl<Base>::SetLabelSpacing(int value) {
    labelSpacing_ = value;
    SetLabelPosition(labelPosition_);
}

template <class Base> int TN7FramedControl<Base>::LabelLeftTop(int labelHeight) const {
    return this->Top() + (this->Height() - labelHeight) / 2;
}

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
    PlaceLabel();
}

template <class Base> void TN7FramedControl<Base>::SetParent(TWinControl* parent) {
    Base::SetParent(parent);
    if (!label_)
        return;
    label_->SetParent(parent);
    ShowLabel();
    PlaceLabel();
}

template <class Base> void TN7FramedControl<Base>::SetVisible(bool visible) {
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

template <class Base> void TN7FramedControl<Base>::RememberNormalColor(TColor value) {
    if (focusColor_ == normalColor_)
        focusColor_ = value;
    normalColor_ = value;
}

template <class Base> void TN7FramedControl<Base>::SetColor(TColor value) {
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
        const TScopedValue setting(settingColor_, true);
        TControl::SetColor(value);
    }
    if (!ThemesActive())
        InvalidateFrame();
}

template <class Base> void TN7FramedControl<Base>::ColorChanged() {
    Base::ColorChanged();
    if (inUpdate_ || settingColor_)
        return;
    // The colour changed from outside the kit's setter (the parent's colour reached it).
    RememberNormalColor(Color());
    if (!ThemesActive())
        InvalidateFrame();
}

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
    this->update();
}

template <class Base> void TN7FramedControl<Base>::SetDisabledColor(TColor value) {
    disabledColor_ = value;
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
    if (value && !this->Loading())
        frameSides_ = AllSides;
    FrameChanged();
}

template <class Base> void TN7FramedControl<Base>::SetFrameController(TN7FrameController* value) {
    controller_.Set(value);
}

template <class Base> void TN7FramedControl<Base>::Notification(TComponent* c, TOperation op) {
    Base::Notification(c, op);
    if (op != opRemove)
        return;
    if (c == label_)
        label_ = nullptr;
    controller_.Forget(c);
}

template <class Base> void TN7FramedControl<Base>::Loaded() {
    Base::Loaded();
    ApplyStateColor();
    SetFrameState(false, false);
}

template <class Base> void TN7FramedControl<Base>::KeyPress(char32_t& key) {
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
    return Base::GetOrdProp(name);
}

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
    return Top() + 4;
}

int TN7CustomMemo::GetCaretColumn() const {
    const int caret = CaretPosition();
    return caret - LineIndex(LineFromChar(caret)) + 1;
}

int TN7CustomMemo::GetCaretLine() const {
    return LineFromChar(CaretPosition()) + 1;
}

void TN7CustomMemo::SetCaretColumn(int column) {
    const int line = LineFromChar(CaretPosition());
    const int start = LineIndex(line);
    if (column > LineLength(line) + 1)
        return;
    SetCaretPosition(start + column - 1);
    DoLineColChange();
}

void TN7CustomMemo::SetCaretLine(int line) {
    const int start = LineIndex(line - 1);
    if (start < 0)
        return;
    SetCaretPosition(start);
    if (GetCaretLine() != line)
        return;
    LineScroll(line - FirstVisibleLine() - 1);
    DoLineColChange();
}

void TN7CustomMemo::DoLineColChange() {
    if (OnLineColChange)
        OnLineColChange(this, GetCaretLine(), GetCaretColumn());
    DoClipboardChange();
}

void TN7CustomMemo::DoClipboardChange() {
    if (OnClipboardChange)
        OnClipboardChange(this, SelLength() != 0, !QApplication::clipboard()->text().isEmpty());
}

bool TN7CustomMemo::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    if (TN7FramedControl<TCustomMemo>::DoMouseWheel(shift, wheelDelta, mousePos))
        return true;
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
    DoLineColChange();
}

void TN7CustomMemo::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TN7FramedControl<TCustomMemo>::MouseUp(button, shift, x, y);
    DoClipboardChange();
}

void TN7CustomMemo::Loaded() {
    TN7FramedControl<TCustomMemo>::Loaded();
    DoLineColChange();
}

// TN7ButtonPair --------------------------------------------------------------------------------

TN7ButtonPair::TN7ButtonPair(TComponent* owner) : TWinControl(owner), focusControl_(*this) {
    TControl::SetColor(clBtnFace);
    SetParentColor(true);
    SetTabStop(false);
    main_ = CreateButton();
    main_->SetVisible(true);
    alt_ = CreateButton();
    SetBounds(Left(), Top(), 34, 21);
}

TN7ControlButton* TN7ButtonPair::CreateButton() {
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
    if (Loading() || !main_ || !alt_)
        return;
    const int h = Height() - 1;
    if (main_->Visible()) {
        main_->SetBounds(0, 0, main_->Width(), h);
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

void TN7ButtonPair::ButtonMouseDown(TN7ControlButton*, TMouseButton mouse) {
    if (mouse != mbLeft)
        return;
    clickRefused_ = false;
    TWinControl* target = focusControl_.Get();
    if (target && target->TabStop() && target->CanFocus() && !target->Focused()) {
        target->SetFocus();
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

} // namespace n7
