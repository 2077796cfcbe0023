/*
 * Paints and drives a push button, a scroll bar and a tab strip, whose mouse, key and timer
 * handlers change a few state fields and call Invalidate, leaving the drawing to Paint. The scroll
 * bar stores no geometry: hit testing, dragging and painting all derive the buttons, track and
 * thumb from the current size, range and position. The tab strip does store its layout;
 * LayoutChanged marks it stale, and code that needs tab places must call EnsureLayout first. The
 * tab list changes its strings before it tells its owner, so the owner's count is already the new
 * one when it adjusts the selection.
 */
#include "Controls/N7_FlatControls.h"

#include "Controls/N7_Common.h"
#include "Controls/uUIColors.h"
#include "Platform/Win/SystemMetrics.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace n7 {

using namespace vcl;

namespace {

// The end point is not drawn, so callers pass one past the last pixel: a line from tipY - 2 to
// tipY + 3 covers five pixels.
void Line(TCanvas& c, int x0, int y0, int x1, int y1) {
    c.MoveTo(x0, y0);
    c.LineTo(x1, y1);
}

// A solid arrow of five lines, 1, 3, 5, 7 and 9 pixels long, the 1-pixel line at the tip.
void PaintLineArrow(TCanvas& c, int tipX, int tipY, TArrowDirection direction, TColor color) {
    c.Pen().SetColor(color);
    c.Pen().SetStyle(psSolid);
    c.Pen().SetWidth(1);
    // Each step moves one pixel back from the tip and widens the line by one on both sides. A left
    // arrow with its tip at (5, 10) starts with that single pixel and ends at x = 9 with y from 6
    // to 14.
    for (int i = 0; i < 5; ++i) {
        switch (direction) {
        case adLeft:
            Line(c, tipX + i, tipY - i, tipX + i, tipY + i + 1);
            break;
        case adRight:
            Line(c, tipX - i, tipY - i, tipX - i, tipY + i + 1);
            break;
        case adUp:
            Line(c, tipX - i, tipY + i, tipX + i + 1, tipY + i);
            break;
        case adDown:
            Line(c, tipX - i, tipY - i, tipX + i + 1, tipY - i);
            break;
        }
    }
}

// Inside or on an edge.
bool Hits(const TRect& r, TPoint p) {
    // The kit's rectangles exclude their right and bottom, but both count here, so neighbouring
    // parts share an edge and the caller's order of tests decides who gets it. A rectangle of no
    // width still hits along its one line.
    return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom;
}

// The control's watch timer: owned by it, ticking every `interval` ms once switched on; every
// one starts switched off.
TTimer* MakeWatchTimer(TControl* control, int interval, std::function<void()> tick) {
    // The tick captures the control's raw pointer, which is why the timer has to belong to that
    // same control and go with it.
    auto* timer = Create<TTimer>(control);
    timer->SetEnabled(false);
    timer->SetInterval(interval);
    timer->SetOnTimer([tick = std::move(tick)](TComponent*) { tick(); });
    return timer;
}

bool CursorOver(const TControl& control) {
    // Asking for the cursor itself, instead of waiting for mouse messages, also works when the
    // mouse leaves without a message reaching the control.
    const win::TCursorPoint at = win::GetCursorPos();
    return control.ClientRect().Contains(control.ScreenToClient({at.X, at.Y}));
}

// Rounds halves to the even neighbour, as the platform's Round does.
int RoundEven(double v) {
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(v));
}

// The caption's rectangle inside a face: centred with word breaks, its top placed so that the
// text sits in the middle of the rectangle, one pixel low.
TRect CaptionRect(TCanvas& c, std::string_view caption, TRect r, unsigned flags) {
    // Measuring works on a copy because DT_CALCRECT overwrites the rectangle; r keeps its left and
    // right for the centring. With top 2, bottom 21 and a text 13 high, the top becomes (23 - 13)
    // / 2 + 1 = 6 and the bottom 19. Text taller than the face starts above it.
    TRect measured = r;
    c.DrawText(caption, measured, flags | DT_CALCRECT);
    const int height = measured.Height();
    r.Top = (r.Top + r.Bottom - height) / 2 + 1;
    r.Bottom = r.Top + height;
    return r;
}

// Measuring and drawing must use the same flags, or the lines could break differently from the
// height worked out for them.
constexpr unsigned CaptionFlags = DT_CENTER | DT_WORDBREAK;

} // namespace

// Flat button ----------------------------------------------------------------------------------

TN7FlatButton::TN7FlatButton(TComponent* owner) : TCustomControl(owner) {
    // Paint covers the whole client area, so no background is needed beneath it.
    SetFillsBackground(false);
    hoverTimer_ = MakeWatchTimer(this, HoverInterval, [this] { HoverTick(); });
    SetBounds(0, 0, 75, 23);
}

void TN7FlatButton::Paint() {
    TBitmap face(Width(), Height());
    TCanvas& c = face.Canvas();
    c.Font().Assign(Font());
    TRect r = ClientRect();
    c.Brush().SetColor(frameColor_);
    c.FillRect(r);
    // The frame colour already fills the whole bitmap, so shrinking the face by one pixel leaves a
    // ring of that colour around a pressed button.
    if (pressed_)
        r = InflateRect(r, -1, -1);
    PaintShadedFace(c, r, frameColor_, hot_, gradientEnd_, gradientStart_);
    // The caption is placed inside the face as it now stands, shrunken or not, and moves one pixel
    // right and down only after it has been measured.
    r = CaptionRect(c, Caption(), InflateRect(r, -1, -1), CaptionFlags);
    if (pressed_)
        r = OffsetRect(r, 1, 1);
    c.Brush().SetStyle(bsClear);
    // The colour is set on the bitmap's copy of the font, so the control's own font keeps its
    // colour for when the button is enabled again.
    c.Font().SetColor(Enabled() ? Font().Color() : clBtnShadow);
    c.DrawText(Caption(), r, CaptionFlags);
    c.Finish();
    Canvas().Draw(0, 0, face);
}

void TN7FlatButton::CaptionChanged() {
    Repaint();
}

void TN7FlatButton::MouseEnter() {
    hot_ = true;
    Invalidate();
    hoverTimer_->SetEnabled(true);
    TCustomControl::MouseEnter();
}

void TN7FlatButton::MouseLeave() {
    // The timer is left running; its next tick finds the cursor gone and switches it off.
    hot_ = false;
    Invalidate();
    TCustomControl::MouseLeave();
}

void TN7FlatButton::MouseMove(TShiftState shift, int x, int y) {
    // While the button is held, moves do not light it, so the pressed look is not mixed with the
    // hot one.
    if (!pressed_) {
        hot_ = true;
        Invalidate();
        hoverTimer_->SetEnabled(true);
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TN7FlatButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        // HoverTick clears hot_ but not pressed_, so a button the mouse is dragged away from keeps
        // its pressed look until a release reaches MouseUp.
        pressed_ = true;
        hot_ = false;
        hoverTimer_->SetEnabled(true);
        Invalidate();
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TN7FlatButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // hot_ is not set again here; the face lightens with the next move over the button.
    pressed_ = false;
    Invalidate();
    TCustomControl::MouseUp(button, shift, x, y);
}

void TN7FlatButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        TCustomControl::mouseDoubleClickEvent(event);
        return;
    }
    // The press made here carries the point (0, 0) and no modifiers, whatever the double click
    // had, and takes the same path as a real first press.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), mapToGlobal(QPointF(0, 0)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    mousePressEvent(&press);
    event->accept();
}

void TN7FlatButton::HoverTick() {
    if (CursorOver(*this))
        return;
    // The timer stops itself once the cursor is outside; entering, moving or pressing switches it
    // on again.
    hoverTimer_->SetEnabled(false);
    hot_ = false;
    Invalidate();
}

// Flat scroll bar ------------------------------------------------------------------------------

TN7FlatScrollBar::TN7FlatScrollBar(TComponent* owner) : TCustomControl(owner) {
    SetFillsBackground(false);
    timer_ = MakeWatchTimer(this, TimerInterval, [this] { TimerTick(); });
    // The system's height of a horizontal scroll bar sets the button length and the thumb's
    // minimum for both orientations, in place of the defaults in the class.
    scrollButtonSize_ = win::GetSystemMetrics(win::SM_CYHSCROLL);
    thumbBase_ = win::GetSystemMetrics(win::SM_CYHSCROLL);
    SetColor(0x555555);
    SetTabStop(false);
    SetBounds(0, 0, 300, 21);
}

void TN7FlatScrollBar::SetKind(TScrollBarKind value) {
    // Width and height are not swapped here, so a bar without an alignment keeps its bounds when
    // it is turned.
    if (value == kind_)
        return;
    kind_ = value;
    // An aligned bar takes its place again for its new orientation.
    if (!Loading() && Parent() && Align() != alNone)
        Parent()->Realign();
    Invalidate();
}

void TN7FlatScrollBar::SetMax(int value) {
    // The position is left alone. ThumbOffset keeps the thumb on the track meanwhile, and the next
    // SetPosition clamps into the new range.
    value = std::max(0, value);
    if (value == max_)
        return;
    max_ = value;
    if (pageSize_ > max_)
        pageSize_ = max_;
    Invalidate();
}

void TN7FlatScrollBar::SetMin(int value) {
    value = std::max(0, value);
    if (value == min_)
        return;
    min_ = value;
    Invalidate();
}

void TN7FlatScrollBar::SetPageSize(int value) {
    // With Min 20 and Max 100 a size of 200 becomes 80; with Min equal to Max the limit is 1.
    value = std::min(std::max(1, max_ - min_), std::max(0, value));
    if (value == pageSize_)
        return;
    pageSize_ = value;
    if (OnPageSizeChanged)
        OnPageSizeChanged(this, pageSize_);
    Invalidate();
}

void TN7FlatScrollBar::SetPosition(int value) {
    // Keys, clicks, drags and the wheel pass unchecked values and rely on this clamp to stop at
    // the ends.
    value = std::min(std::max(value, min_), max_);
    // Leaving on an equal value keeps the event for real changes and ends the loop when a handler
    // sets the same position again.
    if (value == position_)
        return;
    position_ = value;
    if (OnPositionChanged)
        OnPositionChanged(this, position_);
    Invalidate();
}

TRect TN7FlatScrollBar::FirstButtonRect() const {
    // The inset of one pixel leaves room for the bar's frame.
    const TRect inner = InflateRect(ClientRect(), -1, -1);
    return Horizontal() ? Bounds(inner.Left, inner.Top, scrollButtonSize_, inner.Height())
                        : Bounds(inner.Left, inner.Top, inner.Width(), scrollButtonSize_);
}

TRect TN7FlatScrollBar::SecondButtonRect() const {
    const TRect inner = InflateRect(ClientRect(), -1, -1);
    return Horizontal() ? Bounds(inner.Right - scrollButtonSize_, inner.Top, scrollButtonSize_,
                                 inner.Height())
                        : Bounds(inner.Left, inner.Bottom - scrollButtonSize_, inner.Width(),
                                 scrollButtonSize_);
}

TRect TN7FlatScrollBar::TrackRect() const {
    // The track is what the two buttons leave. A bar of 300 by 21 with 17-pixel buttons has them
    // at 1 to 18 and 282 to 299, so the track runs from 18 to 282 and is 264 long.
    const TRect first = FirstButtonRect(), second = SecondButtonRect();
    return Horizontal() ? Rect(first.Right, first.Top, second.Left, first.Bottom)
                        : Rect(first.Left, first.Bottom, first.Right, second.Top);
}

int TN7FlatScrollBar::TrackLength() const {
    const TRect track = TrackRect();
    return Horizontal() ? track.Width() : track.Height();
}

int TN7FlatScrollBar::ThumbLength() const {
    // A range of at least 1 avoids dividing by zero. On a track of 264 with a range of 100, a page
    // of 50 gives a thumb of 132, while a page of 1 would give 3 and is raised to the minimum, 44
    // for a base of 17. Nothing caps the length at the track, so callers must expect one that is
    // longer.
    const int range = std::max(1, max_ - min_);
    return std::max(2 * thumbBase_ + 10,
                    RoundEven(static_cast<double>(TrackLength()) / range * pageSize_));
}

int TN7FlatScrollBar::ThumbOffset() const {
    // The position is spread over the room the thumb leaves, not over the whole track, so that at
    // Max the thumb ends where the track ends. With a track of 264 and a thumb of 44, position 25
    // of 0 to 100 gives 220 * 25 / 100 = 55.
    const int free = TrackLength() - ThumbLength();
    // This return also guarantees the clamp below a lower bound not above its upper one.
    if (free <= 0 || max_ - min_ <= 0)
        return 0;
    // The product is formed in double, since the track's room times a large position could
    // overflow an int.
    const double at = static_cast<double>(free) * (position_ - min_) / (max_ - min_);
    // A position below Min (Min raised after it) keeps the thumb on the track.
    return std::clamp(RoundEven(std::min<double>(free, at)), 0, free);
}

TRect TN7FlatScrollBar::ThumbRect() const {
    const TRect track = TrackRect();
    const int offset = ThumbOffset(), length = ThumbLength();
    return Horizontal() ? Bounds(track.Left + offset, track.Top, length, track.Height())
                        : Bounds(track.Left, track.Top + offset, track.Width(), length);
}

TN7FlatScrollBar::TPart TN7FlatScrollBar::PartAt(TPoint p) const {
    const TRect track = TrackRect(), thumb = ThumbRect();
    if (Hits(thumb, p))
        return spThumb;
    if (Hits(FirstButtonRect(), p))
        return spFirstButton;
    if (Hits(SecondButtonRect(), p))
        return spSecondButton;
    // With the thumb at the start of the track this rectangle has no width, but its one line is
    // the thumb's edge and was claimed above.
    const TRect before = Horizontal() ? Rect(track.Left, track.Top, thumb.Left, track.Bottom)
                                      : Rect(track.Left, track.Top, track.Right, thumb.Top);
    if (Hits(before, p))
        return spTrackBefore;
    const TRect after = Horizontal() ? Rect(thumb.Right, track.Top, track.Right, track.Bottom)
                                     : Rect(track.Left, thumb.Bottom, track.Right, track.Bottom);
    if (Hits(after, p))
        return spTrackAfter;
    // Points outside the bar end here, and so do the frame's top and left lines; its right and
    // bottom lines count as parts because Hits includes those edges.
    return spNone;
}

void TN7FlatScrollBar::PaintButton(TCanvas& c, const TRect& button, bool first) {
    // The face is one pixel larger on each side than the button's rectangle, so it covers the
    // bar's frame there.
    const TRect face = InflateRect(button, 1, 1);
    PaintShadedFace(c, face, buttonFrameColor_, false, gradientEnd_, gradientStart_);
    const bool pressed = pressedButton_ == (first ? 1 : 2);
    // The tip lies the same distance from the face's leading edge for both arrows, less 4 for the
    // first (pointing back) than for the second; a pressed arrow moves away from the track.
    const int along = scrollButtonSize_ / 2 + (first ? -2 : 2) + (pressed ? (first ? -1 : 1) : 0);
    // With 17-pixel buttons the tips lie 6 and 10 pixels into their faces, so both arrows cover
    // pixels 6 to 10; pressed, the tips move to 5 and 11.
    if (Horizontal())
        PaintLineArrow(c, face.Left + along, face.Top + face.Height() / 2, first ? adLeft : adRight,
                       arrowColor_);
    else
        PaintLineArrow(c, face.Left + face.Width() / 2, face.Top + along, first ? adUp : adDown,
                       arrowColor_);
}

void TN7FlatScrollBar::Paint() {
    TBitmap face(Width(), Height());
    TCanvas& c = face.Canvas();
    // The order counts: the button faces overlap the frame and the first pixel of the track, so
    // they come after the background, and the thumb comes last to lie on top of them.
    c.Pen().SetColor(frameColor_);
    c.Brush().SetColor(Color());
    c.Rectangle(ClientRect());
    PaintButton(c, FirstButtonRect(), true);
    PaintButton(c, SecondButtonRect(), false);
    PaintShadedFace(c, ThumbRect(), buttonFrameColor_, false, gradientEnd_, gradientStart_);
    c.Finish();
    Canvas().Draw(0, 0, face);
}

void TN7FlatScrollBar::StepBy(int part) {
    switch (part) {
    case spFirstButton:
        SetPosition(position_ - smallChange_);
        break;
    case spSecondButton:
        SetPosition(position_ + smallChange_);
        break;
    case spTrackBefore:
        SetPosition(position_ - largeChange_);
        break;
    case spTrackAfter:
        SetPosition(position_ + largeChange_);
        break;
    // The thumb and spNone move nothing, which lets TimerTick call this while no part is held.
    default:
        break;
    }
}

void TN7FlatScrollBar::KeyDown(std::uint16_t& key, TShiftState shift) {
    // The base class runs first and gets the key by reference, so if it changes the key, the
    // switch below acts on the changed value.
    TCustomControl::KeyDown(key, shift);
    switch (key) {
    case VK_PRIOR:
        SetPosition(position_ - largeChange_);
        break;
    case VK_NEXT:
        SetPosition(position_ + largeChange_);
        break;
    case VK_END:
        SetPosition(max_);
        break;
    case VK_HOME:
        SetPosition(min_);
        break;
    case VK_LEFT:
    case VK_UP:
        SetPosition(position_ - smallChange_);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        SetPosition(position_ + smallChange_);
        break;
    default:
        break;
    }
}

void TN7FlatScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    const TPoint p{x, y};
    // The grab keeps the mouse's distance from the thumb's offset, with the track's start
    // included; MouseMove subtracts it again, so that start cancels out. Both axes are stored and
    // the drag uses the one along the bar.
    const int offset = ThumbOffset();
    grabX_ = std::abs(x - offset);
    grabY_ = std::abs(y - offset);
    // The timer may have been counting while the mouse hovered. Starting from zero gives a held
    // part its full delay: four ticks of 100 ms before the first repeat, then one step per tick.
    tickCount_ = 0;
    timer_->SetEnabled(true);
    // A press does not move the position by itself; the step comes from MouseUp, or from TimerTick
    // when the press is held.
    const TPart part = PartAt(p);
    if (part == spThumb)
        dragging_ = true;
    else
        heldPart_ = part;
    // pressedButton_ serves the arrow's pressed look, while heldPart_ above serves the repeating.
    if (Hits(FirstButtonRect(), p)) {
        pressedButton_ = 1;
        Invalidate();
    } else if (Hits(SecondButtonRect(), p)) {
        pressedButton_ = 2;
        Invalidate();
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TN7FlatScrollBar::MouseMove(TShiftState shift, int x, int y) {
    if (dragging_) {
        const int free = TrackLength() - ThumbLength();
        const int range = max_ - min_;
        // A thumb that fills the track cannot be dragged anywhere.
        if (free > 0) {
            if (range <= 0) {
                // SetPosition clamps this 0 to Min when Min equals Max, and to Max when Min lies
                // above it.
                SetPosition(0);
            } else {
                // A thumb at offset 55 gripped at x = 80 has a grab of 25. Moving to x = 102 asks
                // for offset 77, and with 220 pixels of room and a range of 100 from 0 that is
                // position 35.
                const int wanted = Along(x, y) - (Horizontal() ? grabX_ : grabY_);
                const double at = static_cast<double>(wanted) / free * range + min_;
                // Clamping before rounding keeps a drag far outside the bar within what an int can
                // hold.
                SetPosition(RoundEven(std::min<double>(std::max<double>(at, min_), max_)));
            }
        }
    }
    const int part = PartAt({x, y});
    if (part != partUnderMouse_) {
        partUnderMouse_ = part;
        Invalidate();
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TN7FlatScrollBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // A click takes its step here, for the part under the release and not the one pressed; a hold
    // that has already repeated gets this step too. The end of a drag adds none.
    if (!dragging_) {
        const TPart part = PartAt({x, y});
        if (part != spThumb)
            StepBy(part);
    }
    pressedButton_ = 0;
    heldPart_ = spNone;
    dragging_ = false;
    timer_->SetEnabled(false);
    tickCount_ = 0;
    Invalidate();
    TCustomControl::MouseUp(button, shift, x, y);
}

void TN7FlatScrollBar::MouseEnter() {
    timer_->SetEnabled(true);
    TCustomControl::MouseEnter();
}

void TN7FlatScrollBar::MouseLeave() {
    Invalidate();
    TCustomControl::MouseLeave();
}

void TN7FlatScrollBar::TimerTick() {
    // Stopping the timer also stops a held part from repeating once the cursor is outside, though
    // the current tick is still carried through.
    if (!CursorOver(*this))
        timer_->SetEnabled(false);
    // The held part is the one found at the press and is not looked up again, so a held track goes
    // on stepping after the thumb has reached the pointer.
    if (++tickCount_ >= 4)
        StepBy(heldPart_);
}

void TN7FlatScrollBar::wheelEvent(QWheelEvent* event) {
    // Accepting the event keeps the wheel from also scrolling a parent, even when the bar is at
    // its end.
    event->accept();
    // Fine-grained wheels send parts of a notch: one step for every whole notch.
    wheelDelta_ += event->angleDelta().y();
    // A notch is 120 eighths of a degree. Three events of 50 make one step and leave 30 for the
    // next event, while a single event of 240 makes two steps. Turning away from the user lowers
    // the position.
    while (std::abs(wheelDelta_) >= 120) {
        const bool towardsUser = wheelDelta_ < 0;
        wheelDelta_ += towardsUser ? 120 : -120;
        SetPosition(position_ + (towardsUser ? largeChange_ : -largeChange_));
    }
}

// Flat tab list --------------------------------------------------------------------------------

std::size_t TN7FlatTabList::Add(std::string_view s) {
    return AddObject(s, {});
}

std::size_t TN7FlatTabList::AddObject(std::string_view s, std::any object) {
    // Appending shifts no existing tab, so the selection needs no adjusting and only the layout is
    // dropped.
    const std::size_t index = TStringList::AddObject(s, std::move(object));
    owner_.LayoutChanged();
    return index;
}

void TN7FlatTabList::AddStrings(const text::TStringList& other) {
    // Updates are off while the captions go in. LayoutChanged waits until they are on again,
    // because Qt ignores a repaint asked for in between.
    owner_.setUpdatesEnabled(false);
    TStringList::AddStrings(other);
    owner_.setUpdatesEnabled(true);
    owner_.LayoutChanged();
}

void TN7FlatTabList::Clear() {
    TStringList::Clear();
    // The first shown tab is not reset here; the next layout clamps it to 0 for an empty list.
    owner_.SelectSilently(-1);
    owner_.LayoutChanged();
}

void TN7FlatTabList::Delete(std::size_t index) {
    // The string goes first, since TabDeleted compares the selection with the count that is left.
    TStringList::Delete(index);
    owner_.TabDeleted(index);
}

void TN7FlatTabList::Insert(std::size_t index, std::string_view s) {
    InsertObject(index, s, {});
}

void TN7FlatTabList::InsertObject(std::size_t index, std::string_view s, std::any object) {
    TStringList::InsertObject(index, s, std::move(object));
    owner_.TabInserted(index);
}

void TN7FlatTabList::Put(std::size_t index, std::string_view s) {
    // A new caption can have another width, which moves the tabs after it.
    TStringList::Put(index, s);
    owner_.LayoutChanged();
}

// Flat tab set ---------------------------------------------------------------------------------

TN7FlatTabSet::TN7FlatTabSet(TComponent* owner)
    : TCustomControl(owner), tabs_(std::make_unique<TN7FlatTabList>(*this)),
      tabHighlight_(UIColors.UI_COLOR_RED) {
    SetFillsBackground(false);
    timer_ = MakeWatchTimer(this, TimerInterval, [this] { TimerTick(); });
    // OnClick tells a selection, not a press and release.
    SetClickEvents(false);
    SetParentFont(false);
    Font().Assign(TFont{});
    SetColor(0x555555);
    SetTabStop(false);
    SetBounds(0, 0, 300, 21);
}

TN7FlatTabSet::~TN7FlatTabSet() = default;

void TN7FlatTabSet::SetBackgroundColor(TColor value) {
    StoreAndInvalidate(backgroundColor_, value);
    bitmap_.Canvas().Brush().SetStyle(bsSolid);
}

void TN7FlatTabSet::SetDitherBackground(bool value) {
    StoreAndInvalidate(ditherBackground_, value);
    bitmap_.Canvas().Brush().SetStyle(bsSolid);
}

void TN7FlatTabSet::SetTabsMargin(int value) {
    // The margin counts twice in each tab's width, so a change moves the tabs and a plain repaint
    // would not do.
    if (value == tabsMargin_)
        return;
    tabsMargin_ = value;
    LayoutChanged();
}

void TN7FlatTabSet::SetScrollButtonSize(int value) {
    if (value == scrollButtonSize_)
        return;
    scrollButtonSize_ = value;
    LayoutChanged();
}

void TN7FlatTabSet::SetTabs(const text::TStringList& captions) {
    const text::TStringList copy = captions; // the tab set's own list may be the one given
    tabs_->Clear();
    tabs_->AddStrings(copy);
    // With nothing selected, choosing tab 0 below counts as a change and raises the events.
    // OnChange may refuse it, which leaves the strip without a selection.
    SelectSilently(-1);
    if (TabCount() > 0)
        SetTabIndex(0);
    else
        Invalidate();
}

void TN7FlatTabSet::SelectSilently(int index) {
    // Nothing is repainted here; the callers follow with a call that does it.
    tabIndex_ = index;
}

void TN7FlatTabSet::TabDeleted(std::size_t index) {
    // This must be known before the clamp changes tabIndex_. Deleting selected tab 2 of three
    // selects tab 1 and fires the click; deleting the sole tab leaves -1 and fires it too.
    const bool wasSelected = static_cast<int>(index) == tabIndex_;
    if (tabIndex_ >= TabCount())
        tabIndex_ = TabCount() - 1;
    LayoutChanged();
    if (wasSelected)
        Click();
}

void TN7FlatTabSet::TabInserted(std::size_t index) {
    // With tab 2 selected, inserting at 2 makes the selection 3 and inserting at 3 leaves it. A
    // selection of -1 lies below any index and stays.
    if (tabIndex_ >= static_cast<int>(index))
        ++tabIndex_;
    LayoutChanged();
}

void TN7FlatTabSet::LayoutChanged() {
    // Marking the layout stale costs little, so many changes in a row lead to one placing when the
    // places are next asked for.
    layoutValid_ = false;
    Invalidate();
}

int TN7FlatTabSet::TabWidth(int index) {
    // The text is measured on the bitmap's canvas, which exists before the first painting and
    // carries the control's font. A caption 40 pixels wide with a margin of 8 gives a tab of 56.
    TRect r{};
    bitmap_.Canvas().DrawText(tabs_->Get(static_cast<std::size_t>(index)), r,
                              DT_CALCRECT | DT_SINGLELINE);
    return r.Width() + 2 * tabsMargin_;
}

void TN7FlatTabSet::PlaceTabs() {
    const int count = TabCount();
    placed_.clear();
    // In a strip 300 wide with 14-pixel arrows, tabs of 100 start at 14, 114 and 214; the next
    // would start at 314, past the limit of 286. Three are placed, the last one cut, and with five
    // tabs highestFirst_ is 2.
    const int limit = Width() - scrollButtonSize_;
    int x = scrollButtonSize_;
    for (int i = firstTab_; i < count && x <= limit; ++i) {
        const int width = TabWidth(i);
        placed_.push_back({x, width});
        x += width;
    }
    visibleTabs_ = static_cast<int>(placed_.size());
    lowestFirst_ = 0;
    highestFirst_ = visibleTabs_ < count ? count - visibleTabs_ : 0;
}

void TN7FlatTabSet::EnsureLayout() {
    if (layoutValid_)
        return;
    layoutValid_ = true;
    // Deleting tabs can leave firstTab_ past the end; an empty list gives 0.
    firstTab_ = std::clamp(firstTab_, 0, std::max(0, TabCount() - 1));
    PlaceTabs();
    // The first placing supplies the visibleTabs_ that the search for the selected tab reads; the
    // second places the tabs from the first tab it chose.
    if (recalc_) {
        recalc_ = false;
        BringSelectedIntoView();
        PlaceTabs();
    }
}

void TN7FlatTabSet::BringSelectedIntoView() {
    const int count = TabCount();
    if (count == 0)
        return;
    // visibleTabs_ must belong to the current firstTab_ when this runs. Only firstTab_ is changed
    // here, so the caller has to have the tabs placed again. A last tab that is placed but cut
    // counts as in view.
    if (tabIndex_ > firstTab_ + visibleTabs_ - 1) {
        int room = Width() - scrollButtonSize_ - (visibleTabs_ < count - 1 ? 4 : 0);
        int i = tabIndex_;
        // The loop goes back from the selected tab while whole tabs still fit. At width 300 with
        // 14-pixel arrows and five tabs of 100, three of them placed, the room is 282 for tab 4;
        // tabs 4 and 3 leave 82, tab 2 would leave -18, so tab 3 becomes the first.
        for (; i >= 0; --i) {
            room -= TabWidth(i);
            if (room < scrollButtonSize_)
                break;
        }
        // A selected tab wider than the whole room still shows, from its start.
        firstTab_ = std::min(i + 1, tabIndex_);
    } else if (tabIndex_ >= 0 && tabIndex_ < firstTab_) {
        firstTab_ = tabIndex_;
    }
}

int TN7FlatTabSet::FirstIndex() {
    EnsureLayout();
    return firstTab_;
}

int TN7FlatTabSet::VisibleTabs() {
    EnsureLayout();
    return visibleTabs_;
}

TRect TN7FlatTabSet::TabRect(int index) {
    EnsureLayout();
    // Placed numbers count from the first shown tab, list numbers from the start of the list. The
    // rectangle of a cut tab is returned whole, reaching under the right arrow.
    const int j = index - firstTab_;
    if (j < 0 || j >= visibleTabs_)
        return {};
    const TPlacedTab& t = placed_[static_cast<std::size_t>(j)];
    return Rect(t.Start, 1, t.Start + t.Width, Height() - 1);
}

bool TN7FlatTabSet::CanScrollLeft() {
    EnsureLayout();
    return firstTab_ > lowestFirst_;
}

bool TN7FlatTabSet::CanScrollRight() {
    EnsureLayout();
    if (firstTab_ < highestFirst_)
        return true;
    // When the last tab is placed but cut, one more step still shows more of it: three tabs of 100
    // from 14 end at 314, past 286.
    return !placed_.empty() &&
           placed_.back().Start + placed_.back().Width > Width() - scrollButtonSize_;
}

void TN7FlatTabSet::ScrollBy(int step) {
    EnsureLayout();
    const int first = firstTab_ + step;
    // The limit is the last tab standing leftmost. The selection stays as it is and may scroll out
    // of view.
    if (first < 0 || first > TabCount() - 1)
        return;
    firstTab_ = first;
    LayoutChanged();
}

int TN7FlatTabSet::PlacedTabAt(int x) {
    EnsureLayout();
    // A shared edge goes to the left tab: with tabs at 14 to 114 and 114 to 214, x = 114 gives 0.
    for (std::size_t j = 0; j < placed_.size(); ++j)
        if (x >= placed_[j].Start && x <= placed_[j].Start + placed_[j].Width)
            return static_cast<int>(j);
    return -1;
}

void TN7FlatTabSet::SetTabIndex(int value) {
    // A value of -1 passes when a tab is selected, and clears the selection with the same events.
    if (value == tabIndex_ || value < -1 || value >= TabCount())
        return;
    bool allow = true;
    // The handler is asked while TabIndex still tells the old tab, and a refusal leaves everything
    // as it was.
    if (OnChange)
        OnChange(this, value, allow);
    if (!allow)
        return;
    // The layout is asked for after the handler has run, so that any change it made to the strip
    // is taken in.
    EnsureLayout();
    const int j = value - firstTab_;
    if (value >= 0 && j >= 0 && j < visibleTabs_) {
        const TPlacedTab& t = placed_[static_cast<std::size_t>(j)];
        // A tab that is placed but cut moves the strip on by one: at width 300 a tab at 214 to 314
        // then starts where its left neighbour was.
        if (t.Start + t.Width + 1 > Width() - scrollButtonSize_ && firstTab_ + 1 < TabCount()) {
            ++firstTab_;
            LayoutChanged();
            EnsureLayout();
        }
    }
    // The selection is stored before BringSelectedIntoView, which reads it, and Click comes last
    // so that its handler finds the new state.
    tabIndex_ = value;
    BringSelectedIntoView();
    LayoutChanged();
    Click();
}

bool TN7FlatTabSet::DialogChar(char32_t ch, TShiftState shift) {
    for (int i = 0; i < TabCount(); ++i) {
        // The first caption with the accelerator wins. The key counts as used even when that tab
        // is already selected or OnChange refuses it.
        if (IsAccel(ch, tabs_->Get(static_cast<std::size_t>(i)))) {
            if (tabIndex_ != i)
                SetTabIndex(i);
            return true;
        }
    }
    return TCustomControl::DialogChar(ch, shift);
}

void TN7FlatTabSet::FontChanged() {
    TCustomControl::FontChanged();
    // TabWidth measures on this canvas, so it needs the new font before the tabs are placed again.
    bitmap_.Canvas().Font().Assign(Font());
    LayoutChanged();
}

void TN7FlatTabSet::Resize() {
    TCustomControl::Resize();
    const int count = TabCount();
    if (count >= 2) {
        // How many tabs from the first one fit between the arrows.
        int n = 0;
        int x = scrollButtonSize_;
        for (int i = 0; i < count; ++i) {
            x += TabWidth(i);
            if (x > Width() - scrollButtonSize_)
                break;
            ++n;
        }
        // n is counted from tab 0, while visibleTabs_ still comes from the layout before the
        // resize. When more tabs fit than before, the strip is moved so that its end fills the new
        // room: five tabs of 60 at width 300 with 14-pixel arrows give n = 4 and first tab 1. When
        // all fit, the first tab is 0.
        if (n > visibleTabs_ || n == count)
            firstTab_ = count - n;
        recalc_ = true;
        layoutValid_ = false;
    }
    Invalidate();
}

std::optional<TRect> TN7FlatTabSet::PartRect(std::string_view caption) {
    const long index = tabs_->IndexOf(caption);
    if (index < 0)
        return std::nullopt;
    const TRect r = TabRect(static_cast<int>(index));
    // A tab that exists but is scrolled out of view gives no rectangle, just as an unknown caption
    // does.
    return r.IsEmpty() ? std::nullopt : std::optional<TRect>(r);
}

void TN7FlatTabSet::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && y >= 0 && y < Height()) {
        tickCount_ = 0;
        // The arrows are tested before the tabs because a cut tab also reaches under the right
        // one. An arrow that cannot scroll does not claim the press, so a tab edge sharing that
        // pixel can still be selected.
        if (OnLeftArrow(x) && CanScrollLeft()) {
            pressedArrow_ = 1;
            ScrollBy(-1);
            timer_->SetEnabled(true);
        } else if (OnRightArrow(x) && CanScrollRight()) {
            pressedArrow_ = 2;
            ScrollBy(1);
            timer_->SetEnabled(true);
        } else if (const int j = PlacedTabAt(x); j >= 0) {
            SetTabIndex(firstTab_ + j);
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TN7FlatTabSet::MouseMove(TShiftState shift, int x, int y) {
    hotArrow_ = 0;
    hotTab_ = -1;
    if (OnLeftArrow(x) || OnRightArrow(x)) {
        hotArrow_ = OnLeftArrow(x) ? 1 : 2;
        Invalidate();
    } else {
        // hotTab_ holds a placed number, which Paint compares with its own loop counter and not
        // with the tab's list index.
        hotTab_ = y >= 0 && y < Height() ? PlacedTabAt(x) : -1;
        Invalidate();
        timer_->SetEnabled(true);
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TN7FlatTabSet::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // This ends the repeated scrolling; the timer itself runs on until a tick finds the cursor
    // outside.
    pressedArrow_ = 0;
    Invalidate();
    TCustomControl::MouseUp(button, shift, x, y);
}

void TN7FlatTabSet::MouseEnter() {
    timer_->SetEnabled(true);
    TCustomControl::MouseEnter();
}

void TN7FlatTabSet::MouseLeave() {
    // The hot marks are cleared by the next timer tick, not here.
    Invalidate();
    TCustomControl::MouseLeave();
}

void TN7FlatTabSet::TimerTick() {
    if (!CursorOver(*this)) {
        hotTab_ = -1;
        hotArrow_ = 0;
        Invalidate();
        timer_->SetEnabled(false);
    }
    // Every second tick of 100 ms scrolls, so a held arrow moves one tab each 200 ms after the
    // step its press made.
    if (++tickCount_ % 2 != 0)
        return;
    tickCount_ = 0;
    if (pressedArrow_ == 1 && CanScrollLeft())
        ScrollBy(-1);
    else if (pressedArrow_ == 2 && CanScrollRight())
        ScrollBy(1);
}

void TN7FlatTabSet::DrawTab(TCanvas& c, TRect r, int index, bool hot, bool selected) {
    // A tab reaching under the right arrow is cut short of it.
    const int limit = Width() - scrollButtonSize_;
    const bool cut = r.Right > limit;
    if (cut) {
        // The pixel before the limit is left for the dividing line Paint draws beside an
        // unselected cut tab.
        r.Right = limit - 1;
        if (r.Right <= r.Left)
            return;
        // The clip starts one pixel further left because the face of a selected tab is widened by
        // one on each side.
        c.SetClipRect(Rect(r.Left - 1, r.Top, r.Right, Height()));
    }
    const TRect tab = r;
    if (selected) {
        // The widening lets the selected face cover the dividing lines beside it. The rectangle
        // style takes it back and also draws in one pixel from top and bottom.
        r = InflateRect(r, 1, 0);
        switch (highlightStyle_) {
        case thsRect:
            r = InflateRect(r, -1, -1);
            PaintFrameLines(c, r, tabRectColor_);
            break;
        case thsTab:
            PaintShadedFace(c, r, tabHighlight_, false, tabHighlight_, tabHighlight_);
            break;
        case thsNone:
        case thsLine:
            PaintShadedFace(c, r, tabFrameColor_, false, tabColorEnd_, tabColorStart_);
            if (highlightStyle_ == thsLine) {
                c.Pen().SetColor(tabHighlight_);
                // The two lines lie on the frame's bottom row and the row above it, so the mark is
                // two pixels thick.
                Line(c, r.Left, r.Bottom, r.Right, r.Bottom);
                Line(c, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
            }
            break;
        }
    }
    const std::string& caption = tabs_->Get(static_cast<std::size_t>(index));
    // For a cut tab r is already shortened, so the caption is centred in the part that shows and
    // may wrap there.
    TRect text = CaptionRect(c, caption, InflateRect(r, -1, -1), CaptionFlags);
    c.Brush().SetStyle(bsClear);
    if (selected) {
        if (!flatText_) {
            // The white copy goes one pixel right and down and is drawn first, so that the
            // coloured caption lies over it.
            TRect emboss = OffsetRect(text, 1, 1);
            c.Font().SetColor(clWhite);
            c.DrawText(caption, emboss, CaptionFlags);
        }
        c.Font().SetColor(tabSelect_);
    } else {
        c.Font().SetColor(hot ? tabHot_ : tabNormal_);
    }
    c.DrawText(caption, text, CaptionFlags);
    if (cut) {
        // The clip hides the right side of a cut face, so its two edge lines are drawn by hand
        // inside the clip.
        if (selected) {
            c.Pen().SetColor(tabFrameColor_);
            Line(c, tab.Right - 1, 1, tab.Right - 1, tab.Bottom);
            c.Pen().SetColor(tabColorEnd_);
            Line(c, tab.Right - 2, 1, tab.Right - 2, tab.Bottom);
        }
        // Without this reset the dividing lines and arrows drawn next would be clipped to this
        // tab.
        c.ResetClip();
    }
}

void TN7FlatTabSet::DrawArrows(TCanvas& c) {
    if (scrollButtonSize_ <= 0)
        return;
    const int y = Height() / 2;
    // An arrow is five pixels deep. With 14-pixel areas in a strip 300 wide the inset is 4 and the
    // tips lie at x = 5 and 295; pressed, they move outwards to 4 and 296.
    const int inset = (scrollButtonSize_ - 5) / 2;
    const auto colour = [&](bool canScroll, int arrow) {
        // Being unable to scroll outranks the mouse, so an arrow at its end does not light up.
        return !canScroll ? scrollDisable_ : hotArrow_ == arrow ? scrollEnable_ : tabNormal_;
    };
    PaintLineArrow(c, inset + 1 - (pressedArrow_ == 1 ? 1 : 0), y, adLeft,
                   colour(CanScrollLeft(), 1));
    PaintLineArrow(c, Width() - inset - 1 + (pressedArrow_ == 2 ? 1 : 0), y, adRight,
                   colour(CanScrollRight(), 2));
}

void TN7FlatTabSet::Paint() {
    EnsureLayout();
    const int w = Width(), h = Height();
    // The bitmap is kept between paintings because TabWidth measures on it too, and is resized
    // only when the strip's size has changed.
    if (bitmap_.Width() != w || bitmap_.Height() != h + 5)
        bitmap_.SetSize(w, h + 5);
    TCanvas& c = bitmap_.Canvas();
    c.Font().Assign(Font());
    c.Pen().SetColor(frameColor_);
    c.Pen().SetStyle(psSolid);
    c.Brush().SetColor(Color());
    c.Rectangle(0, 0, w, h);
    const int rightmost = w - scrollButtonSize_ - 1;
    for (std::size_t j = 0; j < placed_.size(); ++j) {
        const TPlacedTab& t = placed_[j];
        const int index = firstTab_ + static_cast<int>(j);
        const bool selected = index == tabIndex_;
        DrawTab(c, Rect(t.Start, 1, t.Start + t.Width, h - 1), index,
                static_cast<int>(j) == hotTab_, selected);
        // The rectangle style has no dividing lines, and a selected tab brings its own edges.
        if (highlightStyle_ == thsRect || selected)
            continue;
        c.Pen().SetColor(frameColor_);
        const int right = std::min(t.Start + t.Width, rightmost);
        Line(c, right, 1, right, h - 1);
        // The left line is left out beside a selected tab, whose widened face it would overwrite.
        // A right line drawn before the selected tab needs no such test: the tabs are painted left
        // to right, so the face covers it.
        if (j == 0 || index - 1 != tabIndex_)
            Line(c, t.Start, 1, t.Start, h - 1);
    }
    DrawArrows(c);
    c.Finish();
    Canvas().Draw(0, 0, bitmap_);
}

} // namespace n7
