/*
 * Sounds the application's beep through Qt, unless a handler set beforehand takes its place;
 * without a handler or a QApplication the call does nothing.
 */
#include "Platform/Vcl/Beep.h"

#include <QApplication>

#include <utility>

namespace vcl {

namespace {
TBeepHandler& Handler() {
    static TBeepHandler handler;
    return handler;
}
} // namespace

void MessageBeep() {
    if (const TBeepHandler& handler = Handler())
        handler();
    else if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

TBeepHandler SetBeepHandler(TBeepHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

} // namespace vcl
