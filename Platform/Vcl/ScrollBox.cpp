/*
 * Scrolls by moving the children: position_ holds the distance, and each child's Top already has
 * it taken off. The bar, the wheel and ScrollLine all go through SetVertPosition, which clamps,
 * moves the children and lays out again. UpdateScrollBar then fits the bar to the result, with
 * updating_ keeping the bar's own signals and nested layouts from starting another round.
 */
#include "Platform/Vcl/ScrollBox.h"

#include "Platform/Win/HandlerGuard.h"
#include "Platform/Win/SystemMetrics.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace vcl {

TScrollBox::TScrollBox(TComponent* owner)
    : TWinControl(owner), bar_(std::make_unique<QScrollBar>(Qt::Vertical, this)) {
    SetBounds(0, 0, 185, 41);
    SetTabStop(true);
    bar_->setSingleStep(LineIncrement);
    bar_->hide();
    QObject::connect(bar_.get(), &QScrollBar::valueChanged, bar_.get(), [this](int value) {
        win::Guarded([&] {
            if (!updating_)
                SetVertPosition(value);
        });
    });
}

TScrollBox::~TScrollBox() = default;

bool TScrollBox::VertScrollBarVisible() const {
    // Not isVisible, which would be false for as long as the box itself is not on the screen.
    return !bar_->isHidden();
}

TRect TScrollBox::AdjustClientRect() const {
    TRect r = ClientRect();
    if (VertScrollBarVisible())
        r.Right = std::max(r.Left, r.Right - win::GetSystemMetrics(win::SM_CXVSCROLL));
    return r;
}

int TScrollBox::VertRange() const {
    int bottom = 0;
    // Adding position_ undoes the scrolling: a child at Top 60 with height 25, scrolled by 40,
    // reaches to 125.
    for (const TControl* c : ControlList())
        if (c->Visible())
            bottom = std::max(bottom, c->Top() + c->Height() + position_);
    return bottom;
}

void TScrollBox::SetVertPosition(int value) {
    const int limit = std::max(0, VertRange() - AdjustClientRect().Height());
    value = std::clamp(value, 0, limit);
    const int delta = value - position_;
    if (delta == 0)
        return;
    position_ = value;
    // Only unaligned children are moved by hand; the aligned ones get their place from Realign,
    // whose rectangle AlignControls shifts by the new position_. Alignment is held off until all
    // have moved.
    DisableAlign();
    for (TControl* c : ControlList())
        if (c->Align() == alNone)
            c->SetBounds(c->Left(), c->Top() - delta, c->Width(), c->Height());
    EnableAlign();
    Realign();
    UpdateScrollBar();
}

void TScrollBox::ScrollLine(bool down) {
    SetVertPosition(position_ + (down ? LineIncrement : -LineIncrement));
}

void TScrollBox::AlignControls(TRect rect) {
    // aligned children stand in the scrolled area
    rect.Top -= position_;
    rect.Bottom -= position_;
    TWinControl::AlignControls(rect);
    UpdateScrollBar();
}

void TScrollBox::UpdateScrollBar() {
    if (updating_)
        return;
    updating_ = true;
    const int range = VertRange();
    const bool show = range > Height();
    // Showing or hiding the bar changes the client width, so the children are laid out again
    // before the page is measured.
    if (show != VertScrollBarVisible()) {
        bar_->setVisible(show);
        Realign();
    }
    const int page = AdjustClientRect().Height();
    bar_->setGeometry(Width() - win::GetSystemMetrics(win::SM_CXVSCROLL), 0,
                      win::GetSystemMetrics(win::SM_CXVSCROLL), Height());
    bar_->setRange(0, std::max(0, range - page));
    bar_->setPageStep(std::max(1, page));
    bar_->setValue(position_);
    bar_->raise();
    updating_ = false;
    // Content that shrank pulls the position back: with range 100, page 80 and position 50 it
    // becomes 20. This waits until updating_ is cleared, since SetVertPosition needs to update the
    // bar again.
    if (position_ > std::max(0, range - page))
        SetVertPosition(range - page);
}

void TScrollBox::resizeEvent(QResizeEvent* event) {
    TWinControl::resizeEvent(event);
    UpdateScrollBar();
}

void TScrollBox::wheelEvent(QWheelEvent* event) {
    event->accept();
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    bool handled = false;
    if (OnMouseWheel) {
        const QPoint p = event->position().toPoint();
        OnMouseWheel(this, ShiftStateOf(event->modifiers()), delta, TPoint{p.x(), p.y()}, handled);
    }
    if (handled)
        return;
    // One notch is 120. At 3 lines a notch, a delta of -120 gives -3 lines and scrolls 24 pixels
    // down.
    const int lines = static_cast<int>(win::WheelScrollLines()) * delta / 120;
    SetVertPosition(position_ - lines * LineIncrement);
}

} // namespace vcl
