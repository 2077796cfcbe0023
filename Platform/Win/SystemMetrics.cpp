/*
 * Answers metrics from constants, apart from the screen size, which is asked of Qt at each call.
 * The cursor functions share one optional position: while it is set it hides the real pointer, and
 * clearing it lets the pointer through again.
 */
#include "Platform/Win/SystemMetrics.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <optional>

namespace win {

namespace {
constexpr int ScrollBarSize = 17;
// User-interface thread only, like the pointer itself.
std::optional<TCursorPoint> placedCursor;
} // namespace

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // With no primary screen the width answers 1024 and the height 768.
        const QSize size = screen ? screen->size() : QSize(1024, 768);
        return index == SM_CXSCREEN ? size.width() : size.height();
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        return ScrollBarSize;
    case SM_CYCAPTION:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}

unsigned WheelScrollLines() {
    return 3;
}

unsigned GetDoubleClickTime() {
    return 500;
}

TCursorPoint GetCursorPos() {
    if (placedCursor)
        return *placedCursor;
    // Reached only with no placed position, so a placed one is answered without asking Qt.
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void SetCursorPos(int x, int y) {
    // An optional rather than a plain point, so that placing the cursor at (0, 0) still counts as
    // placed.
    placedCursor = TCursorPoint{x, y};
}

void ReleaseCursorPos() {
    placedCursor.reset();
}

} // namespace win
