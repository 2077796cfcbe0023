/*
 * Keeps a Qt button and the control's own checked_ flag in step. A change by the program enters
 * through SetChecked, a change by the user through the button's toggled signal and ButtonToggled;
 * both store the new flag before they call StateChanged, where the derived classes run Click.
 * syncing_ is set while the code itself moves the button, so that the signal this raises is not
 * taken for the user's.
 */
#include "Platform/Vcl/RzRadChk.h"

#include "Platform/Win/HandlerGuard.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QRadioButton>

namespace vcl {

TRzButtonControl::TRzButtonControl(TComponent* owner, std::unique_ptr<QAbstractButton> button)
    : TWinControl(owner), button_(std::move(button)) {
    button_->setParent(this);
    button_->setAutoFillBackground(false);
    // Qt would look for rivals among the button's own siblings, but each button sits alone in its
    // control; TRzRadioButton::StateChanged does the excluding instead.
    button_->setAutoExclusive(false);
    button_->setCheckable(true);
    button_->installEventFilter(this);
    setFocusProxy(button_.get());
    QObject::connect(button_.get(), &QAbstractButton::toggled, this,
                     [this](bool checked) { win::Guarded([&] { ButtonToggled(checked); }); });
    SetTabStop(true);
    SetBounds(0, 0, 97, 17);
    ApplyLook();
}

// Members die before the base class, so the signal and the filter are cut first; otherwise the
// dying button could still call into a half-destroyed control.
TRzButtonControl::~TRzButtonControl() {
    QObject::disconnect(button_.get(), nullptr, this, nullptr);
    button_->removeEventFilter(this);
}

void TRzButtonControl::SetChecked(bool value) {
    // Setting the state it already has runs no OnClick.
    if (value == checked_)
        return;
    checked_ = value;
    {
        const TScopedValue scope(syncing_, true);
        button_->setChecked(value);
    }
    StateChanged();
}

void TRzButtonControl::ButtonToggled(bool checked) {
    if (syncing_ || checked == checked_)
        return;
    // Qt has already unchecked the button when the signal arrives. A refused uncheck puts the mark
    // back; checked_ stayed true all along, so StateChanged does not run.
    if (!checked && !AcceptsUncheck()) {
        const TScopedValue scope(syncing_, true);
        button_->setChecked(true);
        return;
    }
    checked_ = checked;
    StateChanged();
}

bool TRzButtonControl::DialogChar(char32_t ch, TShiftState shift) {
    if (!IsAccel(ch, Caption()) || !CanFocus())
        return TWinControl::DialogChar(ch, shift);
    SetFocus();
    // The click follows only if the focus really arrived; the key counts as used either way.
    if (Focused())
        button_->click();
    return true;
}

void TRzButtonControl::CaptionChanged() {
    button_->setText(QString::fromStdString(Caption()));
    TWinControl::CaptionChanged();
}

void TRzButtonControl::ColorChanged() {
    TWinControl::ColorChanged();
    ApplyLook();
}

void TRzButtonControl::FontChanged() {
    TWinControl::FontChanged();
    ApplyLook();
}

void TRzButtonControl::EnabledChanged() {
    TWinControl::EnabledChanged();
    ApplyLook();
}

void TRzButtonControl::ApplyLook() {
    QPalette pal = button_->palette();
    const QColor text = ToQColor(Font().Color());
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        pal.setColor(g, QPalette::WindowText, text);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, ToQColor(clGrayText));
    pal.setColor(QPalette::Window, ToQColor(Color()));
    button_->setPalette(pal);
    button_->setFont(ToQFont(Font()));
}

void TRzButtonControl::resizeEvent(QResizeEvent* event) {
    TWinControl::resizeEvent(event);
    button_->setGeometry(0, 0, Width(), Height());
}

bool TRzButtonControl::eventFilter(QObject* watched, QEvent* event) {
    bool taken = false;
    win::Guarded([&] {
        // The focus proxy sends the focus to the button, so its focus events are handed to the
        // control's own handlers.
        if (watched == button_.get()) {
            if (event->type() == QEvent::FocusIn)
                focusInEvent(static_cast<QFocusEvent*>(event));
            else if (event->type() == QEvent::FocusOut)
                focusOutEvent(static_cast<QFocusEvent*>(event));
        }
        taken = TWinControl::eventFilter(watched, event);
    });
    return taken;
}

std::optional<std::int64_t> TRzButtonControl::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "Checked"))
        return checked_ ? 1 : 0;
    return TWinControl::GetOrdProp(name);
}

bool TRzButtonControl::SetOrdProp(std::string_view name, std::int64_t value) {
    if (!text::SameText(name, "Checked"))
        return TWinControl::SetOrdProp(name, value);
    SetChecked(value != 0);
    return true;
}

bool TRzButtonControl::HasProperty(std::string_view name) const {
    return text::SameText(name, "Checked") || TWinControl::HasProperty(name);
}

TRzCheckBox::TRzCheckBox(TComponent* owner)
    : TRzButtonControl(owner, std::make_unique<QCheckBox>()) {}

TRzRadioButton::TRzRadioButton(TComponent* owner)
    : TRzButtonControl(owner, std::make_unique<QRadioButton>()) {}

void TRzRadioButton::StateChanged() {
    if (!Checked())
        return;
    // Siblings are unchecked before Click, so a handler finds only this one checked among them.
    // Each sibling's own StateChanged returns early, being unchecked, and runs no Click.
    if (TWinControl* parent = Parent())
        for (TControl* sibling : parent->ControlList())
            if (auto* radio = dynamic_cast<TRzRadioButton*>(sibling); radio && radio != this)
                radio->SetChecked(false);
    Click();
}

} // namespace vcl
