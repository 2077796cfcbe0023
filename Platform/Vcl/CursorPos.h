#pragma once
// Where the mouse cursor is, in screen coordinates. Controls that notice by polling that the
// mouse has left them read it here; the position is a seam, since an offscreen test cannot move
// the real cursor: tests put a source of their own in its place.

#include "Platform/Vcl/Types.h"

#include <functional>

namespace vcl {

TPoint GetCursorPos();

using TCursorPosSource = std::function<TPoint()>;
// Puts `source` in place of the real cursor (an empty one restores it); answers the one before.
TCursorPosSource SetCursorPosSource(TCursorPosSource source);

} // namespace vcl
