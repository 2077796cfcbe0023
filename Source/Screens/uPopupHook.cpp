/*
 * Hides a popup form when the left button is pressed elsewhere in its anchor's form. SetPopupForm
 * installs a single application-wide event filter that watches one popup at a time; a later call
 * replaces the pair.
 */
#include "Screens/uPopupHook.h"

#include "Module/uCommonFuncs.h"
#include "Platform/Vcl/Forms.h"
#include "Platform/Win/HandlerGuard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

#include <memory>

namespace {

class TPopupHook final : public QObject {
public:
    // Both pointers turn null when their object is destroyed, so the hook never owns or
    // outlives-uses them.
    QPointer<vcl::TCustomForm> Popup;
    QPointer<vcl::TControl> Anchor;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // Qt sends a double click in place of the second press, so both types count.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                if (auto* widget = qobject_cast<QWidget*>(watched))
                    win::Guarded([&] { PressedIn(widget); }); // hiding may run handlers
        return false;                                         // always passed on
    }

private:
    void PressedIn(QWidget* widget) {
        vcl::TCustomForm* popup = Popup.data();
        if (!popup || !popup->isVisible())
            return;
        vcl::TWinControl* control = vcl::ControlOfWidget(widget);
        if (!control)
            return;
        const win::HWND window = control->Handle();
        // A press in the popup itself or in one of its children keeps it open.
        if (IsControlWindow(popup, window) || IsChildOfControl(popup, window))
            return;
        if (IsWindowInControlForm(Anchor.data(), window))
            popup->Hide();
    }
};

std::unique_ptr<TPopupHook>& Hook() {
    static std::unique_ptr<TPopupHook> hook;
    return hook;
}

} // namespace

void SetPopupForm(vcl::TCustomForm* popup, vcl::TControl* anchor) {
    std::unique_ptr<TPopupHook>& hook = Hook();
    // A null popup or anchor is the way to end the watching.
    if (!popup || !anchor || !QCoreApplication::instance()) {
        hook.reset(); // the filter goes with it
        return;
    }
    if (!hook) {
        hook = std::make_unique<TPopupHook>();
        QCoreApplication::instance()->installEventFilter(hook.get());
    }
    hook->Popup = popup;
    hook->Anchor = anchor;
}

vcl::TCustomForm* PopupForm() {
    const std::unique_ptr<TPopupHook>& hook = Hook();
    return hook ? hook->Popup.data() : nullptr;
}
