#pragma once
// The Qt application the GUI tests run in (offscreen), made once per test program.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "Platform/Vcl/Graphics.h"
#include "Platform/Vcl/Types.h"

namespace vcltest {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "VclTests";
    static char* argv[] = {name, nullptr};
    // Never freed: Qt's own globals go at exit in an order that a static application breaks.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Runs events until `done` or a generous guard time passed.
template <class F> void RunUntil(F done) {
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

// The widget as the user would see it.
inline QImage Render(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline vcl::TColor PixelAt(const QImage& image, int x, int y) {
    return vcl::FromQColor(image.pixelColor(x, y));
}

// How many pixels of the rectangle have the colour.
inline int CountPixels(const QImage& image, const vcl::TRect& r, vcl::TColor color) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            n += PixelAt(image, x, y) == color;
    return n;
}

// What a user's mouse and keyboard would send to the widget.
inline void Mouse(QWidget& w, QEvent::Type type, int x, int y,
                  Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF local(x, y);
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent e(type, local, w.mapToGlobal(local),
                  type == QEvent::MouseMove ? Qt::NoButton : button, buttons, modifiers);
    QApplication::sendEvent(&w, &e);
}

inline void Click(QWidget& w, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(w, QEvent::MouseButtonPress, x, y, button);
    Mouse(w, QEvent::MouseButtonRelease, x, y, button);
}

inline void Key(QWidget& w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&w, &up);
}

} // namespace vcltest
