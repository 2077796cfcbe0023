/*
 * Gives Qt widgets the platform's control behaviour. Qt events arrive at the overridden handlers,
 * are translated to platform key codes, buttons and shift flags, and go on to virtual methods that
 * call the On... handlers. Each control keeps its own bounds, visibility, colour and font and
 * pushes them to Qt, so Qt's echo of a change can be told from a change made outside. A parent's
 * list of controls drives alignment, anchoring, inherited colours and fonts, tab order and the
 * form's dialog keys. Window handles are made on demand and found again through one map.
 */
#include "Platform/Vcl/Controls.h"

#include "Platform/Vcl/Canvas.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Vcl/Menus.h"
#include "Platform/Win/HandlerGuard.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <unordered_map>

namespace vcl {
namespace {
// The controls that have a window handle, by handle (user-interface thread only).
std::unordered_map<win::HWND, TWinControl*>& HandleControls() {
    // Handle adds an entry and the TWinControl destructor removes it, so a lookup does not return
    // a control that is gone.
    static std::unordered_map<win::HWND, TWinControl*> controls;
    return controls;
}
} // namespace

TWinControl* FindControl(win::HWND wnd) {
    const auto it = HandleControls().find(wnd);
    return it == HandleControls().end() ? nullptr : it->second;
}

// Asking for the parent's handle creates it if the parent had none. Unknown handles and controls
// without a parent give 0.
win::HWND GetParentWindow(win::HWND wnd) {
    const TWinControl* c = FindControl(wnd);
    return c && c->Parent() ? c->Parent()->Handle() : 0;
}

// True at any depth below the parent, but a window is not its own child.
bool IsChildWindow(win::HWND parent, win::HWND wnd) {
    const TWinControl* p = FindControl(parent);
    const TWinControl* c = FindControl(wnd);
    return p && c && c != p && p->ContainsControl(c);
}

// Climbs the Qt parents, so a plain Qt widget inside a control yields that control. Null gives
// null.
TWinControl* ControlOfWidget(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* c = dynamic_cast<TWinControl*>(w))
            return c;
    return nullptr;
}

// Qt's codes for digits and capital letters equal the platform's, so they pass unchanged. Other
// ranges are shifted: keypad 7 gives VK_NUMPAD0 + 7, and F5 gives VK_F1 + 4. A key without a
// platform code gives 0, which keyPressEvent takes as no key-down to send.
std::uint16_t KeyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<std::uint16_t>(keypad ? VK_NUMPAD0 + (qtKey - Qt::Key_0) : qtKey);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<std::uint16_t>(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<std::uint16_t>(VK_F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own. Both map to VK_TAB, and the shift flag tells the
    // direction.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Plus:
        return keypad ? VK_ADD : 187;
    case Qt::Key_Minus:
        return keypad ? VK_SUBTRACT : 189;
    // Off the keypad the asterisk has no code here, so it causes no key-down but still arrives as
    // a typed character.
    case Qt::Key_Asterisk:
        return keypad ? VK_MULTIPLY : 0;
    case Qt::Key_Slash:
        return keypad ? VK_DIVIDE : 191;
    case Qt::Key_Period:
        return keypad ? VK_DECIMAL : 190;
    case Qt::Key_Comma:
        return 188;
    default:
        return 0;
    }
}

// Covers modifiers and held buttons only; mouseDoubleClickEvent adds ssDouble itself.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= ssShift;
    if (modifiers & Qt::AltModifier)
        s |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        s |= ssCtrl;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

// The character a key press types, or 0 for none. Ctrl with a letter gives the control character 1
// to 26, so Ctrl+C gives 3, and Ctrl+Enter gives a line feed. Alt combinations type nothing.
char32_t TypedCharOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers m = event.modifiers();
    if (m & Qt::AltModifier)
        return 0;
    const int key = event.key();
    if (m & Qt::ControlModifier) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return static_cast<char32_t>(key - Qt::Key_A + 1);
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return U'\n';
        return 0;
    }
    const QString text = event.text();
    if (text.isEmpty())
        return 0;
    // Going through UCS-4 keeps a character stored as a surrogate pair in one piece.
    const char32_t ch = text.toUcs4().value(0);
    return ch == 127 ? 0 : ch; // Delete types nothing
}

namespace {
// Nothing for the extra mouse buttons, whose events the mouse handlers then accept and drop.
std::optional<TMouseButton> ButtonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return mbLeft;
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return std::nullopt;
    }
}
} // namespace

// TControl ------------------------------------------------------------------------------------

TControl::TControl(TComponent* owner)
    : QWidget(nullptr), TComponent(owner), font_(std::make_unique<TFont>()) {
    // A font changed by code stops following the parent's font; one changed by InheritFont does
    // not, since inheriting_ is set meanwhile.
    font_->OnChange = [this] {
        if (!inheriting_)
            parentFont_ = false;
        FontChanged();
    };
    // Without tracking, Qt reports mouse moves only while a button is held, and OnMouseMove would
    // miss the rest.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    QWidget::setFont(ToQFont(*font_));
    ApplyPalette();
}

// The font's hook goes first, so that no late change calls into a control being taken apart. Owned
// components are freed here, while this class's members still exist and before the QWidget
// destructor deletes the Qt children that remain.
TControl::~TControl() {
    font_->OnChange = nullptr;
    if (parent_)
        parent_->RemoveControl(this);
    parent_ = nullptr;
    DestroyComponents();
}

void TControl::SetName(std::string_view name) {
    TComponent::SetName(name);
    setObjectName(QString::fromStdString(Name()));
}

// Leaves the old parent, then joins the new one. Qt hides a widget when its parent changes, so the
// geometry and visibility kept here are applied again. Without a parent the widget stays hidden,
// as it would otherwise open as a window of its own. A control cannot be its own parent.
void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_ || parent == this)
        return;
    if (parent_)
        parent_->RemoveControl(this);
    parent_ = parent;
    QWidget::setParent(parent);
    if (parent) {
        setGeometry(bounds_.Left, bounds_.Top, bounds_.Width(), bounds_.Height());
        parent->InsertControl(this);
        QWidget::setVisible(visible_);
    }
}

// The search starts with the control itself, so a form is its own parent form.
TCustomForm* TControl::ParentForm() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (auto* f = dynamic_cast<TCustomForm*>(const_cast<TControl*>(c)))
            return f;
    return nullptr;
}

void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    const TRect old = bounds_;
    const TRect now = Bounds(left, top, width, height);
    if (now == old)
        return;
    // Stored before setGeometry, because Qt may deliver the resize and move events during that
    // call. resizeEvent and moveEvent compare with bounds_ and drop the echo.
    bounds_ = now;
    setGeometry(left, top, width, height);
    // A mere move changes nothing for the children and raises no OnResize.
    if (old.Width() != width || old.Height() != height) {
        if (auto* self = dynamic_cast<TWinControl*>(this))
            self->ClientResized(old.Width(), old.Height());
        Resize();
    }
    // An aligned control that was moved or resized goes back to its place among its siblings.
    // While the parent is itself aligning, this call comes from that pass and must not start
    // another.
    if (parent_ && align_ != alNone && !parent_->aligning_)
        parent_->Realign();
}

TPoint TControl::ClientToScreen(TPoint p) const {
    const QPoint q = mapToGlobal(QPoint(p.X, p.Y));
    return {q.x(), q.y()};
}

TPoint TControl::ScreenToClient(TPoint p) const {
    const QPoint q = mapFromGlobal(QPoint(p.X, p.Y));
    return {q.x(), q.y()};
}

void TControl::SetAlign(TAlign align) {
    if (align == align_)
        return;
    align_ = align;
    if (parent_)
        parent_->Realign();
}

void TControl::SetColor(TColor color) {
    // Done before the comparison: setting the colour the control already has still ends its
    // following of the parent.
    if (!inheriting_)
        parentColor_ = false;
    if (color == color_)
        return;
    color_ = color;
    ColorChanged();
}

// Turning this off keeps the current colour; turning it on takes the parent's at once, or when a
// parent is set later.
void TControl::SetParentColor(bool value) {
    parentColor_ = value;
    if (value && parent_)
        InheritColor(parent_->Color());
}

// The flag lets SetColor tell an inherited colour from one set by code, which would clear
// parentColor_.
void TControl::InheritColor(TColor color) {
    inheriting_ = true;
    SetColor(color);
    inheriting_ = false;
}

void TControl::SetParentFont(bool value) {
    parentFont_ = value;
    if (value && parent_)
        InheritFont(parent_->Font());
}

void TControl::InheritFont(const TFont& font) {
    inheriting_ = true;
    // Assigning raises the font's OnChange, which reads inheriting_, so the flag must be set
    // around the assignment.
    font_->Assign(font);
    inheriting_ = false;
}

// Passes the colour down to the children that follow their parent, and each of them does the same.
// A child with its own colour ends the chain for everything below it.
void TControl::ColorChanged() {
    ApplyPalette();
    update();
    if (auto* self = dynamic_cast<TWinControl*>(this))
        for (TControl* c : self->controls_)
            if (c->parentColor_)
                c->InheritColor(color_);
}

void TControl::FontChanged() {
    // The widget's font is set again from font_, and the children that follow it then repeat this
    // for themselves.
    QWidget::setFont(ToQFont(*font_));
    ApplyPalette();
    update();
    if (auto* self = dynamic_cast<TWinControl*>(this))
        for (TControl* c : self->controls_)
            if (c->parentFont_)
                c->InheritFont(*font_);
}

void TControl::SetFillsBackground(bool value) {
    fillsBackground_ = value;
    ApplyPalette();
}

void TControl::ApplyPalette() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(color_));
    pal.setColor(QPalette::WindowText, ToQColor(font_->Color()));
    setPalette(pal);
    // A control with colour clNone, or one that paints its own background, must not be filled by
    // Qt first.
    setAutoFillBackground(fillsBackground_ && color_ != clNone);
}

void TControl::SetCaption(std::string_view caption) {
    if (caption == caption_)
        return;
    caption_ = std::string(caption);
    CaptionChanged();
}

// Without a parent the wish is only remembered and SetParent applies it; showing the widget now
// would open it as a separate window. Hidden controls take no room in the alignment, so an aligned
// one makes its siblings move.
void TControl::SetVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    if (parent_)
        QWidget::setVisible(visible);
    if (parent_ && align_ != alNone)
        parent_->Realign();
}

// Works from the controls' own flags, so it does not depend on whether Qt has shown the window
// yet.
bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->visible_)
            return false;
    return true;
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    QWidget::setEnabled(enabled);
    EnabledChanged();
}

void TControl::SetHint(std::string_view hint) {
    // The text may be a view of hint_ itself, as when SetShowHint calls this, so a full copy is
    // made before hint_ is replaced.
    hint_ = std::string(hint);
    setToolTip(showHint_ ? QString::fromStdString(hint_) : QString());
}

// The free notification lets Notification drop the pointer when the menu is freed before the
// control. The old menu's notification is withdrawn first.
void TControl::SetPopupMenu(TPopupMenu* menu) {
    if (menu == popupMenu_)
        return;
    if (popupMenu_)
        popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = menu;
    if (popupMenu_)
        popupMenu_->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == popupMenu_)
        popupMenu_ = nullptr;
}

void TControl::SetShowHint(bool value) {
    showHint_ = value;
    SetHint(hint_);
}

void TControl::Click() {
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

bool TControl::DialogKey(std::uint16_t, TShiftState) {
    return false;
}

bool TControl::DialogChar(char32_t, TShiftState) {
    return false;
}

void TControl::FocusChanged(TWinControl*) {}

// The character after the first single ampersand is the accelerator, and later ones are not looked
// at. In "A && &Exit" the pair is skipped and E matches both e and E. Case is folded for A to Z
// only, and an ampersand at the very end marks nothing.
bool IsAccel(char32_t ch, std::string_view caption) {
    const auto fold = [](char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; };
    const QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    const QList<uint> chars = text.toUcs4();
    for (qsizetype i = 0; i + 1 < chars.size(); ++i) {
        if (chars[i] != U'&')
            continue;
        if (chars[i + 1] == U'&') { // "&&" is a plain "&"
            ++i;
            continue;
        }
        return fold(chars[i + 1]) == fold(ch);
    }
    return false;
}

void TControl::MouseEnter() {
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TControl::MouseLeave() {
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TControl::Resize() {
    if (OnResize)
        OnResize(this);
}

namespace {
bool IsProp(std::string_view name, std::string_view what) {
    return text::SameText(name, what);
}
} // namespace

// Truth values come back as 0 or 1 and Align as its enumeration's number. Names not known here go
// on to TComponent.
std::optional<std::int64_t> TControl::GetOrdProp(std::string_view name) const {
    if (IsProp(name, "Color"))
        return color_;
    if (IsProp(name, "ParentColor"))
        return parentColor_;
    if (IsProp(name, "ParentFont"))
        return parentFont_;
    if (IsProp(name, "Visible"))
        return visible_;
    if (IsProp(name, "Enabled"))
        return enabled_;
    if (IsProp(name, "ShowHint"))
        return showHint_;
    if (IsProp(name, "Left"))
        return Left();
    if (IsProp(name, "Top"))
        return Top();
    if (IsProp(name, "Width"))
        return Width();
    if (IsProp(name, "Height"))
        return Height();
    if (IsProp(name, "Align"))
        return static_cast<std::int64_t>(align_);
    if (IsProp(name, "Anchors"))
        return anchors_;
    return TComponent::GetOrdProp(name);
}

// Goes through the setters, so setting by name has the same effects as setting in code, such as
// Color ending ParentColor. An Align value outside the enumeration is not applied and falls
// through to TComponent. Of Anchors only the low four bits count, so 0x1F is taken as 0xF.
bool TControl::SetOrdProp(std::string_view name, std::int64_t value) {
    const auto i = static_cast<int>(value);
    if (IsProp(name, "Color"))
        SetColor(static_cast<TColor>(value));
    else if (IsProp(name, "ParentColor"))
        SetParentColor(value != 0);
    else if (IsProp(name, "ParentFont"))
        SetParentFont(value != 0);
    else if (IsProp(name, "Visible"))
        SetVisible(value != 0);
    else if (IsProp(name, "Enabled"))
        SetEnabled(value != 0);
    else if (IsProp(name, "ShowHint"))
        SetShowHint(value != 0);
    else if (IsProp(name, "Left"))
        SetLeft(i);
    else if (IsProp(name, "Top"))
        SetTop(i);
    else if (IsProp(name, "Width"))
        SetWidth(i);
    else if (IsProp(name, "Height"))
        SetHeight(i);
    else if (IsProp(name, "Align") && value >= 0 && value <= static_cast<int>(alCustom))
        SetAlign(static_cast<TAlign>(value));
    else if (IsProp(name, "Anchors"))
        SetAnchors(static_cast<TAnchors>(value & 0xF));
    else
        return TComponent::SetOrdProp(name, value);
    return true;
}

std::optional<std::string> TControl::GetStrProp(std::string_view name) const {
    if (IsProp(name, "Caption"))
        return caption_;
    if (IsProp(name, "Hint"))
        return hint_;
    return TComponent::GetStrProp(name);
}

bool TControl::SetStrProp(std::string_view name, std::string_view value) {
    if (IsProp(name, "Caption"))
        SetCaption(value);
    else if (IsProp(name, "Hint"))
        SetHint(value);
    else
        return TComponent::SetStrProp(name, value);
    return true;
}

// The widget's events pass through here before the specific handlers, so one guard covers the code
// those handlers call. If the call ends before giving an answer, the event counts as handled and
// Qt does not offer it elsewhere.
bool TControl::event(QEvent* event) {
    bool handled = true;
    win::Guarded([&] { handled = QWidget::event(event); });
    return handled;
}

// Lists the font and the events, which GetOrdProp and GetStrProp do not answer.
bool TControl::HasProperty(std::string_view name) const {
    for (const std::string_view published :
         {"Font", "OnClick", "OnDblClick", "OnMouseDown", "OnMouseUp", "OnMouseMove",
          "OnMouseEnter", "OnMouseLeave", "OnResize"})
        if (IsProp(name, published))
            return true;
    return TComponent::HasProperty(name);
}

void TControl::mousePressEvent(QMouseEvent* event) {
    // An ignored mouse event would go on to the parent widget, and the parent would then report
    // the same press.
    event->accept();
    const auto button = ButtonOf(event->button());
    if (!button)
        return;
    // The focus moves before MouseDown runs, so the control left behind has had its OnExit by the
    // time the press is handled.
    if (auto* self = dynamic_cast<TWinControl*>(this); self && self->TabStop() && self->CanFocus())
        self->SetFocus();
    // Pressing another button clears this, so a right press during a left one cancels the click.
    pressed_ = *button == mbLeft;
    const QPoint p = event->position().toPoint();
    MouseDown(*button, ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TControl::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const auto button = ButtonOf(event->button());
    if (!button)
        return;
    const QPoint p = event->position().toPoint();
    // Decided before MouseUp, whose handler may change the control's state. A click needs the left
    // button pressed and released on this control; releasing it outside gives a MouseUp but no
    // Click.
    const bool click = clickEvents_ && pressed_ && *button == mbLeft && rect().contains(p);
    if (*button == mbLeft)
        pressed_ = false;
    MouseUp(*button, ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
    if (click)
        Click();
}

// Qt sends press, release, double-click, release. The first release makes the Click, and here
// DblClick is followed by a MouseDown marked ssDouble. pressed_ is not set, so the last release
// makes no second Click.
void TControl::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    const auto button = ButtonOf(event->button());
    if (!button)
        return;
    const QPoint p = event->position().toPoint();
    if (*button == mbLeft)
        DblClick();
    MouseDown(*button, ShiftStateOf(event->modifiers(), event->buttons()) | ssDouble, p.x(), p.y());
}

void TControl::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPoint p = event->position().toPoint();
    MouseMove(ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void TControl::enterEvent(QEnterEvent*) {
    MouseEnter();
}

void TControl::contextMenuEvent(QContextMenuEvent* event) {
    if (!popupMenu_) {
        // Qt's default ignores the event, which then goes to the parent widget, so the nearest
        // ancestor with a menu opens it.
        QWidget::contextMenuEvent(event);
        return;
    }
    event->accept();
    popupMenu_->Popup(event->globalPos(), this);
}

void TControl::leaveEvent(QEvent*) {
    MouseLeave();
}

void TControl::resizeEvent(QResizeEvent* event) {
    const QSize s = event->size();
    // The size is already known when the event is the echo of SetBounds, which has told the
    // children and raised OnResize itself.
    if (s.width() == Width() && s.height() == Height())
        return;
    // Resized from outside (the window system, a maximised window): take the new size.
    const TRect old = bounds_;
    bounds_.Right = bounds_.Left + s.width();
    bounds_.Bottom = bounds_.Top + s.height();
    if (auto* self = dynamic_cast<TWinControl*>(this))
        self->ClientResized(old.Width(), old.Height());
    Resize();
}

// Takes over a move made outside SetBounds. The size stays, so nothing is aligned or reported.
void TControl::moveEvent(QMoveEvent*) {
    const QPoint p = pos();
    if (p.x() == Left() && p.y() == Top())
        return;
    bounds_ = Bounds(p.x(), p.y(), Width(), Height());
}

// TWinControl ---------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    // The entry is erased while handle_ still holds its value; after Reset there would be no key
    // to find it by.
    if (handle_)
        HandleControls().erase(handle_.Get());
    handle_.Reset();
    // The children go with the Qt parent or their owners; none calls back into this control.
    for (TControl* c : controls_)
        c->parent_ = nullptr;
    controls_.clear();
}

// A control contains itself. Null is contained in nothing.
bool TWinControl::ContainsControl(const TControl* control) const {
    for (const TControl* c = control; c; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

void TWinControl::SetTabStop(bool value) {
    tabStop_ = value;
    // This allows focus by click and by Tab, but Tab itself is handled in keyPressEvent, since
    // focusNextPrevChild refuses Qt's own traversal.
    setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus);
}

// One hidden or disabled ancestor is enough to refuse, up to and including the form.
bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

void TWinControl::SetFocus() {
    // A control that takes no focus by itself can still be given it by code. tabStop_ stays false,
    // so Tab keeps passing it by.
    if (focusPolicy() == Qt::NoFocus)
        setFocusPolicy(Qt::ClickFocus);
    setFocus(Qt::OtherFocusReason);
}

// Lists the controls below this one depth first, each container before its children, then walks
// from the current one, wrapping at the ends, to the first that can take the focus. With nobody
// suitable the focus stays where it is.
void TWinControl::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
    std::vector<TWinControl*> order;
    std::function<void(const TWinControl*)> collect = [&](const TWinControl* w) {
        std::vector<TWinControl*> kids;
        for (TControl* c : w->controls_)
            if (auto* wc = dynamic_cast<TWinControl*>(c))
                kids.push_back(wc);
        std::stable_sort(kids.begin(), kids.end(), [](TWinControl* a, TWinControl* b) {
            // Controls without a tab order come last, and the stable sort keeps equal ones in the
            // order they were inserted.
            const int ta = a->tabOrder_ < 0 ? INT32_MAX : a->tabOrder_;
            const int tb = b->tabOrder_ < 0 ? INT32_MAX : b->tabOrder_;
            return ta < tb;
        });
        for (TWinControl* k : kids) {
            order.push_back(k);
            collect(k);
        }
    };
    collect(this);
    if (order.empty())
        return;
    auto at = std::find(order.begin(), order.end(), current);
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    // When current is not in the list, the walk starts just outside it, so going forward tries the
    // first control and going backward the last.
    std::ptrdiff_t i = at == order.end() ? (forward ? -1 : n) : at - order.begin();
    for (std::ptrdiff_t step = 0; step < n; ++step) {
        // Adding n keeps the index from going negative: with 4 controls, going back from 0 gives
        // (-1 + 4) % 4 = 3.
        i = ((forward ? i + 1 : i - 1) % n + n) % n;
        TWinControl* c = order[static_cast<std::size_t>(i)];
        if (c == current)
            break;
        if ((!checkTabStop || c->tabStop_) && c->CanFocus()) {
            c->SetFocus();
            return;
        }
    }
}

// The handle is made at the first call and then kept. From then on FindControl knows the control,
// and messages sent to the handle arrive at its WndProc.
win::HWND TWinControl::Handle() {
    if (!handle_) {
        handle_ = win::TWindowHandle([this](win::TMessage& msg) { WndProc(msg); });
        HandleControls()[handle_.Get()] = this;
    }
    return handle_.Get();
}

void TWinControl::WndProc(win::TMessage& msg) {
    DefaultHandler(msg);
}

// The last stop for messages that no WndProc override took. WM_NEXTDLGCTL moves the focus within
// the form, forward for WParam 0 and backward otherwise. If the focus lies outside the form, the
// search starts from the form's first or last control. Everything else goes to the platform
// default.
void TWinControl::DefaultHandler(win::TMessage& msg) {
    constexpr win::UINT WM_NEXTDLGCTL = 40;
    if (msg.Msg == WM_NEXTDLGCTL) {
        if (TCustomForm* form = ParentForm()) {
            TWinControl* active = ControlOfWidget(QApplication::focusWidget());
            form->SelectNext(active && form->ContainsControl(active) ? active : nullptr,
                             msg.WParam == 0, true);
        }
        return;
    }
    win::DefWindowProc(msg);
}

// Calls nest by count. The last one aligns once, and only if something asked for it meanwhile; a
// call too many does nothing.
void TWinControl::EnableAlign() {
    if (alignDisabled_ > 0 && --alignDisabled_ == 0 && alignPending_) {
        alignPending_ = false;
        Realign();
    }
}

void TWinControl::Realign() {
    if (alignDisabled_ > 0) {
        alignPending_ = true;
        return;
    }
    // Placing the children calls SetBounds on them, and their handlers may ask for alignment
    // again. The flag ends that recursion.
    if (aligning_)
        return;
    aligning_ = true;
    AlignControls(AdjustClientRect());
    aligning_ = false;
}

// Each pass cuts its controls off the rectangle that the next pass gets. In 200 by 100, a top
// control 20 high takes (0, 0, 200, 20), a left one 50 wide takes (0, 20, 50, 100), and a client
// one gets (50, 20, 200, 100). Controls of one kind are placed in the order they were inserted.
void TWinControl::AlignControls(TRect rect) {
    for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : controls_) {
            if (c->Align() != kind || !c->Visible())
                continue;
            const int w = c->Width(), h = c->Height();
            switch (kind) {
            case alTop:
                c->SetBounds(rect.Left, rect.Top, rect.Width(), h);
                // Held at the opposite edge, so that controls larger than the space leave an empty
                // rectangle and not an inverted one.
                rect.Top = std::min(rect.Bottom, rect.Top + h);
                break;
            case alBottom:
                c->SetBounds(rect.Left, rect.Bottom - h, rect.Width(), h);
                rect.Bottom = std::max(rect.Top, rect.Bottom - h);
                break;
            case alLeft:
                c->SetBounds(rect.Left, rect.Top, w, rect.Height());
                rect.Left = std::min(rect.Right, rect.Left + w);
                break;
            case alRight:
                c->SetBounds(rect.Right - w, rect.Top, w, rect.Height());
                rect.Right = std::max(rect.Left, rect.Right - w);
                break;
            default:
                // The rectangle is not reduced here, so several alClient controls lie on top of
                // each other.
                c->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
                break;
            }
        }
    }
}

// Called by SetParent once parent_ is set. The colour and font come before the alignment, so the
// control has its final look when it is placed.
void TWinControl::InsertControl(TControl* control) {
    controls_.push_back(control);
    if (control->parentColor_)
        control->InheritColor(Color());
    if (control->parentFont_)
        control->InheritFont(Font());
    if (control->Align() != alNone)
        Realign();
}

void TWinControl::RemoveControl(TControl* control) {
    std::erase(controls_, control);
    // A parent being destroyed leaves its remaining children where they are.
    if (control->Align() != alNone && !Destroying())
        Realign();
}

// Anchored and aligned children are separate groups: the first move by the change in size, the
// second are laid out anew from the whole area.
void TWinControl::ClientResized(int oldWidth, int oldHeight) {
    AnchorControls(Width() - oldWidth, Height() - oldHeight);
    Realign();
}

// Applies the parent's growth to each child that is not aligned. For dx = 10, a child anchored
// left and right grows by 10, one anchored right only moves by 10, one with neither moves by 5,
// and one anchored left only stays. The vertical direction works the same way.
void TWinControl::AnchorControls(int dx, int dy) {
    if (dx == 0 && dy == 0)
        return;
    for (TControl* c : controls_) {
        if (c->Align() != alNone)
            continue;
        const TAnchors a = c->Anchors();
        int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
        if (a & akRight) {
            if (a & akLeft)
                w += dx;
            else
                l += dx;
        } else if (!(a & akLeft)) {
            l += dx / 2;
        }
        if (a & akBottom) {
            if (a & akTop)
                h += dy;
            else
                t += dy;
        } else if (!(a & akTop)) {
            t += dy / 2;
        }
        c->SetBounds(l, t, w, h);
    }
}

// The key is passed by reference: a handler that sets it to 0 has used it up, and the callers stop
// there.
void TWinControl::KeyDown(std::uint16_t& key, TShiftState shift) {
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(std::uint16_t& key, TShiftState shift) {
    if (OnKeyUp)
        OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char32_t& key) {
    if (OnKeyPress)
        OnKeyPress(this, key);
}

void TWinControl::DoEnter() {
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit)
        OnExit(this);
}

std::optional<std::int64_t> TWinControl::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "TabStop"))
        return tabStop_;
    if (text::SameText(name, "TabOrder"))
        return tabOrder_;
    return TControl::GetOrdProp(name);
}

bool TWinControl::SetOrdProp(std::string_view name, std::int64_t value) {
    if (text::SameText(name, "TabStop")) {
        SetTabStop(value != 0);
        return true;
    }
    if (text::SameText(name, "TabOrder")) {
        SetTabOrder(static_cast<int>(value));
        return true;
    }
    return TControl::SetOrdProp(name, value);
}

bool TWinControl::HasProperty(std::string_view name) const {
    for (const std::string_view published :
         {"OnEnter", "OnExit", "OnKeyDown", "OnKeyUp", "OnKeyPress"})
        if (text::SameText(name, published))
            return true;
    return TControl::HasProperty(name);
}

// Offers the key to the children in order until one takes it; containers pass it on to their own
// children.
bool TWinControl::DialogKey(std::uint16_t key, TShiftState shift) {
    const std::vector<TControl*> children = controls_; // a click may change the list
    for (TControl* c : children)
        if (c->DialogKey(key, shift))
            return true;
    return false;
}

bool TWinControl::DialogChar(char32_t ch, TShiftState shift) {
    const std::vector<TControl*> children = controls_;
    for (TControl* c : children)
        if (c->DialogChar(ch, shift))
            return true;
    return false;
}

// Tells everything below this control where the focus now is. focusInEvent starts it at the form.
void TWinControl::FocusChanged(TWinControl* focused) {
    const std::vector<TControl*> children = controls_;
    for (TControl* c : children)
        c->FocusChanged(focused);
}

// Only Enter and Escape go to the form's dialog stage. A control that asks for all keys keeps them
// for itself.
bool TWinControl::OfferDialogKey(std::uint16_t key, TShiftState shift) {
    if ((key != VK_RETURN && key != VK_ESCAPE) || (DialogCode() & DLGC_WANTALLKEYS))
        return false;
    TCustomForm* form = ParentForm();
    return form && form->DialogKey(key, shift);
}

// A control that wants characters keeps plain typing, so a letter typed into it does not set off
// an accelerator. With Alt held, the form is asked regardless.
bool TWinControl::OfferDialogChar(char32_t ch, TShiftState shift) {
    if ((DialogCode() & DLGC_WANTCHARS) && !(shift & ssAlt))
        return false;
    TCustomForm* form = ParentForm();
    return form && form->DialogChar(ch, shift);
}

// A form with KeyPreview sees the key before the control does. The test against this keeps a form
// that has the focus itself from handling the key twice. True means that a handler set the key to
// 0.
bool TWinControl::DispatchKeyDown(std::uint16_t& key, TShiftState shift) {
    TCustomForm* form = ParentForm();
    if (form && form != this && form->KeyPreview()) {
        form->KeyDown(key, shift);
        if (key == 0)
            return true;
    }
    KeyDown(key, shift);
    return key == 0;
}

void TWinControl::keyPressEvent(QKeyEvent* event) {
    // Accepted whatever happens next, since Qt would otherwise send the same key on to the parent
    // widget and it would be handled again.
    event->accept();
    std::uint16_t key = KeyCodeOf(event->key(), event->modifiers());
    const TShiftState shift = ShiftStateOf(event->modifiers());
    // The form's dialog stage comes first, as on the platform.
    if (OfferDialogKey(key, shift))
        return;
    // The key goes by reference, so the tests below see whatever code a handler put in its place.
    if (key != 0 && DispatchKeyDown(key, shift))
        return;
    // Reached only when no handler used the key up. Ctrl+Tab and Alt+Tab do not move the focus.
    if (key == VK_TAB && !(shift & (ssCtrl | ssAlt))) {
        if (TCustomForm* form = ParentForm())
            form->SelectNext(this, !(shift & ssShift), true);
        return;
    }
    if (key == VK_F4 && shift == ssAlt) {
        if (TCustomForm* form = ParentForm())
            form->Close();
        return;
    }
    const QString text = event->text();
    if ((shift & ssAlt) && !(shift & ssCtrl)) {
        // Alt with a letter or digit is an accelerator.
        char32_t ch = text.isEmpty() ? 0 : text.toUcs4().value(0);
        // With Alt held the event may carry no text, so the character is taken from the key: Alt+S
        // gives s.
        if (ch == 0 && key >= 'A' && key <= 'Z')
            ch = key - 'A' + 'a';
        else if (ch == 0 && key >= '0' && key <= '9')
            ch = key;
        if (ch != 0)
            OfferDialogChar(ch, shift);
        // Ends here even if nobody took the accelerator, so Alt with a letter does not type into
        // the control.
        return;
    }
    if (text.isEmpty() || (shift & (ssCtrl | ssAlt)))
        return;
    char32_t ch = text.toUcs4().value(0);
    // Control characters such as Backspace skip the accelerators and go straight to KeyPress.
    if (ch >= U' ' && OfferDialogChar(ch, shift))
        return;
    TCustomForm* form = ParentForm();
    // The preview applies to typed characters as well: the form may replace the character or stop
    // it by setting it to 0.
    if (form && form != this && form->KeyPreview()) {
        form->KeyPress(ch);
        if (ch == 0)
            return;
    }
    KeyPress(ch);
}

void TWinControl::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    // A held key repeats its key-downs only, as on the platform: the releases Qt sends between
    // them are dropped.
    if (event->isAutoRepeat())
        return;
    std::uint16_t key = KeyCodeOf(event->key(), event->modifiers());
    if (key == 0)
        return;
    const TShiftState shift = ShiftStateOf(event->modifiers());
    TCustomForm* form = ParentForm();
    // The same preview order as for key-down, so the form sees both halves of a key stroke.
    if (form && form != this && form->KeyPreview()) {
        form->KeyUp(key, shift);
        if (key == 0)
            return;
    }
    KeyUp(key, shift);
}

void TWinControl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    TCustomForm* form = ParentForm();
    // Worked out before focusedControl_ is overwritten below. When the window becomes active again
    // and the focus returns to the same control, the user never left it, so OnEnter is not raised.
    const bool regained =
        event->reason() == Qt::ActiveWindowFocusReason && form && form->focusedControl_ == this;
    if (form)
        form->focusedControl_ = this;
    // The form already names this control as focused when OnEnter runs. FocusChanged follows in
    // either case, also after a return to the window.
    if (!regained)
        DoEnter();
    if (form)
        form->FocusChanged(this);
}

void TWinControl::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // The counterpart of focusInEvent: switching to another window is not leaving the control, so
    // OnExit is not raised.
    if (event->reason() != Qt::ActiveWindowFocusReason)
        DoExit();
}

// Tab goes through KeyDown like any key; keyPressEvent moves the focus when nobody took it.
bool TWinControl::focusNextPrevChild(bool) {
    return false;
}

namespace {
// Paints `control` through a canvas that exists only while `paint` runs; `slot` holds it then.
template <class Control, class Paint>
void PaintOnCanvas(Control& control, TCanvas*& slot, Paint paint) {
    // The order of these locals matters: they are destroyed in reverse, so the slot is cleared
    // first, then the canvas goes, then the painter it draws with. This also holds when painting
    // ends with an exception.
    QPainter painter(&control);
    TCanvas canvas(painter);
    // Painting starts from the control's own font and colour each time; nothing set on the canvas
    // lasts until the next paint.
    canvas.Font().Assign(control.Font());
    canvas.Brush().SetColor(control.Color());
    struct Scope {
        TCanvas*& slot;
        ~Scope() { slot = nullptr; }
    } scope{slot};
    slot = &canvas;
    paint();
}
} // namespace

// Painted controls -----------------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}
TCustomControl::~TCustomControl() = default;

TCanvas& TCustomControl::Canvas() {
    // The pointer is set only while PaintOnCanvas runs, so drawing from anywhere but Paint ends
    // here with an exception.
    if (!canvas_)
        throw std::logic_error("the canvas is only there while the control paints");
    return *canvas_;
}

void TCustomControl::paintEvent(QPaintEvent* event) {
    const QRect r = event->rect();
    // Qt's right() and bottom() are the last pixels inside, while this rectangle's edges lie just
    // past them: 10 pixels from 0 have right() 9 and give Right 10.
    paintRect_ = Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    // Clears the rectangle on every way out, so that it has a value only during a paint.
    struct TReset {
        std::optional<TRect>& Rect;
        ~TReset() { Rect.reset(); }
    } reset{paintRect_};
    PaintOnCanvas(*this, canvas_, [this] { Paint(); });
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}
TGraphicControl::~TGraphicControl() = default;

TCanvas& TGraphicControl::Canvas() {
    if (!canvas_)
        throw std::logic_error("the canvas is only there while the control paints");
    return *canvas_;
}

// Paints the same way as TCustomControl, but keeps no record of the area to be repainted.
void TGraphicControl::paintEvent(QPaintEvent*) {
    PaintOnCanvas(*this, canvas_, [this] { Paint(); });
}

} // namespace vcl
