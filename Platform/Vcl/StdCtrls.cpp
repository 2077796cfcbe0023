/*
 * Implements labels that draw their own text, and edits, memos and combo boxes built around real
 * Qt widgets. A Qt widget's events first reach the host's eventFilter, which runs the control's
 * key, character, mouse and wheel handlers and then lets the widget have the event or swallows it;
 * typed characters are sent on through TypeChar, so a handler can change or cancel them. Text is
 * held both in the Qt widget and in the control's caption, and a change on one side is copied to
 * the other under syncing_, which stops the echo. Widgets take part once SetEditor or WatchWidget
 * has registered them, and the destructors unhook them before they are destroyed.
 */
#include "Platform/Vcl/StdCtrls.h"

#include "Platform/Text/CodePage.h"
#include "Platform/Text/StringList.h"
#include "Platform/Vcl/Canvas.h"
#include "Platform/Win/HandlerGuard.h"
#include "Platform/Win/SystemMetrics.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QValidator>
#include <QWheelEvent>

#include <algorithm>

namespace vcl {

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner), focusControl_(*this) {
    // The label fills its own background, unless transparent.
    SetFillsBackground(false);
    // A starting size: with autoSize_ on, AdjustBounds then replaces the height and, without word
    // wrap, the width.
    SetBounds(0, 0, 65, 17);
    AdjustBounds();
}

// Measuring and painting both take their flags from here, so the size AdjustBounds computes is the
// size Paint needs. Without DT_NOPREFIX an ampersand marks the accelerator instead of being drawn.
unsigned TCustomLabel::TextFlags() const {
    unsigned flags = DT_EXPANDTABS;
    if (wordWrap_)
        flags |= DT_WORDBREAK;
    if (!showAccelChar_)
        flags |= DT_NOPREFIX;
    if (alignment_ == taCenter)
        flags |= DT_CENTER;
    else if (alignment_ == taRightJustify)
        flags |= DT_RIGHT;
    return flags;
}

// The caption, font and wrap mode may have been loaded in whatever order, so the size is fitted
// once more when they are all in place.
void TCustomLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

TCustomLabel::~TCustomLabel() = default;

// Measures on the canvas of a small off-screen bitmap, because the control's own canvas belongs to
// painting and a size is needed at other times. The bitmap is made at the first call and kept;
// DT_CALCRECT draws nothing, so its own size does not matter.
TRect TCustomLabel::MeasureText(std::string_view text) {
    if (!measure_)
        measure_ = std::make_unique<TBitmap>(1, 1);
    TCanvas& measure = measure_->Canvas();
    measure.Font().Assign(Font());
    // With word wrap the present width limits the lines and the rectangle grows downwards; without
    // it the rectangle starts empty and takes the width of the text.
    TRect r = Rect(0, 0, wordWrap_ ? Width() : 0, 0);
    // An empty text is measured as "W" to learn the height of a line, and its width is then set to
    // nothing. An empty label thus keeps one line's height and does not collapse.
    measure.DrawText(text.empty() ? std::string_view("W") : text, r, TextFlags() | DT_CALCRECT);
    if (text.empty())
        r.Right = r.Left;
    return r;
}

// Fits the control to its text. With word wrap the width is given and just the height follows.
// Right-justified text keeps its right edge in place: at Left 100 and Width 65, a text 40 wide
// moves Left to 125, and the right edge stays at 165. Otherwise the left edge stays.
void TCustomLabel::AdjustBounds() {
    if (!autoSize_)
        return;
    const TRect r = MeasureText(GetLabelText());
    const int width = r.Width();
    if (wordWrap_)
        SetBounds(Left(), Top(), Width(), r.Height());
    else if (alignment_ == taRightJustify)
        SetBounds(Left() + Width() - width, Top(), width, r.Height());
    else
        SetBounds(Left(), Top(), width, r.Height());
}

void TCustomLabel::Paint() {
    TCanvas& c = Canvas();
    if (!transparent_) {
        c.Brush().SetColor(Color());
        c.FillRect(ClientRect());
    }
    // A clear brush keeps the text from painting a box behind its characters, which would show on
    // a transparent label.
    c.Brush().SetStyle(bsClear);
    c.Font().Assign(Font());
    if (!Enabled())
        c.Font().SetColor(clGrayText);
    const std::string text = GetLabelText();
    TRect r = ClientRect();
    // The drawing flags place text at the top, so the other layouts measure it first and push the
    // rectangle down. In a label 40 high with text 16 high, centring moves the top by 12 and
    // bottom layout by 24.
    if (layout_ != tlTop) {
        TRect calc = r;
        c.DrawText(text, calc, TextFlags() | DT_CALCRECT);
        const int offset =
            layout_ == tlCenter ? (r.Height() - calc.Height()) / 2 : r.Height() - calc.Height();
        r.Top += offset;
    }
    c.DrawText(text, r, TextFlags());
}

void TCustomLabel::CaptionChanged() {
    AdjustBounds();
    TGraphicControl::CaptionChanged();
}

void TCustomLabel::FontChanged() {
    TGraphicControl::FontChanged();
    AdjustBounds();
}

// Alignment does not change the measured size, so a repaint is enough.
void TCustomLabel::SetAlignment(TAlignment value) {
    alignment_ = value;
    update();
}

void TCustomLabel::SetLayout(TTextLayout value) {
    layout_ = value;
    update();
}

void TCustomLabel::SetAutoSize(bool value) {
    autoSize_ = value;
    AdjustBounds();
}

// The explicit update is needed because AdjustBounds returns at once when autoSize_ is off, and
// the lines break differently all the same.
void TCustomLabel::SetWordWrap(bool value) {
    wordWrap_ = value;
    AdjustBounds();
    update();
}

void TCustomLabel::SetTransparent(bool value) {
    transparent_ = value;
    update();
}

// The ampersand changes from a mark into a visible character or back, so the text's width changes
// and not just its look.
void TCustomLabel::SetShowAccelChar(bool value) {
    showAccelChar_ = value;
    AdjustBounds();
    update();
}

// Drops the link when the focus control is being removed; DialogChar would otherwise reach for a
// control that is gone.
void TCustomLabel::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    if (operation == opRemove)
        focusControl_.Forget(component);
}

// An accelerator in the label's caption moves the focus to the control it labels. False means the
// character was not used here and may be offered elsewhere; nothing is changed in that case.
bool TCustomLabel::DialogChar(char32_t ch, TShiftState) {
    TWinControl* target = focusControl_.Get();
    if (!target || !Enabled() || !showAccelChar_ || !IsAccel(ch, Caption()) || !target->CanFocus())
        return false;
    target->SetFocus();
    return true;
}

std::optional<std::int64_t> TCustomLabel::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "Transparent"))
        return transparent_;
    if (text::SameText(name, "AutoSize"))
        return autoSize_;
    if (text::SameText(name, "WordWrap"))
        return wordWrap_;
    return TGraphicControl::GetOrdProp(name);
}

// Goes through the setters, so a property set by name resizes and repaints the label just as a
// direct call does. Nonzero values count as true, and names not known here go to the base class.
bool TCustomLabel::SetOrdProp(std::string_view name, std::int64_t value) {
    if (text::SameText(name, "Transparent"))
        SetTransparent(value != 0);
    else if (text::SameText(name, "AutoSize"))
        SetAutoSize(value != 0);
    else if (text::SameText(name, "WordWrap"))
        SetWordWrap(value != 0);
    else
        return TGraphicControl::SetOrdProp(name, value);
    return true;
}

} // namespace vcl

// Editors ------------------------------------------------------------------------------------

namespace vcl {

namespace {

// A Qt key that stands for a character the editor is to type.
struct TKeyOfChar {
    int Key;
    Qt::KeyboardModifiers Modifiers;
};
// Gives the key press that makes a Qt editor act on a character. The single cases must come before
// the range test: 8, 9, 10 and 13 also lie within 1 to 26 and would otherwise become Ctrl with a
// letter, backspace turning into Ctrl+H.
TKeyOfChar KeyOfChar(char32_t ch) {
    switch (ch) {
    case 8:
        return {Qt::Key_Backspace, Qt::NoModifier};
    case 9:
        return {Qt::Key_Tab, Qt::NoModifier};
    case 10:
        return {Qt::Key_Return, Qt::ControlModifier};
    case 13:
        return {Qt::Key_Return, Qt::NoModifier};
    case 27:
        return {Qt::Key_Escape, Qt::NoModifier};
    default:
        // Control characters are Ctrl with the letter of that place in the alphabet: 3 gives Key_A
        // + 3 - 1, which is Key_C, so the editor copies.
        if (ch >= 1 && ch <= 26)
            return {Qt::Key_A + static_cast<int>(ch) - 1, Qt::ControlModifier};
        // For an ordinary character the key is of no interest; the event's text carries what is to
        // be inserted.
        return {Qt::Key_unknown, Qt::NoModifier};
    }
}

// Covers the keys PostKeyDown can send; 0 stands for a key without a counterpart, which it drops.
int QtKeyOf(std::uint16_t key) {
    switch (key) {
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    default:
        return 0;
    }
}

// A real press carries its character as text, so a made-up one has to bring it along as well.
QString TextOfKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QString(QChar(27));
    default:
        return {};
    }
}

// The length is passed because a string_view need not end in a zero byte.
QString ToQt(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string FromQt(const QString& s) {
    return s.toStdString();
}

// The platform's input rules for an edit field: letter case and the length limit in code-page
// bytes (typing, pasting and input-method commits alike).
class TEditRules : public QValidator {
public:
    explicit TEditRules(QObject* parent) : QValidator(parent) {}
    TEditCharCase CharCase = ecNormal;
    int MaxLength = 0;

    // Changes the input in place, and the line edit takes over the changed text. Length is tested
    // after the case change and in code-page bytes, not characters: with MaxLength 3, two
    // characters of two bytes make 4 and the edit is refused. A MaxLength of 0 sets no limit.
    State validate(QString& input, int&) const override {
        if (CharCase == ecUpperCase)
            input = input.toUpper();
        else if (CharCase == ecLowerCase)
            input = input.toLower();
        if (MaxLength > 0 &&
            text::ToCodePage(FromQt(input)).size() > static_cast<std::size_t>(MaxLength))
            return Invalid;
        return Acceptable;
    }
};

// Finds the field's rules or installs them at first use, so callers need not care which setting
// comes first. The line edit is their parent and frees them. The const_cast is needed because Qt
// returns the validator as const. A validator of another class would be replaced.
TEditRules& RulesOf(QLineEdit& edit) {
    if (auto* rules = dynamic_cast<TEditRules*>(const_cast<QValidator*>(edit.validator())))
        return *rules;
    auto* rules = new TEditRules(&edit);
    edit.setValidator(rules);
    return *rules;
}

// Goes through QString because the text is UTF-8: changing case byte by byte would miss letters
// outside ASCII.
std::string CasedText(std::string_view text, TEditCharCase charCase) {
    if (charCase == ecNormal)
        return std::string(text);
    const QString q = ToQt(text);
    return FromQt(charCase == ecUpperCase ? q.toUpper() : q.toLower());
}

// An edit field as the platform's: no frame of Qt's own, no dropping of dragged text.
void SetupLineEdit(QLineEdit& edit) {
    edit.setFrame(false);
    edit.setAcceptDrops(false);
}
} // namespace

TEditorHost::TEditorHost(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
}

TEditorHost::~TEditorHost() {
    UnwatchAll();
}

void TEditorHost::UnwatchAll() {
    for (const TWatched& w : watched_)
        if (w.Widget)
            w.Widget->removeEventFilter(this);
    watched_.clear();
}

// Makes keyWidget the one that has the focus and fills the control, and typingWidget the one that
// receives characters and clipboard commands. They are the same in an edit or a memo and differ in
// a combo box with an edit field. Earlier watches are dropped, so further WatchWidget calls must
// come afterwards. Two nulls detach the control from its widgets.
void TEditorHost::SetEditor(QWidget* keyWidget, QWidget* typingWidget) {
    UnwatchAll();
    keyWidget_ = keyWidget;
    typingWidget_ = typingWidget;
    setFocusProxy(keyWidget);
    WatchWidget(keyWidget, wKeys | wMouse | wWheel);
    if (typingWidget != keyWidget)
        WatchWidget(typingWidget, wMouse | wWheel);
    ApplyLookToEditors();
    PlaceEditor();
}

// A widget is listed once and filtered once: a second call just adds to what is watched. With two
// entries, eventFilter would use the flags of the last one alone.
void TEditorHost::WatchWidget(QWidget* widget, unsigned what) {
    if (!widget)
        return;
    for (TWatched& w : watched_)
        if (w.Widget == widget) {
            w.What |= what;
            return;
        }
    watched_.push_back({widget, what});
    widget->installEventFilter(this);
}

// Styles other than bsNone are treated as bsSingle. The editor is placed again because the border
// takes its room from it.
void TEditorHost::SetBorderStyle(TBorderStyle value) {
    if (value != bsNone)
        value = bsSingle;
    if (value == borderStyle_)
        return;
    borderStyle_ = value;
    PlaceEditor();
    update();
}

// The lower bound keeps a very small control from giving its editor a negative size: with a border
// of 2 and a width of 3, the right edge becomes 2 rather than 1, and the width 0.
TRect TEditorHost::EditorRect() const {
    const int b = BorderWidth();
    return Rect(b, b, std::max(b, Width() - b), std::max(b, Height() - b));
}

void TEditorHost::PlaceEditor() {
    if (!keyWidget_)
        return;
    const TRect r = EditorRect();
    keyWidget_->setGeometry(r.Left, r.Top, r.Width(), r.Height());
}

// Draws two rings one pixel wide, dark at the upper left and light at the lower right, which makes
// the inside look sunken. Right and Bottom lie one past the rectangle, hence the - 1 where a line
// must run inside it.
void TEditorHost::PaintSunkenBorder(TCanvas& canvas, const TRect& r) {
    const auto ring = [&canvas](const TRect& q, TColor upperLeft, TColor lowerRight) {
        canvas.Pen().SetColor(upperLeft);
        canvas.MoveTo(q.Left, q.Bottom - 1);
        canvas.LineTo(q.Left, q.Top);
        canvas.LineTo(q.Right, q.Top);
        canvas.Pen().SetColor(lowerRight);
        canvas.MoveTo(q.Right - 1, q.Top + 1);
        canvas.LineTo(q.Right - 1, q.Bottom - 1);
        canvas.LineTo(q.Left, q.Bottom - 1);
    };
    ring(r, clBtnShadow, clBtnHighlight);
    ring(InflateRect(r, -1, -1), cl3DDkShadow, cl3DLight);
}

void TEditorHost::PaintNonClient(TCanvas& canvas) {
    if (borderStyle_ == bsSingle)
        PaintSunkenBorder(canvas, ClientRect());
}

// Paints the ground and the border; the editor is a child widget and paints itself over them.
void TEditorHost::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TCanvas canvas(painter);
    canvas.Brush().SetColor(Color());
    canvas.FillRect(ClientRect());
    PaintNonClient(canvas);
}

void TEditorHost::resizeEvent(QResizeEvent* event) {
    TWinControl::resizeEvent(event);
    PlaceEditor();
}

// Gives a Qt widget the control's colours and font. The three colour groups are all set because Qt
// changes group when the window loses the focus or the widget is disabled, and a group left out
// would show the default palette. Several roles get the same colour since line edits, lists and
// buttons read different ones.
void TEditorHost::ApplyLook(QWidget& widget) const {
    QPalette pal = widget.palette();
    const QColor back = ToQColor(Color());
    const QColor text = ToQColor(Font().Color());
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Base, back);
        pal.setColor(g, QPalette::Window, back);
        pal.setColor(g, QPalette::Button, back);
        pal.setColor(g, QPalette::Text, g == QPalette::Disabled ? ToQColor(clGrayText) : text);
        pal.setColor(g, QPalette::WindowText,
                     g == QPalette::Disabled ? ToQColor(clGrayText) : text);
        pal.setColor(g, QPalette::ButtonText,
                     g == QPalette::Disabled ? ToQColor(clGrayText) : text);
        pal.setColor(g, QPalette::Highlight, ToQColor(clHighlight));
        pal.setColor(g, QPalette::HighlightedText, ToQColor(clHighlightText));
    }
    widget.setPalette(pal);
    widget.setFont(ToQFont(Font()));
}

void TEditorHost::ApplyLookToEditors() {
    for (const TWatched& w : watched_)
        if (w.Widget)
            ApplyLook(*w.Widget);
}

void TEditorHost::ColorChanged() {
    TWinControl::ColorChanged();
    ApplyLookToEditors();
}

void TEditorHost::FontChanged() {
    TWinControl::FontChanged();
    ApplyLookToEditors();
}

void TEditorHost::EnabledChanged() {
    TWinControl::EnabledChanged();
    ApplyLookToEditors();
}

// Splits the wheel into its two directions. A result of true means a handler dealt with it, and
// WheelFromEditor then leaves out DefaultMouseWheel.
bool TEditorHost::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    return wheelDelta < 0 ? DoMouseWheelDown(shift, mousePos) : DoMouseWheelUp(shift, mousePos);
}

bool TEditorHost::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
    bool handled = false;
    if (OnMouseWheelDown)
        OnMouseWheelDown(this, shift, mousePos, handled);
    return handled;
}

bool TEditorHost::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
    bool handled = false;
    if (OnMouseWheelUp)
        OnMouseWheelUp(this, shift, mousePos, handled);
    return handled;
}

// Nothing to scroll in a plain host; the memo and the combo box override this.
void TEditorHost::DefaultMouseWheel(TShiftState, int) {}

// With KeyPreview on, the form sees the character before the control. The key is passed by
// reference: a form handler that sets it to 0 keeps it from the control, and the caller finds the
// 0 and types nothing.
void TEditorHost::KeyPressHandling(char32_t& key) {
    TCustomForm* form = ParentForm();
    if (form && form->KeyPreview()) {
        form->KeyPress(key);
        if (key == 0)
            return;
    }
    KeyPress(key);
}

// Queues a key press, so it is handled after the current event is finished and then takes the same
// way through eventFilter as a key from the user. It goes to keyWidget_, the widget whose keys are
// watched. Keys other than Tab, Return and Esc are dropped.
void TEditorHost::PostKeyDown(std::uint16_t key, TShiftState shift) {
    const int qtKey = QtKeyOf(key);
    if (!qtKey || !keyWidget_)
        return;
    Qt::KeyboardModifiers m;
    if (shift & ssShift)
        m |= Qt::ShiftModifier;
    if (shift & ssCtrl)
        m |= Qt::ControlModifier;
    QCoreApplication::postEvent(keyWidget_,
                                new QKeyEvent(QEvent::KeyPress, qtKey, m, TextOfKey(qtKey)));
}

// The slot is called by name because typingWidget_ may be a line edit or a text edit; both have
// copy, cut and paste but share no base class that declares them.
void TEditorHost::CopyToClipboard() {
    if (typingWidget_)
        QMetaObject::invokeMethod(typingWidget_, "copy");
}

void TEditorHost::CutToClipboard() {
    if (typingWidget_)
        QMetaObject::invokeMethod(typingWidget_, "cut");
}

void TEditorHost::PasteFromClipboard() {
    if (typingWidget_)
        QMetaObject::invokeMethod(typingWidget_, "paste");
}

// The stage between a key and its typing. Overrides may replace the character or set it to 0, and
// TypeChar then types what is left of it.
void TEditorHost::CharMessage(char32_t& ch) {
    KeyPressHandling(ch);
}

// Called when the key-down handlers let a key through and it also has a character, before that
// character is handled. The combo box closes its list here.
void TEditorHost::KeyDownDefault(std::uint16_t, TShiftState) {}

// A hook before the mouse handlers: returning false swallows the press, and neither the handlers
// nor the widget see it.
bool TEditorHost::AcceptMousePress(TMouseButton, TShiftState, int, int) {
    return true;
}

// Delivers an event straight to the widget. While forwarding_ is set eventFilter lets events pass;
// without it the event would come back to the control's handlers and be sent again without end.
// sendEvent returns after delivery, so the flag covers just that time.
void TEditorHost::SendToEditor(QWidget* target, QEvent& event) {
    if (!target)
        return;
    const TScopedValue forwarding(forwarding_, true);
    QCoreApplication::sendEvent(target, &event);
}

// Types one character into the editor, at most once for each time typed_ is reset. An override of
// CharMessage may therefore call it early, to act on the text that results, and the caller's own
// call afterwards does nothing. A character of 0 was cancelled.
void TEditorHost::TypeChar(char32_t ch) {
    if (typed_ || ch == 0)
        return;
    typed_ = true;
    // An unchanged character is sent as the original event, which keeps its key and modifiers. If
    // a handler turned "a" into "b", a new press is made that carries "b" as its text.
    if (currentKey_ && TypedCharOf(*currentKey_) == ch) {
        SendToEditor(typingWidget_, *currentKey_);
        return;
    }
    const TKeyOfChar k = KeyOfChar(ch);
    const QString text = QString::fromUcs4(&ch, 1);
    QKeyEvent press(QEvent::KeyPress, k.Key, k.Modifiers, text);
    SendToEditor(typingWidget_, press);
}

// Takes a key press through the stages in the platform's order: dialog keys, accelerators,
// key-down handlers, focus movement, then the character. A result of true keeps the event from the
// Qt widget, either because it was used up or because TypeChar has already sent it on.
bool TEditorHost::KeyFromEditor(QKeyEvent& event) {
    std::uint16_t key = KeyCodeOf(event.key(), event.modifiers());
    const TShiftState shift = ShiftStateOf(event.modifiers());
    // The form's dialog stage comes first; a key it takes types nothing.
    if (OfferDialogKey(key, shift))
        return true;
    // Ctrl with Alt is left out because many keyboard layouts use that pair, as AltGr, to type
    // characters. Letters are offered in lower case: key 70, "F", becomes 70 - 65 + 97 = 102, "f".
    if ((shift & ssAlt) && !(shift & ssCtrl)) {
        // Alt with a letter or digit is an accelerator of the form.
        char32_t accel = key >= 'A' && key <= 'Z'   ? key - 'A' + 'a'
                         : key >= '0' && key <= '9' ? key
                                                    : 0;
        if (accel && OfferDialogChar(accel, shift))
            return true;
    }
    // Tells whether the key came through the handlers. They receive it by reference and clear it
    // to consume it; a form with KeyPreview comes first and can keep it from the control.
    bool passed = true;
    if (key != 0) {
        TCustomForm* form = ParentForm();
        if (form && form->KeyPreview())
            form->KeyDown(key, shift);
        if (key != 0)
            KeyDown(key, shift);
        passed = key != 0;
    }
    // Tab leaves the control unless the control wants it, and Shift+Tab leaves it in either case,
    // going backwards. With Ctrl or Alt held it is no focus key and carries on below.
    if (passed && key == VK_TAB && !(shift & (ssCtrl | ssAlt)) &&
        !(WantsTab() && !(shift & ssShift))) {
        if (TCustomForm* form = ParentForm())
            form->SelectNext(this, !(shift & ssShift), true);
        return true;
    }
    // Key presses go no further up than this control, so the form is closed from here. The test
    // for equality leaves out Alt+F4 with other modifiers.
    if (passed && key == VK_F4 && shift == ssAlt) {
        if (TCustomForm* form = ParentForm())
            form->Close();
        return true;
    }
    // Keys without a character, such as the arrows, are the widget's own business.
    char32_t ch = TypedCharOf(event);
    if (ch == 0)
        return !passed; // the editor does the key itself unless it was consumed
    // Clearing the key in a key-down handler skips this default but not the character below, which
    // has its own handlers and is cancelled by setting ch to 0.
    if (passed)
        KeyDownDefault(key, shift);
    typed_ = false;
    // TypeChar can resend the original event while this scope lasts; the pointer must not outlive
    // the event.
    const TScopedValue current(currentKey_, &event);
    CharMessage(ch);
    TypeChar(ch);
    return true;
}

// Qt reports a held key as repeated releases and presses; the repeated releases are dropped, so
// the handlers hear one key-up when the key is let go. The widget gets the release in either case.
void TEditorHost::KeyUpFromEditor(QKeyEvent& event) {
    if (event.isAutoRepeat())
        return;
    std::uint16_t key = KeyCodeOf(event.key(), event.modifiers());
    if (key == 0)
        return;
    const TShiftState shift = ShiftStateOf(event.modifiers());
    TCustomForm* form = ParentForm();
    if (form && form->KeyPreview()) {
        form->KeyUp(key, shift);
        if (key == 0)
            return;
    }
    KeyUp(key, shift);
}

bool TEditorHost::InputFromEditor(QInputMethodEvent& event) {
    if (event.commitString().isEmpty())
        return false; // composing: the editor shows the pre-edit text
    // The composition ends; each committed character is then typed as a character of its own.
    QInputMethodEvent end;
    SendToEditor(typingWidget_, end);
    // Splitting into UCS-4 keeps a character outside the basic plane whole, where QString holds it
    // as two units.
    const QList<uint> chars = event.commitString().toUcs4();
    for (uint c : chars) {
        // A copy for the handlers to change or clear. typed_ is reset for each character,
        // otherwise just the first one would be typed.
        char32_t ch = c;
        typed_ = false;
        CharMessage(ch);
        TypeChar(ch);
    }
    // One event can commit text and begin the next composition; that beginning is handed back to
    // the editor, since the original event is swallowed.
    if (!event.preeditString().isEmpty()) {
        QInputMethodEvent rest(event.preeditString(), event.attributes());
        SendToEditor(typingWidget_, rest);
    }
    return true;
}

// Reports the widget's mouse events as the control's own, in the control's coordinates. The result
// is mostly false, so that the widget still places its caret and selects; a refused press is the
// exception.
bool TEditorHost::MouseFromEditor(QWidget& widget, QMouseEvent& event) {
    const QPoint local = mapFromGlobal(widget.mapToGlobal(event.position().toPoint()));
    const Qt::MouseButton b = event.button();
    // Moves carry no button and extra buttons have no counterpart, and both come out as mbLeft.
    // That is why presses and releases test the Qt button again.
    const TMouseButton button = b == Qt::RightButton    ? mbRight
                                : b == Qt::MiddleButton ? mbMiddle
                                                        : mbLeft;
    TShiftState shift = ShiftStateOf(event.modifiers(), event.buttons());
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (b != Qt::LeftButton && b != Qt::RightButton && b != Qt::MiddleButton)
            return false;
        if (!AcceptMousePress(button, shift, local.x(), local.y()))
            return true;
        // A double click runs DblClick before MouseDown, and ssDouble lets the MouseDown handler
        // tell it from a first press.
        if (event.type() == QEvent::MouseButtonDblClick) {
            shift |= ssDouble;
            if (button == mbLeft)
                DblClick();
        }
        // Remembers that a left press began here, which the release needs in order to count as a
        // click.
        editorPressed_ = button == mbLeft;
        MouseDown(button, shift, local.x(), local.y());
        return false;
    case QEvent::MouseButtonRelease: {
        if (b != Qt::LeftButton && b != Qt::RightButton && b != Qt::MiddleButton)
            return false;
        // A click is a left press and release that both happen on this control; dragging out of it
        // before letting go gives MouseUp alone. The result is worked out before editorPressed_ is
        // cleared, and Click follows MouseUp.
        const bool click = editorPressed_ && button == mbLeft && rect().contains(local);
        if (button == mbLeft)
            editorPressed_ = false;
        MouseUp(button, shift, local.x(), local.y());
        if (click)
            Click();
        return false;
    }
    case QEvent::MouseMove:
        MouseMove(shift, local.x(), local.y());
        return false;
    default:
        return false;
    }
}

bool TEditorHost::WheelFromEditor(QWheelEvent& event) {
    // The platform sends the wheel to the focused control only.
    if (!hasFocus() && !OwnPopupShowing()) {
        // Left unaccepted, so that Qt offers the wheel to the parents and a scrolling area around
        // the control can use it.
        event.ignore();
        return true;
    }
    event.accept();
    // Fine wheels and touchpads send less than a notch at a time, so the remainder is kept. Three
    // steps of 50 make 150: one notch of 120 is used and 30 stay. The division rounds towards
    // zero, so turning the other way works alike, -150 leaving -30.
    wheelRest_ += event.angleDelta().y();
    const int notches = wheelRest_ / WHEEL_DELTA;
    if (notches == 0)
        return true;
    wheelRest_ -= notches * WHEEL_DELTA;
    const QPoint global = event.globalPosition().toPoint();
    const TPoint pos{global.x(), global.y()};
    const TShiftState shift = ShiftStateOf(event.modifiers(), event.buttons());
    // One wheel message a notch, as the platform sends them.
    const int step = notches > 0 ? 1 : -1;
    // Counts up or down to notches depending on the direction, and each notch asks the handlers
    // before the default is done.
    for (int n = 0; n != notches; n += step)
        if (!DoMouseWheel(shift, step * WHEEL_DELTA, pos))
            DefaultMouseWheel(shift, step);
    return true;
}

// Reached where no inner widget lies under the pointer, as on the border, and when an inner widget
// left the wheel unaccepted.
void TEditorHost::wheelEvent(QWheelEvent* event) {
    WheelFromEditor(*event);
}

// Keys reach the control through its editor; what the editor leaves goes no further up.
void TEditorHost::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

void TEditorHost::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}

// Shows Qt's own context menu for the text, but with its clipboard entries led through the
// control.
bool TEditorHost::ContextMenuFromEditor(QWidget& widget, QContextMenuEvent& event) {
    QMenu* menu = nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(&widget))
        menu = line->createStandardContextMenu();
    else if (auto* text = qobject_cast<QPlainTextEdit*>(typingWidget_))
        menu = text->createStandardContextMenu(text->viewport()->mapFrom(&widget, event.pos()));
    if (!menu)
        return false;
    // Cut, copy and paste from the menu are the platform's clipboard messages.
    const auto reroute = [this, menu](const char* name, void (TEditorHost::*op)()) {
        // Actions are found by the object names Qt gives them; one that is absent from the menu is
        // skipped. The old connection has to go first, or the command would run twice.
        if (auto* a = menu->findChild<QAction*>(QString::fromLatin1(name))) {
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            QObject::connect(a, &QAction::triggered, this,
                             [this, op] { win::Guarded([&] { (this->*op)(); }); });
        }
    };
    reroute("edit-cut", &TEditorHost::CutToClipboard);
    reroute("edit-copy", &TEditorHost::CopyToClipboard);
    reroute("edit-paste", &TEditorHost::PasteFromClipboard);
    // popup returns at once while the menu is still open, so the menu must delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event.globalPos());
    return true;
}

void TEditorHost::FocusFromEditor(QFocusEvent& event) {
    // Moving into the control's own dropped list and back is no leaving.
    if (event.reason() == Qt::PopupFocusReason || OwnPopupShowing())
        return;
    if (event.type() == QEvent::FocusIn) {
        // Set before the focus handlers run, because TCustomEdit::DoEnter asks how the focus came
        // and selects the text for the keyboard alone.
        focusedByMouse_ = event.reason() == Qt::MouseFocusReason || mouseFocusing_;
        focusInEvent(&event);
    } else {
        focusOutEvent(&event);
        KillFocus();
    }
}

// A focus set by program carries no mouse reason in Qt. The flag supplies it, so that an edit
// focused this way keeps its caret instead of selecting its text.
void TEditorHost::SetFocusByMouse() {
    const TScopedValue scope(mouseFocusing_, true);
    SetFocus();
}

void TEditorHost::mousePressEvent(QMouseEvent* event) {
    // A press on the border focuses the editor and leaves its caret alone.
    const TScopedValue scope(mouseFocusing_, true);
    TWinControl::mousePressEvent(event);
}

bool TEditorHost::eventFilter(QObject* watched, QEvent* event) {
    // Qt hands the editor's keys, mouse and focus here: a handler's error stops here.
    bool taken = false;
    win::Guarded([&] {
        // If a handler throws, this assignment does not take place: taken stays false and the
        // widget gets the event as usual.
        taken = [&]() -> bool {
            // The event was sent by SendToEditor and has been through the handlers already.
            if (forwarding_)
                return false;
            auto* widget = qobject_cast<QWidget*>(watched);
            unsigned what = 0;
            // Looks up what is watched on this widget. Filters may also sit on widgets that are
            // not listed, such as a combo box's list container, and those events pass.
            for (const TWatched& w : watched_)
                if (w.Widget == widget)
                    what = w.What;
            if (!widget || !what)
                return false;
            switch (event->type()) {
            case QEvent::KeyPress:
                return (what & wKeys) && KeyFromEditor(static_cast<QKeyEvent&>(*event));
            case QEvent::KeyRelease:
                if (what & wKeys)
                    KeyUpFromEditor(static_cast<QKeyEvent&>(*event));
                return false;
            case QEvent::InputMethod:
                return (what & wKeys) && InputFromEditor(static_cast<QInputMethodEvent&>(*event));
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                // The control has the focus when keyWidget_ has it; changes in the other watched
                // widgets are not reported, which would give extra enter and exit events.
                if (widget == keyWidget_)
                    FocusFromEditor(static_cast<QFocusEvent&>(*event));
                return false;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
                return (what & wMouse) &&
                       MouseFromEditor(*widget, static_cast<QMouseEvent&>(*event));
            case QEvent::Wheel:
                return (what & wWheel) && WheelFromEditor(static_cast<QWheelEvent&>(*event));
            case QEvent::ContextMenu:
                return (what & wMouse) &&
                       ContextMenuFromEditor(*widget, static_cast<QContextMenuEvent&>(*event));
            case QEvent::Drop:
            case QEvent::DragEnter:
            case QEvent::DragMove:
                return true; // the platform's edits take no dropped text
            default:
                return false;
            }
        }();
    });
    return taken;
}

// TCustomEdit ---------------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* owner)
    : TEditorHost(owner), edit_(std::make_unique<QLineEdit>(this)) {
    SetupLineEdit(*edit_);
    SetColor(clWindow);
    SetParentColor(false);
    // textChanged comes for typing and for setText alike; EditorTextChanged tells them apart by
    // syncing_.
    QObject::connect(edit_.get(), &QLineEdit::textChanged, this,
                     [this] { win::Guarded([this] { EditorTextChanged(); }); });
    SetEditor(edit_.get(), edit_.get());
    SetBounds(0, 0, 121, 21);
    AdjustHeight();
}

// The order matters: signals are cut first so the dying line edit cannot call back, then the event
// filter is removed while the widget still exists. The widget itself is destroyed after this body,
// before the host's part.
TCustomEdit::~TCustomEdit() {
    QObject::disconnect(edit_.get(), nullptr, this, nullptr);
    SetEditor(nullptr, nullptr);
}

std::string TCustomEdit::TextFromEditor() const {
    return FromQt(edit_->text());
}

void TCustomEdit::TextToEditor(std::string_view text) {
    edit_->setText(ToQt(text));
}

// Typing arrives with syncing_ off and is copied into the caption; the flag then keeps
// CaptionChanged from writing it back, which would disturb the caret. A text set by program
// arrives with the flag on and goes straight to Change, so OnChange is called in both cases.
void TCustomEdit::EditorTextChanged() {
    if (!syncing_) {
        const TScopedValue scope(syncing_, true);
        SetCaption(TextFromEditor());
    }
    Change();
}

// Carries a caption set by program into the editor, in the right letter case. Setting the caption
// again comes back here with syncing_ on and goes to the base class alone.
void TCustomEdit::CaptionChanged() {
    if (!syncing_) {
        const std::string wanted = CasedText(Caption(), charCase_);
        const TScopedValue scope(syncing_, true);
        // Writing an equal text would move the caret for nothing.
        if (TextFromEditor() != wanted)
            TextToEditor(wanted);
        // What the editor holds now is the text (a mask may have reshaped it).
        SetCaption(TextFromEditor());
    }
    TEditorHost::CaptionChanged();
}

void TCustomEdit::Change() {
    if (OnChange)
        OnChange(this);
}

void TCustomEdit::SetAutoSize(bool value) {
    autoSize_ = value;
    AdjustHeight();
}

void TCustomEdit::AdjustHeight() {
    // While loading, the font and border may still change; Loaded fits the height at the end. With
    // a font 13 high and a border, the height is 13 + 8 = 21.
    if (!autoSize_ || Loading())
        return;
    // The font's cell height and the border with its inner margin.
    SetHeight(QFontMetrics(ToQFont(Font())).height() + (BorderStyle() == bsSingle ? 8 : 6));
}

void TCustomEdit::FontChanged() {
    TEditorHost::FontChanged();
    AdjustHeight();
}

void TCustomEdit::Loaded() {
    TEditorHost::Loaded();
    AdjustHeight();
}

void TCustomEdit::DoEnter() {
    // Entered by keyboard, all the text is selected.
    if (autoSelect_ && !FocusedByMouse())
        SelectAll();
    TEditorHost::DoEnter();
}

// The rules cover what is typed from now on, and the present text is converted here. Going back to
// ecNormal leaves the text as it is, since its former case is not kept.
void TCustomEdit::SetCharCase(TEditCharCase value) {
    charCase_ = value;
    RulesOf(*edit_).CharCase = value;
    if (value != ecNormal)
        SetText(CasedText(Caption(), value));
}

// Negative values become 0, which means no limit. Text already in the field is not cut; the limit
// applies to later input.
void TCustomEdit::SetMaxLength(int value) {
    maxLength_ = std::max(0, value);
    RulesOf(*edit_).MaxLength = maxLength_;
}

bool TCustomEdit::ReadOnly() const {
    return edit_->isReadOnly();
}

void TCustomEdit::SetReadOnly(bool value) {
    edit_->setReadOnly(value);
}

// A nonzero value switches to masked display, with the masking character chosen by Qt rather than
// this one; 0 shows the text again.
void TCustomEdit::SetPasswordChar(char32_t value) {
    passwordChar_ = value;
    edit_->setEchoMode(value ? QLineEdit::Password : QLineEdit::Normal);
}

bool TCustomEdit::Modified() const {
    return edit_->isModified();
}

void TCustomEdit::SetModified(bool value) {
    edit_->setModified(value);
}

// Without a selection Qt gives -1 as its start, so the caret's position is returned instead.
int TCustomEdit::SelStart() const {
    return edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
}

void TCustomEdit::SetSelStart(int value) {
    edit_->setCursorPosition(std::clamp(value, 0, static_cast<int>(edit_->text().size())));
}

int TCustomEdit::SelLength() const {
    return edit_->hasSelectedText() ? static_cast<int>(edit_->selectedText().size()) : 0;
}

// The length is cut at the end of the text: with 10 characters and a start of 7, a value of 5
// selects 3. The start never exceeds the text's size, so the upper bound is not negative.
void TCustomEdit::SetSelLength(int value) {
    const int start = SelStart();
    const int length = std::clamp(value, 0, static_cast<int>(edit_->text().size()) - start);
    edit_->setSelection(start, length);
}

std::string TCustomEdit::SelText() const {
    return FromQt(edit_->selectedText());
}

// insert replaces the selection, or adds at the caret when there is none, and the result still has
// to satisfy the validator.
void TCustomEdit::SetSelText(std::string_view value) {
    edit_->insert(ToQt(value));
}

void TCustomEdit::SelectAll() {
    edit_->selectAll();
}

// Without a selection del would remove the character after the caret, hence the test.
void TCustomEdit::ClearSelection() {
    if (edit_->hasSelectedText())
        edit_->del();
}

void TCustomEdit::SetEditMargins(int left, int right) {
    edit_->setTextMargins(left, 0, right, 0);
}

void TCustomEdit::SetEditAlignment(TAlignment value) {
    edit_->setAlignment((value == taRightJustify ? Qt::AlignRight
                         : value == taCenter     ? Qt::AlignHCenter
                                                 : Qt::AlignLeft) |
                        Qt::AlignVCenter);
}

std::optional<std::int64_t> TCustomEdit::GetOrdProp(std::string_view name) const {
    using text::SameText;
    if (SameText(name, "ReadOnly"))
        return ReadOnly();
    if (SameText(name, "AutoSelect"))
        return autoSelect_;
    if (SameText(name, "AutoSize"))
        return autoSize_;
    if (SameText(name, "MaxLength"))
        return maxLength_;
    if (SameText(name, "CharCase"))
        return static_cast<std::int64_t>(charCase_);
    return TEditorHost::GetOrdProp(name);
}

// CharCase is checked before the cast, so that a number outside the enumeration is not stored; it
// falls through to the base class instead.
bool TCustomEdit::SetOrdProp(std::string_view name, std::int64_t value) {
    using text::SameText;
    if (SameText(name, "ReadOnly"))
        SetReadOnly(value != 0);
    else if (SameText(name, "AutoSelect"))
        SetAutoSelect(value != 0);
    else if (SameText(name, "AutoSize"))
        SetAutoSize(value != 0);
    else if (SameText(name, "MaxLength"))
        SetMaxLength(static_cast<int>(value));
    else if (SameText(name, "CharCase") && value >= 0 && value <= 2)
        SetCharCase(static_cast<TEditCharCase>(value));
    else
        return TEditorHost::SetOrdProp(name, value);
    return true;
}

// TCustomMemo ---------------------------------------------------------------------------------

namespace {
// The memo's text with CR LF line breaks, and back.
std::string MemoText(const QString& plain) {
    std::string s = FromQt(plain);
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

// A lone CR ends a line as well, while LF is copied as it stands: "a", CR LF, "b", CR, "c" gives
// three lines. The LF after a CR is skipped, or it would add an empty line.
QString PlainText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return ToQt(out);
}
} // namespace

TCustomMemo::TCustomMemo(TComponent* owner)
    : TEditorHost(owner), edit_(std::make_unique<QPlainTextEdit>(this)) {
    edit_->setFrameShape(QFrame::NoFrame);
    edit_->setAcceptDrops(false);
    // In a scroll area it is the viewport that receives the drops, so it is switched off as well
    // as the frame around it.
    edit_->viewport()->setAcceptDrops(false);
    // Tab remains a character for the editor; whether one gets that far is decided by
    // KeyFromEditor and CharMessage.
    edit_->setTabChangesFocus(false);
    SetColor(clWindow);
    SetParentColor(false);
    QObject::connect(edit_.get(), &QPlainTextEdit::textChanged, this,
                     [this] { win::Guarded([this] { EditorTextChanged(); }); });
    SetEditor(edit_.get(), edit_.get());
    // Mouse and wheel events arrive at the viewport, not at the text edit. This has to follow
    // SetEditor, which clears the list of watched widgets.
    WatchWidget(edit_->viewport(), wMouse | wWheel);
    SetScrollBars(ssNone);
    SetWordWrap(true);
    SetBounds(0, 0, 185, 89);
}

// As in the edit, signals and filters are removed while the text edit still exists.
TCustomMemo::~TCustomMemo() {
    QObject::disconnect(edit_.get(), nullptr, this, nullptr);
    SetEditor(nullptr, nullptr);
}

// The caption keeps CR LF breaks, Qt's text has LF alone, so the text is converted on its way.
// Change is called for typed text and for text set by program.
void TCustomMemo::EditorTextChanged() {
    if (!syncing_) {
        const TScopedValue scope(syncing_, true);
        SetCaption(MemoText(edit_->toPlainText()));
    }
    Change();
}

void TCustomMemo::CaptionChanged() {
    if (!syncing_) {
        const TScopedValue scope(syncing_, true);
        const QString wanted = PlainText(Caption());
        // setPlainText drops the undo history and moves the caret, so it is avoided when the text
        // is the same.
        if (edit_->toPlainText() != wanted)
            edit_->setPlainText(wanted);
    }
    TEditorHost::CaptionChanged();
}

void TCustomMemo::Change() {
    if (OnChange)
        OnChange(this);
}

std::vector<std::string> TCustomMemo::Lines() const {
    std::vector<std::string> lines;
    // Qt keeps one empty block in an empty document; without this test an empty memo would report
    // one empty line.
    if (edit_->document()->isEmpty())
        return lines;
    for (QTextBlock b = edit_->document()->begin(); b.isValid(); b = b.next())
        lines.push_back(FromQt(b.text()));
    return lines;
}

// Breaks go between the lines and none follows the last, so "a" and "b" become "a", CR LF, "b",
// and reading them back adds no empty line.
void TCustomMemo::SetLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += "\r\n";
        text += lines[i];
    }
    SetText(text);
}

bool TCustomMemo::ReadOnly() const {
    return edit_->isReadOnly();
}

void TCustomMemo::SetReadOnly(bool value) {
    edit_->setReadOnly(value);
}

void TCustomMemo::SetWordWrap(bool value) {
    wordWrap_ = value;
    edit_->setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// The bars are either fixed in place or absent; they do not come and go with the length of the
// text.
void TCustomMemo::SetScrollBars(TScrollStyle value) {
    scrollBars_ = value;
    const bool h = value == ssHorizontal || value == ssBoth;
    const bool v = value == ssVertical || value == ssBoth;
    edit_->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit_->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// Counts in Qt's document, where a line break is one character; the caption holds two for it.
int TCustomMemo::SelStart() const {
    return edit_->textCursor().selectionStart();
}

int TCustomMemo::SelLength() const {
    const QTextCursor c = edit_->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

// The first setPosition sets the anchor and the second moves the caret away from it, so the caret
// ends up behind the selection. characterCount includes the closing paragraph mark: for "abc" it
// is 4, and the last valid position is 3.
void TCustomMemo::SetSelection(int start, int length) {
    QTextCursor c = edit_->textCursor();
    const int end = edit_->document()->characterCount() - 1;
    c.setPosition(std::clamp(start, 0, end));
    c.setPosition(std::clamp(start + length, 0, end), QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
}

int TCustomMemo::CaretPosition() const {
    return edit_->textCursor().position();
}

void TCustomMemo::SetCaretPosition(int position) {
    SetSelection(position, 0);
}

void TCustomMemo::SelectAll() {
    edit_->selectAll();
}

// Counts paragraphs, not wrapped rows. An empty memo gives 1 here although Lines returns nothing.
int TCustomMemo::LineCount() const {
    return edit_->document()->blockCount();
}

// Negative positions count as the start. A position beyond the text belongs to no block and gives
// -1.
int TCustomMemo::LineFromChar(int position) const {
    return edit_->document()->findBlock(std::max(0, position)).blockNumber();
}

int TCustomMemo::LineIndex(int line) const {
    const QTextBlock b = edit_->document()->findBlockByNumber(line);
    return b.isValid() ? b.position() : -1;
}

// The block's length includes its line break, so "abc" has 4 and gives 3. A line that does not
// exist has length 0, whereas LineIndex answers -1 for it.
int TCustomMemo::LineLength(int line) const {
    const QTextBlock b = edit_->document()->findBlockByNumber(line);
    return b.isValid() ? b.length() - 1 : 0;
}

// The bar of a QPlainTextEdit counts lines, not pixels, so its value is the top line. LineScroll
// relies on the same unit, and the bar keeps the result within its range.
int TCustomMemo::FirstVisibleLine() const {
    return edit_->verticalScrollBar()->value();
}

void TCustomMemo::LineScroll(int lines) {
    QScrollBar* bar = edit_->verticalScrollBar();
    bar->setValue(bar->value() + lines);
}

// The handlers run first, so OnKeyPress hears of Enter and Tab even when the memo does not want
// them. Clearing the character afterwards keeps TypeChar from inserting it.
void TCustomMemo::CharMessage(char32_t& ch) {
    TEditorHost::CharMessage(ch);
    if ((ch == U'\r' && !wantReturns_) || (ch == U'\t' && !wantTabs_))
        ch = 0;
}

void TCustomMemo::DefaultMouseWheel(TShiftState, int notches) {
    // A notch up is positive and must lower the top line: one notch at 3 lines each scrolls by -3.
    LineScroll(-notches * static_cast<int>(win::WheelScrollLines()));
}

// TCustomComboBox -----------------------------------------------------------------------------

// The Qt combo box inside a TCustomComboBox: its face is painted by the control, and opening and
// closing its list tell the control.
class TComboWidget final : public QComboBox {
public:
    TComboWidget(TCustomComboBox& owner) : QComboBox(&owner), owner_(owner) {}

    // Qt calls these from its own clicks and keys: the control's handlers stop their errors here.
    void showPopup() override {
        // Runs before the list opens, so that a handler can still fill or change the items.
        win::Guarded([this] { owner_.DropDown(); });
        owner_.PopupShowing(true);
        QComboBox::showPopup();
        // The box's own watch on its list comes first from now on; the control's must.
        for (QWidget* w : {static_cast<QWidget*>(view()), view()->viewport()}) {
            // Qt asks the filter installed last first; removing and installing again moves the
            // control's filter to the front.
            w->removeEventFilter(&owner_);
            w->installEventFilter(&owner_);
        }
    }
    void hidePopup() override {
        if (!owner_.popupShowing_) {
            QComboBox::hidePopup();
            return;
        }
        // Must be read before PopupShowing, which clears it. The flags then say the list is closed
        // before the handlers run, so a handler that closes it again takes the short way above.
        // The order is SelEndOk or SelEndCancel, the hiding, then CloseUp.
        const bool accepted = owner_.popupAccepted_;
        owner_.PopupShowing(false);
        win::Guarded([&] {
            if (accepted)
                owner_.SelEndOk();
            else
                owner_.SelEndCancel();
        });
        QComboBox::hidePopup();
        win::Guarded([this] { owner_.CloseUp(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        win::Guarded([&] { owner_.PaintFace(painter); });
    }
    void resizeEvent(QResizeEvent* event) override {
        QComboBox::resizeEvent(event);
        // Qt has just placed the line edit by its own style, so it is put back to where the
        // control's face leaves room for it.
        owner_.PlaceEditField();
    }

private:
    TCustomComboBox& owner_;
};

// Owner-drawn items of the list: the control draws them on its canvas.
class TComboItemDelegate final : public QStyledItemDelegate {
public:
    TComboItemDelegate(TCustomComboBox& owner) : QStyledItemDelegate(&owner.Box()), owner_(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        TCanvas canvas(*painter);
        canvas.Font().Assign(owner_.Font());
        canvas.Brush().SetColor(owner_.Color());
        // DrawItem and its handlers draw through the control's Canvas(), which for the length of
        // this call is the list's painter.
        const TScopedValue drawing(owner_.canvas_, &canvas);
        TOwnerDrawState state = 0;
        if (option.state & QStyle::State_Selected)
            state |= odSelected;
        if (option.state & QStyle::State_HasFocus)
            state |= odFocused;
        if (!(option.state & QStyle::State_Enabled))
            state |= odDisabled;
        const QRect r = option.rect;
        win::Guarded([&] {
            // A QRect's right and bottom are its last pixels, while a TRect ends one past them: an
            // item 100 wide from 0 has right() 99 and needs Right 100.
            owner_.DrawItem(index.row(), Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1),
                            state);
        });
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        int height = owner_.ItemHeight();
        // Asked for each item in the variable style alone. The handler receives the common height
        // and may leave it as it is.
        if (owner_.Style() == csOwnerDrawVariable)
            win::Guarded([&] { owner_.MeasureItem(index.row(), height); });
        return {option.rect.width(), height};
    }

private:
    TCustomComboBox& owner_;
};

namespace {
// An item's object is stored in the Qt item and moves with it when others are inserted or removed.
// The texts are kept twice, in the Qt box and in texts_, and both must have the same order and
// number.
constexpr int ItemDataRole = Qt::UserRole;

// The platform's comparison of list lines (sorting, whole-text look-ups): without regard to case.
int CompareItems(std::string_view a, std::string_view b) {
    return text::CompareText(a, b);
}
} // namespace

// Also serves as the range check of the other methods, which call it and ignore the text: a wrong
// index throws before anything is changed.
const std::string& TComboBoxItems::Get(int index) const {
    if (index < 0 || index >= Count())
        throw text::EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    return texts_[static_cast<std::size_t>(index)];
}

// Both copies of the text are changed, then SyncText, because the item may be the chosen one,
// whose text is the caption. A sorted list is not sorted again.
void TComboBoxItems::Put(int index, std::string_view text) {
    Get(index);
    texts_[static_cast<std::size_t>(index)] = std::string(text);
    box_.Box().setItemText(index, ToQt(text));
    box_.SyncText();
}

// An item that was given no object answers 0.
std::intptr_t TComboBoxItems::Objects(int index) const {
    Get(index);
    return static_cast<std::intptr_t>(box_.Box().itemData(index, ItemDataRole).toLongLong());
}

void TComboBoxItems::PutObject(int index, std::intptr_t data) {
    Get(index);
    box_.Box().setItemData(index, QVariant::fromValue<qlonglong>(data), ItemDataRole);
}

// Finds the place after entries that compare equal, so equal texts keep the order they were added
// in: "apple" goes behind "Apple" and before "pear". texts_ must already be in order.
int TComboBoxItems::SortedPlace(std::string_view text) const {
    const auto at = std::upper_bound(
        texts_.begin(), texts_.end(), text,
        [](std::string_view a, const std::string& b) { return CompareItems(a, b) < 0; });
    return static_cast<int>(at - texts_.begin());
}

int TComboBoxItems::AddObject(std::string_view text, std::intptr_t data) {
    const int index = box_.Sorted() ? SortedPlace(text) : Count();
    // Keeps a box without a choice from getting one; its destructor does the work after both lists
    // have the new item.
    TCustomComboBox::TKeepChoice keep(box_);
    texts_.insert(texts_.begin() + index, std::string(text));
    box_.Box().insertItem(index, ToQt(text), QVariant::fromValue<qlonglong>(data));
    return index;
}

// An index equal to Count appends. The place is taken as given, even when the box is sorted.
void TComboBoxItems::Insert(int index, std::string_view text) {
    if (index < 0 || index > Count())
        throw text::EStringListError("List index out of bounds (" + std::to_string(index) + ")");
    TCustomComboBox::TKeepChoice keep(box_);
    texts_.insert(texts_.begin() + index, std::string(text));
    box_.Box().insertItem(index, ToQt(text));
}

void TComboBoxItems::Delete(int index) {
    Get(index);
    if (const std::intptr_t data = Objects(index)) {
        // The object is taken off the item before DeleteItem hears of it, so code running there no
        // longer finds it in the list. An item whose object is 0 is not reported.
        box_.Box().setItemData(index, QVariant(), ItemDataRole);
        box_.DeleteItem(data);
    }
    texts_.erase(texts_.begin() + index);
    box_.Box().removeItem(index);
    box_.SyncText();
}

// Reports the objects while the items are still there, then empties both lists together. SyncText
// brings the caption in line with what the box shows afterwards.
void TComboBoxItems::Clear() {
    for (int i = 0; i < Count(); ++i)
        if (const std::intptr_t data = Objects(i)) {
            box_.Box().setItemData(i, QVariant(), ItemDataRole);
            box_.DeleteItem(data);
        }
    texts_.clear();
    box_.Box().clear();
    box_.SyncText();
}

// The first match on the whole text wins, without regard to case; beginnings are not matched.
int TComboBoxItems::IndexOf(std::string_view text) const {
    for (std::size_t i = 0; i < texts_.size(); ++i)
        if (CompareItems(texts_[i], text) == 0)
            return static_cast<int>(i);
    return -1;
}

// Replaces the items and drops the old objects through Clear. The sort comes before the texts go
// to Qt, so both lists receive the same order.
void TComboBoxItems::Assign(const std::vector<std::string>& lines) {
    Clear();
    texts_ = lines;
    if (box_.Sorted())
        std::stable_sort(
            texts_.begin(), texts_.end(),
            [](const std::string& a, const std::string& b) { return CompareItems(a, b) < 0; });
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts_.size()));
    for (const std::string& t : texts_)
        list.push_back(ToQt(t));
    // Made after Clear, when nothing is chosen, so the new items leave the box without a choice.
    TCustomComboBox::TKeepChoice keep(box_);
    box_.Box().addItems(list);
}

// Rebuilds both lists from pairs, so that objects stay with their texts. The stable sort leaves
// equal texts in their former order.
void TComboBoxItems::Sort() {
    std::vector<std::pair<std::string, std::intptr_t>> rows;
    for (int i = 0; i < Count(); ++i)
        rows.emplace_back(texts_[static_cast<std::size_t>(i)], Objects(i));
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return CompareItems(a.first, b.first) < 0;
    });
    const std::string current = box_.ItemIndex() >= 0 ? Get(box_.ItemIndex()) : std::string();
    // Emptying and filling the box would otherwise look like changes of the chosen item.
    const QSignalBlocker quiet(&box_.Box());
    box_.Box().clear();
    texts_.clear();
    for (const auto& [t, data] : rows) {
        texts_.push_back(t);
        box_.Box().addItem(ToQt(t), QVariant::fromValue<qlonglong>(data));
    }
    box_.Box().setCurrentIndex(current.empty() ? -1 : IndexOf(current));
}

// The last line ends in CR LF too; SetText adds no empty item for that final break.
std::string TComboBoxItems::Text() const {
    std::string out;
    for (const std::string& t : texts_)
        out += t + "\r\n";
    return out;
}

// Splits at CR, LF or the pair. Empty lines in the middle are kept, an empty rest is not: "a", two
// CR LF pairs and "b" give "a", "" and "b", while "a" with one pair gives just "a". The loop runs
// one past the end so that a last line without a break is taken too.
void TComboBoxItems::SetText(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            if (i < text.size() || i > start)
                lines.emplace_back(text.substr(start, i - start));
            if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    Assign(lines);
}

// Items added to a box without a chosen item leave it without one (Qt would choose the first).
TCustomComboBox::TKeepChoice::TKeepChoice(TCustomComboBox& box)
    : box_(box), index_(box.ItemIndex()),
      text_(box.EditField() ? box.EditField()->text() : QString()) {}

// Acts when nothing was chosen before and Qt has chosen an item meanwhile. Changing the choice
// also changes the edit field, so the text saved at the start is put back, with signals held so
// that none of this counts as a change. A choice that existed before is left to Qt.
TCustomComboBox::TKeepChoice::~TKeepChoice() {
    if (index_ == -1 && box_.ItemIndex() != -1) {
        const QSignalBlocker quiet(box_.box_.get());
        box_.box_->setCurrentIndex(-1);
        if (QLineEdit* edit = box_.EditField()) {
            const QSignalBlocker quietEdit(edit);
            edit->setText(text_);
        }
    }
    box_.SyncText();
}

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TEditorHost(owner), box_(std::make_unique<TComboWidget>(*this)), items_(*this) {
    // The host draws no border here; PaintControl draws one on the face of the box, which fills
    // the whole control.
    SetBorderStyle(bsNone);
    SetColor(clWindow);
    SetParentColor(false);
    box_->setInsertPolicy(QComboBox::NoInsert);
    box_->setMaxVisibleItems(dropDownCount_);
    // Ignored while the list is down. Closing it clears popupShowing_, so an activation that
    // follows the closing counts as the user's choice.
    QObject::connect(box_.get(), &QComboBox::activated, this, [this](int index) {
        if (!popupShowing_)
            win::Guarded([&] { UserSelected(index); });
    });
    QObject::connect(box_.get(), &QComboBox::currentIndexChanged, this,
                     [this] { win::Guarded([this] { SyncText(); }); });
    // Among other things this runs SetupEditField for the first time, which attaches the box to
    // the host.
    SetStyle(csDropDown);
    SetBounds(0, 0, 145, 21);
}

// The list's container is not among the watched widgets, so its filter is removed separately.
// popupShowing_ is cleared so that hiding the list now calls no handlers. The box is destroyed
// here rather than with the members, because it refers back to this control while it goes.
TCustomComboBox::~TCustomComboBox() {
    QObject::disconnect(box_.get(), nullptr, this, nullptr);
    if (QLineEdit* edit = EditField())
        QObject::disconnect(edit, nullptr, this, nullptr);
    if (popupContainer_)
        popupContainer_->removeEventFilter(this);
    SetEditor(nullptr, nullptr);
    popupShowing_ = false;
    box_.reset();
}

bool TCustomComboBox::eventFilter(QObject* watched, QEvent* event) {
    bool taken = false;
    win::Guarded([&] {
        taken = [&]() -> bool {
            // hidePopup clears popupShowing_ before it hides the list, so with the flag still on
            // the hiding came from elsewhere, and the closing is reported here as cancelled.
            if (watched == popupContainer_ && event->type() == QEvent::Hide && popupShowing_) {
                // The list went without the box closing it (a click elsewhere).
                PopupShowing(false);
                SelEndCancel();
                CloseUp();
                update();
                return false;
            }
            if (event->type() == QEvent::ShortcutOverride && watched == box_->view()) {
                // Enter and Esc in the list are the control's keys, not the box's shortcuts.
                const int key = static_cast<QKeyEvent&>(*event).key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
                    return true;
            }
            // The release is resent with popupAccepted_ set, and the box's hidePopup reads it to
            // tell a choice from a cancel. Forwarding() lets the resent event pass to Qt instead
            // of landing here again. The flag is cleared afterwards in case the list stayed open.
            if (!Forwarding() && watched == box_->view()->viewport() &&
                event->type() == QEvent::MouseButtonRelease) {
                // A left release on an item picks it: the list closes on an accepted item.
                const auto& m = static_cast<QMouseEvent&>(*event);
                if (m.button() == Qt::LeftButton &&
                    box_->view()->indexAt(m.position().toPoint()).isValid()) {
                    popupAccepted_ = true;
                    SendToEditor(box_->view()->viewport(), *event);
                    popupAccepted_ = false;
                    return true;
                }
            }
            return TEditorHost::eventFilter(watched, event);
        }();
    });
    return taken;
}

QLineEdit* TCustomComboBox::EditField() const {
    return box_->lineEdit();
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
    // The second condition covers a box whose edit field does not yet match its style, so asking
    // for the same style can still finish the setup.
    if (value == style_ && (box_->isEditable() == HasEditField()))
        return;
    style_ = value;
    // Saved first, because making the box editable or not creates or removes the edit field and
    // changes the text. It is put back just for styles with a field; in the others the text
    // follows the chosen item.
    const std::string text = Caption();
    box_->setEditable(HasEditField());
    SetupEditField();
    ApplyDelegate();
    if (HasEditField())
        SetText(text);
    update();
}

// Prepares the edit field, if the style has one, and registers the box's widgets with the host.
// The field is a new widget after a change of style, so the stored case, length limit and
// read-only state are applied to it again.
void TCustomComboBox::SetupEditField() {
    QLineEdit* edit = EditField();
    if (edit) {
        // The platform's box completes nothing and chooses no item when the field is left.
        box_->setCompleter(nullptr);
        QObject::disconnect(edit, &QLineEdit::editingFinished, box_.get(), nullptr);
        SetupLineEdit(*edit);
        RulesOf(*edit).CharCase = charCase_;
        RulesOf(*edit).MaxLength = maxLength_;
        edit->setReadOnly(editReadOnly_);
        QObject::connect(edit, &QLineEdit::textChanged, this,
                         [this] { win::Guarded([this] { SyncText(); }); });
        QObject::connect(edit, &QLineEdit::textEdited, this,
                         [this] { win::Guarded([this] { EditFieldEdited(); }); });
    }
    // The box receives the keys, while characters go to the edit field when there is one. This
    // clears the earlier watches, so the list and its viewport are added again below.
    SetEditor(box_.get(), edit ? static_cast<QWidget*>(edit) : box_.get());
    // The list gets the keys while it is down, so they are watched there too. Its mouse events are
    // not, since they would be reported as presses on the control.
    WatchWidget(box_->view(), wKeys | wWheel);
    WatchWidget(box_->view()->viewport(), wKeys | wWheel);
    // The list's parent is the popup window, whose hiding eventFilter watches for. The filter
    // moves along if the container is a different one than before.
    if (QWidget* container = box_->view()->parentWidget(); container != popupContainer_) {
        if (popupContainer_)
            popupContainer_->removeEventFilter(this);
        popupContainer_ = container;
        container->installEventFilter(this);
    }
    if (edit)
        WatchWidget(edit, wMouse | wWheel);
    // The list was added after SetEditor had passed on the look, so it needs its own call.
    ApplyLook(*box_->view());
    PlaceEditField();
}

// The button lies inside the border of 2 and is as wide as a scroll bar: in a control 145 wide
// with bars of 17, it runs from 126 to 143.
TRect TCustomComboBox::ButtonRect() const {
    const int width = win::GetSystemMetrics(win::SM_CXVSCROLL);
    return Rect(Width() - width - 2, 2, Width() - 2, Height() - 2);
}

// Leaves the border and one pixel around the text, and one before the button. When the button
// starts at 126, the field runs from 3 to 125. The lower bounds keep a tiny control from giving
// negative sizes.
TRect TCustomComboBox::EditFieldRect() const {
    return Rect(3, 3, std::max(3, ButtonRect().Left - 1), std::max(3, Height() - 3));
}

// The user changed the edit field's text: with the list closed no item is chosen any more; with
// it down, the first item the text begins with is. The text stays as typed.
void TCustomComboBox::EditFieldEdited() {
    QLineEdit* edit = EditField();
    const QString text = edit->text();
    int wanted = -1;
    if (popupShowing_ && !text.isEmpty())
        for (int i = 0; i < items_.Count() && wanted < 0; ++i)
            if (ToQt(items_.Get(i)).startsWith(text, Qt::CaseInsensitive))
                wanted = i;
    // Choosing an item writes its full text into the field, so the typed text and the caret are
    // put back: after "ap" the list marks "Apple", but the field still reads "ap". Signals are
    // held meanwhile, and SyncText and Change are then called once by hand.
    if (box_->currentIndex() != wanted) {
        const int cursor = edit->cursorPosition();
        const QSignalBlocker quietBox(box_.get());
        const QSignalBlocker quietEdit(edit);
        box_->setCurrentIndex(wanted);
        edit->setText(text);
        edit->setCursorPosition(cursor);
        if (popupShowing_)
            box_->view()->setCurrentIndex(box_->model()->index(wanted, 0));
    }
    SyncText();
    Change();
}

void TCustomComboBox::PlaceEditField() {
    if (QLineEdit* edit = EditField()) {
        const TRect r = EditFieldRect();
        edit->setGeometry(r.Left, r.Top, r.Width(), r.Height());
    }
}

// Copies the box's text into the caption. With an edit field its text counts, as it need not match
// an item. Calls made while a copy is under way are ignored, since the one in progress finishes
// the work.
void TCustomComboBox::SyncText() {
    if (syncing_)
        return;
    const TScopedValue scope(syncing_, true);
    QLineEdit* edit = EditField();
    SetCaption(FromQt(edit ? edit->text() : box_->currentText()));
}

// Copies a caption set by program into the box. Without an edit field the text has to be an
// item's: one that is not in the list chooses nothing, and the caption becomes what the box then
// shows. TextChanged follows once both sides agree.
void TCustomComboBox::CaptionChanged() {
    if (syncing_) {
        TEditorHost::CaptionChanged();
        return;
    }
    {
        const TScopedValue scope(syncing_, true);
        if (QLineEdit* edit = EditField()) {
            const QString wanted = ToQt(CasedText(Caption(), charCase_));
            if (edit->text() != wanted)
                edit->setText(wanted);
        } else {
            box_->setCurrentIndex(items_.IndexOf(Caption()));
        }
        SetCaption(FromQt(EditField() ? EditField()->text() : box_->currentText()));
    }
    TEditorHost::CaptionChanged();
    TextChanged();
}

int TCustomComboBox::ItemIndex() const {
    return box_->currentIndex();
}

// An index out of range means no choice, as -1 does. An open list has its mark moved as well,
// since changing the box alone does not show there.
void TCustomComboBox::SetItemIndex(int value) {
    if (value < -1 || value >= items_.Count())
        value = -1;
    box_->setCurrentIndex(value);
    // No item: the edit field empties too.
    if (value == -1 && EditField())
        EditField()->clear();
    if (popupShowing_)
        box_->view()->setCurrentIndex(box_->model()->index(value, 0));
    SyncText();
}

// The common end of a choice by the user, from the list, the keyboard or the wheel. The index and
// text are right before the handlers run, which then come as TextChanged, Click and Select. An
// index outside the list, such as -1 for no marked row, is ignored.
void TCustomComboBox::UserSelected(int index) {
    if (index < 0 || index >= items_.Count())
        return;
    if (box_->currentIndex() != index)
        box_->setCurrentIndex(index);
    // The text becomes the item's, as if the program set it.
    const QString item = ToQt(items_.Get(index));
    // The index may have been right already while the field held an edited text.
    if (QLineEdit* edit = EditField(); edit && edit->text() != item)
        edit->setText(item);
    TextChanged();
    Click();
    Select();
    if (autoCloseUp_ && popupShowing_)
        box_->hidePopup();
}

// The acceptance is cleared at opening and closing alike, so it holds for one closing and cannot
// colour the next.
void TCustomComboBox::PopupShowing(bool showing) {
    popupShowing_ = showing;
    droppedDown_ = showing;
    popupAccepted_ = false;
}

// Takes the marked row on Enter. The row is read before the list closes, and the flag makes
// hidePopup report SelEndOk. The choice itself follows after CloseUp.
void TCustomComboBox::PopupAccepted() {
    const int row = box_->view()->currentIndex().row();
    popupAccepted_ = true;
    box_->hidePopup();
    UserSelected(row);
}

// droppedDown_ is not set here: the box's showPopup and hidePopup do it through PopupShowing, so
// lists opened by the user are tracked in the same way.
void TCustomComboBox::SetDroppedDown(bool value) {
    if (value == droppedDown_)
        return;
    if (value)
        box_->showPopup();
    else
        box_->hidePopup();
}

void TCustomComboBox::SetDropDownCount(int value) {
    dropDownCount_ = std::max(1, value);
    box_->setMaxVisibleItems(dropDownCount_);
}

void TCustomComboBox::SetDroppedWidth(int value) {
    droppedWidth_ = value;
    box_->view()->setMinimumWidth(std::max(0, value));
}

// Looks at the item under the list's upper left corner; an empty list gives 0.
int TCustomComboBox::TopIndex() const {
    const QModelIndex top = box_->view()->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void TCustomComboBox::SetTopIndex(int value) {
    // With no items the range for clamp would be 0 to -1, which it does not allow.
    if (items_.Count() == 0)
        return;
    value = std::clamp(value, 0, items_.Count() - 1);
    box_->view()->scrollTo(box_->model()->index(value, 0), QAbstractItemView::PositionAtTop);
}

void TCustomComboBox::SetItemHeight(int value) {
    if (value <= 0)
        return;
    itemHeight_ = value;
    ApplyDelegate();
}

// The delegate is exchanged when the kind of drawing changes, not at each call. The list is laid
// out again in either case, because item heights may have changed under the same delegate.
void TCustomComboBox::ApplyDelegate() {
    const bool ownerDraw = style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable;
    QAbstractItemDelegate* now = box_->itemDelegate();
    if (ownerDraw && !dynamic_cast<TComboItemDelegate*>(now))
        box_->setItemDelegate(new TComboItemDelegate(*this));
    else if (!ownerDraw && dynamic_cast<TComboItemDelegate*>(now))
        box_->setItemDelegate(new QStyledItemDelegate(box_.get()));
    box_->view()->doItemsLayout();
}

// Turning sorting off leaves the items in the order they have; later ones are then added at the
// end.
void TCustomComboBox::SetSorted(bool value) {
    if (value == sorted_)
        return;
    sorted_ = value;
    if (value)
        items_.Sort();
}

// The value is kept even without an edit field, and SetupEditField applies it when a style brings
// one.
void TCustomComboBox::SetCharCase(TEditCharCase value) {
    charCase_ = value;
    if (QLineEdit* edit = EditField()) {
        RulesOf(*edit).CharCase = value;
        if (value != ecNormal)
            SetText(CasedText(Caption(), value));
    }
}

void TCustomComboBox::SetMaxLength(int value) {
    maxLength_ = std::max(0, value);
    if (QLineEdit* edit = EditField())
        RulesOf(*edit).MaxLength = maxLength_;
}

void TCustomComboBox::SetEditReadOnly(bool value) {
    editReadOnly_ = value;
    if (QLineEdit* edit = EditField())
        edit->setReadOnly(value);
}

int TCustomComboBox::SelStart() const {
    const QLineEdit* edit = EditField();
    if (!edit)
        return 0;
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

void TCustomComboBox::SetSelStart(int value) {
    if (QLineEdit* edit = EditField())
        edit->setCursorPosition(std::clamp(value, 0, static_cast<int>(edit->text().size())));
}

int TCustomComboBox::SelLength() const {
    const QLineEdit* edit = EditField();
    return edit && edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
}

void TCustomComboBox::SetSelLength(int value) {
    if (QLineEdit* edit = EditField()) {
        const int start = SelStart();
        const int length = std::clamp(value, 0, static_cast<int>(edit->text().size()) - start);
        // The caret stays at the end of the selection, as the platform's edit keeps it.
        edit->setSelection(start, length);
    }
}

std::string TCustomComboBox::SelText() const {
    const QLineEdit* edit = EditField();
    return edit ? FromQt(edit->selectedText()) : std::string();
}

void TCustomComboBox::SelectAll() {
    if (QLineEdit* edit = EditField())
        edit->selectAll();
}

// Works on the edit field directly. Without one the host's typing widget is the box itself, which
// has no clipboard slots, so nothing is done.
void TCustomComboBox::CopyToClipboard() {
    if (QLineEdit* edit = EditField())
        edit->copy();
}

void TCustomComboBox::CutToClipboard() {
    if (QLineEdit* edit = EditField(); edit && !editReadOnly_)
        edit->cut();
}

void TCustomComboBox::PasteFromClipboard() {
    if (QLineEdit* edit = EditField(); edit && !editReadOnly_)
        edit->paste();
}

// canvas_ is set while the face or a list item is being painted; asking for it at other times
// throws instead of drawing on a painter that is gone.
TCanvas& TCustomComboBox::Canvas() {
    if (!canvas_)
        throw std::logic_error("the canvas is only there while the control paints");
    return *canvas_;
}

void TCustomComboBox::Change() {
    if (OnChange)
        OnChange(this);
}

// OnChange stands in when no OnSelect is set; with OnSelect set, a choice does not call OnChange
// from here.
void TCustomComboBox::Select() {
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBox::DropDown() {
    if (OnDropDown)
        OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
    if (OnCloseUp)
        OnCloseUp(this);
}

// Called with the object of an item that is being removed, before its text goes; nothing is done
// with it here.
void TCustomComboBox::DeleteItem(std::intptr_t) {}

// A handler replaces the whole drawing. By default the ground is filled with the brush the caller
// prepared, and the text is left out for index -1, which the face passes when nothing is chosen.
void TCustomComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    TCanvas& c = Canvas();
    c.FillRect(rect);
    if (index >= 0 && index < items_.Count())
        c.TextOut(rect.Left + 2, rect.Top, items_.Get(index));
}

void TCustomComboBox::MeasureItem(int index, int& height) {
    if (OnMeasureItem)
        OnMeasureItem(this, index, height);
}

// Lends the painter's canvas to the control for this one painting and takes it back at the end,
// even if a handler throws.
void TCustomComboBox::PaintFace(QPainter& painter) {
    TCanvas canvas(painter);
    canvas.Font().Assign(Font());
    canvas.Brush().SetColor(Color());
    const TScopedValue painting(canvas_, &canvas);
    PaintControl(canvas);
}

void TCustomComboBox::PaintControl(TCanvas& canvas) {
    canvas.Brush().SetColor(Color());
    canvas.FillRect(ClientRect());
    PaintSunkenBorder(canvas, ClientRect());
    const TRect button = ButtonRect();
    // The drop-down button: a raised face, sunken flat while the list is down.
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect(button);
    const auto ring = [&canvas](const TRect& q, TColor upperLeft, TColor lowerRight) {
        canvas.Pen().SetColor(upperLeft);
        canvas.MoveTo(q.Left, q.Bottom - 1);
        canvas.LineTo(q.Left, q.Top);
        canvas.LineTo(q.Right, q.Top);
        canvas.Pen().SetColor(lowerRight);
        canvas.MoveTo(q.Right - 1, q.Top + 1);
        canvas.LineTo(q.Right - 1, q.Bottom - 1);
        canvas.LineTo(q.Left, q.Bottom - 1);
    };
    const bool down = droppedDown_;
    if (down) {
        ring(button, clBtnShadow, clBtnShadow);
    } else {
        ring(button, cl3DLight, cl3DDkShadow);
        ring(InflateRect(button, -1, -1), clBtnHighlight, clBtnShadow);
    }
    // While the list is down the arrow moves one pixel right and down, as if pressed: in a button
    // from 126 to 143, cx goes from 134 to 135.
    const int cx = (button.Left + button.Right) / 2 + (down ? 1 : 0);
    const int cy = (button.Top + button.Bottom) / 2 + (down ? 1 : 0);
    const TPoint arrow[] = {{cx - 4, cy - 2}, {cx + 3, cy - 2}, {cx, cy + 1}};
    canvas.Brush().SetColor(Enabled() ? clBtnText : clGrayText);
    canvas.Pen().SetColor(Enabled() ? clBtnText : clGrayText);
    canvas.Polygon(arrow);
    if (HasEditField())
        return; // the edit field shows the text
    const TRect text = EditFieldRect();
    // With the list down its own mark shows the choice, so the face is highlighted just when it
    // has the focus and the list is closed.
    const bool highlighted = hasFocus() && !down;
    if (style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable) {
        canvas.Brush().SetColor(Color());
        // odComboBoxEdit tells a handler that it draws the face and not a row of the list; the
        // index may be -1.
        DrawItem(ItemIndex(), text,
                 odComboBoxEdit | (highlighted ? odSelected | odFocused : 0) |
                     (Enabled() ? 0 : odDisabled));
        return;
    }
    canvas.Brush().SetColor(highlighted ? clHighlight : Color());
    canvas.FillRect(text);
    canvas.Font().Assign(Font());
    if (highlighted)
        canvas.Font().SetColor(clHighlightText);
    else if (!Enabled())
        canvas.Font().SetColor(clGrayText);
    if (ItemIndex() >= 0) {
        // The highlight is already filled in, so the text is drawn without a ground. It is centred
        // by the height of "W", which keeps the line in the same place for each item.
        canvas.Brush().SetStyle(bsClear);
        canvas.TextRect(text, text.Left + 1,
                        text.Top + (text.Height() - canvas.TextHeight("W")) / 2,
                        items_.Get(ItemIndex()));
    }
    if (highlighted)
        canvas.DrawFocusRect(text);
}

// A dropped list closes on Enter (taking the item) or Esc: at the key-down in the list styles,
// at the typed character when the edit field has the keys.
void TCustomComboBox::KeyDownDefault(std::uint16_t key, TShiftState) {
    // ClosePopupBy works with characters, so Esc is passed as 27 and Return as 13; the 0 for other
    // keys closes nothing.
    if (popupShowing_ && !HasEditField())
        ClosePopupBy(key == VK_ESCAPE ? 27 : key == VK_RETURN ? 13 : 0);
}

// The handlers come first and may change or cancel the character. One that closed the list is
// cleared, so Enter or Esc is not passed on to the edit field as well.
void TCustomComboBox::CharMessage(char32_t& ch) {
    TEditorHost::CharMessage(ch);
    if (popupShowing_ && HasEditField() && ClosePopupBy(ch))
        ch = 0;
}

// Esc closes without popupAccepted_ and so reports SelEndCancel; Enter takes the marked item. The
// result tells whether the character was used.
bool TCustomComboBox::ClosePopupBy(char32_t ch) {
    if (ch == 27)
        box_->hidePopup();
    else if (ch == 13)
        PopupAccepted();
    else
        return false;
    return true;
}

// The face is painted in the inner box's paint event, so it is the box that has to be updated.
void TCustomComboBox::RepaintFace() {
    box_->update();
}

// An open list is scrolled and its choice left alone. With the list closed the wheel steps through
// the items as the user's own choice: at item 4, a notch up picks 3, and at item 0 it changes
// nothing and calls no handler.
void TCustomComboBox::DefaultMouseWheel(TShiftState, int notches) {
    if (popupShowing_) {
        SetTopIndex(TopIndex() - notches * static_cast<int>(win::WheelScrollLines()));
        return;
    }
    const int next = std::clamp(ItemIndex() - notches, 0, items_.Count() - 1);
    if (items_.Count() > 0 && next != ItemIndex())
        UserSelected(next);
}

std::optional<std::int64_t> TCustomComboBox::GetOrdProp(std::string_view name) const {
    using text::SameText;
    if (SameText(name, "ItemIndex"))
        return ItemIndex();
    if (SameText(name, "Style"))
        return static_cast<std::int64_t>(style_);
    if (SameText(name, "ItemHeight"))
        return itemHeight_;
    if (SameText(name, "DropDownCount"))
        return dropDownCount_;
    if (SameText(name, "Sorted"))
        return sorted_;
    if (SameText(name, "MaxLength"))
        return maxLength_;
    if (SameText(name, "AutoDropDown"))
        return autoDropDown_;
    return TEditorHost::GetOrdProp(name);
}

// Style is checked before the cast, and a number outside the range goes to the base class. The
// other values are passed on as they are, because their setters correct them: an ItemIndex beyond
// the list means no choice.
bool TCustomComboBox::SetOrdProp(std::string_view name, std::int64_t value) {
    using text::SameText;
    const auto i = static_cast<int>(value);
    if (SameText(name, "ItemIndex"))
        SetItemIndex(i);
    else if (SameText(name, "Style") && value >= 0 && value <= 4)
        SetStyle(static_cast<TComboBoxStyle>(value));
    else if (SameText(name, "ItemHeight"))
        SetItemHeight(i);
    else if (SameText(name, "DropDownCount"))
        SetDropDownCount(i);
    else if (SameText(name, "Sorted"))
        SetSorted(value != 0);
    else if (SameText(name, "MaxLength"))
        SetMaxLength(i);
    else if (SameText(name, "AutoDropDown"))
        SetAutoDropDown(value != 0);
    else
        return TEditorHost::SetOrdProp(name, value);
    return true;
}

std::optional<std::int64_t> TEditorHost::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "BorderStyle"))
        return static_cast<std::int64_t>(borderStyle_);
    return TWinControl::GetOrdProp(name);
}

bool TEditorHost::SetOrdProp(std::string_view name, std::int64_t value) {
    if (text::SameText(name, "BorderStyle")) {
        SetBorderStyle(value == 0 ? bsNone : bsSingle);
        return true;
    }
    return TWinControl::SetOrdProp(name, value);
}

// The editors offer their content as Text. Caption is answered with nothing rather than passed to
// the base class, so the same string does not appear under two names.
std::optional<std::string> TEditorHost::GetStrProp(std::string_view name) const {
    if (text::SameText(name, "Text"))
        return Text();
    if (text::SameText(name, "Caption"))
        return std::nullopt;
    return TWinControl::GetStrProp(name);
}

bool TEditorHost::SetStrProp(std::string_view name, std::string_view value) {
    if (text::SameText(name, "Text")) {
        SetText(value);
        return true;
    }
    // Refused here, in step with GetStrProp, so that the base class cannot set the text under this
    // name.
    if (text::SameText(name, "Caption"))
        return false;
    return TWinControl::SetStrProp(name, value);
}

} // namespace vcl
