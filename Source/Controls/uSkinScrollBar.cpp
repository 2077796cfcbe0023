/*
 * Lays skins over windows that the platform paints: an event filter lets a skin act around a
 * window's own handling and paint over it once it has painted. For scroll bars, the painting is
 * done by overlay panels that are siblings of the control, while the real bars underneath keep the
 * value and do the scrolling. Geometry flows from the real bar to the overlay and is read again at
 * each paint; mouse and wheel events flow the other way, converted through screen coordinates. The
 * overlays are drawn from shared images, which are redrawn when the skin's colours change. Attach
 * a skin through the function at the end, which also keeps a control from getting two.
 */
#include "Controls/uSkinScrollBar.h"

#include "Controls/uUIColors.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/ScrollBarInfo.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

using namespace vcl;

// --- the skin of one window ------------------------------------------------------------------

class TSkinControl::TFilter : public QObject {
public:
    explicit TFilter(TSkinControl& skin) : skin_(skin) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        return skin_.Dispatch(watched, *event);
    }

private:
    TSkinControl& skin_;
};

TSkinControl::TSkinControl(TComponent* owner)
    : TComponent(owner), filter_(std::make_unique<TFilter>(*this)) {}

// The filter comes off here, but Unhook is not called: from a base destructor the call would no
// longer reach the descendant, so a descendant that attached something has to let go of it in its
// own destructor.
TSkinControl::~TSkinControl() {
    Watch(nullptr);
}

// Lets go of the former window before taking the new one, so watching the same window twice leaves
// one filter and one connection. The connections use the filter object as their context, which
// lets them be cut together and ends them with the skin.
void TSkinControl::Watch(QWidget* window) {
    if (window_) {
        window_->removeEventFilter(filter_.get());
        QObject::disconnect(window_, nullptr, filter_.get(), nullptr);
    }
    window_ = window;
    if (!window)
        return;
    window->installEventFilter(filter_.get());
    QObject::connect(window, &QObject::destroyed, filter_.get(), [this] { WindowGone(); });
}

// Nothing sets active_ again, so a skin serves one window's lifetime: after this, Dispatch passes
// over every event, even if another window is watched.
void TSkinControl::WindowGone() {
    active_ = false;
    window_ = nullptr;
    Unhook();
}

// Answers true when the window must not get the event from Qt any more. Events for other objects,
// and those arriving while a paint is being passed on, go through untouched.
bool TSkinControl::Dispatch(QObject* watched, QEvent& event) {
    if (watched != window_ || !active_ || passing_)
        return false;
    // A refused event ends here: neither the window nor AfterMessage sees it.
    if (!BeforeMessage(event))
        return true;
    if (event.type() != QEvent::Paint) {
        AfterMessage(event);
        return false;
    }
    // The window paints first, then the skin over it.
    passing_ = true;
    // Sending the paint again runs this filter a second time for the same event. passing_ makes
    // that inner call answer false, so the window paints itself; without it the call would recurse
    // endlessly. The outer call then answers true, or the window would paint once more over the
    // skin.
    QCoreApplication::sendEvent(watched, &event);
    passing_ = false;
    // The window's own handling may have destroyed it, and AfterMessage uses window_ without a
    // check.
    if (window_)
        AfterMessage(event);
    return true;
}

bool TSkinControl::BeforeMessage(QEvent&) {
    return true;
}

void TSkinControl::AfterMessage(QEvent& event) {
    switch (event.type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::EnabledChange:
    case QEvent::WindowTitleChange:
        // Only queues a paint; that paint comes back through Dispatch and draws the skin again.
        window_->update();
        break;
    case QEvent::Paint: {
        // Qt allows a painter on a widget only during its paint event. This still runs inside the
        // outer delivery of that event, and the painter ends with the block.
        QPainter painter(window_);
        PaintWindow(&painter);
        break;
    }
    default:
        break;
    }
}

// Keeps the screen rectangle for descendants but paints in window coordinates: a window of 200 x
// 100 at (50, 30) on the screen stores (50, 30, 250, 130) and hands PaintSkin (0, 0, 200, 100).
void TSkinControl::PaintWindow(QPainter* painter) {
    if (!window_)
        return;
    const QPoint origin = window_->mapToGlobal(QPoint(0, 0));
    windowRect_ = Bounds(origin.x(), origin.y(), window_->width(), window_->height());
    if (!painter) {
        window_->update();
        return;
    }
    TCanvas canvas(*painter);
    PaintSkin(canvas, Rect(0, 0, windowRect_.Width(), windowRect_.Height()));
}

void TSkinControl::PaintSkin(TCanvas&, const TRect&) {}

void TSkinControl::HookWindow(QWidget* window) {
    Watch(window);
    if (window)
        window->update();
}

// --- the images ------------------------------------------------------------------------------

namespace {

// A skin colour must differ from this one, or the parts painted in it would be left out too.
constexpr TColor KeyColor = clFuchsia; // left out where the images are drawn
constexpr int F = TScrollBarRes::FrameSize;

enum TArrow { arLeft, arRight, arUp, arDown };

// A 7-pixel arrow centred in the frame at `left`.
void PaintArrow(TCanvas& c, int left, TArrow arrow, TColor color) {
    c.Brush().SetColor(color);
    const int mid = F / 2;
    // Each step fills a line one pixel thick, starting at the tip. With mid = 8, the up arrow has
    // its tip in row 6 and its 7-pixel base in row 9; the down arrow starts in row 9 and widens
    // upwards to row 6. Left and right do the same in columns.
    for (int step = 0; step < 4; ++step) {
        const int half = step; // rows of 1, 3, 5 and 7 pixels
        switch (arrow) {
        case arUp:
            c.FillRect(
                Rect(left + mid - half, mid - 2 + step, left + mid + half + 1, mid - 1 + step));
            break;
        case arDown:
            c.FillRect(
                Rect(left + mid - half, mid + 1 - step, left + mid + half + 1, mid + 2 - step));
            break;
        case arLeft:
            c.FillRect(
                Rect(left + mid - 2 + step, mid - half, left + mid - 1 + step, mid + half + 1));
            break;
        case arRight:
            c.FillRect(
                Rect(left + mid + 1 - step, mid - half, left + mid + 2 - step, mid + half + 1));
            break;
        }
    }
}

// Three short lines across the bar, centred in the frame at `left`.
void PaintGrip(TCanvas& c, int left, bool vertical, TColor color) {
    c.Brush().SetColor(color);
    // The lines lie at 6, 8 and 10 within the frame and run from 5 to 11 across it, so the frame's
    // outer pixels stay in the key colour.
    for (int i = -2; i <= 2; i += 2) {
        if (vertical)
            c.FillRect(Rect(left + 5, F / 2 + i, left + F - 5, F / 2 + i + 1));
        else
            c.FillRect(Rect(left + F / 2 + i, 5, left + F / 2 + i + 1, F - 5));
    }
}

// The frame stretched over `dest`, its edges (left, top, right, bottom) kept at their size.
void DrawFrame(TCanvas& c, const TRect& dest, const TBitmap& image, int frame, int frames,
               const TRect& edges) {
    // Cuts the frame into nine cells: the corners keep their size, the sides stretch one way and
    // the middle both ways. With all edges zero, the middle cell is the whole frame and is simply
    // stretched.
    const int fw = image.Width() / frames, fh = image.Height();
    if (dest.IsEmpty() || fw <= 0 || fh <= 0)
        return;
    const auto keep = [](int a, int b, int extent, int size) {
        // Edges never take more than the destination has.
        const int sum = a + b;
        // Edges that fit are kept. Otherwise the first gets at most half and the second at most
        // the rest: edges of 3 and 3 in an extent of 5 become 2 and 3, leaving no middle.
        if (sum <= extent && sum < size)
            return std::pair{a, b};
        return std::pair{std::min(a, extent / 2), std::min(b, extent - std::min(a, extent / 2))};
    };
    const auto [l, r] = keep(edges.Left, edges.Right, dest.Width(), fw);
    const auto [t, b] = keep(edges.Top, edges.Bottom, dest.Height(), fh);
    const int sx = frame * fw;
    // Four cut lines for each axis, in the image and in the destination; cell n lies between lines
    // n and n + 1. The source is cut by the reduced edges too, so the corners are never scaled.
    const int srcX[] = {sx, sx + l, sx + fw - r, sx + fw};
    const int dstX[] = {dest.Left, dest.Left + l, dest.Right - r, dest.Right};
    const int srcY[] = {0, t, fh - b, fh};
    const int dstY[] = {dest.Top, dest.Top + t, dest.Bottom - b, dest.Bottom};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            c.DrawTransparent(Rect(dstX[col], dstY[row], dstX[col + 1], dstY[row + 1]), image,
                              Rect(srcX[col], srcY[row], srcX[col + 1], srcY[row + 1]), KeyColor);
}

} // namespace

// One set of images serves all bars. Draw is called each time but returns at once while the
// colours are the same, so a skin change shows at the next paint without any notice.
const TScrollBarRes& TScrollBarRes::Instance() {
    static std::unique_ptr<TScrollBarRes> res(new TScrollBarRes);
    res->Draw();
    return *res;
}

void TScrollBarRes::Draw() {
    const TUIColorSettings& ui = UIColors;
    const std::vector<TColor> colors{ui.UI_COLOR_PANEL_BACK, ui.UI_COLOR_PANEL_FRAME,
                                     ui.UI_COLOR_PANEL_TITLE, ui.UI_COLOR_DEFAULT_FONT,
                                     ui.UI_COLOR_DEFAULT_FONT2};
    // The list is empty at first, so the first call draws. A further colour used below must also
    // be added to this list, or a change of it would go unnoticed.
    if (colors == drawnWith_)
        return;
    drawnWith_ = colors;
    const TColor back = ui.UI_COLOR_PANEL_BACK, frame = ui.UI_COLOR_PANEL_FRAME,
                 title = ui.UI_COLOR_PANEL_TITLE, font = ui.UI_COLOR_DEFAULT_FONT,
                 font2 = ui.UI_COLOR_DEFAULT_FONT2;

    glyphs_.SetSize(F * GlyphFrames, F);
    TCanvas& g = glyphs_.Canvas();
    g.Brush().SetColor(KeyColor);
    // The whole strip starts in the key colour, which leaves the grip frames see-through around
    // their lines.
    g.FillRect(Rect(0, 0, glyphs_.Width(), F));
    // This order fixes the frame numbers that PaintBar uses.
    const TArrow arrows[] = {arLeft, arRight, arUp, arDown};
    for (int a = 0; a < 4; ++a) {
        // Normal, pressed, disabled, hot.
        const TColor faces[] = {back, title, back, frame};
        for (int s = 0; s < 4; ++s) {
            // Four frames for each arrow, after the empty frame 0: the pressed up arrow has a = 2
            // and s = 1, so it is frame 10 and starts at x = 170.
            const int left = (1 + 4 * a + s) * F;
            g.Brush().SetColor(faces[s]);
            g.FillRect(Rect(left, 0, left + F, F));
            PaintArrow(g, left, arrows[a], s == 2 ? font2 : font);
        }
    }
    for (int v = 0; v < 2; ++v) {
        // Normal, pressed, hot.
        const TColor lines[] = {back, font, font};
        // Three frames for each direction: the hot vertical grip has v = 1 and s = 2, so it is
        // frame 22, the last of the strip.
        for (int s = 0; s < 3; ++s)
            PaintGrip(g, (17 + 3 * v + s) * F, v == 1, lines[s]);
    }
    g.Finish();

    for (const bool vertical : {false, true}) {
        TBitmap& track = vertical ? vertTrack_ : horzTrack_;
        // All four frames get the same plain colour, so an active and an inactive track look
        // alike; an inactive bar is told by its missing thumb.
        track.SetSize(F * 4, F);
        track.Canvas().Brush().SetColor(back);
        track.Canvas().FillRect(Rect(0, 0, F * 4, F));
        track.Canvas().Finish();

        TBitmap& thumb = vertical ? vertThumb_ : horzThumb_;
        thumb.SetSize(F * 4, F);
        TCanvas& t = thumb.Canvas();
        t.Brush().SetColor(KeyColor);
        t.FillRect(Rect(0, 0, F * 4, F));
        // Unused, normal, pressed, hot; 2 pixels of the track show beside the thumb.
        const TColor faces[] = {back, frame, title, font2};
        for (int s = 0; s < 4; ++s) {
            t.Brush().SetColor(faces[s]);
            t.FillRect(vertical ? Rect(s * F + 2, 0, s * F + F - 2, F)
                                : Rect(s * F, 2, s * F + F, F - 2));
        }
        t.Finish();
    }
}

// --- one bar ---------------------------------------------------------------------------------

// The real bar's changes: its place, its range and value, and the scrolling it does.
class TWScrollbar::TBarWatch : public QObject {
public:
    explicit TBarWatch(TWScrollbar& bar) : bar_(bar) {}
    // Any of these changes places both overlays again, not just this one, because the corner
    // depends on both. Answering false leaves the real bar its own handling.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            bar_.skin_.PositionBars();
            break;
        default:
            break;
        }
        return false;
    }

private:
    TWScrollbar& bar_;
};

namespace {

// The platform's scroll code of a slider action.
int ScrollCodeOf(int action) {
    // The result goes to SetHotPart. The codes 6, 7 and 8 match no part that PaintBar draws, so a
    // jump to an end leaves nothing highlighted.
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum:
        return 6; // SB_TOP
    case QAbstractSlider::SliderToMaximum:
        return 7; // SB_BOTTOM
    case QAbstractSlider::SliderMove:
        return SB_THUMBTRACK;
    default:
        return 8; // SB_ENDSCROLL
    }
}

} // namespace

TWScrollbar::TWScrollbar(TComponent* owner, TSkinScrollBar& skin, TScrollBarKind kind)
    : TCustomPanel(owner), skin_(skin), kind_(kind), watch_(std::make_unique<TBarWatch>(*this)) {
    SetBevelOuter(bvNone);
    SetShowCaption(false);
    SetColor(UIColors.UI_COLOR_RED);
    SetFillsBackground(false);
    // Qt does not clear the background first, so Paint has to cover the whole panel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetVisible(false);
}

TWScrollbar::~TWScrollbar() {
    Watch(nullptr);
}

// Asked for anew at each use, so that a bar the control has replaced is not addressed any more.
QScrollBar* TWScrollbar::RealBar() const {
    const TWinControl* control = skin_.Control();
    return control ? control->WindowScrollBar(kind_) : nullptr;
}

void TWScrollbar::Watch(QScrollBar* bar) {
    if (bar_) {
        bar_->removeEventFilter(watch_.get());
        QObject::disconnect(bar_, nullptr, watch_.get(), nullptr);
    }
    bar_ = bar;
    if (!bar)
        return;
    bar->installEventFilter(watch_.get());
    // A repaint is enough for a new value or range, since Paint reads the thumb's place again.
    QObject::connect(bar, &QAbstractSlider::valueChanged, watch_.get(), [this] { update(); });
    QObject::connect(bar, &QAbstractSlider::rangeChanged, watch_.get(), [this] { update(); });
    // Scrolling that starts elsewhere, such as with the wheel, also marks the part it corresponds
    // to.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, watch_.get(),
                     [this](int action) { SetHotPart(ScrollCodeOf(action)); });
}

void TWScrollbar::SetHotPart(int part) {
    if (part == hotPart_)
        return;
    hotPart_ = part;
    update();
}

// Each range includes its start and excludes its end. With length 200, buttons of 17 and a thumb
// from 60 to 100: 16 is the first arrow, 17 the page before, 60 the thumb, 100 the page after, 183
// the second arrow and 200 no part. The fields must be fresh from ReadInfo.
int TWScrollbar::PartAt(int position) const {
    if (position < 0 || position >= length_)
        return SB_NOPART;
    if (position < buttonSize_)
        return SB_LINEUP;
    if (position < thumbStart_)
        return SB_PAGEUP;
    if (position < thumbEnd_)
        return SB_THUMBTRACK;
    if (position < length_ - buttonSize_)
        return SB_PAGEDOWN;
    return SB_LINEDOWN;
}

// On failure the fields keep their former values, which the mouse handlers go on using. An
// unavailable bar still succeeds: it has geometry but is drawn without a thumb.
bool TWScrollbar::ReadInfo() {
    const TWinControl* control = skin_.Control();
    TScrollBarInfo info;
    if (!control || !GetScrollBarInfo(*control, kind_, info) ||
        (info.State & STATE_SYSTEM_INVISIBLE))
        return false;
    length_ = Vertical() ? info.rcScrollBar.Height() : info.rcScrollBar.Width();
    buttonSize_ = info.dxyLineButton;
    thumbStart_ = info.xyThumbTop;
    thumbEnd_ = info.xyThumbBottom;
    active_ = !(info.State & STATE_SYSTEM_UNAVAILABLE);
    return true;
}

void TWScrollbar::Position() {
    QScrollBar* bar = RealBar();
    // Done before the visibility check, because the real bar's Show event is what brings a hidden
    // overlay back.
    if (bar != bar_)
        Watch(bar);
    const TWinControl* control = skin_.Control();
    TScrollBarInfo info;
    if (!Parent() || !control || !GetScrollBarInfo(*control, kind_, info) ||
        (info.State & STATE_SYSTEM_INVISIBLE)) {
        HideBar();
        return;
    }
    ReadInfo();
    // The bar's rectangle is in screen coordinates, whereas SetBounds needs those of the overlay's
    // parent.
    const QPoint at = Parent()->mapFromGlobal(QPoint(info.rcScrollBar.Left, info.rcScrollBar.Top));
    SetBounds(at.x(), at.y(), info.rcScrollBar.Width(), info.rcScrollBar.Height());
    shown_ = true;
    Show();
    skin_.StackAboveControl(this);
    update();
}

void TWScrollbar::HideBar() {
    shown_ = false;
    Hide();
}

void TWScrollbar::PaintBar(TCanvas& c, const TRect& r, bool active) {
    const TScrollBarRes& res = TScrollBarRes::Instance();
    const bool vertical = Vertical();
    const auto span = [&](int from, int to) {
        return vertical ? Rect(r.Left, from, r.Right, to) : Rect(from, r.Top, to, r.Bottom);
    };
    // Two buttons never overlap: on a bar 20 long, buttons of 17 shrink to 10 each.
    const int length = length_, button = std::min(buttonSize_, length / 2);
    // The track between the buttons, its ends kept.
    const TRect trackEnds = vertical ? Rect(0, 2, 0, 2) : Rect(2, 0, 2, 0);
    DrawFrame(c, span(button, length - button), res.Track(vertical), active ? 1 : 3, 4, trackEnds);
    // The arrow buttons.
    const int first = vertical ? 9 : 1, second = vertical ? 13 : 5;
    const auto arrowFrame = [&](int frame, int part) {
        // The pressed frame is one after the normal one and the hot frame three after: for the up
        // arrow 9 becomes 10 or 12.
        return hotPart_ == part ? frame + (pressed_ ? 1 : 3) : frame;
    };
    const TRect none{};
    DrawFrame(c, span(0, button), res.Glyphs(), arrowFrame(first, SB_LINEUP),
              TScrollBarRes::GlyphFrames, none);
    DrawFrame(c, span(length - button, length), res.Glyphs(), arrowFrame(second, SB_LINEDOWN),
              TScrollBarRes::GlyphFrames, none);
    if (!active)
        return;
    // The thumb: while it is dragged it follows the mouse, between the buttons.
    const int thumbLength = thumbEnd_ - thumbStart_;
    const bool dragged = pressed_ && hotPart_ == SB_THUMBTRACK;
    const bool hot = hotPart_ == SB_THUMBTRACK;
    int start = thumbStart_;
    // With length 200, buttons of 17 and a thumb from 60 to 100 pressed at 70, the mouse at 110
    // puts the start at 100; at 190 it would be 180 and is held at 143. The inner max keeps the
    // limits in order when the thumb is longer than its room, as std::clamp requires.
    if (dragged)
        start = std::clamp(pressThumbStart_ + mousePosition_ - pressPosition_, button,
                           std::max(button, length - button - thumbLength));
    const TRect thumbEdges = vertical ? Rect(4, 3, 3, 3) : Rect(3, 3, 3, 3);
    DrawFrame(c, span(start, start + thumbLength), res.Thumb(vertical),
              dragged ? 2
              : hot   ? 3
                      : 1,
              4, thumbEdges);
    // The grip frame is centred on the thumb: 40 long gives an offset of 11. At 16 the offset is 0
    // and the frame reaches one pixel past the thumb, but only with key-coloured pixels.
    if (thumbLength > 15) {
        const int gripStart = start + (thumbLength - F) / 2;
        const int grip = (vertical ? 20 : 17) + (dragged ? 1 : hot ? 2 : 0);
        const TRect cross = vertical ? Rect(r.Left + (r.Width() - F) / 2, 0, 0, 0)
                                     : Rect(0, r.Top + (r.Height() - F) / 2, 0, 0);
        const TRect dest = vertical ? Rect(cross.Left, gripStart, cross.Left + F, gripStart + F)
                                    : Rect(gripStart, cross.Top, gripStart + F, cross.Top + F);
        DrawFrame(c, dest, res.Glyphs(), grip, TScrollBarRes::GlyphFrames, none);
    }
}

void TWScrollbar::Paint() {
    if (!ReadInfo())
        return;
    // The bar is put together off screen and copied in one go, so its layers do not flicker.
    TBitmap bitmap(Width(), Height());
    TCanvas& c = bitmap.Canvas();
    c.Brush().SetColor(clBtnFace);
    c.FillRect(ClientRect());
    PaintBar(c, ClientRect(), active_);
    c.Finish();
    Canvas().Draw(0, 0, bitmap);
}

void TWScrollbar::Forward(QEvent::Type type, QPoint at, Qt::MouseButton button,
                          Qt::MouseButtons buttons) {
    QScrollBar* bar = RealBar();
    if (!bar)
        return;
    // The overlay and the real bar have different parents, so the point goes through screen
    // coordinates. The event is delivered at once, and the real bar has reacted when this returns.
    const QPoint global = mapToGlobal(at);
    QMouseEvent e(type, QPointF(bar->mapFromGlobal(global)), QPointF(global), button, buttons,
                  QApplication::keyboardModifiers());
    QApplication::sendEvent(bar, &e);
}

void TWScrollbar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomPanel::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    ReadInfo();
    // The thumb's start is kept from the moment of the press, because the real thumb moves during
    // the drag while PaintBar measures from here.
    pressPosition_ = mousePosition_ = Along(x, y);
    pressThumbStart_ = thumbStart_;
    // Set directly, since the repaint is needed even when the part stays the same. It comes before
    // the forwarding, whose scroll action may change the part again through SetHotPart.
    hotPart_ = PartAt(pressPosition_);
    pressed_ = true;
    repaint();
    // The real bar does the scrolling.
    Forward(QEvent::MouseButtonPress, QPoint(x, y), Qt::LeftButton, Qt::LeftButton);
}

void TWScrollbar::MouseMove(TShiftState shift, int x, int y) {
    TCustomPanel::MouseMove(shift, x, y);
    mousePosition_ = Along(x, y);
    if (pressed_) {
        // The hot part is left alone during a press, so a drag goes on when the mouse strays off
        // the thumb.
        Forward(QEvent::MouseMove, QPoint(x, y), Qt::NoButton, Qt::LeftButton);
        update();
        return;
    }
    ReadInfo();
    SetHotPart(PartAt(mousePosition_));
}

void TWScrollbar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomPanel::MouseUp(button, shift, x, y);
    if (button != mbLeft || !pressed_)
        return;
    // Cleared first, so that whatever the release sets off already finds the drag over.
    pressed_ = false;
    Forward(QEvent::MouseButtonRelease, QPoint(x, y), Qt::LeftButton, Qt::NoButton);
    update();
}

void TWScrollbar::MouseLeave() {
    TCustomPanel::MouseLeave();
    if (!pressed_)
        SetHotPart(SB_NOPART);
}

void TWScrollbar::wheelEvent(QWheelEvent* event) {
    QScrollBar* bar = RealBar();
    if (!bar)
        return;
    const QPointF global = event->globalPosition();
    QWheelEvent e(bar->mapFromGlobal(global), global, event->pixelDelta(), event->angleDelta(),
                  event->buttons(), event->modifiers(), event->phase(), event->inverted());
    QApplication::sendEvent(bar, &e);
    // Accepted whatever the real bar did with it, so the wheel does not also scroll the parent.
    event->accept();
}

// --- the scroll-bar skin ---------------------------------------------------------------------

TSkinScrollBar::TSkinScrollBar(TComponent* owner) : TSkinControl(owner) {}

// The bars hold a reference to this skin, so they are deleted while it is still whole.
TSkinScrollBar::~TSkinScrollBar() {
    Unhook();
}

// Call it once for a skin, as each call creates a new pair of bars. The skin must be fully hooked
// before the bars can be placed, since they reach the real bars through control_.
void TSkinScrollBar::HookControl(TWinControl* control) {
    if (!control)
        return;
    control_ = control;
    const auto border = control->GetOrdProp("BorderStyle");
    // A control without a BorderStyle property counts as bordered.
    bordered_ = !(border && *border == static_cast<std::int64_t>(TFormBorderStyle::bsNone)) &&
                !control->ClassNameIs("TImageScrollBox");
    horz_ = vcl::Create<TWScrollbar>(this, *this, sbHorizontal);
    vert_ = vcl::Create<TWScrollbar>(this, *this, sbVertical);
    for (TWScrollbar* bar : {horz_.data(), vert_.data()}) {
        bar->SetParent(control->Parent());
        bar->SetEnabled(control->Enabled());
    }
    Watch(control);
    if (control->isVisible())
        PositionBars();
    else
        HideBars();
}

// The corner comes last, because it takes its place from the bars just positioned.
void TSkinScrollBar::PositionBars() {
    for (TWScrollbar* bar : {horz_.data(), vert_.data()})
        if (bar)
            bar->Position();
    PlaceCorner();
}

void TSkinScrollBar::HideBars() {
    for (TWScrollbar* bar : {horz_.data(), vert_.data()})
        if (bar)
            bar->HideBar();
    PlaceCorner();
}

void TSkinScrollBar::PlaceCorner() {
    if (!horz_ || !vert_ || !horz_->Shown() || !vert_->Shown() || !control_) {
        if (corner_)
            corner_->hide();
        return;
    }
    // After a change of parent the corner is made anew in the bars' parent.
    if (!corner_ || corner_->parentWidget() != vert_->parentWidget()) {
        delete corner_;
        corner_ = new QWidget(vert_->parentWidget());
        corner_->setAutoFillBackground(true);
    }
    QPalette palette = corner_->palette();
    palette.setColor(QPalette::Window, ToQColor(ColorToRGB(control_->Color())));
    corner_->setPalette(palette);
    // Column and width come from the vertical bar, row and height from the horizontal one: bars at
    // left 183 and top 283, both 17 thick, give a 17 x 17 square at (183, 283).
    corner_->setGeometry(vert_->Left(), horz_->Top(), vert_->Width(), horz_->Height());
    corner_->show();
    StackAboveControl(corner_);
}

// Qt keeps a parent's child widgets in stacking order, lowest first. The widget goes beneath the
// first foreign sibling above the control, so whatever covered the control covers the bars too:
// control, label, bar becomes control, bar, label. With no such sibling it goes on top.
void TSkinScrollBar::StackAboveControl(QWidget* widget) const {
    QWidget* parent = widget->parentWidget();
    if (!parent || !control_ || control_->parentWidget() != parent)
        return;
    const QObjectList& siblings = parent->children();
    const qsizetype at = siblings.indexOf(static_cast<QObject*>(control_));
    for (qsizetype i = at + 1; at >= 0 && i < siblings.size(); ++i) {
        auto* above = qobject_cast<QWidget*>(siblings[i]);
        if (above && above != widget && above != horz_ && above != vert_ && above != corner_) {
            widget->stackUnder(above);
            return;
        }
    }
    widget->raise();
}

// Can run twice, when the window goes and again in the destructor; by then the QPointers are null.
void TSkinScrollBar::Unhook() {
    TComponentDeleter()(horz_.data());
    TComponentDeleter()(vert_.data());
    delete corner_.data();
}

void TSkinScrollBar::AfterMessage(QEvent& event) {
    TSkinControl::AfterMessage(event);
    switch (event.type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
        // The control has not yet handled the change here, so its real bars may still move;
        // TBarWatch then places the overlays again.
        PositionBars();
        break;
    case QEvent::Hide:
        HideBars();
        break;
    case QEvent::ParentChange:
        // The overlays are siblings of the control and have to follow it to its new parent before
        // they are placed.
        for (TWScrollbar* bar : {horz_.data(), vert_.data()})
            if (bar && control_)
                bar->SetParent(control_->Parent());
        PositionBars();
        break;
    case QEvent::EnabledChange:
        for (TWScrollbar* bar : {horz_.data(), vert_.data()})
            if (bar && control_)
                bar->SetEnabled(control_->Enabled());
        break;
    case QEvent::Wheel:
        // The control scrolls only after this, but the queued repaint runs later and reads the new
        // thumb position.
        for (TWScrollbar* bar : {horz_.data(), vert_.data()})
            if (bar && bar->Shown())
                bar->update();
        break;
    default:
        break;
    }
}

// Draws nothing on the control itself; its paint serves as a signal to refresh shown bars and to
// place a hidden overlay whose real bar has appeared.
void TSkinScrollBar::PaintSkin(TCanvas&, const TRect&) {
    for (TWScrollbar* bar : {horz_.data(), vert_.data()}) {
        if (!bar || !control_)
            continue;
        const QScrollBar* real = control_->WindowScrollBar(bar->Kind());
        if (bar->Shown())
            bar->update();
        else if (real && real->isVisibleTo(control_))
            bar->Position();
    }
    PlaceCorner();
}

// The skin is owned by the control, which is how a later call finds it. The setting is tested
// first, so with it off the answer is null even for a control that already has a skin.
TSkinScrollBar* AttachSkinScrollBar(TWinControl* control) {
    if (!control || !UIColors.UI_SKIN_ScrollBar)
        return nullptr;
    for (TComponent* c : control->ComponentList())
        if (auto* skin = dynamic_cast<TSkinScrollBar*>(c))
            return skin;
    auto* skin = vcl::Create<TSkinScrollBar>(control);
    skin->HookControl(control);
    return skin;
}
