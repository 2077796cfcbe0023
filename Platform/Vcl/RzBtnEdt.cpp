/*
 * Places two tool buttons inside an edit and keeps their face, position and enabled state in step
 * with it. The setters for kind, glyph text and visibility store the value and then run one of two
 * shared steps: ShowKind redraws one button's face, ArrangeButtons lays out both and reserves the
 * room the text loses on the right. A click travels from Qt's signal through win::Guarded to the
 * virtual ButtonClick or AltBtnClick, which calls the event handler if one is set.
 */
#include "Platform/Vcl/RzBtnEdt.h"

#include "Platform/Win/HandlerGuard.h"

#include <QApplication>
#include <QStyle>
#include <QToolButton>

namespace vcl {

namespace {

std::unique_ptr<QToolButton> MakeButton(QWidget* parent) {
    auto button = std::make_unique<QToolButton>(parent);
    // A click must not take the keyboard focus away from the edit.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(false);
    // A child widget with no cursor of its own shows its parent's, so the arrow is set explicitly.
    button->setCursor(Qt::ArrowCursor);
    return button;
}

} // namespace

TRzButtonEdit::TRzButtonEdit(TComponent* owner)
    : TCustomEdit(owner), button_(MakeButton(this)), altBtn_(MakeButton(this)) {
    QObject::connect(button_.get(), &QToolButton::clicked, this,
                     [this] { win::Guarded([this] { ButtonClick(); }); });
    QObject::connect(altBtn_.get(), &QToolButton::clicked, this,
                     [this] { win::Guarded([this] { AltBtnClick(); }); });
    ShowKind(*button_, buttonKind_, buttonGlyphText_);
    ShowKind(*altBtn_, altBtnKind_, altBtnGlyphText_);
    ArrangeButtons();
}

TRzButtonEdit::~TRzButtonEdit() {
    // Disconnected first, so that no click signal reaches an edit that is being destroyed. The
    // buttons are Qt children too, but the unique_ptr members delete them before the QWidget base
    // deletes its children, so each goes once.
    QObject::disconnect(button_.get(), nullptr, this, nullptr);
    QObject::disconnect(altBtn_.get(), nullptr, this, nullptr);
}

void TRzButtonEdit::ShowKind(QToolButton& button, TButtonKind kind, const std::string& glyphText) {
    const auto standard = [&button](QStyle::StandardPixmap pixmap) {
        button.setText(QString());
        button.setIcon(QApplication::style()->standardIcon(pixmap));
    };
    const auto text = [&button](std::string_view s) {
        // The icon has to go: by default a tool button that has an icon shows it instead of the
        // text.
        button.setIcon(QIcon());
        button.setText(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())));
    };
    switch (kind) {
    case TButtonKind::bkFolder:
        standard(QStyle::SP_DirOpenIcon);
        break;
    case TButtonKind::bkDropDown:
    case TButtonKind::bkCalendar:
        standard(QStyle::SP_ArrowDown);
        break;
    case TButtonKind::bkAccept:
        standard(QStyle::SP_DialogApplyButton);
        break;
    case TButtonKind::bkReject:
        standard(QStyle::SP_DialogCancelButton);
        break;
    case TButtonKind::bkFind:
    case TButtonKind::bkSearch:
        standard(QStyle::SP_FileDialogContentsView);
        break;
    case TButtonKind::bkCalc:
        text("=");
        break;
    case TButtonKind::bkLookup:
        text("…");
        break;
    case TButtonKind::bkCustom:
        text(glyphText);
        break;
    }
}

void TRzButtonEdit::SetButtonKind(TButtonKind value) {
    buttonKind_ = value;
    ShowKind(*button_, value, buttonGlyphText_);
}

void TRzButtonEdit::SetAltBtnKind(TButtonKind value) {
    altBtnKind_ = value;
    ShowKind(*altBtn_, value, altBtnGlyphText_);
}

void TRzButtonEdit::SetButtonGlyphText(std::string_view value) {
    buttonGlyphText_ = std::string(value);
    ShowKind(*button_, buttonKind_, buttonGlyphText_);
}

void TRzButtonEdit::SetAltBtnGlyphText(std::string_view value) {
    altBtnGlyphText_ = std::string(value);
    ShowKind(*altBtn_, altBtnKind_, altBtnGlyphText_);
}

void TRzButtonEdit::SetButtonHint(std::string_view value) {
    button_->setToolTip(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

void TRzButtonEdit::SetAltBtnHint(std::string_view value) {
    altBtn_->setToolTip(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

void TRzButtonEdit::SetButtonVisible(bool value) {
    // The wish is kept in a flag, because QWidget::isVisible also answers false while the edit
    // itself is hidden.
    buttonVisible_ = value;
    ArrangeButtons();
}

void TRzButtonEdit::SetAltBtnVisible(bool value) {
    altBtnVisible_ = value;
    ArrangeButtons();
}

void TRzButtonEdit::ButtonClick() {
    if (OnButtonClick)
        OnButtonClick(this);
}

void TRzButtonEdit::AltBtnClick() {
    if (OnAltBtnClick)
        OnAltBtnClick(this);
}

// Works from the right edge inwards, so a hidden button leaves no gap. With a width of 121, a
// border of 2 and both buttons shown, the main one starts at 102, the alternate one at 85, and the
// right text margin is 34; with only the main one it is 17.
void TRzButtonEdit::ArrangeButtons() {
    const int border = BorderWidth();
    // An edit lower than its two borders gives 0, not a negative height.
    const int height = std::max(0, Height() - 2 * border);
    int right = Width() - border;
    // The main button at the right edge, the alternate one left of it.
    for (auto [button, shown] :
         {std::pair{button_.get(), buttonVisible_}, std::pair{altBtn_.get(), altBtnVisible_}}) {
        button->setVisible(shown);
        if (!shown)
            continue;
        right -= DefaultButtonWidth;
        button->setGeometry(right, border, DefaultButtonWidth, height);
        button->raise();
    }
    SetEditMargins(0, Width() - border - right);
}

void TRzButtonEdit::resizeEvent(QResizeEvent* event) {
    TCustomEdit::resizeEvent(event);
    ArrangeButtons();
}

void TRzButtonEdit::EnabledChanged() {
    TCustomEdit::EnabledChanged();
    button_->setEnabled(Enabled());
    altBtn_->setEnabled(Enabled());
}

} // namespace vcl
