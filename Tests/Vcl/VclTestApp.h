#pragma once
// The Qt application the GUI tests run in (offscreen), made once per test program.

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "Platform/Vcl/Graphics.h"

namespace vcltest {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "VclTests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// The widget as the user would see it.
inline QImage Render(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline vcl::TColor PixelAt(const QImage& image, int x, int y) {
    return vcl::FromQColor(image.pixelColor(x, y));
}

} // namespace vcltest
