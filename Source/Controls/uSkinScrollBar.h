#pragma once
// Skins over what the platform paints itself. TSkinControl takes over one window's events: a
// descendant acts before the window's own handling and after it, and paints over the window.
// TSkinScrollBar lays two owner-drawn bars (TWScrollbar) exactly over a control's own scroll
// bars, draws them in the skin's colours and hands the mouse on to the real bars, which do the
// scrolling. AttachSkinScrollBar is the entry point of the quote boards and the list views.

#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Controls.h"
#include "Platform/Vcl/ExtCtrls.h"
#include "Platform/Vcl/Forms.h"

#include <QEvent>
#include <QPointer>

#include <memory>
#include <vector>

class QPainter;
class QScrollBar;
class QWheelEvent;

class TSkinControl : public vcl::TComponent {
    VCL_CLASS(TSkinControl, vcl::TComponent)
public:
    explicit TSkinControl(vcl::TComponent* owner);
    // Gives the window its own handling back.
    ~TSkinControl() override;

    QWidget* Window() const { return window_; }
    // From creation until the window goes.
    bool Active() const { return active_; }

    // Lets go of what a descendant attached.
    virtual void Unhook() {}
    // Whether the event goes on to the window's own handling.
    virtual bool BeforeMessage(QEvent& event);
    // Once the window handled the event: focus, enabling and title changes repaint the window;
    // a paint paints the skin over it. Qt tells of changes once they are made, so everything but
    // painting runs here before the window's own handling of the notice.
    virtual void AfterMessage(QEvent& event);
    // PaintSkin over the window's rectangle at the origin, on the painter of the paint in
    // progress; without one, at the window's next paint.
    void PaintWindow(QPainter* painter);
    virtual void PaintSkin(vcl::TCanvas& canvas, const vcl::TRect& rect);
    // Takes over a bare window's events and repaints it.
    virtual void HookWindow(QWidget* window);

protected:
    // Starts taking over the window's events (null: stops).
    void Watch(QWidget* window);
    // The window's rectangle at its last paint, on the screen.
    const vcl::TRect& WindowRect() const { return windowRect_; }

private:
    class TFilter;
    bool Dispatch(QObject* watched, QEvent& event);
    void WindowGone();

    std::unique_ptr<TFilter> filter_;
    QPointer<QWidget> window_;
    bool active_ = true;
    bool passing_ = false;
    vcl::TRect windowRect_;
};

// The parts of a bar along it, by the platform's scroll codes.
enum : int {
    SB_LINEUP = 0,   // the first arrow
    SB_LINEDOWN = 1, // the second arrow
    SB_PAGEUP = 2,   // the page before the thumb
    SB_PAGEDOWN = 3, // the page after it
    SB_THUMBTRACK = 5,
    SB_NOPART = -1,
};

// The five images the bars are drawn from: a strip of 23 glyph frames (arrow buttons and thumb
// grips), the two tracks and the two thumbs of four frames each. Frames count from 0; frame 0
// of each image is not used. They are drawn by our own code in the skin's colours when first
// asked for, and again when those colours changed.
//
// Glyph frames, each 17 x 17: 1-4 left arrow, 5-8 right, 9-12 up, 13-16 down (normal, pressed,
// disabled, hot), 17-19 horizontal grip, 20-22 vertical grip (normal, pressed, hot). Track frames:
// 1 active, 3 inactive. Thumb frames: 1 normal, 2 pressed, 3 hot.
class TScrollBarRes {
public:
    static constexpr int FrameSize = 17;
    static constexpr int GlyphFrames = 23;

    static const TScrollBarRes& Instance();

    const vcl::TBitmap& Glyphs() const { return glyphs_; }
    const vcl::TBitmap& Track(bool vertical) const { return vertical ? vertTrack_ : horzTrack_; }
    const vcl::TBitmap& Thumb(bool vertical) const { return vertical ? vertThumb_ : horzThumb_; }

private:
    TScrollBarRes() = default;
    void Draw();

    vcl::TBitmap glyphs_, horzTrack_, vertTrack_, horzThumb_, vertThumb_;
    std::vector<vcl::TColor> drawnWith_;
};

class TSkinScrollBar;

// One owner-drawn bar over a control's own scroll bar, in the control's parent.
class TWScrollbar : public vcl::TCustomPanel {
    VCL_CLASS(TWScrollbar, vcl::TCustomPanel)
public:
    TWScrollbar(vcl::TComponent* owner, TSkinScrollBar& skin, vcl::TScrollBarKind kind);
    ~TWScrollbar() override;

    vcl::TScrollBarKind Kind() const { return kind_; }
    bool Vertical() const { return kind_ == vcl::sbVertical; }
    // Whether it lies over a bar that shows.
    bool Shown() const { return shown_; }
    int HotPart() const { return hotPart_; }
    void SetHotPart(int part);
    bool Pressed() const { return pressed_; }
    // Along the bar, from the real bar's style.
    int BarLength() const { return length_; }
    int ButtonSize() const { return buttonSize_; }
    int ThumbStart() const { return thumbStart_; }
    int ThumbEnd() const { return thumbEnd_; }
    // The part at a distance along the bar; SB_NOPART outside it.
    int PartAt(int position) const;

    // Over the control's bar, directly above the control, or hidden when the bar does not show.
    void Position();
    void HideBar();

protected:
    void Paint() override;
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseMove(vcl::TShiftState shift, int x, int y) override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseLeave() override;
    void wheelEvent(QWheelEvent* event) override;

private:
    class TBarWatch;
    QScrollBar* RealBar() const;
    void Watch(QScrollBar* bar);
    // Takes the bar's geometry again; false when it has none to show.
    bool ReadInfo();
    // Sends a mouse event at the overlay's point to the real bar.
    void Forward(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons);
    int Along(int x, int y) const { return Vertical() ? y : x; }
    void PaintBar(vcl::TCanvas& canvas, const vcl::TRect& r, bool active);

    TSkinScrollBar& skin_;
    vcl::TScrollBarKind kind_;
    std::unique_ptr<TBarWatch> watch_;
    QPointer<QScrollBar> bar_;
    bool shown_ = false;
    int length_ = 0;
    int buttonSize_ = 0;
    int thumbStart_ = 0;
    int thumbEnd_ = 0;
    bool active_ = true;
    int hotPart_ = SB_NOPART;
    bool pressed_ = false;
    int pressPosition_ = 0;
    int pressThumbStart_ = 0;
    int mousePosition_ = 0;
};

class TSkinScrollBar : public TSkinControl {
    VCL_CLASS(TSkinScrollBar, TSkinControl)
public:
    explicit TSkinScrollBar(vcl::TComponent* owner);
    ~TSkinScrollBar() override;

    // Lays the two bars over the control's and takes over its events.
    void HookControl(vcl::TWinControl* control);
    vcl::TWinControl* Control() const { return control_; }
    // False for a control whose BorderStyle is bsNone and for an image scroll box.
    bool Bordered() const { return bordered_; }
    TWScrollbar* HorzBar() const { return horz_; }
    TWScrollbar* VertBar() const { return vert_; }
    // The square between two shown bars, in the control's colour; null while there is none.
    QWidget* Corner() const { return corner_; }

    // Both bars (and the corner) placed again.
    void PositionBars();

    void Unhook() override;
    void AfterMessage(QEvent& event) override;
    void PaintSkin(vcl::TCanvas& canvas, const vcl::TRect& rect) override;

private:
    friend class TWScrollbar;
    void HideBars();
    void PlaceCorner();
    // Puts the widget directly above the control among the parent's children.
    void StackAboveControl(QWidget* widget) const;

    vcl::TWinControl* control_ = nullptr;
    QPointer<TWScrollbar> horz_, vert_;
    QPointer<QWidget> corner_;
    bool bordered_ = true;
};

// With UI_SKIN_ScrollBar on, the control gets its skinned scroll bars (once: a second call finds
// the first skin and answers it); otherwise nothing, and null.
TSkinScrollBar* AttachSkinScrollBar(vcl::TWinControl* control);
