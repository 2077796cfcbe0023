#pragma once
// Controls over QWidget: bounds, alignment in the parent in creation order, anchors, colour and
// font with their inheritance from the parent, caption, visibility, enabling, tab stops, hints,
// and the mouse, key, focus and resize events of the platform. The owner (who frees a control)
// and the parent (where it shows) are kept apart.

#include "Platform/Vcl/Classes.h"
#include "Platform/Vcl/Graphics.h"
#include "Platform/Vcl/Types.h"
#include "Platform/Win/Messages.h"

#include <QWidget>

class QKeyEvent;

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QScrollBar;

namespace vcl {

class TCanvas;
class TWinControl;
class TCustomForm;
class TPopupMenu;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
using enum TAlign;

enum TAnchorKind : std::uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = std::uint8_t;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
using enum TMouseButton;

// sbHorizontal or sbVertical (Forms.h).
enum class TScrollBarKind;

// Virtual key codes of the platform.
enum : std::uint16_t {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_INSERT = 45,
    VK_DELETE = 46,
    VK_NUMPAD0 = 96,
    VK_MULTIPLY = 106,
    VK_ADD = 107,
    VK_SUBTRACT = 109,
    VK_DECIMAL = 110,
    VK_DIVIDE = 111,
    VK_F1 = 112,
    VK_F4 = 115,
    VK_F5 = 116,
    VK_F12 = 123,
};

// What a windowed control wants of the keys the form's dialog stage would take (DialogCode).
enum : unsigned {
    DLGC_WANTARROWS = 0x1,
    DLGC_WANTTAB = 0x2,
    DLGC_WANTALLKEYS = 0x4,
    DLGC_WANTCHARS = 0x80,
};

// Whether `ch` is the accelerator of the caption: the character after a single "&", without
// regard to case.
bool IsAccel(char32_t ch, std::string_view caption);

// The state of an item as the custom drawing of list and tree views sees it (the platform's bits).
enum TCustomDrawStateFlag : std::uint16_t {
    cdsSelected = 1,
    cdsGrayed = 2,
    cdsDisabled = 4,
    cdsFocused = 16,
    cdsHot = 64,
};
using TCustomDrawState = std::uint16_t;

using TMouseEvent =
    std::function<void(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TComponent* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(TComponent* sender, std::uint16_t& key, TShiftState shift)>;
// The character typed, as a code point; 0 swallows it.
using TKeyPressEvent = std::function<void(TComponent* sender, char32_t& key)>;

// The platform's key code and shift state of a Qt key event.
std::uint16_t KeyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers);
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {});
// The character a key event types, as the platform's character message carries it: Ctrl with a
// letter gives its control code (Ctrl+C = 3, Ctrl+V = 22, Ctrl+X = 24), Ctrl+Enter 10; 0 for a
// key that types nothing (Alt held, navigation and function keys).
char32_t TypedCharOf(const QKeyEvent& event);

class TControl : public QWidget, public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    static constexpr std::string_view StaticClassName = "TControl";
    std::string_view ClassName() const override { return StaticClassName; }
    bool InheritsFrom(std::string_view name) const override {
        return text::SameText(name, StaticClassName) || TComponent::InheritsFrom(name);
    }
    void SetName(std::string_view name) override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);
    // The form the control sits on (the control itself for a form); null when none.
    TCustomForm* ParentForm() const;

    int Left() const { return bounds_.Left; }
    int Top() const { return bounds_.Top; }
    int Width() const { return bounds_.Width(); }
    int Height() const { return bounds_.Height(); }
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return bounds_; }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    TRect ClientRect() const { return Rect(0, 0, Width(), Height()); }
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors anchors) { anchors_ = anchors; }

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool value);
    TFont& Font() { return *font_; }
    const TFont& Font() const { return *font_; }
    void SetFont(const TFont& font) { font_->Assign(font); }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool value);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string_view caption);
    // The platform's Text is the caption.
    const std::string& Text() const { return caption_; }
    void SetText(std::string_view text) { SetCaption(text); }

    // The control's own flag; it shows when every parent shows too.
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible here and in every parent up to a form or a parentless control.
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);

    // The menu a right click (or the menu key) on the control pops up; null for none.
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu);

    const std::string& Hint() const { return hint_; }
    void SetHint(std::string_view hint);
    const std::string& HelpKeyword() const { return helpKeyword_; }
    void SetHelpKeyword(std::string_view keyword) { helpKeyword_ = std::string(keyword); }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool value);

    void Invalidate() { update(); }
    void Repaint() { repaint(); }
    void BringToFront() { raise(); }
    void SendToBack() { lower(); }

    TNotifyEvent OnClick, OnDblClick, OnResize, OnMouseEnter, OnMouseLeave;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // What the platform's dynamic methods do: run the matching event.
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void Resize();

    // The form's dialog stage: Enter or Esc that the focused control does not want, or a typed
    // accelerator, is offered to every control of the form in turn; true when one took it.
    virtual bool DialogKey(std::uint16_t key, TShiftState shift);
    virtual bool DialogChar(char32_t ch, TShiftState shift);
    // Where the part of the control with that caption lies (a tab of a strip), for whoever points
    // at it as a user would; nothing for a control without such parts.
    virtual std::optional<TRect> PartRect(std::string_view caption) {
        (void)caption;
        return std::nullopt;
    }
    // The focus moved to `focused` on the form; every control of the form hears it.
    virtual void FocusChanged(TWinControl* focused);

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;
    // "Caption" and "Hint".
    std::optional<std::string> GetStrProp(std::string_view name) const override;
    bool SetStrProp(std::string_view name, std::string_view value) override;
    bool HasProperty(std::string_view name) const override;

protected:
    void Notification(TComponent* component, TOperation operation) override;
    // Whether a left press released inside clicks the control; controls that click by rules of
    // their own turn it off.
    void SetClickEvents(bool value) { clickEvents_ = value; }
    // Change notices, after the value changed.
    virtual void ColorChanged();
    virtual void FontChanged();
    virtual void CaptionChanged() { update(); }
    virtual void EnabledChanged() { update(); }
    // Whether Qt fills the background with Color before painting (controls that paint their
    // whole face turn it off).
    void SetFillsBackground(bool value);
    void ApplyPalette();
    // Records the flag without showing or hiding (windows that show themselves).
    void StoreVisible(bool visible) { visible_ = visible; }
    // Stores a value the painting shows and repaints when it changed; answers whether it did.
    template <class T> bool StoreAndInvalidate(T& field, const T& value) {
        if (field == value)
            return false;
        field = value;
        Invalidate();
        return true;
    }

    // Every Qt event of a control passes here, the one place where an error raised by a handler
    // stops (reported through win::Guarded); the event loop goes on.
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    friend class TWinControl;
    void InheritColor(TColor color);
    void InheritFont(const TFont& font);
    void SizeChanged();

    TWinControl* parent_ = nullptr;
    TRect bounds_{};
    TAlign align_ = alNone;
    TAnchors anchors_ = akLeft | akTop;
    TColor color_ = clWindow;
    bool parentColor_ = true;
    std::unique_ptr<TFont> font_;
    bool parentFont_ = true;
    bool inheriting_ = false;
    std::string caption_;
    bool visible_ = true;
    bool enabled_ = true;
    std::string hint_;
    std::string helpKeyword_;
    TPopupMenu* popupMenu_ = nullptr;
    bool showHint_ = false;
    bool pressed_ = false;
    bool clickEvents_ = true;
    bool fillsBackground_ = true;
};

// A control that holds other controls, takes the focus and keys, and has a window handle.
class TWinControl : public TControl {
    VCL_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(static_cast<std::size_t>(index)); }
    const std::vector<TControl*>& ControlList() const { return controls_; }
    bool ContainsControl(const TControl* control) const;

    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool value);
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int value) { tabOrder_ = value; }
    bool CanFocus() const;
    bool Focused() const { return hasFocus(); }
    virtual void SetFocus();
    // Moves the focus to the next (or previous) control with a tab stop inside this control.
    void SelectNext(TWinControl* current, bool forward, bool checkTabStop);

    // The window handle from the process-wide registry, made on first use; messages sent to it
    // reach WndProc. It goes away with the control.
    win::HWND Handle();
    bool HandleAllocated() const { return static_cast<bool>(handle_); }
    virtual void WndProc(win::TMessage& msg);
    virtual void DefaultHandler(win::TMessage& msg);

    // Lays out the aligned children again.
    void Realign();
    void DisableAlign() { ++alignDisabled_; }
    void EnableAlign();

    TNotifyEvent OnEnter, OnExit;
    TKeyEvent OnKeyDown, OnKeyUp;
    TKeyPressEvent OnKeyPress;

    virtual void KeyDown(std::uint16_t& key, TShiftState shift);
    virtual void KeyUp(std::uint16_t& key, TShiftState shift);
    virtual void KeyPress(char32_t& key);
    virtual void DoEnter();
    virtual void DoExit();
    // The DLGC_ flags of the keys the control keeps from the form's dialog stage.
    virtual unsigned DialogCode() const { return 0; }
    // The window's own scroll bar of that kind (shown or not); null for a window without one.
    virtual QScrollBar* WindowScrollBar(TScrollBarKind kind) const {
        (void)kind;
        return nullptr;
    }

    // Offered to each child in turn.
    bool DialogKey(std::uint16_t key, TShiftState shift) override;
    bool DialogChar(char32_t ch, TShiftState shift) override;
    void FocusChanged(TWinControl* focused) override;

    std::optional<std::int64_t> GetOrdProp(std::string_view name) const override;
    bool SetOrdProp(std::string_view name, std::int64_t value) override;
    bool HasProperty(std::string_view name) const override;

protected:
    // The form's dialog stage for a key-down (Enter, Esc) and a typed character (accelerators),
    // unless DialogCode keeps them; true when a control of the form took it.
    bool OfferDialogKey(std::uint16_t key, TShiftState shift);
    bool OfferDialogChar(char32_t ch, TShiftState shift);
    // The area aligned children share; borders of a control shrink it.
    virtual TRect AdjustClientRect() const { return ClientRect(); }
    virtual void AlignControls(TRect rect);

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void ClientResized(int oldWidth, int oldHeight);
    void AnchorControls(int dx, int dy);
    bool DispatchKeyDown(std::uint16_t& key, TShiftState shift);

    std::vector<TControl*> controls_;
    bool tabStop_ = false;
    int tabOrder_ = -1;
    win::TWindowHandle handle_;
    int alignDisabled_ = 0;
    bool aligning_ = false;
    bool alignPending_ = false;
};

// Windows of controls: the control of a handle (null for a handle of no control or one gone), the
// handle of a control's parent, whether one window lies inside another, and the nearest control
// of a Qt widget.
TWinControl* FindControl(win::HWND wnd);
win::HWND GetParentWindow(win::HWND wnd);
bool IsChildWindow(win::HWND parent, win::HWND wnd);
TWinControl* ControlOfWidget(QWidget* widget);

// A windowed control that paints itself on a canvas.
class TCustomControl : public TWinControl {
    VCL_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent* owner);
    ~TCustomControl() override;
    // The canvas of the paint in progress; only valid inside Paint.
    TCanvas& Canvas();

protected:
    virtual void Paint() {}
    // The part of the control the paint in progress has to cover (all of it outside a paint):
    // what lies outside it may be left out.
    TRect PaintRect() const { return paintRect_ ? *paintRect_ : ClientRect(); }
    void paintEvent(QPaintEvent* event) override;

private:
    TCanvas* canvas_ = nullptr;
    std::optional<TRect> paintRect_;
};

// A control without children of its own that paints itself on a canvas.
class TGraphicControl : public TControl {
    VCL_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* owner);
    ~TGraphicControl() override;
    TCanvas& Canvas();

protected:
    virtual void Paint() {}
    void paintEvent(QPaintEvent* event) override;

private:
    TCanvas* canvas_ = nullptr;
};

} // namespace vcl
