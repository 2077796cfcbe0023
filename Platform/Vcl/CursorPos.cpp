/*
 * Answers from a replaceable function when one is set, otherwise from Qt; the function is a static
 * local, so it exists before its first use.
 */
#include "Platform/Vcl/CursorPos.h"

#include <QCursor>

#include <utility>

namespace vcl {

namespace {
TCursorPosSource& Source() {
    static TCursorPosSource source;
    return source;
}
} // namespace

TPoint GetCursorPos() {
    if (const TCursorPosSource& source = Source())
        return source();
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

TCursorPosSource SetCursorPosSource(TCursorPosSource source) {
    return std::exchange(Source(), std::move(source));
}

} // namespace vcl
