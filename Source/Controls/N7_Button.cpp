/*
 * Runs and paints two families of push button: a light graphic one that cannot take focus, and a
 * focusable one with a caption, extended by a variant that adds a picture. Mouse, key and focus
 * handlers change a few flags (pressed or down, hot, tracking) and ask for a repaint; the paint
 * code turns those flags into frames, offsets and colours. A click is raised on release, and only
 * if the press began on the button, so the tracking flag must be set on the way down and cleared
 * before the click. The focusable family also answers Enter, Escape and accelerator keys sent to
 * it through its form, and gives access to its properties by name.
 */
#include "Controls/N7_Button.h"

#include "Controls/N7_Common.h"
#include "Controls/N7_Grafx.h"
#include "Platform/Vcl/Timers.h"

#include <QFocusEvent>
#include <QFontMetrics>

#include <algorithm>

namespace n7 {

using namespace vcl;

// Guesses how many square cells a glyph strip holds: 32 × 16 gives 2, while 80 × 16 gives 5, which
// is over the limit of 4 and so counts as one wide picture. A width that is no multiple of the
// height, such as 40 × 16, says nothing about cells, so the current count stays. The test for
// height 0 must come first, since the remainder would otherwise divide by zero.
int NumGlyphsOf(const TBitmap& glyph, int current) {
    const int w = glyph.Width(), h = glyph.Height();
    if (h == 0 || w % h != 0)
        return current;
    const int cells = w / h;
    return cells < 5 ? std::max(1, cells) : 1;
}

namespace {
// Cell 1 of the strip, or cell 2 while disabled when there are two or more, drawn into `dest`
// with the colour of the strip's bottom-left pixel left out.
void DrawGlyphCell(TCanvas& canvas, const TBitmap& glyph, int numGlyphs, bool enabled,
                   const TRect& dest) {
    if (glyph.Width() == 0 || glyph.Height() == 0)
        return;
    // For a 64 × 16 strip of 4 cells each cell is 16 wide, so a disabled button copies x 16 to 32
    // and an enabled one x 0 to 16. Cells 3 and 4 are accepted but not drawn.
    const int cell = glyph.Width() / std::max(1, numGlyphs);
    const int index = numGlyphs >= 2 && !enabled ? 1 : 0;
    const TRect source = Rect(index * cell, 0, (index + 1) * cell, glyph.Height());
    // The key colour is read from the first cell even when the second is drawn, so both cells need
    // the same background colour.
    const TColor key = FromQColor(glyph.Image().pixelColor(0, glyph.Height() - 1));
    PaintGlyphTransparent(canvas, glyph, dest, key, source);
}

// A null image leaves a 0 × 0 bitmap, which the paint code takes as "no glyph". The bitmap is
// returned so that the setters can pass it straight to NumGlyphsOf, which then sees the new size.
TBitmap& AssignGlyph(TBitmap& glyph, const QImage& image) {
    if (image.isNull())
        glyph.SetSize(0, 0);
    else
        glyph.Assign(image);
    return glyph;
}
} // namespace

// TN7ControlButton -----------------------------------------------------------------------------

TN7ControlButton::TN7ControlButton(TComponent* owner)
    : TGraphicControl(owner), glyph_(std::make_unique<TBitmap>()) {
    // The button calls Click itself, from MouseUp and RepeatTick.
    SetClickEvents(false);
    SetFillsBackground(false); // the parent shows around the glyph
    SetParentColor(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 17, 21);
}

// A unique_ptr needs the complete type where it is destroyed, and TBitmap is complete here.
TN7ControlButton::~TN7ControlButton() = default;

void TN7ControlButton::SetFlat(bool value) {
    if (value == flat_)
        return;
    flat_ = value;
    Repaint();
}

void TN7ControlButton::SetGlyph(const QImage& image) {
    numGlyphs_ = NumGlyphsOf(AssignGlyph(*glyph_, image), numGlyphs_);
    Invalidate();
}

void TN7ControlButton::SetNumGlyphs(int value) {
    // Clamping before the comparison means that a request for 9 on a button that already has 4
    // cells changes nothing and causes no repaint.
    value = std::clamp(value, 1, 4);
    if (value == numGlyphs_)
        return;
    numGlyphs_ = value;
    Invalidate();
}

void TN7ControlButton::SetStyle(TN7ControlButtonStyle value) {
    if (value == style_)
        return;
    style_ = value;
    Invalidate();
}

void TN7ControlButton::SetFrameColor(TColor value) {
    if (value == frameColor_)
        return;
    frameColor_ = value;
    Invalidate();
}

// The size of one cell, not of the strip: a 32 × 16 bitmap with 2 cells answers 16 × 16.
TSize TN7ControlButton::GetGlyphSize() const {
    return {glyph_->Width() / std::max(1, numGlyphs_), glyph_->Height()};
}

// The arrow and drop-down styles paint a face with a drawn symbol and ignore the glyph. The
// remaining case paints the glyph alone, without a face, so with no glyph nothing is painted.
void TN7ControlButton::Paint() {
    const TRect r = ClientRect();
    switch (style_) {
    case cbsLeft:
    case cbsUp:
    case cbsRight:
    case cbsDown:
        DrawArrowFace(r);
        return;
    case cbsDropDown:
        DrawDropDownFace(r);
        return;
    default:
        break;
    }
    if (glyph_->Width() == 0 || glyph_->Height() == 0)
        return;
    const TSize size = GetGlyphSize();
    TRect g = CenterRectIn(InflateRect(r, -1, -1), size.cx, size.cy);
    if (pressed_)
        g = OffsetRect(g, 1, 1); // down as well: no visual styles here
    DrawGlyph(g);
}

// Without visual styles: a flat button shows a frame only while active (pressed, or hot while
// enabled) and fills with its colour; any other has a frame, a ring while pressed, and the
// button face.
TRect TN7ControlButton::PaintClassicFace(TRect r) {
    TCanvas& c = Canvas();
    // The hot flag counts only while the button is enabled, but a pressed button stays active
    // either way.
    const bool active = pressed_ || (hot_ && Enabled());
    TColor fill = clBtnFace;
    if (flat_) {
        if (active)
            r = PaintFrameLines(c, r, frameColor_);
        fill = Color();
    } else if (pressed_) {
        r = PaintBevelRings(c, r, clBtnShadow, clBtnShadow, AllSides, 1);
    } else {
        r = PaintFrameLines(c, r, frameColor_);
    }
    c.Brush().SetColor(fill);
    c.FillRect(r);
    // The result is the area just filled, inside any frame or ring drawn; the arrow and drop-down
    // faces place their symbol in it.
    return r;
}

void TN7ControlButton::DrawButtonFace(const TRect& rect) {
    PaintClassicFace(rect);
}

void TN7ControlButton::DrawArrowFace(const TRect& rect) {
    const TRect r = PaintClassicFace(rect);
    // The last branch needs no test of its own, because Paint sends only the four arrow styles
    // here.
    const int direction = style_ == cbsLeft    ? adLeft
                          : style_ == cbsUp    ? adUp
                          : style_ == cbsRight ? adRight
                                               : adDown;
    PaintArrowGlyph(Canvas(), r, false, Enabled(), pressed_, direction);
}

void TN7ControlButton::DrawDropDownFace(const TRect& rect) {
    const TRect r = PaintClassicFace(rect);
    PaintDropDownGlyph(Canvas(), r, false, Enabled(), pressed_);
}

void TN7ControlButton::DrawGlyph(const TRect& rect) {
    DrawGlyphCell(Canvas(), *glyph_, numGlyphs_, Enabled(), rect);
}

// The flag is set before the handler runs, so a repaint caused by the handler already shows the
// hot state. Only a flat face depends on hot_, hence the repaint for flat buttons alone.
void TN7ControlButton::DoMouseEnter() {
    hot_ = true;
    if (OnMouseEnter)
        OnMouseEnter(this);
    if (flat_)
        Repaint();
}

void TN7ControlButton::DoMouseLeave() {
    hot_ = false;
    if (OnMouseLeave)
        OnMouseLeave(this);
    if (flat_)
        Repaint();
}

void TN7ControlButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button == mbLeft && Enabled()) {
        if (!pressed_) {
            pressed_ = true;
            Repaint();
        }
        tracking_ = true;
    }
    // Without repeating, the click comes from MouseUp alone. With it, a held button clicks on each
    // tick and once more when it is released inside.
    if (!repeatClicks_)
        return;
    // The timer is made on the first press that needs it and reused afterwards.
    if (!repeatTimer_) {
        repeatTimer_ = Create<TTimer>(this);
        repeatTimer_->SetEnabled(false);
        repeatTimer_->SetOnTimer([this](TComponent*) { RepeatTick(); });
    }
    // Switching the timer off and on restarts the wait from zero. The interval must be set again
    // on every press, because RepeatTick leaves it at the shorter or longer repeat delay of the
    // last one.
    repeatTimer_->SetEnabled(false);
    repeatTimer_->SetInterval(initialDelay_);
    repeatTimer_->SetEnabled(true);
}

void TN7ControlButton::RepeatTick() {
    // The first tick ends the initial delay; from here on the ticks come at the repeat delay.
    repeatTimer_->SetInterval(delay_);
    // Only a left press on an enabled button sets these flags. MouseDown starts the timer for
    // other presses too, and their ticks end here.
    if (!pressed_ || !tracking_)
        return;
    try {
        Click();
    } catch (...) {
        // A click that fails ends the repeating; the failure goes on to whoever reports it.
        repeatTimer_->SetEnabled(false);
        throw;
    }
}

void TN7ControlButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseUp(button, shift, x, y);
    // Repeating stops before the final click, so no tick can click again while that click's
    // handler runs.
    if (repeatTimer_)
        repeatTimer_->SetEnabled(false);
    // A release whose press did not begin here, or began while the button was disabled, clicks
    // nothing.
    if (!tracking_)
        return;
    tracking_ = false;
    pressed_ = false;
    hot_ = false;
    // The button is shown released before Click, so it does not look stuck down while a long
    // handler or a dialog runs.
    Repaint();
    const bool inside = x >= 0 && x < Width() && y >= 0 && y < Height();
    // Members are still read after Click returns, so a click handler must not destroy the button
    // directly.
    if (inside)
        Click();
    // The pointer is where it was let go: the hover state follows it.
    if (flat_ && Enabled()) {
        // MouseUp cleared hot_, so it is set again through the same path as real pointer moves.
        // OnMouseEnter or OnMouseLeave therefore also fires after each release on an enabled flat
        // button.
        if (inside)
            DoMouseEnter();
        else
            DoMouseLeave();
    }
}

// TN7CustomButton ------------------------------------------------------------------------------

TN7CustomButton::TN7CustomButton(TComponent* owner) : TCustomControl(owner) {
    SetClickEvents(false);
    SetFillsBackground(false); // every pixel is painted
    SetParentColor(false);
    SetColor(clWhite);
    SetBounds(0, 0, 80, 25);
    SetTabStop(true);
}

TN7CustomButton::~TN7CustomButton() = default;

void TN7CustomButton::SetAlignment(TAlignment value) {
    if (value == alignment_)
        return;
    alignment_ = value;
    Invalidate();
}

void TN7CustomButton::SetDefault(bool value) {
    default_ = value;
    TCustomForm* form = ParentForm();
    if (!form) {
        activeDefault_ = value; // decided again when the form's focus moves
        return;
    }
    // Every button of the form decides again which one answers Enter.
    form->FocusChanged(form->ActiveControl());
}

void TN7CustomButton::SetTransparent(bool value) {
    transparent_ = value;
    Invalidate();
}

void TN7CustomButton::SetRoundStyle(bool value) {
    if (value == roundStyle_)
        return;
    roundStyle_ = value;
    Realign();
    Invalidate();
}

void TN7CustomButton::SetFlatButtonColor(TColor value) {
    if (value == flatButtonColor_)
        return;
    flatButtonColor_ = value;
    Invalidate();
}

void TN7CustomButton::SetFrameColor(TColor value) {
    if (value == frameColor_)
        return;
    frameColor_ = value;
    Invalidate();
}

void TN7CustomButton::SetFrameHotColor(TColor value) {
    if (value == frameHotColor_)
        return;
    frameHotColor_ = value;
    Invalidate();
}

void TN7CustomButton::SetFrameHotTrack(bool value) {
    if (value == frameHotTrack_)
        return;
    frameHotTrack_ = value;
    Invalidate();
}

// Once loading is over, a default button answers Enter until FocusChanged decides otherwise.
void TN7CustomButton::Loaded() {
    TCustomControl::Loaded();
    activeDefault_ = default_;
}

void TN7CustomButton::Click() {
    // The form's result is set before the inherited Click, so a click handler can still replace
    // it, for instance to keep a dialog open.
    if (TCustomForm* form = ParentForm())
        form->SetModalResult(modalResult_);
    TCustomControl::Click();
}

// Enter belongs to the button that is active default at the moment, Escape to a button marked as
// cancel. With Shift, Ctrl or Alt held, or when the button cannot take focus, the key goes on to
// the base class.
bool TN7CustomButton::DialogKey(std::uint16_t key, TShiftState shift) {
    const bool mine = (key == VK_RETURN && activeDefault_) || (key == VK_ESCAPE && cancel_);
    if (mine && !(shift & (ssShift | ssCtrl | ssAlt)) && CanFocus()) {
        Click();
        return true;
    }
    return TCustomControl::DialogKey(key, shift);
}

// An accelerator clicks the button without moving the focus to it.
bool TN7CustomButton::DialogChar(char32_t ch, TShiftState shift) {
    if (IsAccel(ch, Caption()) && CanFocus()) {
        Click();
        return true;
    }
    return TCustomControl::DialogChar(ch, shift);
}

void TN7CustomButton::FocusChanged(TWinControl* focused) {
    TCustomControl::FocusChanged(focused);
    const bool button =
        focused && (focused->InheritsFrom("TN7Button") || focused->InheritsFrom("TButton"));
    // A focused button takes Enter for itself, and any other control hands it back to the default
    // button. With OK as default, moving the focus to Cancel makes Enter press Cancel; moving on
    // to an edit, or to no control at all, gives Enter back to OK.
    const bool active = button ? focused == this : default_;
    if (active == activeDefault_)
        return;
    activeDefault_ = active;
    Repaint();
}

// Qt reports no focus for a widget in an inactive window, yet the window remembers which child
// will get it back. That child counts as focused here, so it stays hot and can be pressed while
// its window is inactive.
bool TN7CustomButton::HoldsFocus() const {
    if (hasFocus())
        return true;
    const QWidget* top = window();
    return top && !top->isActiveWindow() && top->focusWidget() == this;
}

// For a button of 80 × 25 this gives left 1, top 2, right 79, bottom 24; while down everything
// moves by one pixel to 2, 3, 80, 25.
TRect TN7CustomButton::CaptionRectOf(bool down) const {
    TRect r = InflateRect(ClientRect(), -1, -1);
    ++r.Top;
    return down ? OffsetRect(r, 1, 1) : r;
}

// Everything is composed in a bitmap and copied in one step, which avoids flicker. The order
// matters: the frame covers the border that the background leaves open, and the caption goes on
// top.
void TN7CustomButton::Paint() {
    TBitmap bitmap(Width(), Height());
    TCanvas& c = bitmap.Canvas();
    c.Font().Assign(Font());
    DrawBackground(c);
    DrawFrame(c);
    DrawCaption(c);
    Canvas().Draw(0, 0, bitmap);
}

void TN7CustomButton::DrawBackground(TCanvas& c) {
    const TRect client = ClientRect();
    if (transparent_) {
        PaintParentBackground(this, c, false);
    } else if (roundStyle_) {
        // The gradient stops one pixel short of the edge and the round frame skips the corners, so
        // those corner pixels would stay unpainted without this fill. A square frame covers the
        // whole edge and does not need it.
        c.Brush().SetColor(ParentColorOf(this, Color()));
        c.FillRect(client);
    }
    PaintGradientArea(c, InflateRect(client, -1, -1), gdHorizontalEnd, 1, flatButtonColor_,
                      Color());
}

void TN7CustomButton::DrawFrame(TCanvas& c) {
    const TColor color = frameHotTrack_ && hot_ ? frameHotColor_ : frameColor_;
    const TRect r = ClientRect();
    if (!roundStyle_) {
        PaintFrameLines(c, r, color);
        return;
    }
    // Four lines that leave the corner pixels out, and the pixels inside the corners lighter.
    c.Pen().SetColor(color);
    c.Pen().SetStyle(psSolid);
    c.Pen().SetWidth(1);
    // LineTo leaves out its end point, so on an 80 × 25 button the left line covers y 1 to 23 and
    // the top line x 1 to 78.
    const auto line = [&](int x0, int y0, int x1, int y1) {
        c.MoveTo(x0, y0);
        c.LineTo(x1, y1);
    };
    line(r.Left, r.Top + 1, r.Left, r.Bottom - 1);
    line(r.Left + 1, r.Top, r.Right - 1, r.Top);
    line(r.Right - 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    line(r.Left + 1, r.Bottom - 1, r.Right - 1, r.Bottom - 1);
    const TColor inner = LightenColor(color, 20);
    c.SetPixel(r.Left + 1, r.Top + 1, inner);
    c.SetPixel(r.Right - 2, r.Top + 1, inner);
    c.SetPixel(r.Left + 1, r.Bottom - 2, inner);
    c.SetPixel(r.Right - 2, r.Bottom - 2, inner);
}

void TN7CustomButton::DrawCaption(TCanvas& c) {
    TRect r = GetCaptionRect();
    unsigned flags = DT_VCENTER | DT_SINGLELINE;
    if (alignment_ == taCenter)
        flags |= DT_CENTER;
    else if (alignment_ == taRightJustify)
        flags |= DT_RIGHT;
    c.Font().Assign(Font());
    // A clear brush keeps the text from painting a box over the gradient.
    c.Brush().SetStyle(bsClear);
    if (Enabled()) {
        c.DrawText(Caption(), r, flags);
        return;
    }
    // A disabled caption looks engraved: a white copy one pixel down and right, then the text in
    // the frame colour over it. Drawn the other way round, the white copy would cover the text.
    TRect moved = OffsetRect(r, 1, 1);
    c.Font().SetColor(clWhite);
    c.DrawText(Caption(), moved, flags);
    c.Font().SetColor(frameColor_);
    c.DrawText(Caption(), r, flags);
}

void TN7CustomButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && Enabled()) {
        // The press counts only if the button has the focus afterwards. When the focus cannot move
        // here, tracking_ stays false and the release does nothing.
        if (!HoldsFocus())
            SetFocus();
        if (HoldsFocus()) {
            down_ = true;
            RepaintDown();
            tracking_ = true;
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TN7CustomButton::MouseMove(TShiftState shift, int x, int y) {
    // While the mouse button is held, the down look follows the pointer in and out, with a repaint
    // only when it crosses the edge.
    if (tracking_) {
        const bool inside = x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
        if (inside != down_) {
            down_ = inside;
            RepaintDown();
        }
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TN7CustomButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    if (button != mbLeft || !tracking_)
        return;
    tracking_ = false;
    down_ = false;
    // Letting go outside cancels the press.
    if (ClientRect().Contains({x, y}))
        DoClick();
    RepaintDown();
}

void TN7CustomButton::DoMouseEnter() {
    hot_ = true;
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TN7CustomButton::DoMouseLeave() {
    // A focused button stays hot when the pointer leaves, so its frame keeps the hot colour.
    hot_ = HoldsFocus();
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TN7CustomButton::MouseEnter() {
    DoMouseEnter();
    // Of the drawing code, only the frame colour depends on hot_, and only with hot tracking on.
    if (frameHotTrack_)
        Invalidate();
}

void TN7CustomButton::MouseLeave() {
    DoMouseLeave();
    if (frameHotTrack_)
        Invalidate();
}

void TN7CustomButton::KeyDown(std::uint16_t& key, TShiftState shift) {
    // Alt+Space is left alone, since it opens the window menu.
    if (key == VK_SPACE && !(shift & ssAlt)) {
        spaceDown_ = true;
        down_ = true;
        RepaintDown();
    }
    TCustomControl::KeyDown(key, shift);
}

void TN7CustomButton::KeyUp(std::uint16_t& key, TShiftState shift) {
    if (key == VK_SPACE) {
        down_ = false;
        // Only a Space that went down on this button clicks. If the key was pressed in another
        // control and the focus moved here before the release, spaceDown_ is false. It is cleared
        // before the click so that one press cannot click twice.
        if (spaceDown_) {
            spaceDown_ = false;
            DoClick();
        }
        RepaintDown();
    }
    TCustomControl::KeyUp(key, shift);
}

void TN7CustomButton::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation == opRemove)
        controller_.Forget(component);
}

void TN7CustomButton::focusInEvent(QFocusEvent* event) {
    TCustomControl::focusInEvent(event);
    hot_ = true;
    RepaintHot();
}

void TN7CustomButton::focusOutEvent(QFocusEvent* event) {
    TCustomControl::focusOutEvent(event);
    // Losing the focus ends the hot state even with the pointer still over the button; it returns
    // when the pointer enters again or the focus comes back.
    hot_ = false;
    RepaintHot();
}

namespace {
// Property names match without regard to case.
bool Named(std::string_view name, std::string_view what) {
    return text::SameText(name, what);
}
} // namespace

std::optional<std::int64_t> TN7CustomButton::GetOrdProp(std::string_view name) const {
    if (Named(name, "Alignment"))
        return static_cast<std::int64_t>(alignment_);
    if (Named(name, "Default"))
        return default_;
    if (Named(name, "Cancel"))
        return cancel_;
    if (Named(name, "ModalResult"))
        return modalResult_;
    if (Named(name, "Transparent"))
        return transparent_;
    if (Named(name, "RoundStyle"))
        return roundStyle_;
    if (Named(name, "FlatButtonColor"))
        return flatButtonColor_;
    if (Named(name, "FrameColor"))
        return frameColor_;
    if (Named(name, "FrameHotColor"))
        return frameHotColor_;
    if (Named(name, "FrameHotTrack"))
        return frameHotTrack_;
    return TCustomControl::GetOrdProp(name);
}

// Values go through the setters, so their checks and repaints apply here too. An Alignment outside
// the enumeration matches no branch and ends up with the base class, as an unknown name does.
bool TN7CustomButton::SetOrdProp(std::string_view name, std::int64_t value) {
    const auto color = static_cast<TColor>(value);
    if (Named(name, "Alignment") && value >= 0 && value <= static_cast<int>(taCenter))
        SetAlignment(static_cast<TAlignment>(value));
    else if (Named(name, "Default"))
        SetDefault(value != 0);
    else if (Named(name, "Cancel"))
        SetCancel(value != 0);
    else if (Named(name, "ModalResult"))
        SetModalResult(static_cast<TModalResult>(value));
    else if (Named(name, "Transparent"))
        SetTransparent(value != 0);
    else if (Named(name, "RoundStyle"))
        SetRoundStyle(value != 0);
    else if (Named(name, "FlatButtonColor"))
        SetFlatButtonColor(color);
    else if (Named(name, "FrameColor"))
        SetFrameColor(color);
    else if (Named(name, "FrameHotColor"))
        SetFrameHotColor(color);
    else if (Named(name, "FrameHotTrack"))
        SetFrameHotTrack(value != 0);
    else
        return TCustomControl::SetOrdProp(name, value);
    return true;
}

// TN7BitBtn ------------------------------------------------------------------------------------

TN7BitBtn::TN7BitBtn(TComponent* owner)
    : TN7Button(owner), glyph_(std::make_unique<TBitmap>()),
      changeLink_(std::make_unique<TChangeLink>()) {
    // The list calls this when its pictures change; the sender is compared so that only the list
    // now in use causes a repaint.
    changeLink_->OnChange = [this](TComponent* sender) {
        if (sender == images_)
            Repaint();
    };
}

TN7BitBtn::~TN7BitBtn() {
    // Takes the change link off the list's register before the link is destroyed; otherwise the
    // list would keep a pointer to a dead object.
    SetImages(nullptr);
}

void TN7BitBtn::SetGlyph(const QImage& image) {
    numGlyphs_ = NumGlyphsOf(AssignGlyph(*glyph_, image), numGlyphs_);
    Invalidate();
}

void TN7BitBtn::SetLayout(TButtonLayout value) {
    layout_ = value;
    Invalidate();
}

void TN7BitBtn::SetMargin(int value) {
    // -1 means that glyph and caption are centred as a group; 0 or more is a fixed distance from
    // the edge. Anything lower is ignored.
    if (value < -1)
        return;
    margin_ = value;
    Invalidate();
}

void TN7BitBtn::SetNumGlyphs(int value) {
    numGlyphs_ = std::clamp(value, 1, 4);
    Invalidate();
}

void TN7BitBtn::SetSpacing(int value) {
    spacing_ = value;
    Invalidate();
}

void TN7BitBtn::SetImageIndex(int value) {
    imageIndex_ = value;
    Invalidate();
}

void TN7BitBtn::SetDisabledIndex(int value) {
    disabledIndex_ = value;
    Invalidate();
}

void TN7BitBtn::SetImages(TCustomImageList* value) {
    if (value == images_)
        return;
    // The old list must be released while images_ still points to it. The free notification taken
    // on the new list is what brings its destruction to Notification.
    if (images_) {
        images_->UnRegisterChanges(changeLink_.get());
        images_->RemoveFreeNotification(this);
    }
    images_ = value;
    if (images_) {
        images_->RegisterChanges(changeLink_.get());
        images_->FreeNotification(this);
    }
    Invalidate();
}

void TN7BitBtn::Notification(TComponent* component, TOperation operation) {
    TN7Button::Notification(component, operation);
    // Forgetting the list here keeps painting and the destructor from using it after it is gone.
    if (operation == opRemove && component == images_)
        images_ = nullptr;
}

// A usable picture from the image list takes precedence over the button's own glyph.
TSize TN7BitBtn::GetImageSize() const {
    if (HasImage())
        return {images_->Width(), images_->Height()};
    return {glyph_->Width() / std::max(1, numGlyphs_), glyph_->Height()};
}

TSize TN7BitBtn::CaptionSize() const {
    const QFontMetrics fm(ToQFont(Font()));
    return {fm.horizontalAdvance(QString::fromStdString(Caption())), fm.height()};
}

TRect TN7BitBtn::GetCaptionRect() const {
    TRect r = TN7Button::GetCaptionRect();
    if (!HasImage() && glyph_->Width() == 0)
        return r;
    const TSize g = GetImageSize();
    // With a fixed margin the caption gets what the glyph leaves over and is aligned within it:
    // margin 4, a glyph 16 wide and spacing 4 move a left edge of 1 to 25.
    if (margin_ >= 0) {
        switch (layout_) {
        case blGlyphLeft:
            r.Left += margin_ + g.cx + spacing_;
            break;
        case blGlyphRight:
            r.Right -= margin_ + g.cx + spacing_;
            break;
        case blGlyphTop:
            r.Top += margin_ + g.cy + spacing_;
            break;
        case blGlyphBottom:
            r.Bottom -= margin_ + g.cy + spacing_;
            break;
        }
        return r;
    }
    // Centred as a group: the caption keeps its own size beside the glyph.
    const TRect glyph = CalcGlyphRect();
    const TSize text = CaptionSize();
    switch (layout_) {
    case blGlyphLeft:
        r.Left = glyph.Right + spacing_;
        r.Right = r.Left + text.cx;
        break;
    case blGlyphRight:
        r.Right = glyph.Left - spacing_;
        r.Left = r.Right - text.cx;
        break;
    case blGlyphTop:
        r.Top = glyph.Bottom + spacing_;
        r.Bottom = r.Top + text.cy;
        break;
    case blGlyphBottom:
        r.Bottom = glyph.Top - spacing_;
        r.Top = r.Bottom - text.cy;
        break;
    }
    return r;
}

// Finds the glyph's place in three steps: along the layout's axis from the margin or the centred
// group, then centred across that axis, then shifted while down. It starts from the unshifted
// rectangle, so the shift is applied once, at the end.
TRect TN7BitBtn::CalcGlyphRect() const {
    TRect r = CaptionRectOf(false);
    const TSize g = GetImageSize();
    const bool across = layout_ == blGlyphLeft || layout_ == blGlyphRight;
    if (margin_ >= 0) {
        switch (layout_) {
        case blGlyphLeft:
            r.Left += margin_;
            break;
        case blGlyphRight:
            r.Left = r.Right - margin_ - g.cx;
            break;
        case blGlyphTop:
            r.Top += margin_;
            break;
        case blGlyphBottom:
            r.Top = r.Bottom - margin_ - g.cy;
            break;
        }
    } else {
        const TSize text = CaptionSize();
        // On an 80 × 25 button with a 16 × 16 glyph at the left, a text 30 wide and spacing 4, the
        // group is 50 wide. The area runs from 1 to 79, so the glyph starts at 1 + (78 - 50) / 2 =
        // 15 and ends at 31, and GetCaptionRect puts the text at 35 to 65, leaving 14 on either
        // side.
        const int group = (across ? g.cx + text.cx : g.cy + text.cy) + spacing_;
        switch (layout_) {
        case blGlyphLeft:
            r.Left += (r.Width() - group) / 2;
            break;
        case blGlyphRight:
            r.Left = r.Right - (r.Width() - group) / 2 - g.cx;
            break;
        case blGlyphTop:
            r.Top += (r.Height() - group) / 2;
            break;
        case blGlyphBottom:
            r.Top = r.Bottom - (r.Height() - group) / 2 - g.cy;
            break;
        }
    }
    // Only the edges along the layout's axis have moved so far, so the other pair still spans the
    // full area. In the horizontal case the + 1 gives an odd spare pixel to the left side.
    if (across)
        r.Top += (r.Bottom - r.Top - g.cy) / 2;
    else
        r.Left += (r.Right - r.Left - g.cx + 1) / 2;
    r.Right = r.Left + g.cx;
    r.Bottom = r.Top + g.cy;
    return Down() ? OffsetRect(r, 1, 1) : r;
}

void TN7BitBtn::DrawCaption(TCanvas& c) {
    // The text is drawn first, so the picture lies on top where the two overlap.
    TN7Button::DrawCaption(c);
    const TRect r = CalcGlyphRect();
    if (HasImage())
        DrawImage(c, r);
    else if (glyph_->Width() != 0)
        DrawGlyph(c, r);
}

void TN7BitBtn::DrawImage(TCanvas& c, const TRect& r) {
    // Without a picture of its own for the disabled state, the normal one is drawn and the list is
    // told whether the button is enabled. With one, that picture is drawn as it is, and an index
    // of -1 draws nothing.
    if (disabledIndex_ == -1) {
        if (imageIndex_ != -1)
            images_->Draw(c, r.Left, r.Top, imageIndex_, Enabled());
        return;
    }
    const int index = Enabled() ? imageIndex_ : disabledIndex_;
    if (index != -1)
        images_->Draw(c, r.Left, r.Top, index, true);
}

void TN7BitBtn::DrawGlyph(TCanvas& c, const TRect& r) {
    DrawGlyphCell(c, *glyph_, numGlyphs_, Enabled(), r);
}

std::optional<std::int64_t> TN7BitBtn::GetOrdProp(std::string_view name) const {
    if (Named(name, "Layout"))
        return static_cast<std::int64_t>(layout_);
    if (Named(name, "Margin"))
        return margin_;
    if (Named(name, "NumGlyphs"))
        return numGlyphs_;
    if (Named(name, "Spacing"))
        return spacing_;
    if (Named(name, "ImageIndex"))
        return imageIndex_;
    if (Named(name, "DisabledIndex"))
        return disabledIndex_;
    return TN7Button::GetOrdProp(name);
}

// True means that the name was known, not that the value was taken as given: a Margin of -5 is
// ignored and a NumGlyphs of 9 is stored as 4, yet both answer true.
bool TN7BitBtn::SetOrdProp(std::string_view name, std::int64_t value) {
    const auto i = static_cast<int>(value);
    if (Named(name, "Layout") && value >= 0 && value <= static_cast<int>(blGlyphBottom))
        SetLayout(static_cast<TButtonLayout>(value));
    else if (Named(name, "Margin"))
        SetMargin(i);
    else if (Named(name, "NumGlyphs"))
        SetNumGlyphs(i);
    else if (Named(name, "Spacing"))
        SetSpacing(i);
    else if (Named(name, "ImageIndex"))
        SetImageIndex(i);
    else if (Named(name, "DisabledIndex"))
        SetDisabledIndex(i);
    else
        return TN7Button::SetOrdProp(name, value);
    return true;
}

} // namespace n7
