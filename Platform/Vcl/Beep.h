#pragma once
// The platform's system beep. Qt's own beep is silent on some platforms (offscreen among them), so
// the beep is a seam: tests put a handler in its place and count.

#include <functional>

namespace vcl {

void MessageBeep();

using TBeepHandler = std::function<void()>;
// Puts `handler` in place of the system beep (an empty one restores it); answers the one before.
TBeepHandler SetBeepHandler(TBeepHandler handler);

} // namespace vcl
