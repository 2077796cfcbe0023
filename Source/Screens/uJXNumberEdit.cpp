#include "Screens/uJXNumberEdit.h"

#include "Platform/Text/Format.h"
#include "Platform/Text/SysUtils.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Win/SystemMetrics.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

using namespace vcl;

TJXNumberEdit::TJXNumberEdit(TComponent* owner)
    : TWinControl(owner), edit_(std::make_unique<QLineEdit>(this)) {
    SetTabStop(true);
    SetBounds(0, 0, 121, 21);
    edit_->setFrame(true);
    edit_->installEventFilter(this);
    setFocusProxy(edit_.get());
    QObject::connect(edit_.get(), &QLineEdit::textChanged, edit_.get(),
                     [this] { EditorTextChanged(); });
    SetAlignment(alignment_);
    SetText(FormatText(0));
}

TJXNumberEdit::~TJXNumberEdit() {
    edit_->removeEventFilter(this);
}

double TJXNumberEdit::TextToValue(std::string_view text) {
    const bool negative = text.find_first_of("-(") != std::string_view::npos;
    std::string kept;
    for (const char c : text)
        if ((c >= '0' && c <= '9') || c == text::DecimalSeparator)
            kept += c;
    if (kept.empty())
        return 0;
    double value = 0;
    if (!text::TryStrToFloat(kept, value))
        return 0;
    return negative ? -value : value;
}

std::string TJXNumberEdit::FormatText(double value) const {
    return text::FormatFloat(displayFormat_, value);
}

double TJXNumberEdit::Value() const {
    return Text().empty() ? min_ : TextToValue(Text());
}

void TJXNumberEdit::SetValue(double value) {
    if (Text().empty() || value != TextToValue(Text()))
        SetText(FormatText(value));
}

std::int64_t TJXNumberEdit::IntValue() const {
    return static_cast<std::int64_t>(std::nearbyint(Value()));
}

void TJXNumberEdit::SetDisplayFormat(std::string_view format) {
    if (format == displayFormat_)
        return;
    const double value = Value();
    displayFormat_ = std::string(format);
    SetText(FormatText(value));
}

void TJXNumberEdit::SetMin(double value) {
    min_ = value;
    if (min_ > max_)
        max_ = min_;
}

void TJXNumberEdit::SetMax(double value) {
    max_ = value;
    if (max_ < min_)
        min_ = max_;
}

bool TJXNumberEdit::ReadOnly() const {
    return edit_->isReadOnly();
}

void TJXNumberEdit::SetReadOnly(bool value) {
    edit_->setReadOnly(value);
}

void TJXNumberEdit::SetAlignment(TAlignment value) {
    alignment_ = value;
    const Qt::Alignment horizontal = value == taRightJustify ? Qt::AlignRight
                                     : value == taCenter     ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
    edit_->setAlignment(horizontal | Qt::AlignVCenter);
}

void TJXNumberEdit::SelectAll() {
    edit_->selectAll();
}

bool TJXNumberEdit::IsValidChar(char32_t ch) const {
    if (ch < U' ')
        return ch != U'\r';
    const QString text = edit_->text();
    const int caret = edit_->cursorPosition();
    const QString selected = edit_->selectedText();
    const int selStart = edit_->hasSelectedText() ? edit_->selectionStart() : caret;
    const bool signed_ = text.startsWith('+') || text.startsWith('-');
    if (ch == static_cast<char32_t>(text::DecimalSeparator))
        return !integersOnly_ && (!text.contains(text::DecimalSeparator) ||
                                  selected.contains(text::DecimalSeparator));
    if (ch >= U'0' && ch <= U'9')
        return !(caret == 0 && selected.isEmpty() && signed_);
    if (ch == U'+' || ch == U'-') {
        if (caret == 0 && selected.isEmpty() && !text.contains('+') && !text.contains('-'))
            return true;
        return selected == text ||
               (selStart == 0 && (selected.contains('+') || selected.contains('-')));
    }
    return false;
}

void TJXNumberEdit::CaptionChanged() {
    if (!syncing_) {
        const QString text = QString::fromStdString(Caption());
        if (edit_->text() != text) {
            syncing_ = true;
            edit_->setText(text);
            syncing_ = false;
        }
    }
    if (OnChange)
        OnChange(this);
}

void TJXNumberEdit::EditorTextChanged() {
    if (syncing_)
        return;
    syncing_ = true;
    SetCaption(edit_->text().toStdString());
    syncing_ = false;
}

void TJXNumberEdit::FontChanged() {
    TWinControl::FontChanged();
    edit_->setFont(ToQFont(Font()));
}

void TJXNumberEdit::ColorChanged() {
    TWinControl::ColorChanged();
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, ToQColor(Color()));
    palette.setColor(QPalette::Text, ToQColor(Font().Color()));
    edit_->setPalette(palette);
}

void TJXNumberEdit::DoEnter() {
    if (!Text().empty())
        SetText(FormatText(Value()));
    TWinControl::DoEnter();
}

void TJXNumberEdit::DoExit() {
    double value = Value();
    if (min_ != max_ || checkRange_)
        value = std::clamp(value, min_, max_);
    SetText(FormatText(value));
    TWinControl::DoExit();
}

void TJXNumberEdit::resizeEvent(QResizeEvent* event) {
    TWinControl::resizeEvent(event);
    edit_->setGeometry(0, 0, Width(), Height());
}

bool TJXNumberEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_.get() || event->type() != QEvent::KeyPress)
        return TWinControl::eventFilter(watched, event);
    auto& key = static_cast<QKeyEvent&>(*event);
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (tabOnEnter_ && key.modifiers() == Qt::NoModifier) {
            if (TCustomForm* form = ParentForm())
                form->SelectNext(this, true, true);
            return true;
        }
        [[fallthrough]];
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // the form's dialog keys and the focus moves are the control's, not the line edit's
        keyPressEvent(&key);
        return true;
    default:
        break;
    }
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString text = key.text();
    if (text.isEmpty() || edit_->isReadOnly())
        return false;
    const char32_t ch = text.toUcs4().value(0);
    if (!IsValidChar(ch)) {
        win::MessageBeep();
        return true;
    }
    return false;
}
