#pragma once
// What a user's keyboard, input method, mouse and wheel send to the editors: keys go to the
// widget that has the keyboard focus, as spontaneous events.

#include "Platform/Vcl/Forms.h"

#include <QApplication>
#include <QEnterEvent>
#include <QInputMethodEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

namespace vcltest {

// A form shown and active, as the window the user works in.
inline vcl::TComponentPtr<vcl::TForm> ActiveForm(int width = 400, int height = 300) {
    auto form = vcl::CreateOwnerless<vcl::TForm>();
    form->SetBounds(0, 0, width, height);
    form->Show();
    QApplication::setActiveWindow(form.get());
    return form;
}

inline QWidget& FocusWidget() {
    return *QApplication::focusWidget();
}

inline void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&FocusWidget(), static_cast<Qt::Key>(key), modifiers);
}

inline void Type(const QString& text) {
    QTest::keyClicks(&FocusWidget(), text);
}

// Text an input method commits (Chinese arrives so).
inline void Commit(const QString& text) {
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(&FocusWidget(), &e);
}

// `notches` turns of the wheel over the widget; positive turns away from the user (up).
inline void Wheel(QWidget& w, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF at(5, 5);
    QWheelEvent e(at, w.mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                  modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &e);
}

inline void Hover(QWidget& w) {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&w, &e);
}

inline void Unhover(QWidget& w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(&w, &e);
}

} // namespace vcltest
