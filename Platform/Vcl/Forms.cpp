/*
 * Maps the life of a form onto a Qt window: creation, showing, activation, closing and modal
 * running. Closing asks CloseQuery first and then DoClose, whose action decides whether the form
 * stays, hides, minimises or is freed. A modal form is asked the same two questions, but from a
 * queued call that ends its event loop. ShowModal keeps loop_ pointing at that loop while it runs,
 * which is how Close and SetModalResult know that the form is modal.
 */
#include "Platform/Vcl/Forms.h"

#include "Platform/Win/HandlerGuard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QShowEvent>

namespace vcl {

TCustomForm* FormOfWidget(QWidget* widget) {
    // Tests only the widget itself, not its parents; null or any other kind of widget gives null.
    return dynamic_cast<TCustomForm*>(widget);
}

void FreeWidget(std::unique_ptr<QWidget>& widget) {
    // This has to run while the object is still whole: once its destructor has started, virtual
    // calls no longer reach the derived class. The Destroying test keeps it from being run again
    // for a component already on its way out.
    if (auto* c = dynamic_cast<TComponent*>(widget.get()); c && !c->Destroying())
        c->BeforeDestruction();
    widget.reset();
}

TRect ScreenWorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return Rect(0, 0, 1024, 768);
    const QRect r = screen->availableGeometry();
    return Bounds(r.x(), r.y(), r.width(), r.height());
}

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
    StoreVisible(false);
    SetParentColor(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
    ApplyWindowFlags();
}

TCustomForm::~TCustomForm() {
    if (loop_)
        loop_->quit();
}

void TCustomForm::AfterConstruction() {
    TWinControl::AfterConstruction();
    DoCreate();
}

void TCustomForm::BeforeDestruction() {
    TWinControl::BeforeDestruction();
    // The flag makes OnDestroy fire once, however often this method is called.
    if (!destroyed_) {
        destroyed_ = true;
        DoDestroy();
    }
}

void TCustomForm::DoCreate() {
    if (OnCreate)
        OnCreate(this);
}

void TCustomForm::DoDestroy() {
    if (OnDestroy)
        OnDestroy(this);
}

void TCustomForm::DoShow() {
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide)
        OnHide(this);
}

void TCustomForm::Activate() {
    if (OnActivate)
        OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (OnDeactivate)
        OnDeactivate(this);
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
    if (OnClose)
        OnClose(this, action);
}

void TCustomForm::SetParent(TWinControl* parent) {
    TWinControl::SetParent(parent);
    ApplyWindowFlags();
}

void TCustomForm::ApplyWindowFlags() {
    // Window flags would turn a form embedded in a parent into a separate window.
    if (Parent())
        return;
    const bool wasVisible = isVisible();
    Qt::WindowFlags flags = borderStyle_ == bsDialog ? Qt::Dialog : Qt::Window;
    if (borderStyle_ == bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        // CustomizeWindowHint switches off Qt's default buttons, so only those added below are
        // asked for. A dialog never gets minimise or maximise, whatever its border icons say.
        flags |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        if (borderIcons_ & biSystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (borderStyle_ != bsDialog && (borderIcons_ & biMinimize))
            flags |= Qt::WindowMinimizeButtonHint;
        if (borderStyle_ != bsDialog && (borderIcons_ & biMaximize))
            flags |= Qt::WindowMaximizeButtonHint;
    }
    // setWindowFlags hides the widget, so it is called only for a real change, and a form that was
    // visible is shown again afterwards.
    if (flags != windowFlags())
        setWindowFlags(flags);
    if (wasVisible)
        show();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    ApplyWindowFlags();
}

void TCustomForm::SetBorderIcons(TBorderIcons icons) {
    borderIcons_ = icons;
    ApplyWindowFlags();
}

void TCustomForm::SetBorderWidth(int width) {
    borderWidth_ = std::max(0, width);
    Realign();
}

TRect TCustomForm::AdjustClientRect() const {
    return InflateRect(ClientRect(), -borderWidth_, -borderWidth_);
}

void TCustomForm::CaptionChanged() {
    setWindowTitle(QString::fromStdString(Caption()));
    TWinControl::CaptionChanged();
}

void TCustomForm::SetVisible(bool visible) {
    // An embedded form shows and hides like any other control, without position or window state.
    if (Parent()) {
        TWinControl::SetVisible(visible);
        return;
    }
    StoreVisible(visible);
    if (!visible) {
        hide();
        return;
    }
    if (isVisible())
        return;
    // Worked out at each showing from hidden; a form already visible has returned above and is not
    // moved. All four positions centre on the primary screen's work area: 320 by 240 in 1024 by
    // 768 at the origin goes to 352, 264.
    if (position_ == poScreenCenter || position_ == poDesktopCenter ||
        position_ == poMainFormCenter || position_ == poOwnerFormCenter) {
        const TRect area = ScreenWorkArea();
        SetBounds(area.Left + (area.Width() - Width()) / 2,
                  area.Top + (area.Height() - Height()) / 2, Width(), Height());
    }
    switch (windowState_) {
    case wsMaximized:
        showMaximized();
        break;
    case wsMinimized:
        showMinimized();
        break;
    default:
        show();
        break;
    }
}

void TCustomForm::SetWindowState(TWindowState state) {
    windowState_ = state;
    // A hidden form only remembers the state; SetVisible applies it when the form is shown.
    if (!isVisible() || Parent())
        return;
    switch (state) {
    case wsMaximized:
        showMaximized();
        break;
    case wsMinimized:
        showMinimized();
        break;
    default:
        showNormal();
        break;
    }
}

TWinControl* TCustomForm::ActiveControl() const {
    // An editor's focus lies in the Qt widget inside it: the control is the nearest one up.
    TWinControl* w = ControlOfWidget(QApplication::focusWidget());
    // Focus inside another form gives null.
    return w && ContainsControl(w) ? w : nullptr;
}

void TCustomForm::SetModalResult(TModalResult result) {
    modalResult_ = result;
    // As on the platform, the modal loop looks at the result once the event that set it is
    // done: a handler after the setter (a button's OnClick) can still take it back.
    if (loop_ && result != mrNone && !endPending_) {
        // One check is queued at a time. It reads modalResult_ when it runs, so the last value set
        // before then counts.
        endPending_ = true;
        QMetaObject::invokeMethod(
            this, [this] { win::Guarded([this] { EndModalIfChosen(); }); }, Qt::QueuedConnection);
    }
}

void TCustomForm::EndModalIfChosen() {
    endPending_ = false;
    // The result may have been taken back, or the modal run may be over, by the time the queued
    // call arrives.
    if (!loop_ || modalResult_ == mrNone)
        return;
    if (!CloseQuery()) {
        // A refusal clears the result, so the form stays open and a later choice starts a new
        // check.
        modalResult_ = mrNone;
        return;
    }
    TCloseAction action = caHide;
    DoClose(action);
    // Only caNone keeps a modal form open; other actions end the loop alike, and ShowModal then
    // hides the form.
    if (action == caNone) {
        modalResult_ = mrNone;
        return;
    }
    loop_->quit();
}

TModalResult TCustomForm::ShowModal() {
    modalResult_ = mrNone;
    // Set before showing, since Qt does not apply a new modality to a window that is already
    // visible.
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    loop_ = &loop;
    SetVisible(true);
    // A handler run by the showing may already have chosen a result. If its check is still queued,
    // the loop must run to deliver it. If the check has already run in a nested event loop, its
    // quit() came before exec() and would be lost, so the loop is skipped.
    if (modalResult_ == mrNone || endPending_)
        loop.exec();
    loop_ = nullptr;
    SetVisible(false);
    setWindowModality(Qt::NonModal);
    return modalResult_;
}

void TCustomForm::Close() {
    if (closing_)
        return;
    if (loop_) {
        // A modal form ends its loop with Cancel when nothing else was chosen.
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone)
        return;
    // While the form hides or minimises, a further Close or close event, for instance from OnHide,
    // is ignored.
    closing_ = true;
    if (action == caMinimize)
        showMinimized();
    else
        SetVisible(false);
    closing_ = false;
    // Deferred, because the form's own handlers may still be running further up the call stack.
    if (action == caFree)
        deleteLater();
}

void TCustomForm::showEvent(QShowEvent* event) {
    TWinControl::showEvent(event);
    if (isWindow())
        StoreVisible(true);
    DoShow();
}

void TCustomForm::hideEvent(QHideEvent* event) {
    TWinControl::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimised; the form
    // still counts as visible then.
    if (isWindow() && !event->spontaneous())
        StoreVisible(false);
    DoHide();
}

void TCustomForm::closeEvent(QCloseEvent* event) {
    // Closed by the window system: the platform's close rules decide, and the form hides
    // itself.
    event->ignore();
    if (!closing_)
        Close();
}

void TCustomForm::changeEvent(QEvent* event) {
    TWinControl::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            Activate();
        else
            Deactivate();
    } else if (event->type() == QEvent::WindowStateChange) {
        // Qt can report both flags together; maximised is tested first and wins.
        const Qt::WindowStates s = windowState();
        windowState_ = (s & Qt::WindowMaximized)   ? wsMaximized
                       : (s & Qt::WindowMinimized) ? wsMinimized
                                                   : wsNormal;
    }
}

std::optional<std::int64_t> TCustomForm::GetOrdProp(std::string_view name) const {
    if (text::SameText(name, "KeyPreview"))
        return keyPreview_;
    if (text::SameText(name, "BorderWidth"))
        return borderWidth_;
    return TWinControl::GetOrdProp(name);
}

bool TCustomForm::SetOrdProp(std::string_view name, std::int64_t value) {
    if (text::SameText(name, "KeyPreview")) {
        keyPreview_ = value != 0;
        return true;
    }
    if (text::SameText(name, "BorderWidth")) {
        // Goes through the setter, which raises negative widths to 0 and realigns.
        SetBorderWidth(static_cast<int>(value));
        return true;
    }
    return TWinControl::SetOrdProp(name, value);
}

TCustomFrame::TCustomFrame(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 320, 240);
}

} // namespace vcl
